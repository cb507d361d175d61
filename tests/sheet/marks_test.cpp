// Marks and notes that tell without stopping, through the real window: the range an
// entry rule kept, number boxes whose text is no number, values changed in VIEW, and
// the baseline buttons' use. What each says is decided without a window (tests_session:
// sheetmarks, formentry); here the window shows it. Nothing is refused: the texts stay
// and save as before.
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "fixture.h"
#include "sheet/baselinechoice.h"
#include "sheet/sheetmarks.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

// Checks what the sheet shows when it accepts a doubtful value. Each test types into or steps
// through a sheet of three runs, then reads back the note's text, the marks (dynamic widget
// properties), the tooltips and sometimes the stored row. The sheet opens on run 3, the last, so
// one step back reaches the bad result planted in run 2. Captured messages are drained to show
// that a note or mark opens no message box.
class MarksTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        auto runs = sampleRuns(3);
        // The change must come before open(), which hands these runs to the sheet; index 1 is run
        // 2.
        runs[1]["hcf"] = "abc"; // run 2: a stored result that is no number
        open({{"Runs", runs}});
    }
    // A property that was never set reads as false, so an untouched control and one whose mark was
    // cleared look alike here.
    bool marked(const char* name, const char* mark) { return w(name)->property(mark).toBool(); }
};

TEST_F(MarksTest, LeavingAFieldThatKeptARangeEndSaysSo) {
    struct Case {
        const char* box;
        const char* typed;
        const char* kept;
        const char* note; // empty: none
    };
    const Case cases[] = {
        {"pressmb", "500", "800",
         "500 is below 800 mbar, so 800 was kept. Inches of mercury go in the inHg box."},
        {"pressmb", "1013", "1013", ""},
        {"prevhcf", "2.5", "1", "2.5 is above 2, so 1 was kept."},
    };
    trigger("add");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        type(c.box, QString::fromLatin1(c.typed));
        leave(c.box);
        EXPECT_EQ(text(c.box), QString::fromLatin1(c.kept));
        EXPECT_EQ(text("rangenote"), QString::fromLatin1(c.note));
        EXPECT_TRUE(w("rangenote")->isVisible());
    }
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty()) << "the note is no message box";
}

// The note stays while the racer types on, and goes with the next action.
TEST_F(MarksTest, TheRangeNoteGoesWithTheNextAction) {
    // Each entry must clear the note by itself, so the loop brings up a fresh note before each
    // one.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"another field left", [this] { leave("sixty"); }},
        {"a click on the sheet", [this] { QTest::mouseClick(w("calc"), Qt::LeftButton); }},
        {"the run saved", [this] { click("updatebutt"); }},
    };
    trigger("add");
    for (const auto& [name, act] : actions) {
        SCOPED_TRACE(name);
        type("pressmb", "29.85");
        leave("pressmb");
        // Without a note here, the check for an empty one after act() would pass while proving
        // nothing.
        ASSERT_FALSE(text("rangenote").isEmpty());
        // The keys go to whichever widget has the focus once pressmb is left, as they would for a
        // racer typing on.
        QTest::keyClicks(QApplication::focusWidget(), "1.3");
        EXPECT_FALSE(text("rangenote").isEmpty()) << "typing on is no new action";
        act();
        EXPECT_TRUE(text("rangenote").isEmpty());
        // Drops whatever the action raised, so that nothing carries over into the next turn.
        ui::takeCapturedMessages();
    }
}

TEST_F(MarksTest, ANumberBoxThatIsNoNumberIsMarkedWithHowItReads) {
    trigger("add");
    struct Case {
        const char* box;
        const char* typed;
        const char* tip; // empty: not marked
    };
    const Case cases[] = {
        {"quarter", "1o.52", "reads as 1"},
        {"quartermph", "abc", "reads as 0"},
        {"sixty", " 1.52 ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " '" + c.typed + "'");
        type(c.box, QString::fromLatin1(c.typed));
        const bool bad = *c.tip != '\0';
        EXPECT_EQ(marked(c.box, "badNumber"), bad);
        EXPECT_EQ(w(c.box)->toolTip(), QString::fromLatin1(c.tip));
        EXPECT_EQ(w(c.box)->toolTip(), sheet::numberMark(c.box, QString::fromLatin1(c.typed)));
    }
    // Marked, and stored as typed once the racer says so.
    type("quarter", "1o.52");
    ui::setNextAnswer(ui::Answer::Yes);
    click("updatebutt");
    EXPECT_EQ(sql("SELECT quarter, quartermph FROM Runs WHERE run = 4"),
              (std::vector<Row>{{"1o.52", "abc"}}));
    EXPECT_EQ(ui::takeCapturedMessages().size(), 1) << "Save asked first";
}

TEST_F(MarksTest, AStoredResultThatIsNoNumberIsMarkedWhileItsRunIsShown) {
    EXPECT_FALSE(marked("hcf", "badNumber"));
    click("navprev");
    ASSERT_EQ(text("run"), "2");
    // Nothing was typed here, so showing a run must itself set the mark; the step on to run 1 must
    // clear it again.
    EXPECT_TRUE(marked("hcf", "badNumber"));
    EXPECT_EQ(w("hcf")->toolTip(), "reads as 0");
    click("navprev");
    EXPECT_FALSE(marked("hcf", "badNumber"));
    EXPECT_TRUE(w("hcf")->toolTip().isEmpty());
}

TEST_F(MarksTest, AValueChangedInViewIsMarkedUntilARunIsShownAgain) {
    ASSERT_EQ(sheet_->mode(), sheet::Mode::View);
    type("quarter", "9.99");
    EXPECT_TRUE(marked("quarter", "notStored"));
    EXPECT_EQ(w("quarter")->toolTip(), "Changed in VIEW: not stored.");
    // The mark belongs to the changed control alone, not to the whole sheet.
    EXPECT_FALSE(marked("sixty", "notStored"));
    type("comments", "scratch");
    EXPECT_TRUE(marked("comments", "notStored"));
    click("navprev");
    EXPECT_FALSE(marked("quarter", "notStored"));
    EXPECT_FALSE(marked("comments", "notStored"));
    EXPECT_TRUE(w("quarter")->toolTip().isEmpty());
    // Asks for run 3 by number, because the sheet has moved on to run 2 by now.
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run = 3")[0][0], "10.53");

    // In EDIT a change is stored on Save: no such mark.
    trigger("edit");
    type("quarter", "9.98");
    EXPECT_FALSE(marked("quarter", "notStored"));
}

TEST_F(MarksTest, TheBaselineButtonsSayHowTheyAreUsed) {
    const char* const names[] = {"Option1", "Option2", "Option3"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w(names[i])->toolTip(), sheet::optionUse(i)) << names[i];
}

} // namespace
