// The weather and baseline fields through the real window: Enter and focus leaving a
// field run the entry rules, and "Calculate" writes its results into the sheet.
#include "calc/air.h"
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "fixture.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

using Fields = std::map<std::string, std::string>; // field -> text

const char* const kEntryFields[] = {"pressmb", "presshg",  "tempc",  "tempf",
                                    "wetbulb", "wetbulbf", "humid",  "class",
                                    "prevhcf", "prevet",   "prevts", "tsratio"};
const char* const kResultFields[] = {"relalt", "hcf", "predet", "predts", "tsused"};

using Texts = std::vector<std::pair<const char*, const char*>>;

// A shown run with a value in every field, so that "nothing else changes" means
// something.
Fields filledRun(int n) {
    Fields r;
    r["run"] = std::to_string(n);
    r["pressuremb"] = "1005";
    r["pressurehg"] = "29.68";
    r["tempc"] = "18";
    r["tempf"] = "64.4";
    r["humidity"] = "40";
    r["wetbulbc"] = "12";
    r["wetbulbf"] = "53.6";
    r["prevhcf"] = "1.05";
    r["prevet"] = "10.6";
    r["prevts"] = "1.1";
    r["class"] = "10.4";
    r["tsratio"] = "0.04";
    r["relalt"] = "111";
    r["hcf"] = "1.111";
    r["predet"] = "11.1111";
    r["predts"] = "0.5555";
    r["tsused"] = "0.4444";
    r["quarter"] = "10.7";
    return r;
}

std::vector<Fields> twoRuns() {
    auto runs = sampleRuns(1);
    runs.push_back(filledRun(2));
    return runs;
}

class EntrySheet : public SheetTest {
protected:
    QLineEdit* edit(const char* name) const { return w<QLineEdit>(name); }

    // Texts put in place as a shown record would put them: no key, no focus event.
    void preset(const Texts& texts) {
        for (const auto& [name, t] : texts)
            edit(name)->setText(QString::fromLatin1(t));
    }

    // Focus parked on a plain field, so no entry rule runs by accident.
    void park() {
        w("reaction")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    std::map<std::string, QString> snapshot() const {
        std::map<std::string, QString> s;
        for (const char* n : kEntryFields)
            s[n] = text(n);
        for (const char* n : kResultFields)
            s[n] = text(n);
        return s;
    }
};

// --- Enter and focus leaving -----------------------------------------------------------

enum class Act { Enter, KeypadEnter, Leave, PassThrough };

struct EntryCase {
    const char* name;
    Texts preset;
    const char* field;
    const char* typed; // ignored for PassThrough: focus enters and leaves, nothing typed
    Act act;
    Texts expect; // every field that ends different from before the key / move
};

// One case per rule family, through the keys and the focus of the real boxes; the
// values of every rule are checked on the form without a window (formentry_test).
// clang-format off
const EntryCase kEntryCases[] = {
    {"PresshgEnterConverts", {}, "presshg", "30", Act::Enter,
     {{"presshg", "30"}, {"pressmb", "1015.95922459893"}}},
    {"TempcKeypadEnterConverts", {}, "tempc", "23.5", Act::KeypadEnter,
     {{"tempc", "23.5"}, {"tempf", "74.3"}}},
    {"TempfLeaveKeepsRange", {}, "tempf", "200", Act::Leave,
     {{"tempf", "140"}, {"tempc", "60"}}},
    // A box left empty stays empty, and so does its twin's text.
    {"PressmbEmptyLeaveStaysEmpty", {}, "pressmb", "", Act::Leave, {{"pressmb", ""}}},
    // A typo stays as typed; nothing is written into it or its twin.
    {"PressmbTypoLeaveStaysAsTyped", {}, "pressmb", "1o13", Act::Leave, {{"pressmb", "1o13"}}},
    // A pressure in the other unit goes to its own box, whose rule fills this one.
    {"PressmbInchesMoveToInHg", {}, "pressmb", "29.85", Act::Leave,
     {{"presshg", "29.85"}, {"pressmb", "1010.87942847594"}}},
    // The wet-bulb rule runs for a wet bulb the racer changed, not for one passed by.
    {"WetbulbPassedByKeepsTypedHumidity", {{"humid", "80"}}, "wetbulb", nullptr,
     Act::PassThrough, {}},
    {"WetbulbfEnterGivesHumidity", {{"tempc", "20"}, {"pressmb", "1013.25"}},
     "wetbulbf", "60", Act::Enter,
     {{"wetbulbf", "60"}, {"wetbulb", "15.5555555555556"}, {"humid", "63"}}},
    // Enter is the box's own, also where it converts nothing.
    {"PrevetEnterDoesNothing", {}, "prevet", "10.75", Act::Enter, {{"prevet", "10.75"}}},
    // A value shown from the record, not typed: leaving the field still applies the
    // rule (one hooked on "text edited" would miss it).
    {"UntypedValueStillKeptInRange", {{"class", "120"}}, "class", nullptr, Act::PassThrough,
     {{"class", "100"}}},
};
// clang-format on

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryRuleTest : public EntrySheet, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryRuleTest, ChangesExactlyTheExpectedFields) {
    const EntryCase& c = GetParam();
    open({{"Runs", twoRuns()}});
    ASSERT_EQ(text("run"), "2");
    park();
    preset(c.preset);
    auto want = snapshot();

    QSignalSpy returned(edit(c.field), &QLineEdit::returnPressed);
    switch (c.act) {
    case Act::Enter:
        type(c.field, QString::fromLatin1(c.typed));
        enter(c.field);
        break;
    case Act::KeypadEnter:
        type(c.field, QString::fromLatin1(c.typed));
        QTest::keyClick(edit(c.field), Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Act::Leave:
        type(c.field, QString::fromLatin1(c.typed));
        leave(c.field);
        break;
    case Act::PassThrough:
        leave(c.field);
        break;
    }
    if (c.act == Act::Enter || c.act == Act::KeypadEnter) {
        EXPECT_EQ(returned.count(), 0) << "Enter reached the text box";
    }

    for (const auto& [name, t] : c.expect)
        want[name] = QString::fromLatin1(t);
    EXPECT_EQ(snapshot(), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryRuleTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A message box or another window taking the focus is not the racer leaving the
// field: the rule must not run (it would run again under its own box).
class FocusReasonTest : public EntrySheet, public ::testing::WithParamInterface<Qt::FocusReason> {};

TEST_P(FocusReasonTest, FocusTakenByAnotherWindowRunsNoRule) {
    open({{"Runs", twoRuns()}});
    park();
    type("pressmb", "500");
    const auto before = snapshot();
    QFocusEvent out(QEvent::FocusOut, GetParam());
    QApplication::sendEvent(edit("pressmb"), &out);
    QApplication::processEvents();
    EXPECT_EQ(snapshot(), before);

    // The racer then moves on: now the rule runs.
    leave("pressmb");
    EXPECT_EQ(text("pressmb"), "800");
    EXPECT_EQ(text("presshg"), "23.6229953121145");
}

INSTANTIATE_TEST_SUITE_P(Reasons, FocusReasonTest,
                         ::testing::Values(Qt::ActiveWindowFocusReason, Qt::PopupFocusReason),
                         [](const auto& info) {
                             return std::string(info.param == Qt::ActiveWindowFocusReason
                                                    ? "ActiveWindow"
                                                    : "Popup");
                         });

// --- Calculate --------------------------------------------------------------------------

struct CalcCase {
    const char* name;
    float k; // the first record's predcalcd
    // pressmb, tempc, humid, prevhcf, prevet, prevts, class, tsratio
    const char* in[8];
    // relalt, hcf, prevhcf, predet, predts, tsused
    const char* out[6];
};

const char* const kCalcInputs[] = {"pressmb", "tempc",  "humid", "prevhcf",
                                   "prevet",  "prevts", "class", "tsratio"};
const char* const kCalcOutputs[] = {"relalt", "hcf", "prevhcf", "predet", "predts", "tsused"};

// The wiring (inputs read from their controls, results written into theirs, the
// exponent taken from the bound run database); the cases of Calculate on the form are
// in formentry_test, the table of numbers in the calc tests. The shown run holds predts 0.5555 and
// tsused 0.4444 before.
const CalcCase kCalcCases[] = {
    {"TypicalEvening",
     0.2f,
     {"1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "0.03"},
     {"1423", "1.040293", "1.02", "10.5415", "0.7755", "0.7755"}},
};

void PrintTo(const CalcCase& c, std::ostream* os) {
    *os << c.name;
}

class CalculateTest : public EntrySheet, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(CalculateTest, WritesResultsIntoTheSheet) {
    const CalcCase& c = GetParam();
    RunDatabaseSpec runDb{"Runs", twoRuns()};
    runDb.predcalcd = c.k;
    open({runDb});
    trigger("edit");
    ASSERT_EQ(text("run"), "2");
    ASSERT_TRUE(w("calc")->isEnabled());
    park();
    for (int i = 0; i < 8; ++i)
        edit(kCalcInputs[i])->setText(QString::fromLatin1(c.in[i]));
    click("calc");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(text(kCalcOutputs[i]), QString::fromLatin1(c.out[i])) << kCalcOutputs[i];
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CalculateTest, ::testing::ValuesIn(kCalcCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntrySheet, CalculateWithoutPressureWarnsAndWritesNothing) {
    open({{"Runs", twoRuns()}});
    trigger("edit");
    park();
    const char* in[] = {"", "20", "50", "", "10.5", "1.2", "10.4", "0.03"};
    for (int i = 0; i < 8; ++i)
        edit(kCalcInputs[i])->setText(QString::fromLatin1(in[i]));
    edit("presshg")->setText(QString());
    ui::takeCapturedMessages();
    const auto before = snapshot();
    click("calc");
    const auto shown = ui::takeCapturedMessages();
    EXPECT_EQ(shown,
              (QList<ui::ShownMessage>{{"Calculate needs the barometric pressure of this run.",
                                        ui::MessageIcon::Warning}}));
    EXPECT_EQ(snapshot(), before) << "a refused calculation changes no field";
}

// The air figures are those of the readings on the sheet: a stored run's in VIEW, the
// typed ones after Calculate; empty where a reading is missing. Nothing is stored.
TEST_F(EntrySheet, AirPanelShowsTheAirOfTheReadingsOnTheSheet) {
    static constexpr const char* kAirLabels[] = {"airvapour",  "airdewc",  "airdewf",  "airgrains",
                                                 "airdensity", "airratio", "aircfsae", "aircfstd"};
    const auto figures = [this] {
        QStringList shown;
        for (const char* n : kAirLabels)
            shown << w<QLabel>(n)->accessibleDescription();
        return shown;
    };
    const auto expected = [](const char* p, const char* t, const char* rh) {
        QStringList out;
        const calc::AirFigures air = calc::airFiguresOfReadings(p, t, rh);
        for (const auto x : air.texts())
            out << QString::fromStdString(std::string(x));
        return out;
    };
    const QStringList empty(8, QString());
    auto runs = twoRuns();
    runs[0]["humidity"] = ""; // run 1: no humidity
    runs[0].erase("humidity");
    open({{"Runs", runs}});
    ASSERT_EQ(text("run"), "2");
    EXPECT_EQ(figures(), expected("1005", "18", "40")) << "a stored run in VIEW";
    EXPECT_FALSE(figures().contains(QString()));
    click("navfirst");
    EXPECT_EQ(figures(), empty) << "no humidity: no figure";

    trigger("add");
    EXPECT_EQ(figures(), empty) << "a new run has no readings yet";
    park();
    const char* in[] = {"1013.25", "20", "50", "", "10.5", "1.2", "10.4", "0.03"};
    for (int i = 0; i < 8; ++i)
        edit(kCalcInputs[i])->setText(QString::fromLatin1(in[i]));
    EXPECT_EQ(figures(), empty) << "refreshed by Calculate, not by each key";
    click("calc");
    EXPECT_EQ(figures(), expected("1013.25", "20", "50"));
    EXPECT_EQ(text("airvapour"), "11.69") << "the rounded figure is shown";
    const auto grey = [this] {
        int n = 0;
        for (const char* name : kAirLabels)
            n += w<QLabel>(name)->property("outOfDate").toBool() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(grey(), 0);
    // A reading typed after Calculate: the figures stay, greyed, until the next one.
    edit("tempc")->setText(QStringLiteral("25"));
    EXPECT_EQ(figures(), expected("1013.25", "20", "50"));
    EXPECT_EQ(grey(), 8) << "figures of readings no longer on the sheet";
    edit("tempc")->setText(QStringLiteral("20"));
    EXPECT_EQ(grey(), 0) << "the readings are back to what they were worked out from";
    edit("tempc")->setText(QStringLiteral("25"));
    click("calc");
    EXPECT_EQ(figures(), expected("1013.25", "25", "50"));
    EXPECT_EQ(grey(), 0);
    edit("tempc")->setText(QStringLiteral("20"));
    click("calc");

    // No pressure: only the figures of the temperature and the humidity.
    edit("pressmb")->setText(QString());
    edit("presshg")->setText(QString());
    click("calc");
    ui::takeCapturedMessages();
    QStringList partial = expected("", "20", "50");
    EXPECT_EQ(figures(), partial);
    EXPECT_FALSE(partial[0].isEmpty());
    EXPECT_TRUE(partial[3].isEmpty());
    click("quitbutt");
    EXPECT_EQ(sql("SELECT count(*) FROM Runs")[0][0], "2") << "nothing stored";
}

} // namespace
