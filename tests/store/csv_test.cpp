// Runs in and out as CSV: a round trip through a file keeps every field of every run;
// every malformed or unsuitable file is refused whole, leaving the database file as it
// was; the accepted forms (line ends, byte order mark, header spelling, missing
// columns) store what they say; run numbering and the first record's constants.
#include <fstream>
#include <sstream>

#include "calc/csv.h"
#include "fixture.h"
#include "store/csv.h"
#include "store/error.h"

namespace storetest {
namespace {

using store::CsvImportOptions;
using store::Error;

const std::string kAllFields =
    "pressuremb,pressurehg,tempc,tempf,humidity,wetbulbc,wetbulbf,prevhcf,prevet,prevts,oldrun,"
    "class,tsratio,relalt,hcf,predet,predts,tsused,run,racedate,lane,reaction,sixty,threethirty,"
    "sixsixty,sixsixtymph,thousand,quarter,quartermph,comments,opt1,opt2,opt3,option1,option2,"
    "option3,tscalcd,predcalcd";

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class CsvTest : public StoreTest {
protected:
    fs::path write(const std::string& content, const std::string& name = "in.csv") {
        const fs::path p = dir_.path() / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    store::CsvImportResult import(const std::string& content, const std::string& table = "Runs",
                                  const CsvImportOptions& options = {}) {
        return store::importRunsCsv(*db_, table, write(content), options);
    }
    // The import refused with a message holding `part`; returns the message.
    std::string refused(const std::string& content, const std::string& table = "Runs") {
        try {
            import(content, table);
        } catch (const Error& e) {
            return e.what();
        }
        ADD_FAILURE() << "not refused: " << content.substr(0, 80);
        return {};
    }
    std::vector<Row> allRuns(const std::string& table) const {
        return sql("SELECT " + kAllFields + " FROM \"" + table + "\" ORDER BY rowid");
    }
    std::string exportText(const std::string& table) {
        auto rs = openSet(table, true);
        return store::runsCsv(*rs);
    }
};

// Runs with every kind of value: texts that need quotes, line breaks and non-ASCII
// letters in comments, a date, flags, Nulls, and constants only a full-precision
// text gives back.
void fillVariedRuns(store::Database& db) {
    store::RecordSet rs(db);
    rs.setSource("Runs");
    rs.setReadOnly(false);
    rs.reload();
    rs.beginTransaction(); // one sync for the lot
    rs.moveFirst();
    rs.setSingleValue("tscalcd", 0.0312345678f);
    rs.setSingleValue("predcalcd", 0.1987654321f);
    rs.update();
    for (int run = 2; run <= 40; ++run) {
        rs.addNew();
        rs.setValue("run", std::to_string(run));
        rs.setValue("pressuremb", std::to_string(990 + run) + ".5");
        rs.setValue("pressurehg", "29." + std::to_string(run));
        rs.setValue("tempc", run % 3 ? "21" : "-3.5");
        rs.setValue("humidity", "1013.2 mb"); // typed text stays as typed
        rs.setValue("relalt", std::to_string(run * 37 - 400));
        rs.setValue("hcf", "1.04029" + std::to_string(run % 10));
        rs.setValue("predet", "10.5415");
        rs.setValue("tsused", run % 5 ? "0.7755" : std::optional<std::string>());
        rs.setValue("racedate",
                    "2026-0" + std::to_string(1 + run % 9) + "-1" + std::to_string(run % 10));
        rs.setValue("lane", run % 2 ? "L" : "R");
        rs.setValue("quarter", "10." + std::to_string(run));
        rs.setValue("option" + std::to_string(1 + run % 3), "1");
        if (run % 4 == 0)
            rs.setValue("comments", "said \"fast\", then\r\nsecond line, \xC3\xA9t\xC3\xA9 " +
                                        std::to_string(run));
        else if (run % 4 == 1)
            rs.setValue("comments", "plain");
        rs.update();
    }
    rs.commit();
}

TEST_F(CsvTest, ExportWritesTheHeaderCrlfAndValuesAsTheSheetShowsThem) {
    fillVariedRuns(*db_);
    const std::string text = exportText("Runs");
    EXPECT_EQ(text.substr(0, kAllFields.size() + 2), kAllFields + "\r\n");
    calc::CsvReader reader(text);
    calc::CsvRecord rec;
    std::vector<calc::CsvRecord> rows;
    while (reader.next(rec))
        rows.push_back(rec);
    ASSERT_EQ(reader.error(), "");
    ASSERT_EQ(rows.size(), 41u); // the header and 40 runs
    const auto& first = rows[1].cells;
    EXPECT_EQ(first[18], "1");           // run
    EXPECT_EQ(first[36], "0.031234568"); // tscalcd, full single precision
    EXPECT_EQ(first[37], "0.19876543");  // predcalcd
    EXPECT_EQ(first[17], "0");           // tsused default
    EXPECT_EQ(first[0], "");             // Null
    const auto& fourth = rows[4].cells;  // run 4
    EXPECT_EQ(fourth[19], "2026-05-14");
    EXPECT_EQ(fourth[29], "said \"fast\", then\r\nsecond line, \xC3\xA9t\xC3\xA9 4");
    EXPECT_EQ(fourth[4], "1013.2 mb");
    EXPECT_EQ(fourth[36], "");
    EXPECT_NE(text.find(",\"said \"\"fast\"\", then\r\nsecond line"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Every line end is CRLF.
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_EQ(text[i - 1], '\r') << i;
}

TEST_F(CsvTest, RoundTripIntoAnEmptyRunDatabaseKeepsAllFieldsOfEveryRun) {
    fillVariedRuns(*db_);
    auto rs = openSet("Runs", true);
    const fs::path file = dir_.path() / "runs.csv";
    EXPECT_EQ(store::exportRunsCsv(*rs, file), 40);
    rs.reset();
    db_->createRunTable("Copy");
    const auto result = store::importRunsCsv(*db_, "Copy", file);
    EXPECT_EQ(result.runs, 40);
    EXPECT_EQ(result.lastRun, 40);
    EXPECT_EQ(allRuns("Copy"), allRuns("Runs"));
    // The stored types too: numbers as numbers, texts as texts.
    EXPECT_EQ(sql("SELECT group_concat(typeof(run)||typeof(tscalcd)||typeof(racedate)||"
                  "typeof(relalt)) FROM Copy"),
              sql("SELECT group_concat(typeof(run)||typeof(tscalcd)||typeof(racedate)||"
                  "typeof(relalt)) FROM Runs"));
    // And the same file again gives the same bytes.
    EXPECT_EQ(exportText("Copy"), slurp(file));
}

TEST_F(CsvTest, ExportOfASelectionWritesOnlyItsRunsInItsOrder) {
    addRuns("Runs", 2, 12);
    store::RecordSet rs(*db_);
    rs.setSelection("Runs", {{"run", "1"}});
    rs.reload();
    const std::string text = store::runsCsv(rs);
    calc::CsvReader reader(text);
    calc::CsvRecord rec;
    std::vector<std::string> runs;
    reader.next(rec);
    while (reader.next(rec))
        runs.push_back(rec.cells[18]);
    EXPECT_EQ(runs, (std::vector<std::string>{"1", "10", "11", "12"}));

    // A sorted set keeps its own order (quarter "10.<run>" sorts 10.10 before 10.2).
    rs.setSortedSource("Runs", "quarter");
    rs.reload();
    const std::string sorted = store::runsCsv(rs);
    calc::CsvReader again(sorted);
    runs.clear();
    again.next(rec);
    while (again.next(rec))
        runs.push_back(rec.cells[18]);
    EXPECT_EQ(runs, (std::vector<std::string>{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7",
                                              "8", "9"}));
}

TEST_F(CsvTest, AFailedExportLeavesTheOldFile) {
    const fs::path target = write("old contents", "old.csv");
    auto rs = openSet("Runs", true);
    EXPECT_THROW(store::exportRunsCsv(*rs, dir_.path() / "no-such-folder" / "x.csv"), Error);
    EXPECT_EQ(store::exportRunsCsv(*rs, target), 1);
    EXPECT_EQ(slurp(target).substr(0, 9), "pressurem");
    EXPECT_FALSE(fs::exists(dir_.path() / "old.csv.part"));
}

TEST_F(CsvTest, ExportTellsItsProgressAndCancelWritesNothing) {
    // Enough runs for the export to tell its progress more than once.
    execSql(file_, "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < "
                   "1500) INSERT INTO Runs (run, quarter) SELECT i, '10.5' FROM n");
    auto rs = openSet("Runs", true);
    const auto total = rs->recordIds().size();
    ASSERT_GT(total, 1024u);
    std::vector<std::size_t> told;
    const fs::path file = dir_.path() / "runs.csv";
    EXPECT_EQ(store::exportRunsCsv(*rs, file,
                                   [&](std::size_t done, std::size_t of) {
                                       EXPECT_EQ(of, total);
                                       told.push_back(done);
                                       return true;
                                   }),
              static_cast<int>(total));
    ASSERT_GE(told.size(), 2u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_LE(told.back(), total);
    // Cancelled at the first word: no file, no part left behind, an old file kept.
    const fs::path old = write("old contents", "old.csv");
    EXPECT_EQ(store::exportRunsCsv(*rs, old, [](std::size_t, std::size_t) { return false; }), -1);
    EXPECT_EQ(slurp(old), "old contents");
    EXPECT_FALSE(fs::exists(dir_.path() / "old.csv.part"));
}

// Every malformed or unsuitable file: refused with a message saying where and why,
// and the database file byte for byte as it was.
TEST_F(CsvTest, RefusedFilesStoreNothing) {
    addRuns("Runs", 2, 5);
    const std::string mb(1 << 20, '7');
    struct Case {
        const char* what;
        std::string content;
        std::string message; // a part of the message
    };
    const Case cases[] = {
        {"empty file", "", "The file is empty"},
        {"byte order mark only", "\xEF\xBB\xBF", "The file is empty"},
        {"line ends only", "\r\n\r\n", "The file is empty"},
        {"header only", "run,quarter\r\n", "holds a header but no runs"},
        {"unclosed quote", "run,comments\n6,\"open\n7,x\n", "line 2: a quoted field is not closed"},
        {"quote inside a plain field", "run,comments\n6,5\" wide\n", "line 2: a quote inside"},
        {"text after a closing quote", "run,comments\n6,\"a\"b\n", "line 2: text follows"},
        {"too many cells", "run,quarter\n6,10.1\n7,10.2,x\n",
         "line 3: 3 fields, but the header has 2"},
        {"too few cells", "run,quarter\n6\n", "line 2: 1 fields, but the header has 2"},
        {"not UTF-8", "run,comments\n6,caf\xE9\n", "line 2: the text is not UTF-8"},
        {"overlong UTF-8", "run,comments\n6,\xC0\xAF\n", "the text is not UTF-8"},
        {"unknown column", "run,Speed\n6,1\n", "The column 'Speed' is not a field"},
        {"repeated column", "run,quarter, RUN \n6,1,7\n", "The column ' RUN ' appears more"},
        {"unnamed column", "run,,quarter\n6,1,7\n", "Column 2 of the header has no name"},
        {"run not a number", "run\n6\nsix\n",
         "Line 3, column 'run': The field 'run' takes a whole"},
        {"run past 16 bits", "run\n40000\n", "Line 2, column 'run'"},
        {"run below 1", "run\n6\n-1\n",
         "Line 3, column 'run': The field 'run' takes a run number from 1"},
        {"run 0", "run\n0\n", "Line 2, column 'run': The field 'run' takes a run number from 1"},
        {"run a fraction", "run\n6.5\n", "takes a whole number"},
        {"flag past 16 bits", "option1\n-32769\n", "column 'option1'"},
        {"Single past its range", "run,tscalcd\n6,1e39\n", "too large for the field 'tscalcd'"},
        {"Single not a number", "run,predcalcd\n6,0.2x\n", "column 'predcalcd'"},
        {"no such date", "run,racedate\n6,2026-02-30\n", "column 'racedate'"},
        {"date in another form", "run,racedate\n6,12/15/2026\n", "column 'racedate'"},
        {"relative altitude past 16 bits", "run,relalt\n6,99999\n", "column 'relalt'"},
        {"bad cell after good rows", "quarter,run\n10.1,6\n10.2,7\n10.3,x\n",
         "Line 4, column 'run'"},
        {"1 MB cell in a number field", "run\n" + mb + "\n", "column 'run'"},
    };
    const FileState before = fileState(file_);
    for (const Case& c : cases) {
        const std::string message = refused(c.content);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_LT(message.size(), 300u) << c.what; // a 1 MB value is not repeated whole
        EXPECT_EQ(sql("SELECT count(*), max(run) FROM Runs"), (std::vector<Row>{{"5", "5"}}))
            << c.what;
        EXPECT_FALSE(db_->inTransaction()) << c.what;
    }
    EXPECT_EQ(fileState(file_), before);
}

TEST_F(CsvTest, AcceptedFormsStoreWhatTheySay) {
    const std::string mb(1 << 20, 'x');
    struct Case {
        const char* what;
        std::string content;
        Row stored; // run, quarter, comments, tsused, lane of the run imported
    };
    const Case cases[] = {
        {"CRLF with a byte order mark",
         "\xEF\xBB\xBFrun,quarter\r\n7,10.7\r\n",
         {"7", "10.7", std::nullopt, "0", std::nullopt}},
        {"LF, header in any case with blanks",
         " Run ,QUARTER\t,Lane\n7,10.7,R\n",
         {"7", "10.7", std::nullopt, "0", "R"}},
        {"CR alone, no line end at the end",
         "run,quarter\r7,10.7",
         {"7", "10.7", std::nullopt, "0", std::nullopt}},
        {"empty lines at the end",
         "run,quarter\n7,10.7\n\n\r\n",
         {"7", "10.7", std::nullopt, "0", std::nullopt}},
        {"empty cells are Null, tsused too",
         "run,quarter,tsused,lane\n7,,,\n",
         {"7", std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"a 1 MB comment",
         "run,comments\n7,\"" + mb + "\"\n",
         {"7", std::nullopt, mb, "0", std::nullopt}},
        {"quoted line breaks",
         "comments,run\n\"a\r\nb,\"\"c\"\"\",7\n",
         {"7", std::nullopt, "a\r\nb,\"c\"", "0", std::nullopt}},
        {"no run column: after the last run",
         "quarter\n10.6\n",
         {"6", "10.6", std::nullopt, "0", std::nullopt}},
        {"blank run cell: after the last run",
         "run,quarter\n,10.6\n",
         {"6", "10.6", std::nullopt, "0", std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db_ = store::Database::create(dir_.path() / (std::string(c.what).substr(0, 8) + ".mdb"));
        file_ = db_->path();
        addRuns("Runs", 2, 5);
        const auto r = import(c.content);
        EXPECT_EQ(r.runs, 1);
        EXPECT_EQ(sql("SELECT run, quarter, comments, tsused, lane FROM Runs WHERE rowid = "
                      "(SELECT max(rowid) FROM Runs)"),
                  std::vector<Row>{c.stored});
        EXPECT_EQ(sql("SELECT count(*) FROM Runs"), (std::vector<Row>{{"6"}}));
    }
}

TEST_F(CsvTest, RunsAreNumberedAfterTheLastRunUpTo32767) {
    addRuns("Runs", 32760, 32765);
    // Run numbers in the file are kept, blanks continue from the run before them.
    EXPECT_EQ(import("run,quarter\n32000,a\n,b\n").lastRun, 32001);
    const FileState before = fileState(file_);
    // 32002..32759, then past the held 32760..32765 to 32766 and 32767: 760 runs fit,
    // and the next is refused.
    std::string many = "quarter\n";
    for (int i = 0; i < 761; ++i)
        many += "10." + std::to_string(i) + "\n";
    EXPECT_EQ(refused(many), "Line 762: Run 32767 is the highest run number: no further run "
                             "can be added to this run database.");
    EXPECT_EQ(fileState(file_), before);
    many.resize(many.rfind("10.760"));
    EXPECT_EQ(import(many).lastRun, 32767);
    // Each number once.
    EXPECT_EQ(sql("SELECT count(*) FROM (SELECT run FROM Runs GROUP BY run HAVING count(*) > 1)"),
              (std::vector<Row>{{"0"}}));
    EXPECT_EQ(refused("quarter\n1\n").substr(0, 15), "Line 2: Run 327");
}

TEST_F(CsvTest, TheFirstRecordAndItsConstantsNeverChange) {
    // A first record with something typed in it is no longer the untouched one of a
    // creation (which an import replaces, below).
    execSql(file_, "UPDATE Runs SET lane = 'L'");
    const auto before = sql("SELECT * FROM Runs WHERE rowid = 1");
    import("run,tscalcd,predcalcd\n1,0.5,0.7\n2,0.6,0.8\n");
    EXPECT_EQ(sql("SELECT * FROM Runs WHERE rowid = 1"), before);
    EXPECT_EQ(sql("SELECT count(*) FROM Runs WHERE tscalcd IS NOT NULL OR predcalcd IS NOT NULL"),
              (std::vector<Row>{{"1"}}));

    // Into an empty run database the first run imported becomes the first record and
    // keeps its constants; the later ones leave them empty.
    db_->createRunTable("Empty");
    import("run,tscalcd,predcalcd\n1,0.5,0.7\n2,0.6,0.8\n", "Empty");
    EXPECT_EQ(
        sql("SELECT run, tscalcd, predcalcd FROM Empty ORDER BY rowid"),
        (std::vector<Row>{{"1", "0.5", "0.699999988079071"}, {"2", std::nullopt, std::nullopt}}));
}

// A run database just created holds only its seed record: the file takes its place, its
// numbers kept, its first run's constants (where it has them) in the first record.
TEST_F(CsvTest, IntoAJustCreatedRunDatabaseTheFileReplacesTheSeedRecord) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<Row> stored; // run, tscalcd, predcalcd, quarter in stored order
    };
    const Case cases[] = {
        {"numbers and constants of the file",
         "run,tscalcd,predcalcd,quarter\n1,0.5,0.25,10.1\n2,0.6,0.75,10.2\n",
         {{"1", "0.5", "0.25", "10.1"}, {"2", std::nullopt, std::nullopt, "10.2"}}},
        {"numbers not from 1",
         "run,quarter\n7,10.7\n9,10.9\n",
         {{"7", "0.25", "0.5", "10.7"}, {"9", std::nullopt, std::nullopt, "10.9"}}},
        {"a constant left empty keeps the creation's",
         "run,tscalcd,predcalcd\n3,,0.125\n",
         {{"3", "0.25", "0.125", std::nullopt}}},
        {"no run column: numbered from 1",
         "quarter\n10.1\n10.2\n",
         {{"1", "0.25", "0.5", "10.1"}, {"2", std::nullopt, std::nullopt, "10.2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("New ") + c.what;
        db_->createRunDatabase(name, 0.25f, 0.5f);
        const auto r = import(c.content, name);
        EXPECT_TRUE(r.replacedSeed);
        EXPECT_EQ(r.renumbered, 0);
        EXPECT_EQ(
            sql("SELECT run, tscalcd, predcalcd, quarter FROM \"" + name + "\" ORDER BY rowid"),
            c.stored);
    }

    // Any other run database keeps its first record: one with a second run, one whose
    // seed was typed into, one whose TS ratio was changed.
    const std::pair<const char*, const char*> touched[] = {
        {"Second run", "INSERT INTO \"Second run\" (run) VALUES (2)"},
        {"Typed", "UPDATE \"Typed\" SET comments = 'x'"},
        {"Ratio", "UPDATE \"Ratio\" SET tsratio = '0.04'"},
    };
    for (const auto& [name, change] : touched) {
        SCOPED_TRACE(name);
        db_->createRunDatabase(name, 0.25f, 0.5f);
        execSql(file_, change);
        const auto r = import("run,tscalcd,quarter\n5,0.9,10.5\n", name);
        EXPECT_FALSE(r.replacedSeed);
        EXPECT_EQ(
            sql("SELECT run, tscalcd FROM \"" + std::string(name) + "\" ORDER BY rowid").front(),
            (Row{"1", "0.25"}));
        EXPECT_EQ(sql("SELECT tscalcd FROM \"" + std::string(name) + "\" WHERE run = 5"),
                  (std::vector<Row>{{std::nullopt}}));
    }
}

// Run numbers the run database holds already (or an earlier run of the same file
// took) go after its highest run; the others are kept. Never a number twice.
TEST_F(CsvTest, NumbersHeldAlreadyAreNumberedAfterTheHighest) {
    addRuns("Runs", 2, 7);
    const auto r = import("run,quarter\n7,a\n12,b\n3,c\n12,d\n,e\n");
    EXPECT_EQ(r.runs, 5);
    EXPECT_EQ(r.renumbered, 3);
    EXPECT_FALSE(r.replacedSeed);
    EXPECT_EQ(sql("SELECT run, quarter FROM Runs WHERE rowid > 7 ORDER BY rowid"),
              (std::vector<Row>{{"8", "a"}, {"12", "b"}, {"13", "c"}, {"14", "d"}, {"15", "e"}}));
    EXPECT_EQ(sql("SELECT count(*) FROM (SELECT run FROM Runs GROUP BY run HAVING count(*) > 1)"),
              (std::vector<Row>{{"0"}}));
    // A file whose numbers are all new keeps them.
    const auto fresh = import("run\n20\n16\n");
    EXPECT_EQ(fresh.renumbered, 0);
    EXPECT_EQ(sql("SELECT group_concat(run) FROM Runs WHERE rowid > 12"),
              (std::vector<Row>{{"20,16"}}));
    // Past 32767 there is no number left: refused whole.
    addRuns("Runs", 32767, 32767);
    const FileState before = fileState(file_);
    EXPECT_EQ(refused("run\n30000\n5\n"), "Line 3: Run 32767 is the highest run number: no "
                                          "further run can be added to this run database.");
    EXPECT_EQ(fileState(file_), before);
}

TEST_F(CsvTest, DatesInTheSystemShortFormThroughTheReader) {
    CsvImportOptions options;
    options.readDate = [](std::string_view s) -> std::optional<std::string> {
        if (s == "15/12/26")
            return "2026-12-15";
        return std::nullopt;
    };
    options.dateForm = "dd/MM/yy";
    import("run,racedate\n6,15/12/26\n7, 2026-01-02\t\n8,\n", "Runs", options);
    EXPECT_EQ(sql("SELECT racedate FROM Runs WHERE run > 5 ORDER BY rowid"),
              (std::vector<Row>{{"2026-12-15"}, {"2026-01-02"}, {std::nullopt}}));
    try {
        import("run,racedate\n9,16/12/26\n", "Runs", options);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Line 2, column 'racedate': The field 'racedate' takes a date written "
                  "YYYY-MM-DD or dd/MM/yy; '16/12/26' is not one.");
    }
}

TEST_F(CsvTest, CancelStoresNothing) {
    std::string text = "quarter\n";
    for (int i = 0; i < 2000; ++i)
        text += "10." + std::to_string(i) + "\n";
    CsvImportOptions options;
    int calls = 0;
    std::size_t lastDone = 0;
    options.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_LE(done, total);
        EXPECT_GE(done, lastDone);
        lastDone = done;
        return ++calls < 3;
    };
    const FileState before = fileState(file_);
    const auto r = import(text, "Runs", options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.runs, 0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(sql("SELECT count(*) FROM Runs"), (std::vector<Row>{{"1"}}));
    EXPECT_EQ(fileState(file_), before);
    EXPECT_FALSE(db_->inTransaction());
}

TEST_F(CsvTest, OnlyARunDatabaseOfTheFileTakesAnImport) {
    EXPECT_THROW(import("run\n2\n", "tstuner"), Error);
    EXPECT_THROW(import("run\n2\n", "Nope"), Error);
    EXPECT_THROW(store::importRunsCsv(*db_, "Runs", dir_.path() / "missing.csv"), Error);
}

} // namespace
} // namespace storetest
