// The run log's table model on a temporary database file, under Qt's model tester:
// the rows and texts it shows, sorting numbers as numbers, the filter, and following
// the session's saves, deletions, imports, switches, queries and rollbacks without
// reading the whole run database again.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/runlogmodel.h"
#include "sheet/session.h"
#include "store/recordset.h"
#include "tests/store/fixture.h"

namespace {

using sheet::RunLogModel;
using sheet::Session;

// Finds a column by its header text, so the tests don't depend on the column order. An unknown
// header records a failure without stopping the test, and the 0 returned then means the Run #
// column.
int column(const char* header) {
    for (int c = 0; c < static_cast<int>(sheet::kLogColumns.size()); ++c)
        if (QLatin1String(sheet::kLogColumns[static_cast<std::size_t>(c)].header) ==
            QLatin1String(header))
            return c;
    ADD_FAILURE() << "no column " << header;
    return 0;
}

// Holds two run databases: "Season" with runs 1 to 12 and "Other" with the single run it is
// created with. The session starts on "Season" and its clock stands still, so the dates it writes
// are the same on every day.
class RunLogModelTest : public storetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        db_->createRunDatabase("Season", 0.05f, 0.25f);
        addRuns("Season", 2, 12);
        db_->createRunDatabase("Other", 0.05f, 0.25f);
        session_ = std::make_unique<Session>(*db_, [] { return QDate(2026, 12, 15); });
        session_->bindRunDatabase("Season");
    }
    void TearDown() override {
        // The tester watches the model and the model is built on the session's records, so they go
        // in this order, all before the base class takes down the database under them.
        tester_.reset();
        model_.reset();
        session_.reset();
        StoreTest::TearDown();
    }
    RunLogModel& model() {
        // The model is built on the first call, so a test can change the file with SQL beforehand
        // and the model starts from that. The C locale keeps the decimal point the same on every
        // machine, and the tester in Fatal mode ends the program at the first breach of the model
        // rules.
        if (!model_) {
            model_ = std::make_unique<RunLogModel>(session_->records(), QLocale(QLocale::C));
            tester_ = std::make_unique<QAbstractItemModelTester>(
                model_.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        }
        return *model_;
    }
    QStringList columnTexts(const char* header) {
        QStringList t;
        for (int r = 0; r < model().rowCount(); ++r)
            t << model().text(r, column(header));
        return t;
    }
    int rowOfRun(const char* run) {
        return static_cast<int>(columnTexts("Run #").indexOf(QLatin1String(run)));
    }
    // What the sheet does once its own work is done.
    void settle() {
        QCoreApplication::processEvents();
        model().sync();
    }
    Session& s() { return *session_; }

    std::unique_ptr<Session> session_;
    std::unique_ptr<RunLogModel> model_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

TEST_F(RunLogModelTest, OneRowPerRunInStoredOrderReadOnlyAsShown) {
    EXPECT_EQ(model().rowCount(), 12);
    EXPECT_EQ(model().columnCount(), static_cast<int>(sheet::kLogColumns.size()));
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Run #"));
    EXPECT_EQ(model().headerData(sheet::kMissColumn, Qt::Horizontal).toString(),
              QStringLiteral("Miss"));
    // Only the rows asked for are read (the tester looks at the first).
    EXPECT_LE(model().recordsRead(), 1);
    EXPECT_EQ(model().text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(model().text(11, 0), QStringLiteral("12"));
    EXPECT_EQ(model().text(3, column("1/4 ET")), QStringLiteral("10.4"));
    EXPECT_EQ(model().text(3, column("Lane")), QStringLiteral("L"));
    // Rows 0, 11 and 3 were asked for. The two columns of row 3 must share one read, or the count
    // would be 4.
    EXPECT_LE(model().recordsRead(), 3);
    EXPECT_EQ(model().passes(), 0);
}

TEST_F(RunLogModelTest, TheMissIsReadStrictly) {
    struct Case {
        const char* quarter;
        const char* predet;
        const char* miss;
    };
    // The differences are plain decimals: 10.52 less 10.4 is 0.12, and 9.9 less 10 is -0.1. A
    // letter inside or after the digits gives no miss at all, not one from the part that can be
    // read. An empty string here is passed on as nullopt, a missing figure.
    const Case cases[] = {
        {"10.52", "10.4", "0.12"}, {"9.9", "10", "-0.1"}, {"1o.52", "10.4", ""},
        {"10.52", "", ""},         {"", "10.4", ""},      {"10.52x", "10.4", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            sheet::missText(std::string(c.quarter).empty() ? std::nullopt
                                                           : std::optional<std::string>(c.quarter),
                            std::string(c.predet).empty() ? std::nullopt
                                                          : std::optional<std::string>(c.predet)),
            QString::fromLatin1(c.miss))
            << c.quarter << " less " << c.predet;
    // Run 2 ran 10.2, so a prediction of 10.3 gives -0.1 in row 1. Run 3 in row 2 has no
    // prediction and its cell stays empty.
    storetest::execSql(file_, "UPDATE Season SET predet = '10.3' WHERE run = 2");
    EXPECT_EQ(model().text(1, sheet::kMissColumn), QStringLiteral("-0.1"));
    EXPECT_EQ(model().text(2, sheet::kMissColumn), QString());
}

TEST_F(RunLogModelTest, SortsNumbersAsNumbersThenTextsThenEmptyCells) {
    // Runs 6 to 12 get 10.16 to 10.22. With 9.9 and 10.05 that makes nine numbers, two texts and
    // one empty cell. Compared as text, 9.9 would come after all the others that start with 10.
    storetest::execSql(file_, "UPDATE Season SET quarter = CASE run WHEN 1 THEN '9.9' WHEN 2 "
                              "THEN '10.05' WHEN 3 THEN 'wet' WHEN 4 THEN NULL WHEN 5 THEN "
                              "'1o.2' ELSE '10.' || (run + 10) END");
    model().sort(column("1/4 ET"), Qt::AscendingOrder);
    QStringList asc = columnTexts("1/4 ET");
    EXPECT_EQ(asc.mid(0, 3), (QStringList{"9.9", "10.05", "10.16"}));
    // Nine numbers fill rows 0 to 8, so the texts begin at row 9.
    EXPECT_EQ(asc.mid(9), (QStringList{"1o.2", "wet", ""}));
    model().sort(column("1/4 ET"), Qt::DescendingOrder);
    const QStringList desc = columnTexts("1/4 ET");
    // The other way round, empty cells still last.
    EXPECT_EQ(desc.mid(0, 4), (QStringList{"wet", "1o.2", "10.22", "10.21"}));
    // Here the two texts and 10.22 down to 10.16 fill rows 0 to 8. The empty cell is still in row
    // 11, so descending order is not simply the ascending list reversed.
    EXPECT_EQ(desc.mid(9), (QStringList{"10.05", "9.9", ""}));
    // Run 10 after run 9, not after run 1.
    model().sort(0, Qt::DescendingOrder);
    EXPECT_EQ(columnTexts("Run #").mid(0, 4), (QStringList{"12", "11", "10", "9"}));
    // Back to stored order.
    model().sort(-1);
    EXPECT_EQ(columnTexts("Run #").front(), QStringLiteral("1"));
}

TEST_F(RunLogModelTest, TheFilterLooksAtRunDateLaneAndCommentsInAnyCase) {
    storetest::execSql(file_, "UPDATE Season SET comments = 'Wet track', lane = 'R' WHERE run = 4; "
                              "UPDATE Season SET racedate = '2026-08-14' WHERE run = 7; "
                              "UPDATE Season SET quarter = '4.44' WHERE run = 9; "
                              "UPDATE Season SET comments = 'Piste ÉVASÉE' WHERE run = 5");
    struct Case {
        const char* filter;
        QStringList runs;
    };
    // "1" finds runs 1, 10, 11 and 12 by number and run 7 through the 14 in its date. "4.44" finds
    // nothing, because it stands only in run 9's 1/4 ET, which the filter does not search.
    // "évasée" needs case folding beyond ASCII, which SQLite's built-in LIKE does not do.
    const Case cases[] = {
        {"wET", {"4"}},
        {"r", {"4"}},
        {"2026-08", {"7"}},
        {"1", {"1", "7", "10", "11", "12"}},
        {"4.44", {}},
        {"évasée", {"5"}},
        {"", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
    };
    for (const Case& c : cases) {
        model().setFilterText(QString::fromUtf8(c.filter));
        EXPECT_EQ(columnTexts("Run #"), c.runs) << c.filter;
    }
    // Filtered and sorted together.
    model().setFilterText(QStringLiteral("1"));
    model().sort(0, Qt::DescendingOrder);
    EXPECT_EQ(columnTexts("Run #"), (QStringList{"12", "11", "10", "7", "1"}));
}

TEST_F(RunLogModelTest, ASaveIsFollowedWithoutReadingEveryRunAgain) {
    // Run 1 has no lane of its own, so without this the filter "L" set below would hide it.
    storetest::execSql(file_, "UPDATE Season SET lane = 'L' WHERE run = 1");
    model().sort(column("1/4 ET"), Qt::AscendingOrder);
    model().setFilterText(QStringLiteral("L"));
    // Every row is read once before the counters are noted, so what they gain later comes from
    // following the changes and not from a first look.
    for (int r = 0; r < model().rowCount(); ++r)
        model().text(r, 0);
    const int passes = model().passes();
    const int read = model().recordsRead();
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model(), &QAbstractItemModel::rowsRemoved);

    // ADD: the run saved comes in at its place in the order.
    s().enterAdd();
    ASSERT_TRUE(s().beginNewRun(s().lastRunNumber()));
    s().setValue("quarter", "9.5");
    s().setValue("lane", "L");
    s().saveAdd();
    // Saving in ADD is followed by beginning the next run, which quitAdd() drops again. That
    // unfinished run must not show up as a second inserted row.
    s().beginNewRun(s().lastRunNumber());
    s().quitAdd();
    s().toLastRun();
    settle();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model().rowCount(), 13);
    // 9.5 is the lowest 1/4 ET, so the new run sorts to the top although it is stored last.
    EXPECT_EQ(model().text(0, 0), QStringLiteral("13"));

    // EDIT: a change moves its run; a deletion takes its row away.
    s().enterEdit();
    // The session steps in stored order whatever the log's sort, so First is run 1 and Next is run
    // 2, the one deleted.
    s().step(store::Step::First);
    s().setValue("quarter", "99");
    s().step(store::Step::Next);
    s().deleteRecord();
    s().afterSave(s().saveEdit());
    settle();
    EXPECT_EQ(model().rowCount(), 12);
    EXPECT_EQ(model().text(11, 0), QStringLiteral("1"));
    EXPECT_EQ(removed.count(), 1); // run 2; run 1 (no 1/4 ET before) was last already
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model().passes(), passes);
    // The limit covers the add, the edit and the checks between them. Reading all the runs again
    // even once would take at least 12.
    EXPECT_LE(model().recordsRead() - read, 8);

    // Undo puts run 1 back in its place and run 2 back again.
    ASSERT_TRUE(s().undoLastChange());
    // One undo takes back the whole saved EDIT, both the changed figure and the deletion. Run 13,
    // added before it, stays, which makes 13 rows.
    settle();
    EXPECT_EQ(model().rowCount(), 13);
    EXPECT_EQ(rowOfRun("2"), 4); // after 10.10, 10.11 and 10.12
    EXPECT_EQ(model().text(4, column("1/4 ET")), QStringLiteral("10.2"));
    // Its 99 is gone and the cell is empty again, so run 1 sorts last, in row 12 of 0 to 12.
    EXPECT_EQ(rowOfRun("1"), 12);
    EXPECT_EQ(model().text(12, column("1/4 ET")), QString());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model().passes(), passes);
}

TEST_F(RunLogModelTest, ImportsSwitchesQueriesAndRollbacksAreFollowed) {
    EXPECT_EQ(model().rowCount(), 12);
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    // Runs another step appended (an import), seen at the next reload.
    addRuns("Season", 13, 15);
    // Reopening at the current place reloads the records without leaving the run shown. The three
    // appended runs have to arrive without a model reset.
    s().reopenAt(s().place());
    settle();
    EXPECT_EQ(model().rowCount(), 15);
    EXPECT_EQ(model().text(14, 0), QStringLiteral("15"));
    EXPECT_EQ(resets.count(), 0);

    s().bindRunDatabase("Other");
    settle();
    EXPECT_EQ(model().rowCount(), 1);
    s().bindRunDatabase("Season");
    settle();
    EXPECT_EQ(model().rowCount(), 15);

    s().blankQuery();
    settle();
    EXPECT_EQ(model().rowCount(), 0);
    // The example matches from the start of the run number: 1 and 10 to 15, seven runs.
    EXPECT_EQ(s().startQuery({{"run", "1", store::PrefixKind::Example}}), 7);
    settle();
    EXPECT_EQ(columnTexts("Run #"), (QStringList{"1", "10", "11", "12", "13", "14", "15"}));
    s().returnToDatabase(std::nullopt);
    settle();
    EXPECT_EQ(model().rowCount(), 15);

    // Cancel Edits: what the edit changed comes back.
    s().enterEdit();
    s().step(store::Step::First);
    s().setValue("lane", "R");
    s().step(store::Step::Next);
    s().deleteRecord();
    settle();
    // The edit is still open here: the log shows the session's own unsaved changes, 14 rows with
    // run 2 gone and run 1 in lane R.
    EXPECT_EQ(model().rowCount(), 14);
    EXPECT_EQ(model().text(0, column("Lane")), QStringLiteral("R"));
    // The place is taken before the rollback so that the sheet can come back to it when the
    // records are opened again.
    const auto at = s().place();
    s().rollbackEdit();
    s().reopenAt(at);
    settle();
    EXPECT_EQ(model().rowCount(), 15);
    EXPECT_EQ(model().text(0, column("Lane")), QString());
    EXPECT_EQ(model().text(1, 0), QStringLiteral("2"));
}

} // namespace

// The tests have their own main because settle() processes events, which needs an application
// object that lives until the last test has ended. No window is opened, so the core application is
// enough.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
