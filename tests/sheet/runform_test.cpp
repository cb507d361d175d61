// The run on the form without a window: loading the session's current record, who
// wrote what, what changed and what is handed back to the session, on a temporary
// database file read back with plain SQL.
#include <QSignalSpy>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/weather.h"
#include "sheet/runform.h"
#include "sheet/session.h"
#include "store/error.h"
#include "store/recordset.h"
#include "tests/sheet/formfixture.h"

namespace {

using formtest::FormTest;
using sheet::Mode;
using sheet::Origin;
using sheet::RunForm;
using storetest::Row;

TEST_F(FormTest, LoadShowsTheCurrentRecordWithNothingTypedOrChanged) {
    open();
    QSignalSpy loaded(&form(), &RunForm::loaded);
    QSignalSpy changed(&form(), &RunForm::changed);
    form().set("quarter", QStringLiteral("9.9"), Origin::Racer);
    ASSERT_TRUE(form().typedSinceShown());
    changed.clear();

    form().load();
    EXPECT_EQ(loaded.count(), 1);
    // Every field is told, as shown.
    EXPECT_EQ(changed.count(), qsizetype(sheet::kRunFields.size()));
    for (const auto& args : changed)
        EXPECT_EQ(args.at(1).value<Origin>(), Origin::Shown);
    EXPECT_FALSE(form().typedSinceShown());
    EXPECT_TRUE(form().changedFields().empty());
    for (const auto& [field, text] : formtest::filledRun(2)) {
        EXPECT_EQ(form().text(field), text) << field;
        EXPECT_EQ(form().stored(field), text) << field;
    }
    // A Null field is empty, and stored as none.
    EXPECT_EQ(form().value("comments"), QString());
    EXPECT_EQ(form().stored("comments"), std::nullopt);
    // A name that is no field of the run.
    EXPECT_EQ(form().value("tscalcd"), QString());
    EXPECT_FALSE(form().set("tscalcd", QStringLiteral("1"), Origin::Rule));

    // Values read some other way, in the fields' order; missing ones empty.
    form().load({std::string("1001"), std::nullopt, std::string("17")});
    EXPECT_EQ(form().value("pressuremb"), QStringLiteral("1001"));
    EXPECT_EQ(form().value("pressurehg"), QString());
    EXPECT_EQ(form().value("tempc"), QStringLiteral("17"));
    EXPECT_EQ(form().value("run"), QString());
    EXPECT_TRUE(form().changedFields().empty());
}

struct OriginCase {
    const char* name;
    Origin origin;
    const char* text;
    bool typed;   // counts as typed by the racer
    bool changed; // counts as a change of the run shown
    int emitted;  // changed() emitted
};

const OriginCase kOriginCases[] = {
    {"RacerTypesANewText", Origin::Racer, "10.95", true, true, 1},
    // The racer typing over a text with the same one still typed (a question on Esc
    // then finds nothing changed to lose).
    {"RacerRetypesTheSameText", Origin::Racer, "10.7", true, false, 0},
    {"RuleWritesANewText", Origin::Rule, "10.95", false, true, 1},
    {"RuleWritesTheSameText", Origin::Rule, "10.7", false, false, 0},
    // The box shows the stored text in its own form: that is what the run shows.
    {"ShownInTheBoxesForm", Origin::Shown, "10.70", false, false, 1},
    {"RacerEmptiesTheField", Origin::Racer, "", true, true, 1},
};

class OriginTest : public FormTest, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(OriginTest, TellsTypingFromTheSheetsOwnWrites) {
    const OriginCase& c = GetParam();
    open();
    QSignalSpy changed(&form(), &RunForm::changed);
    EXPECT_TRUE(form().set("quarter", QString::fromLatin1(c.text), c.origin));
    EXPECT_EQ(form().value("quarter"), QString::fromLatin1(c.text));
    EXPECT_EQ(form().typedSinceShown(), c.typed);
    EXPECT_EQ(form().typedInMode(), c.typed);
    EXPECT_EQ(form().isChanged("quarter"), c.changed);
    EXPECT_EQ(form().changedFields(), c.changed ? std::vector<std::string_view>{"quarter"}
                                                : std::vector<std::string_view>{});
    ASSERT_EQ(changed.count(), c.emitted);
    if (c.emitted) {
        EXPECT_EQ(changed[0].at(0).toString(), QStringLiteral("quarter"));
        EXPECT_EQ(changed[0].at(1).value<Origin>(), c.origin);
    }
    EXPECT_EQ(form().stored("quarter"), "10.7") << "the record is not touched";
    EXPECT_EQ(s().value("quarter"), "10.7");
}

INSTANTIATE_TEST_SUITE_P(Cases, OriginTest, ::testing::ValuesIn(kOriginCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, TypedSinceShownAndSinceTheModeBeganEndApart) {
    open();
    form().set("quarter", QStringLiteral("11"), Origin::Racer);
    form().load(); // another run shown in the same mode: the mode's typing stays
    EXPECT_FALSE(form().typedSinceShown());
    EXPECT_TRUE(form().typedInMode());
    form().beginMode();
    EXPECT_FALSE(form().typedInMode());
    // A pick no field holds (a baseline option) is typing too.
    form().noteTyped();
    EXPECT_TRUE(form().typedSinceShown());
    EXPECT_TRUE(form().typedInMode());
    // Writes while a run is being shown are never typing.
    form().load();
    form().beginMode();
    {
        const RunForm::Loading loading(form());
        form().set("quarter", QStringLiteral("12"), Origin::Racer);
    }
    EXPECT_FALSE(form().typedSinceShown());
    EXPECT_FALSE(form().typedInMode());
}

TEST_F(FormTest, FlushHandsTheChangedFieldsToTheSessionOnlyWhereItTakesThem) {
    open();
    // VIEW: what is typed stays on the form, the session takes nothing.
    form().set("quarter", QStringLiteral("9.99"), Origin::Racer);
    form().flush();
    EXPECT_EQ(s().value("quarter"), "10.7");
    EXPECT_TRUE(form().isChanged("quarter"));

    s().enterEdit();
    form().load();
    form().set("quarter", QStringLiteral("9.99"), Origin::Racer);
    form().set("comments", QStringLiteral("good launch"), Origin::Rule);
    form().set("tempc", QString(), Origin::Racer); // emptied: Null
    form().set("lane", QStringLiteral("Left"), Origin::Rule);
    form().flush();
    EXPECT_TRUE(form().changedFields().empty());
    EXPECT_EQ(form().stored("quarter"), "9.99");
    EXPECT_EQ(form().stored("tempc"), std::nullopt);
    s().saveEdit();
    EXPECT_EQ(sql("SELECT quarter, comments, tempc, lane, pressuremb FROM Season WHERE run = 2"),
              (std::vector<Row>{{"9.99", "good launch", std::nullopt, "Left", "1005"}}));
}

// A field the record cannot hold stops the hand-over there; what was handed before it
// stays pending, and the field itself stays changed on the form.
TEST_F(FormTest, FlushThatTheRecordRefusesKeepsTheRefusedFieldChanged) {
    open();
    s().enterEdit();
    form().load();
    form().set("pressuremb", QStringLiteral("1001"), Origin::Racer);
    form().set("run", QStringLiteral("two"), Origin::Racer);
    EXPECT_THROW(form().flush(), store::Error);
    EXPECT_FALSE(form().isChanged("pressuremb"));
    EXPECT_TRUE(form().isChanged("run"));
    EXPECT_EQ(s().value("pressuremb"), "1001");
    EXPECT_EQ(s().value("run"), "2");
}

// The weather rules reach the calculator under its own keys: each key of the table is
// one it knows and belongs to one field, and whatever a rule writes finds its field
// again (a write with no field would be lost without a word).
TEST(RunFields, CalculatorKeysReachEveryWeatherRuleAndBack) {
    std::set<std::string_view> keys;
    for (const auto& f : sheet::kRunFields) {
        if (f.calcKey.empty())
            continue;
        EXPECT_TRUE(calc::isWeatherField(f.calcKey)) << f.field;
        EXPECT_TRUE(keys.insert(f.calcKey).second) << f.calcKey;
        EXPECT_EQ(sheet::runFieldForCalcKey(f.calcKey), &f) << f.calcKey;
        EXPECT_TRUE(sheet::hasEntryRules(f.field)) << f.field;
    }
    EXPECT_EQ(keys.size(), 12U); // every field the rules cover is a field of the run
    for (const std::string_view key : keys) {
        // Readings out of range, so leaving clamps and Enter converts wherever it can.
        calc::WeatherTexts t{"700", "40",  "70", "200", "65", "150",
                             "120", "150", "0",  "9",   "9",  "0.1"};
        std::vector<std::string> written = calc::onEnter(key, t);
        calc::WeatherTexts u = t;
        for (auto& w : calc::onLeave(key, u))
            written.push_back(w);
        for (const auto& w : written)
            EXPECT_NE(sheet::runFieldForCalcKey(w), nullptr) << key << " writes " << w;
    }
}

} // namespace
