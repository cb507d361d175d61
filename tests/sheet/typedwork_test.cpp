// Whether Escape, Exit or the close box would drop typed work, decided without a
// window on a temporary database file, and what the racer is asked first.
#include <gtest/gtest.h>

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

class TypedWorkTest : public sessiontest::RunsSession {};

// With nothing typed Escape leaves at once; with something typed or changed it asks,
// also when the change already went to the run database inside the edit.
TEST_F(TypedWorkTest, EscapeAsksOnlyWhenSomethingWouldBeLost) {
    struct Case {
        const char* name;
        bool adding;
        const char* handed; // a field handed to the session (nullptr: none)
        TypedWork typed;
        bool asks;
    };
    const Case cases[] = {
        {"add, nothing typed", true, nullptr, {}, false},
        // Leaving the empty pressure box puts 800 in it: the sheet's, not typed.
        {"add, only moved through the boxes", true, nullptr, {false, false, true}, false},
        {"add, a slip time typed", true, nullptr, {true, true, true}, true},
        {"edit, nothing changed", false, nullptr, {}, false},
        {"edit, a box changed", false, nullptr, {true, true, true}, true},
        {"edit, typed and taken back", false, nullptr, {true, true, false}, false},
        {"edit, a change handed over by the navigator", false, "quarter", {true, false, false},
         true},
        {"edit, the sheet's own writes handed over", false, "pressurehg", {false, false, false},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.adding) {
            add();
        } else {
            edit(5);
        }
        if (c.handed)
            s().setValue(c.handed, "9.99");
        EXPECT_EQ(sheet::typedWorkWouldBeLost(s(), c.typed, false), c.asks);
        if (c.adding) {
            s().quitAdd();
        } else {
            s().rollbackEdit();
            s().reopenAt(s().place());
        }
    }
    EXPECT_EQ(sql("SELECT count(*), max(quarter) FROM Runs"), (std::vector<sessiontest::Row>{{"5", "10.55"}}));
}

TEST_F(TypedWorkTest, NothingIsLostOutsideEditAndAdd) {
    const TypedWork all{true, true, true};
    EXPECT_FALSE(sheet::typedWorkWouldBeLost(s(), all, false));
    EXPECT_FALSE(sheet::typedWorkWouldBeLost(s(), all, true));
    s().blankQuery();
    EXPECT_FALSE(sheet::typedWorkWouldBeLost(s(), all, true));
}

// Exit keeps a run a baseline copy stored early, so it asks only for what was typed
// since; Escape (Quit 'ADD') takes that run away too, so it still asks.
TEST_F(TypedWorkTest, AfterACopyThatStoredTheRunExitAsksOnlyForWhatWasTypedSince) {
    add();
    s().setValue("tempc", "21");
    ASSERT_TRUE(s().previousRunBaseline()); // stores run 6 early
    ASSERT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "6");
    const TypedWork typedBefore{true, false, false}; // the run was shown again since
    EXPECT_FALSE(sheet::typedWorkWouldBeLost(s(), typedBefore, true)) << "Exit keeps it";
    EXPECT_TRUE(sheet::typedWorkWouldBeLost(s(), typedBefore, false)) << "Escape drops it";
    // A figure typed after the copy, not yet handed over.
    EXPECT_TRUE(sheet::typedWorkWouldBeLost(s(), {true, true, true}, true));
    // ... or handed over (the navigator, another copy's refresh).
    s().setValue("sixty", "1.41");
    EXPECT_TRUE(sheet::typedWorkWouldBeLost(s(), typedBefore, true));
}

TEST_F(TypedWorkTest, ExitInAddAfterASaveAsksOnlyForTheNextRun) {
    add();
    s().setValue("quarter", "9.01");
    s().saveAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    EXPECT_FALSE(sheet::typedWorkWouldBeLost(s(), {true, false, false}, true))
        << "run 6 is saved; nothing typed into run 7";
    EXPECT_TRUE(sheet::typedWorkWouldBeLost(s(), {true, true, true}, true));
}

} // namespace
