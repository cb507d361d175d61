// The import's one statement in the file (RecordRows::copyFrom) stores exactly what the
// long way stores (the runs read through rows(), chosen and converted by importRows,
// then appended): both tuner tables compared cell by cell, storage class and bytes,
// over runs holding every awkward value, for each scope.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "app/tunercontroller.h"
#include "app/tunerkinds.h"
#include "store/database.h"
#include "store/recordrows.h"
#include "store/recordset.h"
#include "store/testaccess.h"

namespace {

// Every cell of a table in stored order: rowid, then each column's storage class and bytes.
std::vector<std::string> dump(store::Database& db, const std::string& table) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid";
    EXPECT_EQ(sqlite3_prepare_v2(store::rawHandle(db), sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    std::vector<std::string> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const int type = sqlite3_column_type(st, c);
            row += std::to_string(type) + ":";
            if (type == SQLITE_BLOB || type == SQLITE_TEXT) {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                row.append(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
            } else if (type != SQLITE_NULL) {
                row += std::to_string(sqlite3_column_double(st, c));
            }
            row += '|';
        }
        out.push_back(row);
    }
    sqlite3_finalize(st);
    return out;
}

class ImportCopy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        bool created = false;
        db_ = store::Database::openOrCreate(dir_.filePath("drvldbse.mdb").toStdString(), created);
        // Empty boxes, typos, commas, blanks, huge and tiny numbers, numbers stored as
        // numbers in text fields, blobs, a run number that is not whole, a text with a
        // NUL inside, quotes, runs on the date shown, before, after and without a date.
        store::rawExec(
            *db_,
            "INSERT INTO Runs (run, racedate, pressuremb, pressurehg, tempc, tempf, wetbulbc, "
            "wetbulbf, humidity, hcf, quarter, tsused, predet, tsratio, predts, prevts, prevet, "
            "prevhcf, class) VALUES "
            "(2, '2026-05-10', '', '1o.52', '1,013', ' 20 ', '  ', '10.5\n', 'é50', "
            "'1.02', '10.50', '1.20', '10.5416', '0.03', '1.25', '1.2', '10.5', '1', '10.5'), "
            "(3, '2026-05-12', '1e308', '123456789012345678901234567890', '-0', '0x10', "
            "'1.5e-320', 'inf', 'nan', '1.00', '10.30', '', '', '', '', NULL, NULL, '', ''), "
            "(4, NULL, 1013, 29.92, 20.5, x'3130', x'', '', NULL, '1.05', '10.60', '1.30', "
            "'10.6', '0.05', '2.1', '2.0', '10.4', '1.02', '10.90'), "
            "(5, '2026-05-11', 'a''b', '\"q\"', 'Ab' || char(0) || 'c', '', '', '', '', '1.01', "
            "'10.45', '1.10', '10.45', '0.05', '2', '2', '10.4', '1.01', ''), "
            "(6, '2026-05-12', '1000', '29.53', '20', '68', '', '', '50', '1.0', '10.4', "
            "'1.0', '10.4', '0.05', '2', '2', '10.4', '1.0', '10.4'), "
            "(7.5, '2026-05-13', '1000', '29.53', '20', '68', '', '', '50', '1.0', '10.4', '1.0', "
            "'10.4', '0.05', '2', '2', '10.4', '1.0', '10.4')");
    }

    // The tuner table after importing with the long way (`longWay`) or the one statement.
    std::vector<std::string> imported(std::size_t kind, sheet::ExportScope scope,
                                      const std::string& shown, bool longWay,
                                      std::vector<std::int64_t>& ids) {
        const auto& k = app::kTunerKinds[kind];
        const std::string table(k.table);
        store::rawExec(*db_, "DELETE FROM " + table);
        store::RecordSet runs(*db_);
        runs.setSource("Runs");
        runs.reload();
        store::RecordSet tuner(*db_);
        tuner.setSource(table);
        tuner.setReadOnly(false);
        tuner.reload();
        const std::optional<std::string> source = "Runs";
        if (longWay) {
            const auto rows = store::RecordRows(runs).rows(app::importRead(k.fields).fields);
            store::RecordRows(tuner).appendRows(
                std::vector<std::string>(k.fields.begin(), k.fields.end()),
                app::importRows(k.fields, rows, scope, shown, source));
        } else {
            const auto copy = app::importCopy(k.fields, scope, shown, source);
            const auto added =
                store::RecordRows(tuner).copyFrom(runs, copy.fields, "racedate", copy.keep);
            EXPECT_TRUE(added.has_value()) << "the one statement stood back";
            EXPECT_EQ(added.value_or(0), tuner.recordIds().size());
        }
        ids = tuner.recordIds();
        return dump(*db_, table);
    }

    QTemporaryDir dir_;
    std::unique_ptr<store::Database> db_;
};

// Runs with no gap between them and, after a deletion, with one (each record of the
// list then looked up as the copy meets it).
class ImportCopyGaps : public ImportCopy, public ::testing::WithParamInterface<bool> {};

TEST_P(ImportCopyGaps, StoresWhatTheLongWayStores) {
    if (GetParam())
        store::rawExec(*db_, "DELETE FROM Runs WHERE run = 4");
    for (std::size_t kind = 0; kind < app::kTunerKinds.size(); ++kind) {
        for (const auto scope :
             {sheet::ExportScope::All, sheet::ExportScope::Prior, sheet::ExportScope::Post}) {
            for (const std::string shown : {"2026-05-12", ""}) {
                std::vector<std::int64_t> longIds, copyIds;
                const auto longWay = imported(kind, scope, shown, true, longIds);
                const auto copied = imported(kind, scope, shown, false, copyIds);
                const std::string what = std::string(app::kTunerKinds[kind].table) + ", scope " +
                                         std::to_string(static_cast<int>(scope)) + ", shown '" +
                                         shown + "'";
                EXPECT_FALSE(longWay.empty()) << what;
                EXPECT_EQ(copied, longWay) << what;
                EXPECT_EQ(copyIds, longIds) << what << ": the set lists the records added";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ImportCopyGaps, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "WithAGap" : "WithoutGaps";
                         });

TEST_F(ImportCopy, ASelectionCopiesItsOwnRecordsOnly) {
    store::RecordSet runs(*db_);
    runs.setSelection("Runs", {{"quarter", "10.4", store::PrefixKind::Literal}});
    runs.reload();
    store::RecordSet tuner(*db_);
    tuner.setSource("tstuner");
    tuner.setReadOnly(false);
    tuner.reload();
    const auto& k = app::kTunerKinds[0];
    const auto copy = app::importCopy(k.fields, sheet::ExportScope::All, "", "Runs");
    const auto added = store::RecordRows(tuner).copyFrom(runs, copy.fields, "racedate", copy.keep);
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(*added, static_cast<std::size_t>(runs.recordCount()));
    EXPECT_EQ(tuner.recordCount(), runs.recordCount());
    EXPECT_EQ(dump(*db_, "tstuner").size(), static_cast<std::size_t>(runs.recordCount()));
}

// Where one statement could not store the same, it stands back and writes nothing.
TEST_F(ImportCopy, StandsBackWhereOneStatementWouldStoreOtherwise) {
    const auto& k = app::kTunerKinds[0];
    const auto copy = app::importCopy(k.fields, sheet::ExportScope::All, "", "Runs");
    store::RecordSet tuner(*db_);
    tuner.setSource("tstuner");
    tuner.setReadOnly(false);
    tuner.reload();
    {
        // A record of the set's list gone from its table meanwhile.
        store::RecordSet runs(*db_);
        runs.setSource("Runs");
        runs.reload();
        store::rawExec(*db_, "DELETE FROM Runs WHERE run = 3");
        EXPECT_FALSE(store::RecordRows(tuner).copyFrom(runs, copy.fields, "racedate", copy.keep));
        EXPECT_TRUE(dump(*db_, "tstuner").empty());
        EXPECT_EQ(tuner.recordCount(), 0);
    }
    {
        // A tuner field that would turn texts into numbers.
        store::rawExec(*db_, "ALTER TABLE tstuner RENAME COLUMN hcf TO hcfold");
        store::rawExec(*db_, "ALTER TABLE tstuner ADD COLUMN hcf DOUBLE");
        store::RecordSet runs(*db_);
        runs.setSource("Runs");
        runs.reload();
        tuner.reload();
        EXPECT_FALSE(store::RecordRows(tuner).copyFrom(runs, copy.fields, "racedate", copy.keep));
        EXPECT_TRUE(dump(*db_, "tstuner").empty());
    }
}

} // namespace
