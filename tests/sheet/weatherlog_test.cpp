// "From Log..." on the run sheet: the weather meter's log in its window (Form12), the
// reading nearest the run's time offered, and the reading taken into the boxes of the
// log's units through the entry rules, then stored by Save.
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeView>

#include "fixture.h"
#include "sheet/weatherlogwindow.h"
#include "ui/choosers.h"

using namespace sheettest;

namespace {

// A meter's log of today and of an earlier race day, 12-hour times, F and inHg.
const QByteArray kMeterLog = "Device Name,WX 5500 - 2234567\r\n"
                             "Device Model,5500\r\n"
                             "Serial Number,2234567\r\n"
                             "FORMATTED DATE_TIME,Temperature,Wet Bulb Temp,Relative Humidity,"
                             "Station Pressure,Data Type\r\n"
                             "yyyy-MM-dd hh:mm:ss a,\xC2\xB0"
                             "F,\xC2\xB0"
                             "F,%,inHg\r\n"
                             "2026-05-02 01:30:00 PM,58.1,50.0,61.0,28.90,point\r\n"
                             "2026-12-15 01:27:52 PM,68.9,55.0,33.1,28.15,point\r\n"
                             "2026-12-15 01:37:52 PM,69.8,55.1,32.6,28.16,point\r\n"
                             "2026-12-15 01:47:52 PM,70.4,--,31.9,28.17,point\r\n";

// Each test calls openAt first, to get a sheet whose clock stands at a chosen time, then works the
// modal log window through inWindow. The steps given to inWindow run while that window is open, so
// each ends by closing it.
class WeatherLogTest : public SheetTest {
protected:
    // The sheet with its clock at `time` of the fixture's today.
    void openAt(const QTime& time) {
        // Replaces the database before the sheet, because the new sheet is built on a reference to
        // it.
        db_ = makeDatabase(path_, {{"Runs", sampleRuns(5)}});
        // The nearest reading is judged from this clock, so a fixed one keeps the expected row the
        // same whenever the tests run.
        sheet_ = std::make_unique<sheet::RunSheet>(*db_, ui::Clock::fixed(QDateTime(kToday, time)));
        // A failed ASSERT in this helper returns from openAt alone; the calling test goes on.
        ASSERT_TRUE(sheet_->load());
        sheet_->show();
        sheet_->activateWindow();
        QApplication::setActiveWindow(sheet_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
    }

    // Gives back the full path of the written log. A folder within `name` must exist already,
    // since QFile creates none.
    QString writeLog(const QString& name, const QByteArray& content) {
        const QString p = dir_.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Written without text mode, so CRLF ends, Latin-1 bytes and the zero bytes of UTF-16
        // reach the file unchanged. The file is closed when `f` goes out of scope, before the
        // window reads it.
        f.write(content);
        return p;
    }

    static QTreeView* list(QWidget* window) {
        return window->findChild<QTreeView*>(QStringLiteral("readings"));
    }
    // Takes the time from column 0 of the row the window itself made current, which is how the
    // tests learn which reading is offered.
    static QString shownTime(QWidget* window) {
        const QTreeView* v = list(window);
        return v->model()->index(v->currentIndex().row(), 0).data().toString();
    }
    // A click on a disabled button does nothing, so pressing "usereading" without a usable reading
    // would leave the modal window open.
    static void press(QWidget* window, const char* button) {
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Opens the window with "From Log...", runs `step` in it, and says whether it ran.
    bool inWindow(const std::function<void(QWidget*)>& step) {
        // Stays false when no window comes up, so a test that wraps the call in EXPECT_TRUE cannot
        // pass with its step skipped.
        bool ran = false;
        // Set up before the click, because the click does not come back until the modal window is
        // closed. That is also why the handler may hold `ran` and `step` by reference.
        onNextModal([&](QWidget* m) {
            EXPECT_EQ(m->objectName(), QStringLiteral("Form12"));
            EXPECT_EQ(m->windowTitle(), QStringLiteral("Weather Log"));
            ran = true;
            step(m);
        });
        click("weatherlog");
        return ran;
    }

    // The tests share the default QSettings key for the last log, and one of them expects to start
    // with no log at all, so a path kept by an earlier test must not show through.
    TestSettings settings_;
};

// At 13:40 the readings of today lie 12:08, 2:08 and 7:52 minutes away, so 13:37:52 is offered and
// not the newest, 13:47:52.
TEST_F(WeatherLogTest, FillsTheBoxesOfTheLogsUnitsAsTypedAndSaveStoresThem) {
    openAt(QTime(13, 40));
    const QString log = writeLog(QStringLiteral("meter.csv"), kMeterLog);
    trigger("add");
    // The database starts with five runs, so the new one is run 6.
    ASSERT_EQ(text("run"), QStringLiteral("6"));
    EXPECT_TRUE(inWindow([&](QWidget* m) {
        EXPECT_FALSE(m->findChild<QPushButton*>(QStringLiteral("usereading"))->isEnabled());
        // The path is set before the press, since the file chooser asks for it while the click is
        // being handled.
        ui::setNextPath(log);
        press(m, "openlog");
        // Newest first; the reading nearest 13:40 of today offered.
        ASSERT_EQ(list(m)->model()->rowCount(), 4);
        // The file lists its readings oldest first, so its last line must come out as row 0.
        EXPECT_EQ(list(m)->model()->index(0, 0).data().toString(),
                  QStringLiteral("2026-12-15 13:47:52"));
        EXPECT_EQ(list(m)->model()->index(3, 0).data().toString(),
                  QStringLiteral("2026-05-02 13:30:00"));
        EXPECT_EQ(list(m)->model()->headerData(3, Qt::Horizontal).toString(),
                  QStringLiteral("Pressure (inHg)"));
        EXPECT_EQ(shownTime(m), QStringLiteral("2026-12-15 13:37:52"));
        EXPECT_TRUE(m->findChild<QLabel*>(QStringLiteral("lognote"))
                        ->text()
                        .contains(QStringLiteral("4 readings from WX 5500 - 2234567")));
        press(m, "usereading");
    }));
    // The twins follow as when the racer types and leaves each box.
    EXPECT_EQ(text("presshg"), QStringLiteral("28.16"));
    // The twin agrees with 1013.25 mbar to 29.92 inHg: 28.16 / 29.92 * 1013.25 = 953.647058823529.
    EXPECT_EQ(text("pressmb"), QStringLiteral("953.647058823529"));
    EXPECT_EQ(text("tempf"), QStringLiteral("69.8"));
    // (69.8 - 32) * 5 / 9 = 21.
    EXPECT_EQ(text("tempc"), QStringLiteral("21"));
    EXPECT_EQ(text("humid"), QStringLiteral("32.6"));
    // The reading does have a wet bulb value, 55.1 F, but it is not carried over: both wet bulb
    // boxes stay empty.
    EXPECT_EQ(text("wetbulb"), QString());
    EXPECT_EQ(text("wetbulbf"), QString());

    // Boxes left empty are stored as NULL, and the pressure twin keeps all the digits shown in its
    // box.
    click("updatebutt");
    EXPECT_EQ(sql("SELECT pressurehg, pressuremb, tempf, tempc, humidity, wetbulbc, wetbulbf "
                  "FROM \"Runs\" WHERE run = 6"),
              (std::vector<Row>{{"28.16", "953.647058823529", "69.8", "21", "32.6", std::nullopt,
                                 std::nullopt}}));
}

// The log has no station pressure, just a barometric one with the altitude. 1027.0 hPa at 119 m
// becomes 1012.6, which agrees with the standard atmosphere: 1027.0 * (1 - 0.0065 * 119 /
// 288.15)^5.256.
TEST_F(WeatherLogTest, SeaLevelPressureGoesInAsStationPressureAndRangesFollow) {
    openAt(QTime(13, 40));
    const QString log =
        writeLog(QStringLiteral("sea.csv"),
                 "FORMATTED DATE-TIME;Temperature;Relative Humidity;Barometric Pressure;"
                 "Altitude;;;\n"
                 "YYYY-MM-DD HH:MM:SS;\xB0"
                 "C;%;hPa;m;;;\n"
                 "2026-12-15 13:37:52;\"65,0\";\"32,6\";\"1027,0\";119;;;\n");
    trigger("edit");
    EXPECT_TRUE(inWindow([&](QWidget* m) {
        ui::setNextPath(log);
        press(m, "openlog");
        EXPECT_EQ(list(m)->model()->headerData(3, Qt::Horizontal).toString(),
                  QStringLiteral("Pressure (mbar)"));
        EXPECT_TRUE(m->findChild<QLabel*>(QStringLiteral("pressurenote"))
                        ->text()
                        .contains(QStringLiteral("Barometric Pressure at 119 m")));
        press(m, "usereading");
    }));
    // The boxes take the reduced pressure, not the 1027.0 of the log, and the twin is worked out
    // from it: 1012.6 / 1013.25 * 29.92 = 29.9008063163089.
    EXPECT_EQ(text("pressmb"), QStringLiteral("1012.6"));
    EXPECT_EQ(text("presshg"), QStringLiteral("29.9008063163089"));
    // 65 degrees C is kept at the range's end, and its twin follows.
    EXPECT_EQ(text("tempc"), QStringLiteral("60"));
    // Worked out from the limited 60 and not from the 65 of the log: 60 * 9 / 5 + 32 = 140.
    EXPECT_EQ(text("tempf"), QStringLiteral("140"));
    EXPECT_EQ(text("humid"), QStringLiteral("32.6"));
}

// Each form the meters write reaches the sheet: the last reading of each small log (all
// of today, so the newest is the nearest) goes into the boxes of the log's units.
TEST_F(WeatherLogTest, EveryFormOfLogFillsTheBoxesOfItsUnits) {
    openAt(QTime(23, 0));
    // Little-endian UTF-16 built by hand: the byte order mark, then each character as its low byte
    // and a zero. This holds for characters up to 0xFF, so \xB0 becomes the degree sign. The
    // literal is split after \xB0 because the C behind it would be read as another hex digit.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("FORMATTED DATE,Temperature,RH,Station Pressure\n,\xB0"
                              "C,%,mb\n2026-12-15 14:05,21,51,999\n")) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    // The boxes named are those of the log's own units, where the text stays as written, so 1012.0
    // keeps its zero. kPa has no box and goes to mbar: 98.53 becomes 985.3. An empty humidity
    // stands for a log that gives "--". The UTF-16 log is passed with its size, as its zero bytes
    // would otherwise end it early.
    const struct {
        const char* name;
        QByteArray log;
        const char* pressureBox;
        const char* pressure;
        const char* temperatureBox;
        const char* temperature;
        const char* humidity;
    } cases[] = {
        {"device lines, 12-hour times, F and inHg", kMeterLog, "presshg", "28.17", "tempf", "70.4",
         "31.9"},
        {"24-hour times under a units row saying a",
         "FORMATTED DATE_TIME,Relative Humidity,Temperature,Station Pressure\n"
         "yyyy-MM-dd hh:mm:ss a,%,\xC2\xB0"
         "C,mb\n"
         "2026-12-15 13:37:52,32.6,28.9,1012.0\n",
         "pressmb", "1012.0", "tempc", "28.9", "32.6"},
        {"quoted decimal commas, hPa",
         "FORMATTED DATE-TIME,Temperature,Relative Humidity,Station Pressure\n"
         "YYYY-MM-DD HH:MM:SS,\xC2\xB0"
         "C,%,hPa\n"
         "2026-12-15 13:37:52,\"28,9\",\"32,6\",\"1027,0\"\n",
         "pressmb", "1027.0", "tempc", "28.9", "32.6"},
        {"semicolons padded, Latin-1, -- as no value",
         "Device Name;WX 5500;;;;;\n"
         "FORMATTED DATE_TIME;Station Pressure;Temperature;Relative Humidity;;;\n"
         "yyyy-MM-dd hh:mm:ss a;mbar;\xB0"
         "C;%;;;\n"
         "2026-12-15 02:05:00 PM;985,3;24,5;--;;;\n"
         ";;;;;;\n",
         "pressmb", "985.3", "tempc", "24.5", ""},
        {"byte order mark and a mangled degree sign",
         "\xEF\xBB\xBF"
         "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure,Data Type\n"
         "yyyy-MM-dd hh:mm:ss a,\xC3\x82\xC2\xB0"
         "F,%,inHg,,,\n"
         "2026-12-15 12:00:00 AM,77.0,51.0,29.10,point,x,y\n",
         "presshg", "29.10", "tempf", "77.0", "51.0"},
        {"kPa, plain units, no device lines",
         "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
         "yyyy-MM-dd HH:mm:ss,Deg C,%,kPa\n"
         "2026-12-15 14:05:00,21.0,51.0,98.53\n",
         "pressmb", "985.3", "tempc", "21.0", "51.0"},
        {"UTF-16 without a date form", QByteArray(utf16.data(), qsizetype(utf16.size())), "pressmb",
         "999", "tempc", "21", "51"},
    };
    trigger("add");
    int i = 0;
    for (const auto& c : cases) {
        // Emptied before each log, so a value left by the one before cannot satisfy the checks,
        // and "--" can be seen to leave the humidity empty.
        for (const char* box : {"pressmb", "presshg", "tempc", "tempf", "humid"})
            w<QLineEdit>(box)->clear();
        // A new name for each log, log1.csv onwards, so none is written over the one the window
        // remembers.
        const QString log = writeLog(QStringLiteral("log%1.csv").arg(++i), c.log);
        EXPECT_TRUE(inWindow([&](QWidget* m) {
            ui::setNextPath(log);
            press(m, "openlog");
            press(m, "usereading");
        })) << c.name;
        EXPECT_EQ(text(c.pressureBox), QLatin1String(c.pressure)) << c.name;
        EXPECT_EQ(text(c.temperatureBox), QLatin1String(c.temperature)) << c.name;
        EXPECT_EQ(text("humid"), QLatin1String(c.humidity)) << c.name;
        // Taking a reading in any of these forms must not raise a message; this also empties the
        // list for the next log.
        EXPECT_TRUE(ui::takeCapturedMessages().isEmpty()) << c.name;
    }
    EXPECT_TRUE(w("boxPressure")->isAncestorOf(w("weatherlog")));
    EXPECT_EQ(w<QPushButton>("weatherlog")->text(), QStringLiteral("From Log..."));
    click("quitbutt");
}

TEST_F(WeatherLogTest, CancelTheCloseBoxAndEscapeChangeNothing) {
    openAt(QTime(13, 40));
    // Stored before the window opens, so the log is loaded without the chooser.
    QSettings().setValue(sheet::WeatherLogWindow::lastLogKey(),
                         writeLog(QStringLiteral("meter.csv"), kMeterLog));
    trigger("edit");
    const char* boxes[] = {"pressmb", "presshg", "tempc", "tempf", "humid", "wetbulb", "wetbulbf"};
    const std::function<void(QWidget*)> ways[] = {
        [&](QWidget* m) { press(m, "cancel"); },
        [](QWidget* m) { m->close(); },
        [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); },
    };
    // The sheet stays in the same edit for all three ways, so a change let through by one of them
    // would not be undone before the next.
    for (const auto& way : ways) {
        // Filled while the window is open and compared once it has closed, so it is the closing
        // that is tested.
        std::vector<QString> before;
        EXPECT_TRUE(inWindow([&](QWidget* m) {
            EXPECT_EQ(list(m)->model()->rowCount(), 4); // the log last used, read at once
            for (const char* b : boxes)
                before.push_back(text(b));
            way(m);
        }));
        // Were the window never opened, `before` would be empty and the indexing below would run
        // past its end.
        ASSERT_EQ(before.size(), std::size(boxes));
        for (std::size_t i = 0; i < std::size(boxes); ++i)
            EXPECT_EQ(text(boxes[i]), before[i]) << boxes[i];
    }
    click("canceledits");
}

TEST_F(WeatherLogTest, RemembersTheLogAndStartsInItsFolder) {
    openAt(QTime(13, 40));
    // writeLog cannot make the folder, so it has to be there first.
    QDir(dir_.path()).mkdir(QStringLiteral("meter"));
    const QString log = writeLog(QStringLiteral("meter/today.csv"), kMeterLog);
    trigger("add");
    EXPECT_TRUE(inWindow([&](QWidget* m) {
        EXPECT_TRUE(m->findChild<QLabel*>(QStringLiteral("lognote"))
                        ->text()
                        .startsWith(QStringLiteral("No log yet")));
        // Opening the log is enough for it to be remembered: the window is then cancelled and no
        // reading is taken.
        ui::setNextPath(log);
        press(m, "openlog");
        press(m, "cancel");
    }));
    // Drops the request made by the first visit, so that the count of one below covers the second
    // visit alone.
    ui::takeChooserRequests();
    // The next time (and the next start: the settings keep it) the log is there at once,
    // and choosing another starts in its folder.
    EXPECT_TRUE(inWindow([&](QWidget* m) {
        EXPECT_EQ(list(m)->model()->rowCount(), 4);
        // An empty path plays the part of a chooser that was cancelled.
        ui::setNextPath(QString());
        press(m, "openlog");
        const auto asked = ui::takeChooserRequests();
        ASSERT_EQ(asked.size(), 1);
        // Compared as QDir, so a difference in how the same folder is written, such as a trailing
        // separator, does not matter.
        EXPECT_EQ(QDir(asked[0].suggested), QDir(dir_.filePath(QStringLiteral("meter"))));
        EXPECT_EQ(list(m)->model()->rowCount(), 4); // a cancelled choice keeps the log
        press(m, "cancel");
    }));
    click("quitbutt");
}

// The time looked for is 2026-05-01 13:40, the run's date with the clock's time. The reading of
// 2026-05-02 13:30 is 23 h 50 min from it and the others are months away. Going by the clock's
// date would offer 2026-12-15 13:37:52 instead.
TEST_F(WeatherLogTest, ARunOfAnotherDayTakesThatDayAtThisTimeOfDay) {
    openAt(QTime(13, 40));
    QSettings().setValue(sheet::WeatherLogWindow::lastLogKey(),
                         writeLog(QStringLiteral("meter.csv"), kMeterLog));
    trigger("edit");
    click("navfirst"); // run 1, of 2026-05-01: the reading of the 2nd at 13:30 is nearest
    // Makes sure of the date the expected reading depends on.
    ASSERT_EQ(text("datepick"), QStringLiteral("2026-05-01"));
    EXPECT_TRUE(inWindow([&](QWidget* m) {
        EXPECT_EQ(shownTime(m), QStringLiteral("2026-05-02 13:30:00"));
        press(m, "cancel");
    }));
    click("canceledits");
}

TEST_F(WeatherLogTest, ALogThatCannotBeUsedIsRefusedAndTheLogShownStays) {
    openAt(QTime(13, 40));
    const QString good = writeLog(QStringLiteral("meter.csv"), kMeterLog);
    const QString bad = writeLog(QStringLiteral("bad.csv"),
                                 "FORMATTED DATE_TIME,Relative Humidity,Station Pressure\n");
    trigger("add");
    EXPECT_TRUE(inWindow([&](QWidget* m) {
        ui::setNextPath(good);
        press(m, "openlog");
        ui::setNextPath(bad);
        press(m, "openlog");
        const auto said = ui::takeCapturedMessages();
        // Exactly one message for the two openings: the good log must have raised none.
        ASSERT_EQ(said.size(), 1);
        EXPECT_EQ(said[0].text, QStringLiteral("The weather log %1 cannot be used.\nline 1: no "
                                               "temperature column")
                                    .arg(QDir::toNativeSeparators(bad)));
        EXPECT_EQ(said[0].icon, ui::MessageIcon::Warning);
        EXPECT_EQ(list(m)->model()->rowCount(), 4);
        press(m, "cancel");
    }));
    // The refused log must not become the one remembered, or the next window would start with it.
    // The key holds an absolute path.
    EXPECT_EQ(QSettings().value(sheet::WeatherLogWindow::lastLogKey()).toString(),
              QFileInfo(good).absoluteFilePath());
    click("quitbutt");
}

// The tester is attached while the model is still empty, so it also watches the change that setLog
// makes. In Fatal mode a broken model rule aborts the program instead of failing one check.
TEST(WeatherLogModel, PassesTheModelTester) {
    auto read = calc::readWeatherLog(kMeterLog.toStdString());
    // Checked before the log is moved out below, since reading an empty result would be undefined.
    ASSERT_TRUE(read.log);
    sheet::WeatherLogModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setLog(std::move(*read.log));
    EXPECT_EQ(model.rowCount(), 4);
    // The columns keep the window's own order of time, temperature, humidity and pressure,
    // whatever the order in the file; here the file has a wet bulb column in between.
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("31.9"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("70.4"));
    // Turns a reading's place in the log into its row. With the newest on top, the first of four
    // readings is in the last row: 4 - 1 - 0 = 3.
    EXPECT_EQ(model.rowOf(0), 3);
}

} // namespace
