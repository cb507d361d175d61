// The binder between boxes and the form, on boxes of every kind the sheet has: what the
// form holds shows in its box, what the racer types reaches the form as the racer's,
// a box that shows a text in its own form makes that the field's text, and the
// never-shown labels follow the form.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

#include "sheet/formbinder.h"
#include "tests/sheet/formfixture.h"

namespace {

using sheet::Origin;

class BinderTest : public formtest::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        open();
        owner_ = std::make_unique<QWidget>();
        binder_ = std::make_unique<sheet::FormBinder>(form());
        quarter_ = new QLineEdit(owner_.get());
        date_ = new QDateEdit(owner_.get());
        date_->setMinimumDate(QDate(100, 1, 1));
        comments_ = new QPlainTextEdit(owner_.get());
        lane_ = new QComboBox(owner_.get());
        lane_->setEditable(true);
        result_ = new QLabel(owner_.get());
        binder_->bind("quarter", quarter_);
        binder_->bind("racedate", date_);
        binder_->bind("comments", comments_);
        binder_->bind("lane", lane_);
        binder_->bind("hcf", result_);
        binder_->makeMirrors(owner_.get());
        form().load();
    }
    void TearDown() override {
        binder_.reset();
        owner_.reset();
        FormTest::TearDown();
    }
    QLabel* mirror(const char* name) const {
        return owner_->findChild<QLabel*>(QString::fromLatin1(name));
    }

    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<sheet::FormBinder> binder_;
    QLineEdit* quarter_ = nullptr;
    QDateEdit* date_ = nullptr;
    QPlainTextEdit* comments_ = nullptr;
    QComboBox* lane_ = nullptr;
    QLabel* result_ = nullptr;
};

TEST_F(BinderTest, TheBoxesShowTheRunLoadedAndTheRulesWrites) {
    EXPECT_EQ(quarter_->text(), QStringLiteral("10.7"));
    EXPECT_EQ(result_->text(), QStringLiteral("1.111"));
    EXPECT_EQ(lane_->currentText(), QStringLiteral("L"));
    EXPECT_EQ(mirror("lane")->text(), QStringLiteral("L"));
    EXPECT_TRUE(mirror("lane")->isHidden());
    form().set("quarter", QStringLiteral("10.95"), Origin::Rule);
    form().set("option2", QStringLiteral("1"), Origin::Rule);
    EXPECT_EQ(quarter_->text(), QStringLiteral("10.95"));
    EXPECT_EQ(mirror("opt2")->text(), QStringLiteral("1"));
    EXPECT_FALSE(form().typedSinceShown()) << "the sheet's own writes are no typing";
}

TEST_F(BinderTest, TypingReachesTheFormAsTheRacers) {
    quarter_->clear();
    QTest::keyClicks(quarter_, QStringLiteral("9.9"));
    EXPECT_EQ(form().value("quarter"), QStringLiteral("9.9"));
    EXPECT_TRUE(form().typedSinceShown());
    EXPECT_TRUE(form().isChanged("quarter"));
    EXPECT_TRUE(binder_->differsFromShown(quarter_));

    // Set on the box by a command, not typed: the form holds it, as the sheet's own.
    form().load();
    comments_->setPlainText(QStringLiteral("wet track"));
    EXPECT_EQ(form().value("comments"), QStringLiteral("wet track"));
    date_->setDate(QDate(2026, 5, 1));
    EXPECT_EQ(form().value("racedate"), QStringLiteral("2026-05-01"));
}

TEST_F(BinderTest, TheLaneTypedIsTakenWhenTheBoxIsLeft) {
    lane_->lineEdit()->selectAll();
    QTest::keyClicks(lane_->lineEdit(), QStringLiteral("R"));
    EXPECT_TRUE(form().typedSinceShown());
    EXPECT_EQ(form().value("lane"), QStringLiteral("L")) << "not taken yet";
    EXPECT_TRUE(binder_->laneUntaken());
    EXPECT_TRUE(binder_->differsFromShown(lane_));
    binder_->takeLane();
    EXPECT_EQ(form().value("lane"), QStringLiteral("R"));
    EXPECT_EQ(mirror("lane")->text(), QStringLiteral("R"));
    EXPECT_FALSE(binder_->laneUntaken());
}

// A date the picker cannot show is shown blank: that is what the run shows, no change,
// and nothing is handed over for it.
TEST_F(BinderTest, ADateTheBoxCannotShowIsNoChange) {
    storetest::execSql(file_, "PRAGMA ignore_check_constraints = ON; "
                              "UPDATE Season SET racedate = 'someday' WHERE run = 2");
    s().enterEdit();
    form().load();
    EXPECT_EQ(form().value("racedate"), QString());
    EXPECT_EQ(form().stored("racedate"), "someday");
    EXPECT_TRUE(form().changedFields().empty());
    form().flush();
    s().saveEdit();
    EXPECT_EQ(sql("SELECT racedate FROM Season WHERE run = 2"),
              (std::vector<storetest::Row>{{"someday"}}));
}

} // namespace
