// Nothing typed is dropped without a question: Escape and closing the sheet ask first
// when a run being added holds anything typed or an edit holds changes; Yes drops as
// before, No keeps every box. The buttons themselves still drop without asking. When
// typed work would be lost is decided without a window (tests_session: typedwork); here
// the window asks what it decided.
#include <QSignalSpy>
#include <QTest>

#include "fixture.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

QString askAdd() {
    return QStringLiteral("The run being added is not saved. Drop what was typed in it?");
}
QString askEdit() {
    return QStringLiteral("The changes made in EDIT are not saved. Drop them?");
}

class GuardsTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        open({{"Runs", sampleRuns(5)}});
        exits_ = std::make_unique<QSignalSpy>(sheet_.get(), &sheet::RunSheet::exitRequested);
    }

    // Escape where the racer is typing (leaving the box would run its entry rule).
    void escape() {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at ? at : sheet_.get(), Qt::Key_Escape);
    }

    // The questions asked since the last call.
    QStringList asked() {
        QStringList out;
        for (const auto& m : ui::takeCapturedMessages())
            out << m.text;
        return out;
    }

    int runCount() { return std::stoi(*sql("SELECT COUNT(*) FROM Runs").front()[0]); }

    std::unique_ptr<QSignalSpy> exits_;
};

// What the racer typed into a run being added, box by box.
const std::pair<const char*, const char*> kTyped[] = {
    {"pressmb", "1011"},  {"tempc", "21"},   {"humid", "35"},
    {"quarter", "10.61"}, {"sixty", "1.42"}, {"comments", "new clutch"},
};

TEST_F(GuardsTest, EscapeInAddWithATypedPressureAsksAndNoKeepsEveryTypedBox) {
    trigger("add");
    for (const auto& [box, typed] : kTyped)
        type(box, QString::fromLatin1(typed));
    ui::setNextAnswer(ui::Answer::No);
    escape();
    EXPECT_EQ(asked(), QStringList{askAdd()});
    EXPECT_EQ(sheet_->mode(), sheet::Mode::Add);
    for (const auto& [box, typed] : kTyped)
        EXPECT_EQ(text(box), QString::fromLatin1(typed)) << box;
    // Still the same run, and it saves with everything typed.
    click("updatebutt");
    EXPECT_EQ(sql("SELECT pressuremb, quarter, comments FROM Runs WHERE run = 6"),
              (std::vector<Row>{{"1011", "10.61", "new clutch"}}));
}

TEST_F(GuardsTest, EscapeInAddWithATypedPressureAndYesDropsTheRun) {
    trigger("add");
    type("pressmb", "1011");
    ui::setNextAnswer(ui::Answer::Yes);
    escape();
    EXPECT_EQ(asked(), QStringList{askAdd()});
    EXPECT_EQ(sheet_->mode(), sheet::Mode::View);
    EXPECT_EQ(runCount(), 5);
    EXPECT_EQ(text("run"), "5");
}

// With nothing typed Escape leaves at once, as before; with something typed or changed
// it asks, also when the change already went to the run database inside the edit.
TEST_F(GuardsTest, EscapeAsksOnlyWhenSomethingWouldBeLost) {
    struct Case {
        const char* name;
        const char* key; // the mode key
        std::function<void()> work;
        bool asks;
    };
    const Case cases[] = {
        // Leaving the empty pressure box puts 800 in it: the sheet's, not typed.
        {"add, only moved through the boxes", "add", [this] { leave("pressmb"); }, false},
        {"add, a lane typed", "add", [this] { type("combo1", "L"); }, true},
        {"edit, a change handed over by the navigator", "edit",
         [this] {
             type("quarter", "9.99");
             click("navprev");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Away from the pressure before the mode key: leaving it in EDIT writes the
        // inches of mercury afresh, a change of its own.
        w("reaction")->setFocus();
        trigger(c.key);
        c.work();
        if (c.asks)
            ui::setNextAnswer(ui::Answer::Yes); // an unexpected question is answered No
        escape();
        EXPECT_EQ(asked().size(), c.asks ? 1 : 0);
        EXPECT_EQ(sheet_->mode(), sheet::Mode::View);
    }
    EXPECT_EQ(runCount(), 5);
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 5")[0][0], "10.55");
}

TEST_F(GuardsTest, EscapeInEditWithAChangeAndNoKeepsTheEdit) {
    trigger("edit");
    type("quarter", "9.99");
    ui::setNextAnswer(ui::Answer::No);
    escape();
    EXPECT_EQ(asked(), QStringList{askEdit()});
    EXPECT_EQ(sheet_->mode(), sheet::Mode::Edit);
    EXPECT_EQ(text("quarter"), "9.99");
    EXPECT_TRUE(db_->inTransaction());
}

// The close box in ADD with a typed run asks; No keeps the sheet and the run, Yes ends
// the program as Exit does and the file holds only the runs saved.
TEST_F(GuardsTest, TheCloseBoxInAddWithATypedRunAsksFirst) {
    trigger("add");
    type("quarter", "9.01");
    click("updatebutt"); // run 6 saved
    type("quarter", "9.02");
    ui::setNextAnswer(ui::Answer::No);
    EXPECT_FALSE(sheet_->close());
    EXPECT_EQ(asked(), QStringList{askAdd()});
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_EQ(exits_->count(), 0);
    EXPECT_EQ(sheet_->mode(), sheet::Mode::Add);
    EXPECT_EQ(text("quarter"), "9.02");

    ui::setNextAnswer(ui::Answer::Yes);
    EXPECT_TRUE(sheet_->close());
    EXPECT_EQ(asked(), QStringList{askAdd()});
    EXPECT_EQ(exits_->count(), 1);
    EXPECT_FALSE(sheet_->isVisible());
    exits_.reset();
    sheet_.reset();
    db_.reset();
    const auto rows = sql("SELECT run, quarter FROM Runs ORDER BY rowid");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.back(), (Row{"6", "9.01"}));
}

TEST_F(GuardsTest, ExitInEditWithAChangeAndNoKeepsTheEdit) {
    trigger("edit");
    type("quarter", "9.99");
    ui::setNextAnswer(ui::Answer::No);
    trigger("mnufileexit");
    EXPECT_EQ(asked(), QStringList{askEdit()});
    EXPECT_EQ(exits_->count(), 0);
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_EQ(sheet_->mode(), sheet::Mode::Edit);
    EXPECT_EQ(text("quarter"), "9.99");
}

TEST_F(GuardsTest, ClosingWithNothingTypedAsksNothing) {
    trigger("add");
    EXPECT_TRUE(sheet_->close());
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_EQ(exits_->count(), 1);
}

// The buttons are the racer's own choice and drop without a question, as before.
TEST_F(GuardsTest, TheButtonsStillDropWithoutAsking) {
    trigger("add");
    type("quarter", "9.5");
    click("quitbutt");
    EXPECT_EQ(sheet_->mode(), sheet::Mode::View);
    trigger("edit");
    type("quarter", "9.5");
    click("canceledits");
    EXPECT_EQ(sheet_->mode(), sheet::Mode::View);
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_EQ(runCount(), 5);
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 5")[0][0], "10.55");
}

} // namespace
