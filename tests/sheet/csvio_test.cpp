// Runs in and out as CSV through the run sheet's File menu: the entries, the export of
// the record set, the import in VIEW only with its messages, the sheet afterwards
// showing the last run and the new count, and Cancel on a long file storing nothing.
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QProgressDialog>
#include <QTest>

#include "fixture.h"
#include "ui/choosers.h"
#include "ui/messages.h"

using namespace sheettest;

namespace {

using ui::MessageIcon;
using ui::ShownMessage;

// Fixture for CSV export and import driven through the File menu. SetUp opens the sheet on a table
// "Runs" of five sample runs, with 0.05 and 0.25 as its constants. A test queues the file
// chooser's answer with ui::setNextPath, then triggers the menu entry, in that order. It then
// compares the captured messages, the chooser requests, the sheet's texts and the table read
// through SQL. The counts 5, 6, 8 and 4005 below all start from those five runs.
class CsvIoTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        open({{"Runs", sampleRuns(5), 0.05f, 0.25f}});
        // Drops requests recorded before the test's own actions, so that the size and at(0) checks
        // in the tests see only what the test itself asked for.
        ui::takeChooserRequests();
    }
    void TearDown() override {
        ui::takeChooserRequests();
        SheetTest::TearDown();
    }
    // Gives a path in the test's directory and writes the file only when content is passed. With
    // the default argument only the name is made, which is how the export tests get a target that
    // does not exist yet.
    QString file(const QString& name, const QByteArray& content = {}) {
        const QString p = dir_.filePath(name);
        // isNull, not isEmpty: a default QByteArray is null and writes nothing, while an empty
        // literal "" is not null and would create an empty file. The QFile goes out of scope with
        // this block, so the bytes are flushed and the file closed before an import reads it.
        if (!content.isNull()) {
            QFile f(p);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        return p;
    }
    // Returns the count as text, hence the comparisons with "5" and not 5. The query gives one row
    // with a non-null cell even for an empty table, so the dereference holds. The table name is
    // pasted between double quotes and must not contain one.
    std::string count(const std::string& table = "Runs") {
        return *sql("SELECT count(*) FROM \"" + table + "\"")[0][0];
    }
};

TEST_F(CsvIoTest, FileMenuEntriesComeBeforeExit) {
    QStringList names;
    for (QAction* a : w<QMenu>("mnufile")->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // indexOf gives -1 for an entry that is not there. A missing export entry therefore fails the
    // next check, and a missing exit entry fails the last comparison.
    const auto exportAt = names.indexOf(QStringLiteral("mnuexportcsv"));
    EXPECT_GT(exportAt, names.indexOf(QStringLiteral("mnupredtuner")));
    EXPECT_EQ(names.indexOf(QStringLiteral("mnuimportcsv")), exportAt + 1);
    EXPECT_LT(exportAt, names.indexOf(QStringLiteral("mnufileexit")));
    EXPECT_EQ(action("mnuexportcsv")->text(), QStringLiteral("Export Runs to CSV..."));
    EXPECT_EQ(action("mnuimportcsv")->text(), QStringLiteral("Import Runs from CSV..."));
}

TEST_F(CsvIoTest, ExportWritesTheRunDatabaseAndSaysSo) {
    const QString path = file(QStringLiteral("out.csv"));
    ui::setNextPath(path);
    trigger("mnuexportcsv");
    const auto asked = ui::takeChooserRequests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Export Runs to CSV"));
    EXPECT_TRUE(asked[0].suggested.endsWith(QStringLiteral("Runs.csv")))
        << asked[0].suggested.toStdString();
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ShownMessage>{
                  {QStringLiteral("5 runs were written to %1.").arg(QDir::toNativeSeparators(path)),
                   MessageIcon::Plain}}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting at \n leaves the \r on the end of each line, so the checks below look at the start
    // or the middle of a line, not at its end.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 7); // header, 5 runs, nothing after the last CRLF
    EXPECT_TRUE(lines[0].startsWith("pressuremb,pressurehg,tempc,"));
    EXPECT_TRUE(lines[5].contains(",5,2026-05-05,L,")) << lines[5].toStdString();

    // Cancelled: nothing written, nothing said.
    ui::setNextPath(QString());
    trigger("mnuexportcsv");
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

TEST_F(CsvIoTest, ExportWritesTheQueryResultWhileOneIsBrowsed) {
    trigger("query");
    // The brackets are a set of characters: the pattern finds run 2 and run 4, not a run 24. The
    // counter is asserted first, because the export is only meaningful once the query result is
    // the record set.
    type("runquery", "[24]");
    click("querybutt");
    ASSERT_EQ(text("recordcounter"), QStringLiteral("2"));
    const QString path = file(QStringLiteral("result.csv"));
    ui::setNextPath(path);
    trigger("mnuexportcsv");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ShownMessage>{
                  {QStringLiteral("2 runs were written to %1.").arg(QDir::toNativeSeparators(path)),
                   MessageIcon::Plain}}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // header, runs 2 and 4
    EXPECT_TRUE(lines[1].contains(",2,2026-05-02,R,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(",4,2026-05-04,R,")) << lines[2].toStdString();
}

TEST_F(CsvIoTest, ImportAppendsShowsTheLastRunAndTheNewCount) {
    // The file has no run column, so the rows are numbered on from 5 as 6, 7 and 8. The header's
    // capitals still find the columns quarter and lane. The quoted cell covers a comma and doubled
    // quotes, and the second row's empty comment must come back as NULL.
    ui::setNextPath(file(QStringLiteral("in.csv"),
                         "Quarter,Lane,comments\r\n10.61,R,\"first, \"\"new\"\"\"\r\n10.62,L,\r\n"
                         "10.63,R,last\r\n"));
    trigger("mnuimportcsv");
    EXPECT_EQ(ui::takeChooserRequests().at(0).caption, QStringLiteral("Import Runs from CSV"));
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ShownMessage>{
                  {QStringLiteral("3 runs were imported into Runs."), MessageIcon::Plain}}));
    EXPECT_EQ(text("recordcounter"), QStringLiteral("8"));
    EXPECT_EQ(text("run"), QStringLiteral("8"));
    EXPECT_EQ(text("quarter"), QStringLiteral("10.63"));
    EXPECT_EQ(text("status"), QStringLiteral("VIEW"));
    // Columns the file does not name are checked too: tsused is stored as 0 and tscalcd stays
    // NULL. Ordering by rowid shows that the rows went in in the order of the file.
    EXPECT_EQ(sql("SELECT run, quarter, lane, comments, tsused, tscalcd FROM Runs WHERE run > 5 "
                  "ORDER BY rowid"),
              (std::vector<Row>{{"6", "10.61", "R", "first, \"new\"", "0", std::nullopt},
                                {"7", "10.62", "L", std::nullopt, "0", std::nullopt},
                                {"8", "10.63", "R", "last", "0", std::nullopt}}));
    // The sheet's constants stay those of the first record.
    EXPECT_FLOAT_EQ(sheet_->tsRatioConstant(), 0.05f);
}

TEST_F(CsvIoTest, ABadCellRefusesTheWholeFile) {
    ui::setNextPath(file(QStringLiteral("bad.csv"), "run,quarter\n6,10.6\nseven,10.7\n"));
    trigger("mnuimportcsv");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ShownMessage>{
                  {QStringLiteral("The runs could not be imported; nothing was stored.\nLine 3, "
                                  "column 'run': The field 'run' takes a whole number; 'seven' "
                                  "is not one."),
                   MessageIcon::Warning}}));
    EXPECT_EQ(count(), "5");
    EXPECT_EQ(text("recordcounter"), QStringLiteral("5"));
}

TEST_F(CsvIoTest, DatesInIsoOrTheShortDateForm) {
    // A default-constructed QLocale is a copy of the current default, kept to be put back. It is
    // restored before the checks, since a failing ASSERT leaves the test at once and would leave
    // the US locale to later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // M/d/yy
    // Two-digit years fall in different centuries: 26 is read as 2026 and 99 as 1999.
    ui::setNextPath(file(QStringLiteral("dates.csv"), "run,racedate\n6,12/15/26\n7,2026-01-02\n"
                                                      "8,3/4/99\n"));
    trigger("mnuimportcsv");
    // Under M/d/yy this would be month 15. It must be refused, not read with day and month
    // swapped.
    ui::setNextPath(file(QStringLiteral("bad.csv"), "run,racedate\n9,15/12/26\n"));
    trigger("mnuimportcsv");
    QLocale::setDefault(before);
    EXPECT_EQ(sql("SELECT racedate FROM Runs WHERE run > 5 ORDER BY rowid"),
              (std::vector<Row>{{"2026-12-15"}, {"2026-01-02"}, {"1999-03-04"}}));
    // Both imports are in this list: said[0] is the success of the first file, said[1] the refusal
    // of the second.
    const auto said = ui::takeCapturedMessages();
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[1].text,
              QStringLiteral("The runs could not be imported; nothing was stored.\nLine 2, column "
                             "'racedate': The field 'racedate' takes a date written YYYY-MM-DD or "
                             "M/d/yy; '15/12/26' is not one."));
}

TEST_F(CsvIoTest, ImportOnlyInView) {
    // Queued once for the whole test. A refused import must not use it up, because the import at
    // the end relies on it.
    ui::setNextPath(file(QStringLiteral("in.csv"), "quarter\n10.6\n"));
    // The window shows the session's refusal (each mode the mode table refuses:
    // tests_session).
    const std::pair<const char*, const char*> modes[] = {{"edit", "canceledits"}};
    for (const auto& [key, back] : modes) {
        trigger(key);
        trigger("mnuimportcsv");
        EXPECT_EQ(ui::takeCapturedMessages(),
                  (QList<ShownMessage>{
                      {QStringLiteral("Runs can be imported only in VIEW mode. Save or quit the "
                                      "runs you are working on, then import again."),
                       MessageIcon::Warning}}))
            << key;
        EXPECT_TRUE(ui::takeChooserRequests().isEmpty()) << key << ": refused before choosing";
        click(back);
        ASSERT_EQ(text("status"), QStringLiteral("VIEW")) << key;
        ui::takeCapturedMessages();
    }
    EXPECT_EQ(count(), "5");
    // Back in VIEW the path set above is taken and the file imported.
    trigger("mnuimportcsv");
    EXPECT_EQ(count(), "6");
}

TEST_F(CsvIoTest, ImportIntoAnEmptyRunDatabaseTakesItsConstants) {
    db_->createRunTable("Blank"); // no record at all, not even a first one
    sheet_->bindRunDatabase(QStringLiteral("Blank"));
    // Only the first row carries constants. The empty cells of the second must not replace them in
    // the sheet.
    ui::setNextPath(file(QStringLiteral("in.csv"), "run,tscalcd,predcalcd\n1,0.04,0.21\n2,,\n"));
    trigger("mnuimportcsv");
    EXPECT_EQ(text("recordcounter"), QStringLiteral("2"));
    EXPECT_EQ(count("Blank"), "2");
    EXPECT_FLOAT_EQ(sheet_->tsRatioConstant(), 0.04f);
    EXPECT_FLOAT_EQ(sheet_->predExponentConstant(), 0.21f);
}

// A run database just made by Create holds only its seed run 1: the file's runs take
// its place, numbered as in the file, the file's constants in its first record and in
// the sheet's memory.
TEST_F(CsvIoTest, ImportIntoAJustCreatedRunDatabaseReplacesItsSeedRun) {
    // These constants differ from those in the file, so the checks at the end can tell which pair
    // won.
    db_->createRunDatabase("Fresh", 0.03f, 0.2f);
    sheet_->bindRunDatabase(QStringLiteral("Fresh"));
    QByteArray csv = "run,quarter,tscalcd,predcalcd\n1,10.01,0.045,0.22\n";
    // Runs 2 to 12 get quarters 10.12 to 10.22 and no constants.
    for (int run = 2; run <= 12; ++run)
        csv += QByteArray::number(run) + ",10." + QByteArray::number(run + 10) + ",,\n";
    ui::setNextPath(file(QStringLiteral("season.csv"), csv));
    trigger("mnuimportcsv");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ShownMessage>{
                  {QStringLiteral("12 runs were imported into Fresh."), MessageIcon::Plain}}));
    // Had the seed run stayed, there would be 13 rows or a second run 1; the distinct count rules
    // out duplicates.
    EXPECT_EQ(sql("SELECT count(*), min(run), max(run), count(DISTINCT run) FROM Fresh"),
              (std::vector<Row>{{"12", "1", "12", "12"}}));
    // The constants are floats widened to double when stored, so 0.045f reads back as
    // 0.0450000017881393.
    EXPECT_EQ(sql("SELECT run, quarter, tscalcd, predcalcd FROM Fresh ORDER BY rowid LIMIT 1"),
              (std::vector<Row>{{"1", "10.01", "0.0450000017881393", "0.219999998807907"}}));
    EXPECT_EQ(text("recordcounter"), QStringLiteral("12"));
    EXPECT_FLOAT_EQ(sheet_->tsRatioConstant(), 0.045f);
    EXPECT_FLOAT_EQ(sheet_->predExponentConstant(), 0.22f);
}

TEST_F(CsvIoTest, RunNumbersHeldAlreadyAreRenumberedAndTheMessageSaysHowMany) {
    // Runs 4 and 5 are taken and become 6 and 7, while 9 is free and keeps its number; 8 stays
    // unused.
    ui::setNextPath(file(QStringLiteral("overlap.csv"), "run,quarter\n4,a\n5,b\n9,c\n"));
    trigger("mnuimportcsv");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ShownMessage>{{QStringLiteral("3 runs were imported into Runs. 2 of them had "
                                                   "a run number Runs already holds and were "
                                                   "numbered after its last run."),
                                    MessageIcon::Plain}}));
    EXPECT_EQ(sql("SELECT group_concat(run) FROM (SELECT run FROM Runs ORDER BY rowid)"),
              (std::vector<Row>{{"1,2,3,4,5,6,7,9"}}));
    EXPECT_EQ(text("run"), QStringLiteral("9"));
}

TEST_F(CsvIoTest, CancelOnALongFileStoresNothing) {
    QByteArray big = "quarter,comments\n";
    for (int i = 0; i < 4000; ++i)
        big += "10." + QByteArray::number(i) + ",\"a comment long enough to make the file long\"\n";
    ui::setNextPath(file(QStringLiteral("long.csv"), big));
    bool sawProgress = false;
    // Registered before the trigger, because the dialog is open only while the import runs. A
    // failed ASSERT here leaves just the lambda, so sawProgress stays false and the check after
    // the trigger fails as well.
    onNextModal([&](QWidget* m) {
        auto* p = qobject_cast<QProgressDialog*>(m);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->objectName(), QStringLiteral("csvprogress"));
        sawProgress = true;
        p->cancel();
    });
    trigger("mnuimportcsv");
    EXPECT_TRUE(sawProgress);
    const auto said = ui::takeCapturedMessages();
    EXPECT_TRUE(said.isEmpty()) << said.value(0).text.toStdString();
    EXPECT_EQ(count(), "5");
    EXPECT_EQ(text("recordcounter"), QStringLiteral("5"));

    // Left alone, the same file is stored whole.
    ui::setNextPath(dir_.filePath(QStringLiteral("long.csv")));
    trigger("mnuimportcsv");
    EXPECT_EQ(count(), "4005");
    EXPECT_EQ(text("run"), QStringLiteral("4005"));
}

} // namespace
