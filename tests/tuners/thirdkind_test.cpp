// A third kind of tuner that exists only here, made of one row and its window class: the
// file gets its table, the File menu its entry (in the mode's state), an import fills
// exactly its fields, and its Accept keeps its own constant in the first run, where it is
// read back, and hands it to the sheet. Nothing else of the program knows it.
#include <QChart>
#include <QChartView>
#include <QMenu>
#include <QPushButton>

#include <array>
#include <optional>
#include <string>

#include "app/tunerkinds.h"
#include "chartwindows/views.h"
#include "store/error.h"
#include "store/recordset.h"
#include "store/runtable.h"
#include "store/testaccess.h"
#include "tunerfixture.h"
#include "tuners/tunerwindow.h"

using namespace tunertest;

namespace {

// The run fields an import copies into the scratch table. The fit field is kept apart from them,
// so after an import it is still null.
constexpr std::array<std::string_view, 12> kScratchFields = {
    "pressuremb", "pressurehg", "tempc",    "tempf", "wetbulbc", "wetbulbf",
    "humidity",   "run",        "racedate", "hcf",   "quarter",  "dbname"};
// The one field that is the kind's own. Its type reaches the file through store::sqlType, which
// the first test compares with the real column.
constexpr std::array<store::FieldDef, 1> kScratchFit = {{{"scratchfit", store::FieldType::Double}}};
// The row that describes the table: its name, the imported fields, the fit fields, and last the
// run database column that Accept writes its constant to.
constexpr store::TunerTable kScratchTable{"scratchtuner", kScratchFields, kScratchFit,
                                          "scratchcalcd"};

// What the sheet was handed by the kind's Accept.
std::optional<float> taken;

// The least a tuner window needs: its names for the base class, the shared controls built once,
// and the two overrides. The fit itself is left out, and Accept hands over a fixed number.
class ScratchTuner : public tuners::TunerWindow {
public:
    ScratchTuner(store::Database& db, QWidget* parent)
        : TunerWindow(db,
                      {QStringLiteral("Form11"),
                       QStringLiteral("Brenholm Racing Ltd - Dravlin Database - Scratch Tuner"),
                       QStringLiteral("scratchtuner"), QStringLiteral("scratchData1"),
                       QStringLiteral("Scratch Tuner"), QStringLiteral("scratchclear"),
                       QStringLiteral("scratchdeletebutt"), QStringLiteral("scratchquittuner"),
                       QStringLiteral("scratch-tuner")},
                      parent) {
        auto* fit = new QWidget;
        auto* accept = new QPushButton(QStringLiteral("Accept"), fit);
        accept->setObjectName(QStringLiteral("scratchexport"));
        // 0.125 is an exact binary fraction, so it comes back unchanged from float to text and
        // back, and the tests can compare it with plain equality.
        connect(accept, &QPushButton::clicked, this, [this] { emit constantAccepted(0.125f); });
        buildShared(new QWidget, fit, makeChartView(QStringLiteral("scratchchart"), new QChart));
    }

protected:
    // The chart passed to buildShared has no series, so there is nothing to redraw.
    void redrawChart(bool) override {}
    // Gives the text expected in acceptednote: 0.125 becomes "Accepted: 0.125".
    QString acceptedText(float value) const override {
        return QStringLiteral("Accepted: %1").arg(static_cast<double>(value));
    }
};

// The position in this array is the number the controller knows a kind by: 0 and 1 are the
// program's own tuners, and the scratch kind is the 2 in window(2) and kKinds[2].
const std::array<app::TunerKind, 3> kKinds = {{
    app::kTunerKinds[0],
    app::kTunerKinds[1],
    {kScratchTable,
     {"&Scratch Tuner", "mnuscratchtuner"},
     "Scratch Tuner",
     [](const chartwindows::Windows&, store::Database& db, QWidget* parent) {
         return chartwindows::tunerView(new ScratchTuner(db, parent));
     },
     [](sheet::RunSheet&, float value) { taken = value; }},
}};

// Makes the controller itself, with kKinds in place of the program's kinds. The extra column and
// the tuner table are put in the file before the controller is made on it.
class ThirdKindTest : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        // This variable outlives a single test, so a value left by an earlier Accept would
        // otherwise pass for this test's own.
        taken.reset();
        // Two run databases, so that the first test can see both listed and the tuner table left
        // out.
        open({{"Runs",
               {tunerRun(1, "2026-05-10", "10.55", "1.02", "1.20"),
                tunerRun(2, "2026-05-11", "10.30", "1.00", "1.00")},
               0.05f,
               0.2f},
              {"Bracket", {tunerRun(1, "2026-06-01", "10.6", "1.01", "1.1")}, 0.04f, 0.3f}});
        // The run field that keeps the kind's constant.
        store::rawExec(*db_, "ALTER TABLE Runs ADD COLUMN scratchcalcd FLOAT");
        db_->addTunerTable(kScratchTable);
        controller_ = new app::TunerController(*sheet_, *db_, kKinds, sheet_.get());
        // Drops whatever opening the file reported, so that a test reads the messages of its own
        // steps.
        messages();
    }
    QMenu* fileMenu() const { return sheet_->findChild<QMenu*>(QStringLiteral("mnufile")); }
};

TEST_F(ThirdKindTest, ItsTableIsMadeFromItsRowAndIsNoRunDatabase) {
    const auto columns = sql("SELECT name, type FROM pragma_table_info('scratchtuner')");
    const auto fields = store::tunerFields(kScratchTable);
    // Must hold before the loop, which uses one index for both lists. The fields are compared in
    // order, so a column in the wrong place fails too.
    ASSERT_EQ(columns.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(*columns[i][0], fields[i].name);
        EXPECT_EQ(*columns[i][1], store::sqlType(fields[i].type));
    }
    EXPECT_EQ(db_->runDatabases(), (std::vector<std::string>{"Runs", "Bracket"}));
    // A tuner table cannot be dropped the way a run database can: the store refuses with its own
    // error.
    EXPECT_THROW(db_->dropTable("scratchtuner"), store::Error);
}

TEST_F(ThirdKindTest, ItsMenuEntryFollowsTheOthersAndTheModes) {
    QAction* entry = action("mnuscratchtuner");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&Scratch Tuner"));
    const auto acts = fileMenu()->actions();
    EXPECT_EQ(acts.indexOf(entry), acts.indexOf(action("mnupredtuner")) + 1)
        << "after the other tuners";
    // Asked again for the same entry, the menu keeps one.
    const auto named = [&] {
        // Counts by object name over a fresh list of actions, so a second entry made by the call
        // below would show as 2.
        int n = 0;
        for (QAction* a : fileMenu()->actions())
            n += a->objectName() == QStringLiteral("mnuscratchtuner");
        return n;
    };
    // Asking for an entry that exists gives back its place among the tuner entries, 2, counted
    // from 0.
    EXPECT_EQ(sheet_->tunerEntry(kKinds[2].menu), 2u);
    EXPECT_EQ(named(), 1);
    EXPECT_TRUE(entry->isEnabled());
    trigger("edit");
    EXPECT_FALSE(entry->isEnabled());
    click("canceledits");
    EXPECT_TRUE(entry->isEnabled());

    // Opening it turns the others off as theirs do, Quit Tuner on again.
    trigger("mnuscratchtuner");
    QWidget* win = controller_->window(2);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->objectName(), QStringLiteral("Form11"));
    EXPECT_FALSE(action("mnutstuner")->isEnabled());
    EXPECT_FALSE(action("mnupredtuner")->isEnabled());
    EXPECT_TRUE(entry->isEnabled());
    // A disabled action ignores a trigger, so no window of kind 0 comes into being.
    trigger("mnutstuner");
    EXPECT_EQ(controller_->window(0), nullptr) << "its entry is off";
    clickIn(win, "scratchquittuner");
    EXPECT_TRUE(action("mnutstuner")->isEnabled());
    EXPECT_TRUE(action("mnupredtuner")->isEnabled());
}

TEST_F(ThirdKindTest, AnImportFillsItsFields) {
    trigger("mnuscratchtuner");
    QWidget* win = controller_->window(2);
    ASSERT_NE(win, nullptr);
    trigger("all");
    EXPECT_EQ(textIn(win, "recordcountertuner"), QStringLiteral("2"));
    // The dates arrive as day/month/year although the runs were given them as year-month-day, the
    // other texts arrive as typed, and the empty last cell is the null scratchfit.
    EXPECT_EQ(
        tunerRows("scratchtuner", "run, racedate, hcf, quarter, humidity, dbname, scratchfit"),
        (std::vector<sheettest::Row>{{"1", "10/05/2026", "1.02", "10.55", "50", "Runs", {}},
                                     {"2", "11/05/2026", "1.00", "10.30", "50", "Runs", {}}}));
    // The run shown alone, by the export key's face.
    trigger("export");
    // Two runs from the full import and one more copy of the run on show make 3. The tables of the
    // tuners that are not open get nothing.
    EXPECT_EQ(tunerCount("scratchtuner"), 3);
    EXPECT_EQ(tunerCount("tstuner"), 0);
    EXPECT_EQ(tunerCount("predtuner"), 0);
}

TEST_F(ThirdKindTest, ItsAcceptKeepsItsOwnConstantInTheFirstRun) {
    trigger("mnuscratchtuner");
    QWidget* win = controller_->window(2);
    ASSERT_NE(win, nullptr);
    clickIn(win, "scratchexport");
    EXPECT_TRUE(messages().isEmpty());
    // Rowid order puts the run that keeps the constants first. The values 0.05 and 0.2 are those
    // the fixture gave the database.
    const auto first = sql("SELECT scratchcalcd, tscalcd, predcalcd FROM Runs ORDER BY rowid");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(std::stof(*first[0][0]), 0.125f);
    EXPECT_EQ(std::stof(*first[0][1]), 0.05f) << "the other constants stay";
    EXPECT_EQ(std::stof(*first[0][2]), 0.2f);
    EXPECT_EQ(first[1][0], std::nullopt) << "the first run only";
    EXPECT_EQ(taken, 0.125f) << "the sheet takes it as its row says";
    EXPECT_EQ(sheet_->tsRatioConstant(), 0.05f);
    EXPECT_EQ(sheet_->predExponentConstant(), 0.2f);
    EXPECT_EQ(textIn(win, "acceptednote"), QStringLiteral("Accepted: 0.125"));
    // Read back through the store, as a binding reads the first run.
    store::RecordSet runs(*db_);
    // The source has to be set and loaded, and the first record made current, before a single
    // field can be read.
    runs.setSource("Runs");
    runs.reload();
    runs.moveFirst();
    EXPECT_EQ(runs.singleValue("scratchcalcd"), 0.125f);
}

} // namespace
