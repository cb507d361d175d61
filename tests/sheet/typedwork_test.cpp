// Whether Escape, Exit or the close box would drop typed work, decided without a
// window on a temporary database file, and what the racer is asked first.
#include <functional>

#include <gtest/gtest.h>

#include "sheet/formrules.h"
#include "sheet/runform.h"
#include "sheet/typedwork.h"
#include "tests/sheet/sessionfixture.h"

namespace {

using sheet::EscapeLeaves;
using sheet::Mode;
using sheet::TypedWork;

TEST(TypedWork, TheQuestionAndTheButtonOfEachMode) {
    EXPECT_EQ(sheet::dropTypedWorkQuestion(Mode::Add),
              "The run being added is not saved. Drop what was typed in it?");
    EXPECT_EQ(sheet::dropTypedWorkQuestion(Mode::Edit),
              "The changes made in EDIT are not saved. Drop them?");
    EXPECT_EQ(sheet::dropTypedWorkQuestion(Mode::View), "");
    EXPECT_EQ(sheet::escapeLeaves(Mode::Edit), EscapeLeaves::CancelEdits);
    EXPECT_EQ(sheet::escapeLeaves(Mode::Add), EscapeLeaves::QuitAdd);
    EXPECT_EQ(sheet::escapeLeaves(Mode::View), EscapeLeaves::Nothing);
    EXPECT_EQ(sheet::escapeLeaves(Mode::Query), EscapeLeaves::Nothing);
}

class TypedWorkTest : public sessiontest::RunsSession {
protected:
    void SetUp() override {
        RunsSession::SetUp();
        form_ = std::make_unique<sheet::RunForm>(s());
        form_->load();
    }
    void TearDown() override {
        form_.reset();
        RunsSession::TearDown();
    }
    sheet::RunForm& form() { return *form_; }
    void type(std::string_view field, const char* text) {
        form().set(field, QString::fromLatin1(text), sheet::Origin::Racer);
    }
    bool escapeAsks() { return sheet::typedWorkWouldBeLost(form(), s(), false); }
    bool exitAsks() { return sheet::typedWorkWouldBeLost(form(), s(), true); }

    std::unique_ptr<sheet::RunForm> form_;
};

// With nothing typed Escape leaves at once; with something typed or changed it asks,
// also when the change already went to the run database inside the edit.
TEST_F(TypedWorkTest, EscapeAsksOnlyWhenSomethingWouldBeLost) {
    struct Case {
        const char* name;
        bool adding;
        std::function<void()> work;
        bool asks;
    };
    const Case cases[] = {
        {"add, nothing typed", true, [] {}, false},
        // Leaving the empty pressure box puts 800 in it: the sheet's, not typed.
        {"add, only moved through the boxes", true, [this] { form().leave("pressuremb"); }, false},
        {"add, a slip time typed", true, [this] { type("quarter", "10.5"); }, true},
        {"add, a lane typed", true, [this] { type("lane", "L"); }, true},
        // A click only selects a button: no field changes, nothing to lose.
        {"add, a baseline option clicked", true, [this] { form().noteTyped(); }, false},
        {"edit, nothing changed", false, [] {}, false},
        {"edit, a box changed", false, [this] { type("tempc", "30"); }, true},
        {"edit, typed and taken back", false,
         [this] {
             const QString was = form().value("sixty");
             type("sixty", "1.9");
             form().set("sixty", was, sheet::Origin::Racer);
         },
         false},
        {"edit, a change handed over by the navigator", false,
         [this] {
             type("quarter", "9.99");
             form().flush();
             s().step(store::Step::Previous);
             form().load();
         },
         true},
        {"edit, the sheet's own write handed over", false,
         [this] {
             form().leave("pressuremb");
             form().flush();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.adding) {
            add();
        } else {
            edit(5);
        }
        form().beginMode();
        form().load();
        c.work();
        EXPECT_EQ(escapeAsks(), c.asks);
        if (c.adding) {
            s().quitAdd();
        } else {
            s().rollbackEdit();
            s().reopenAt(s().place());
        }
        s().toLastRun();
        form().load();
    }
    EXPECT_EQ(sql("SELECT count(*), max(quarter) FROM Runs"),
              (std::vector<sessiontest::Row>{{"5", "10.55"}}));
}

TEST_F(TypedWorkTest, NothingIsLostOutsideEditAndAdd) {
    type("quarter", "9.99");
    EXPECT_FALSE(escapeAsks());
    EXPECT_FALSE(exitAsks());
    s().blankQuery();
    form().load();
    type("quarter", "9");
    EXPECT_FALSE(exitAsks());
    // The rule over plain flags says the same.
    EXPECT_FALSE(sheet::typedWorkWouldBeLost(s(), TypedWork{true, true, true}, true));
}

// Exit keeps a run a baseline copy stored early, so it asks only for what was typed
// since; Escape (Quit 'ADD') takes that run away too, so it still asks.
TEST_F(TypedWorkTest, AfterACopyThatStoredTheRunExitAsksOnlyForWhatWasTypedSince) {
    struct Case {
        const char* name;
        bool byNumber;
        bool typedSince;
        bool left = false; // leaving the run-number box looks the run up again, storing again
    };
    const Case cases[] = {
        {"PreviousRun", false, false},
        {"RunNumber", true, false},
        {"RunNumberLeft", true, false, true},
        {"PreviousRunThenTyped", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        add();
        form().beginMode();
        form().load();
        type("tempc", "21");
        type("humidity", "45");
        if (c.byNumber) {
            type("oldrun", "1");
            ASSERT_EQ(sheet::lookupRunBaseline(form(), s(), true).kind,
                      sheet::BaselineStep::Kind::Copied);
            if (c.left) {
                ASSERT_EQ(sheet::lookupRunBaseline(form(), s(), false).kind,
                          sheet::BaselineStep::Kind::Copied);
            }
        } else {
            ASSERT_EQ(sheet::doubleClickOption(form(), s(), 0, true).step.kind,
                      sheet::BaselineStep::Kind::Copied);
        }
        ASSERT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6") << "the copy stored run 6";
        if (c.typedSince)
            type("sixty", "1.41");
        EXPECT_EQ(exitAsks(), c.typedSince);
        EXPECT_TRUE(escapeAsks()) << "Quit 'ADD' would take the run away";
        EXPECT_EQ(sql("SELECT tempc, humidity FROM Runs WHERE run = 6"),
                  (std::vector<sessiontest::Row>{{"21", "45"}}));
        s().quitAdd();
        s().toLastRun();
        form().load();
    }
}

TEST_F(TypedWorkTest, ExitInAddAfterASaveAsksOnlyForTheNextRun) {
    add();
    form().beginMode();
    form().load();
    type("quarter", "9.01");
    form().flush();
    s().saveAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    form().load();
    EXPECT_FALSE(exitAsks()) << "run 6 is saved; nothing typed into run 7";
    type("quarter", "9.02");
    EXPECT_TRUE(exitAsks());
}

} // namespace
