// Advice only from readings the racer gave, through the real window: Calculate refuses
// what is missing or no number, works out only the air without a baseline ET, marks a
// prediction no car can run, marks results the readings have moved away from; Save asks
// before a slip figure that is no number; Exit after a baseline copy asks only when
// something would be lost. The cases of each rule run without a window (tests_session:
// resultsstate, resultsform, typedwork); here the window shows what they decided.
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "calc/sheetcalc.h"
#include "fixture.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

const char* const kInputs[] = {"pressmb", "presshg", "tempc",  "tempf", "humid",
                               "prevhcf", "prevet",  "prevts", "class", "tsratio"};
const char* const kResults[] = {"relalt", "hcf", "predet", "predts", "tsused"};

// Run 2 holds results of its own, so that "written" and "left" can be told apart.
std::vector<RunFields> runsWithResults() {
    auto runs = sampleRuns(2);
    runs[1]["relalt"] = "111";
    runs[1]["hcf"] = "1.111";
    runs[1]["predet"] = "11.1111";
    runs[1]["predts"] = "0.5555";
    runs[1]["tsused"] = "0.4444";
    return runs;
}

class ReadingsTest : public SheetTest {
protected:
    void openAt(float k) {
        RunDatabaseSpec runDb{"Runs", runsWithResults()};
        runDb.predcalcd = k;
        open({runDb});
    }
    void park() {
        w("reaction")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void preset(const std::array<const char*, 10>& in) {
        for (std::size_t i = 0; i < in.size(); ++i)
            w<QLineEdit>(kInputs[i])->setText(QString::fromLatin1(in[i]));
    }
    QStringList results() const {
        QStringList r;
        for (const char* n : kResults)
            r << text(n);
        return r;
    }
    bool marked(const char* name, const char* mark) const {
        return w(name)->property(mark).toBool();
    }
    QString note() const { return text("resultsnote"); }
};

// --- Calculate ---------------------------------------------------------------------------

struct CalcCase {
    const char* name;
    float k;
    // pressmb, presshg, tempc, tempf, humid, prevhcf, prevet, prevts, class, tsratio
    std::array<const char*, 10> in;
    const char* warning;            // nullptr: none, and the results below are written
    std::array<const char*, 5> out; // relalt, hcf, predet, predts, tsused
    const char* note;
    bool etRed, tsRed;
};

// The shown run's results before are 111, 1.111, 11.1111, 0.5555, 0.4444.
// clang-format off
const CalcCase kCalcCases[] = {
    {"NoPressure", 0.2f, {"", "", "20", "68", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     "Calculate needs the barometric pressure of this run.",
     {"111", "1.111", "11.1111", "0.5555", "0.4444"}, "", false, false},
    {"TypoPressure", 0.2f, {"1o13", "", "20", "", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     "Barometric Pressure (mbar) \"1o13\" is not a number.",
     {"111", "1.111", "11.1111", "0.5555", "0.4444"}, "", false, false},
    {"TypicalEvening", 0.2f, {"1000", "", "20", "", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     nullptr, {"1423", "1.040293", "10.5415", "0.7755", "0.7755"}, "", false, false},
    // The millibar and Celsius boxes empty: their twins stand in.
    {"FromInchesAndFahrenheit", 0.2f, {"", "29.92", "", "59", "0", "1", "10.5", "1.2", "10.4", "0"},
     nullptr, {"0", "1", "10.5", "0.5555", "0.4444"}, "", false, false},
    {"NoBaselineEtOnlyTheAir", 0.2f, {"1000", "", "20", "", "50", "1.02", "", "1.2", "10.4", "0.03"},
     nullptr, {"1423", "1.040293", "", "", "0.4444"},
     "No baseline ET: only the air was worked out.", false, false},
    {"NoSettingReachesTheIndex", 0.2f, {"800", "", "60", "", "100", "1", "10", "0", "10", "0.03"},
     nullptr, {"20905", "2.11449", "11.6156", "-4.8468", "0.4444"},
     "No throttle-stop setting reaches the class index in this air.", false, true},
    {"AnEtNoCarRuns", 0.2f, {"1000", "", "20", "", "50", "1.02", "-10.5", "1.2", "10.4", "0.03"},
     nullptr, {"1423", "1.040293", "-10.5415", "64.0245", "0.4444"},
     "This prediction cannot be run: check the baseline.", true, false},
};
// clang-format on

void PrintTo(const CalcCase& c, std::ostream* os) {
    *os << c.name;
}

class CalculateCaseTest : public ReadingsTest, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(CalculateCaseTest, WritesOnlyFromReadingsGiven) {
    const CalcCase& c = GetParam();
    openAt(c.k);
    trigger("edit");
    ASSERT_EQ(text("run"), "2");
    park();
    preset(c.in);
    ui::takeCapturedMessages();
    click("calc");
    const auto shown = ui::takeCapturedMessages();
    if (c.warning) {
        EXPECT_EQ(shown, (QList<ui::ShownMessage>{
                             {QString::fromUtf8(c.warning), ui::MessageIcon::Warning}}));
    } else {
        EXPECT_TRUE(shown.isEmpty());
    }
    QStringList want;
    for (const char* o : c.out)
        want << QString::fromLatin1(o);
    EXPECT_EQ(results(), want);
    EXPECT_EQ(note(), QString::fromLatin1(c.note));
    EXPECT_EQ(w("resultsnote")->isVisibleTo(sheet_.get()), *c.note != '\0');
    EXPECT_EQ(w("resultsnote")->toolTip(), QString::fromLatin1(c.note));
    // A TS setting Calculate did not work out, left as it was, does not look fresh.
    EXPECT_EQ(marked("predts", "outOfDate"), !c.warning && want[3] == "0.5555");
    EXPECT_FALSE(marked("relalt", "outOfDate"));
    EXPECT_EQ(marked("predet", "unrunnable"), c.etRed);
    EXPECT_EQ(marked("predts", "unrunnable"), c.tsRed);
    if (c.tsRed) {
        EXPECT_TRUE(w("predts")->toolTip().contains(QString::fromLatin1(calc::kUnrunnableTs)));
    }
    if (c.etRed) {
        EXPECT_TRUE(w("predet")->toolTip().contains(QString::fromLatin1(calc::kUnrunnableEt)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CalculateCaseTest, ::testing::ValuesIn(kCalcCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The racer's first evening: a new run, a baseline by number, the weather typed but for
// the pressure, F9. The empty pressure stays empty and Calculate says what it needs.
TEST_F(ReadingsTest, AnEmptyPressureNeverBecomesAReading) {
    openAt(0.2f);
    trigger("add");
    type("oldrun", "1");
    enter("oldrun");
    ASSERT_EQ(text("prevet"), "10.51");
    for (const char* passed : {"pressmb", "presshg", "tempc"})
        leave(passed);
    type("tempf", "68");
    leave("tempf");
    type("humid", "50");
    leave("humid");
    type("class", "10.40");
    leave("class");
    ui::takeCapturedMessages();
    w("class")->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QList<ui::ShownMessage> shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown += ui::takeCapturedMessages();
            return !shown.isEmpty();
        },
        1000));
    EXPECT_EQ(shown,
              (QList<ui::ShownMessage>{{"Calculate needs the barometric pressure of this run.",
                                        ui::MessageIcon::Warning}}));
    EXPECT_EQ(text("pressmb"), "");
    EXPECT_EQ(text("presshg"), "");
    EXPECT_EQ(text("tempc"), "20");
    EXPECT_EQ(results(), (QStringList{"", "", "", "", "0"}));
}

// The results a stored run holds were worked out from its readings: changing one of
// them marks the results as a change after Calculate does; a run without results has
// nothing to mark.
TEST_F(ReadingsTest, StoredResultsOlderThanTheReadingsAreMarked) {
    openAt(0.2f);
    trigger("edit");
    ASSERT_EQ(text("relalt"), "111");
    type("humid", "80");
    EXPECT_TRUE(marked("relalt", "outOfDate"));
    EXPECT_TRUE(marked("predts", "outOfDate"));
    EXPECT_EQ(note(), QString::fromLatin1(calc::kResultsStale));
    click("calc");
    EXPECT_FALSE(marked("relalt", "outOfDate"));
    click("navlast");
    leave("pressmb"); // fills the inHg box the run left empty: no reading changed
    leave("presshg");
    EXPECT_FALSE(marked("relalt", "outOfDate"));
    EXPECT_EQ(note(), "");
    click("updatebutt");
    trigger("add"); // a new run holds no results
    type("humid", "80");
    EXPECT_FALSE(marked("relalt", "outOfDate"));
    EXPECT_EQ(note(), "");
}

// The report card's hint beside the setting is built from Calculate's results: it greys
// with them when the readings change, and the next Calculate takes the mark away.
TEST_F(ReadingsTest, TheHintBesideTheSettingGreysWithTheResults) {
    openAt(0.2f);
    trigger("edit");
    park();
    preset({"1000", "", "20", "", "50", "1.02", "10.5", "1.2", "10.4", "0.03"});
    click("calc");
    sheet_->setPredictionHint(QStringLiteral("10 % risk: 0.7875")); // as the report card does
    EXPECT_FALSE(marked("predtshint", "outOfDate"));
    type("class", "10.5");
    EXPECT_TRUE(marked("predtshint", "outOfDate"));
    click("calc");
    EXPECT_FALSE(marked("predtshint", "outOfDate"));
    type("class", "10.6");
    click("navfirst");
    EXPECT_FALSE(marked("predtshint", "outOfDate")) << "another run shown";
    type("class", "10.7");
    EXPECT_FALSE(marked("predtshint", "outOfDate")) << "no hint, no grey face";
}

// Calculate, Save and the navigator keys leave the cursor in its box (a click does not
// take it, their keys work from inside a box): the box counts as left first, so nothing
// is worked out or stored from the reading its new text replaces in its twin, from a
// pressure in the other unit, or from a baseline the run number typed replaces. Each
// case gives what leaving the box by hand and then pressing the key gives.
TEST_F(ReadingsTest, TheBoxHoldingTheCursorCountsAsLeftFirst) {
    struct Case {
        const char* name;
        const char* first; // typed and left before (nullptr: none)
        const char* firstText;
        const char* box; // typed, the cursor stays
        const char* boxText;
        const char* key; // "calc", "updatebutt" or "navprev"
    };
    const Case cases[] = {
        {"DegFRetyped", "tempc", "60", "tempf", "68", "calc"},
        {"InHgRetyped", "pressmb", "1013", "presshg", "29.5", "calc"},
        {"InHgInTheMbarBox", nullptr, nullptr, "pressmb", "29.85", "calc"},
        {"HumidityAbove100", nullptr, nullptr, "humid", "150", "calc"},
        {"RunNumberRetyped", "oldrun", "1", "oldrun", "2", "calc"},
        {"DegFRetypedThenSave", "tempc", "60", "tempf", "68", "updatebutt"},
        {"DegFRetypedThenAnotherRun", "tempc", "60", "tempf", "68", "navprev"},
    };
    const auto shown = [this] {
        QStringList s;
        for (const char* n : kInputs)
            s << text(n);
        for (const char* n : kResults)
            s << text(n);
        return s;
    };
    const auto stored = [this] {
        return sql("SELECT pressuremb, pressurehg, tempc, tempf, humidity, prevet FROM Runs "
                   "WHERE run=2");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QStringList> got;
        std::vector<std::vector<Row>> file;
        for (const bool leftByHand : {true, false}) {
            openAt(0.2f);
            trigger("edit");
            ASSERT_EQ(text("run"), "2");
            for (const auto& [box, t] : {std::pair{"pressmb", "1000"},
                                         {"tempc", "20"},
                                         {"humid", "50"},
                                         {"prevet", "10.5"}}) {
                type(box, QString::fromLatin1(t));
                leave(box);
            }
            if (std::string_view(c.box) == "oldrun")
                doubleClick("Option2");
            if (c.first) {
                type(c.first, QString::fromLatin1(c.firstText));
                if (std::string_view(c.first) == "oldrun")
                    enter(c.first);
                leave(c.first);
            }
            type(c.box, QString::fromLatin1(c.boxText));
            if (leftByHand)
                leave(c.box);
            ui::takeCapturedMessages();
            click(c.key);
            EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
            got.push_back(shown());
            if (std::string_view(c.key) != "calc") {
                if (std::string_view(c.key) == "updatebutt")
                    ASSERT_EQ(text("status"), "VIEW");
                else
                    click("updatebutt");
                file.push_back(stored());
            }
            sheet_.reset();
            db_.reset();
            std::filesystem::remove(dbPath());
        }
        EXPECT_EQ(got[1], got[0]);
        if (!file.empty()) {
            EXPECT_EQ(file[1], file[0]);
        }
    }
}

// After Calculate a change of any of its inputs greys the results and says so; the next
// Calculate, another run shown or a mode change takes the mark away.
TEST_F(ReadingsTest, ResultsOlderThanTheReadingsAreMarked) {
    openAt(0.2f);
    const std::array<const char*, 10> in = {"1000", "29.53", "20",  "68",   "50",
                                            "1.02", "10.5",  "1.2", "10.4", "0.03"};
    const auto outOfDate = [this] {
        int n = 0;
        for (const char* r : kResults)
            n += marked(r, "outOfDate") ? 1 : 0;
        return n;
    };
    trigger("edit");
    const char* changed[] = {"pressmb", "prevet"}; // a reading, the baseline
    for (const char* box : changed) {
        SCOPED_TRACE(box);
        park();
        preset(in);
        click("calc");
        ASSERT_EQ(outOfDate(), 0);
        ASSERT_EQ(note(), "");
        type(box, "7");
        EXPECT_EQ(outOfDate(), 5);
        EXPECT_EQ(note(), QString::fromLatin1(calc::kResultsStale));
        EXPECT_EQ(w("resultsnote")->toolTip(), QString::fromLatin1(calc::kResultsStale));
    }
    // What ends the mark.
    park();
    preset(in);
    click("calc");
    type("class", "10.5");
    ASSERT_EQ(outOfDate(), 5);
    click("calc");
    EXPECT_EQ(outOfDate(), 0) << "the next Calculate";
    EXPECT_EQ(note(), "");
    type("class", "10.6");
    ASSERT_EQ(outOfDate(), 5);
    click("navfirst");
    EXPECT_EQ(outOfDate(), 0) << "another run shown";
    EXPECT_EQ(note(), "");
    click("calc");
    ui::takeCapturedMessages();
    type("class", "10.7");
    ASSERT_EQ(outOfDate(), 5);
    click("canceledits");
    EXPECT_EQ(outOfDate(), 0) << "a mode change";
    EXPECT_FALSE(w("resultsnote")->isVisibleTo(sheet_.get()));

    // A baseline copied after Calculate is a change of its inputs too.
    trigger("add");
    park();
    preset(in);
    click("calc");
    ASSERT_EQ(text("relalt"), "1423");
    ASSERT_EQ(outOfDate(), 0);
    doubleClick("Option1");
    EXPECT_EQ(text("prevet"), "10.52");
    EXPECT_EQ(outOfDate(), 5);
    EXPECT_EQ(note(), QString::fromLatin1(calc::kResultsStale));
    click("calc");
    EXPECT_EQ(outOfDate(), 0);
    click("quitbutt");
}

// A stored prediction no car can run is marked when its run is shown, too.
TEST_F(ReadingsTest, AStoredUnrunnableSettingIsMarkedWhenShown) {
    auto runs = runsWithResults();
    runs[0]["predts"] = "-3.4417";
    open({{"Runs", runs}});
    EXPECT_FALSE(marked("predts", "unrunnable"));
    click("navfirst");
    EXPECT_TRUE(marked("predts", "unrunnable"));
    click("navlast");
    EXPECT_FALSE(marked("predts", "unrunnable"));
}

// --- Save ----------------------------------------------------------------------------------

struct SlipCase {
    const char* box;
    const char* caption;
};
const SlipCase kSlip[] = {
    {"reaction", "Reaction"},
    {"quarter", "1/4 ET"},
};

TEST_F(ReadingsTest, SaveAsksBeforeStoringASlipFigureThatIsNoNumber) {
    openAt(0.2f);
    trigger("add");
    for (const auto& c : kSlip) {
        SCOPED_TRACE(c.box);
        ASSERT_EQ(text("run"), "3");
        type(c.box, "1o.52");
        ui::setNextAnswer(ui::Answer::No);
        click("updatebutt");
        EXPECT_EQ(ui::takeCapturedMessages(),
                  (QList<ui::ShownMessage>{
                      {QStringLiteral("Run 3's %1 \"1o.52\" is not a number. Save anyway?")
                           .arg(QString::fromUtf8(c.caption)),
                       ui::MessageIcon::Question}}));
        EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "2") << "No stores nothing";
        EXPECT_EQ(QApplication::focusWidget(), w(c.box));
        type(c.box, " 1.52 ");
    }
    click("updatebutt");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty()) << "numbers and blanks ask nothing";
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "3");

    // The first such box is named; Yes saves as before, in EDIT too.
    trigger("view");
    trigger("view");
    click("quitbutt");
    trigger("edit");
    type("quartermph", "abc");
    type("sixty", "1,4");
    ui::setNextAnswer(ui::Answer::Yes);
    click("updatebutt");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{{"Run 3's 60' \"1,4\" is not a number. Save anyway?",
                                        ui::MessageIcon::Question}}));
    EXPECT_EQ(text("status"), "VIEW");
    EXPECT_EQ(sql("SELECT sixty, quartermph FROM Runs WHERE run=3"),
              (std::vector<Row>{{"1,4", "abc"}}));

    // In EDIT moving to another run stores the run left, which Save then commits: the
    // same question comes first. No stays on the run, with the cursor in that box.
    trigger("edit");
    click("navfirst");
    type("quarter", "1o.52");
    ui::setNextAnswer(ui::Answer::No);
    click("navnext");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{{"Run 1's 1/4 ET \"1o.52\" is not a number. Save anyway?",
                                        ui::MessageIcon::Question}}));
    EXPECT_EQ(text("run"), "1");
    EXPECT_EQ(QApplication::focusWidget(), w("quarter"));
    ui::setNextAnswer(ui::Answer::Yes);
    click("navnext");
    EXPECT_EQ(text("run"), "2");
    ui::takeCapturedMessages();
    click("updatebutt");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    EXPECT_EQ(sql("SELECT quarter FROM Runs WHERE run=1")[0][0], "1o.52");
}

// --- Exit after a baseline copy ------------------------------------------------------------

QString askAdd() {
    return QStringLiteral("The run being added is not saved. Drop what was typed in it?");
}

TEST_F(ReadingsTest, ExitAfterACopyThatStoredTheRunAsksOnlyForWhatWasTypedSince) {
    struct Case {
        const char* name;
        bool byNumber;   // Use Run No. 1, else Previous Run
        bool closeBox;   // the close box, else Exit
        bool typedSince; // a slip figure typed after the copy
    };
    const Case cases[] = {
        {"RunNumberThenCloseBox", true, true, false},
        {"PreviousRunThenTypedThenExit", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openAt(0.2f);
        QSignalSpy exits(sheet_.get(), &sheet::RunSheet::exitRequested);
        trigger("add");
        type("tempc", "21");
        type("humid", "45");
        if (c.byNumber) {
            type("oldrun", "1");
            enter("oldrun");
        } else {
            doubleClick("Option1");
        }
        ASSERT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "3") << "the copy stored run 3";
        if (c.typedSince)
            type("sixty", "1.41");
        ui::takeCapturedMessages();
        ui::setNextAnswer(ui::Answer::No);
        if (c.closeBox)
            sheet_->close();
        else
            trigger("mnufileexit");
        const auto asked = ui::takeCapturedMessages();
        if (c.typedSince) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].text, askAdd());
            EXPECT_EQ(exits.count(), 0);
        } else {
            EXPECT_TRUE(asked.isEmpty()) << "nothing typed would be lost";
            EXPECT_EQ(exits.count(), 1);
        }
        sheet_.reset();
        db_.reset();
        EXPECT_EQ(sql("SELECT run, tempc, humidity FROM Runs ORDER BY rowid").back(),
                  (Row{"3", "21", "45"}));
        std::filesystem::remove(dbPath());
    }
}

// Escape leaves ADD by Quit 'ADD', which takes the run the copy stored away with what
// was typed into it: it still asks.
TEST_F(ReadingsTest, EscapeAfterACopyStillAsksForTheRunItWouldDrop) {
    openAt(0.2f);
    trigger("add");
    type("tempc", "21");
    doubleClick("Option1");
    ui::takeCapturedMessages();
    ui::setNextAnswer(ui::Answer::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    const auto asked = ui::takeCapturedMessages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, askAdd());
    EXPECT_EQ(text("status"), "ADD");
}

} // namespace
