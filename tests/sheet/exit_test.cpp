// Exit (and the close box) through the real window: the program ends at once in every
// mode, once the racer has agreed to drop any typed work, and nothing typed into the
// boxes is stored on the way out. What ending leaves in the file in each mode is the
// session's (exitsession_test.cpp).
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include "fixture.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

// True when another connection can take the write lock at once: no transaction of
// the sheet's connection is holding it.
bool fileWritableByOthers(const std::string& path) {
    sqlite3* c = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(c, 0);
        ok = sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok)
            sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(c);
    return ok;
}

class ExitTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        open({{"Runs", sampleRuns(5)}});
        exits_ = std::make_unique<QSignalSpy>(sheet_.get(), &sheet::RunSheet::exitRequested);
    }

    void confirmNextDelete() {
        onNextModal([](QWidget* m) {
            if (auto* ok = m->findChild<QAbstractButton*>("Command1"))
                ok->click();
        });
    }

    // What must hold right after the program was told to end. With typed work on the
    // sheet Exit asks first (`asked`, answered Yes); otherwise it asks nothing.
    void expectEnded(const QString& asked = {}) {
        EXPECT_EQ(exits_->count(), 1);
        EXPECT_FALSE(sheet_->isVisible());
        EXPECT_FALSE(db_->inTransaction());
        EXPECT_TRUE(fileWritableByOthers(path_)) << "a transaction was left open";
        QStringList shown;
        for (const auto& m : ui::takeCapturedMessages())
            shown << m.text;
        EXPECT_EQ(shown, asked.isEmpty() ? QStringList() : QStringList{asked});
    }
    static QString askedInEdit() {
        return QStringLiteral("The changes made in EDIT are not saved. Drop them?");
    }
    static QString askedInAdd() {
        return QStringLiteral("The run being added is not saved. Drop what was typed in it?");
    }

    // The sheet and the database handle go, as when the program ends.
    void endProgram() {
        exits_.reset();
        sheet_.reset();
        db_.reset();
    }

    std::vector<Row> quarters() { return sql("SELECT run, quarter FROM Runs ORDER BY rowid"); }

    static std::vector<Row> originalQuarters() {
        std::vector<Row> rows;
        for (int i = 1; i <= 5; ++i)
            rows.push_back({std::to_string(i), "10.5" + std::to_string(i)});
        return rows;
    }

    std::unique_ptr<QSignalSpy> exits_;
};

TEST_F(ExitTest, InViewEndsAtOnce) {
    trigger("mnufileexit");
    expectEnded();
    endProgram();
    EXPECT_EQ(quarters(), originalQuarters());
}

TEST_F(ExitTest, InQueryEndsAtOnce) {
    trigger("query");
    type("pressmbquery", "100");
    trigger("mnufileexit");
    expectEnded();
    endProgram();
    EXPECT_EQ(quarters(), originalQuarters());
}

// Both ways out of EDIT leave the run database as it was before the edit key: a
// change already written inside the transaction, a deletion and a pending change.
class ExitFromEditTest : public ExitTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExitFromEditTest, LeavesTheRunDatabaseAsBeforeEdit) {
    const bool closeBox = GetParam();
    trigger("edit");
    ASSERT_EQ(text("run"), "5");
    type("quarter", "9.99");
    click("navprev"); // run 5's change is written, inside the edit transaction
    ASSERT_EQ(text("run"), "4");
    confirmNextDelete();
    click("deletebutt");
    ASSERT_EQ(text("run"), "3");
    type("quarter", "9.33"); // pending only
    ASSERT_TRUE(db_->inTransaction());

    ui::setNextAnswer(ui::Answer::Yes);
    if (closeBox)
        sheet_->close();
    else
        trigger("mnufileexit");
    expectEnded(askedInEdit());
    endProgram();
    EXPECT_EQ(quarters(), originalQuarters());
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitFromEditTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "CloseBox" : "ExitEntry");
});

TEST_F(ExitTest, InAddKeepsSavedRunsAndDropsTheOneBeingTyped) {
    trigger("add");
    type("quarter", "9.01");
    click("updatebutt");
    ASSERT_EQ(text("run"), "7");
    type("quarter", "9.02");
    type("sixty", "1.5");
    ui::setNextAnswer(ui::Answer::Yes);
    trigger("mnufileexit");
    expectEnded(askedInAdd());
    endProgram();
    auto want = originalQuarters();
    want.push_back({"6", "9.01"});
    EXPECT_EQ(quarters(), want);
}

// After the Previous Run copy stored the new run, what was typed since is still asked
// about.
TEST_F(ExitTest, InAddAfterABaselineCopyAsksForWhatWasTypedSince) {
    trigger("add");
    type("quarter", "9.5");
    doubleClick("Option1");
    ASSERT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
    type("sixty", "1.5");
    ui::setNextAnswer(ui::Answer::Yes);
    trigger("mnufileexit");
    expectEnded(askedInAdd());
    endProgram();
    EXPECT_EQ(sql("SELECT sixty FROM Runs WHERE run = 6")[0][0], std::nullopt);
}

} // namespace
