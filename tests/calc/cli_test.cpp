// Runs the built dravlin-calc program on small inputs.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one run of the program left behind. The status starts at -1, which no normal exit on a
// POSIX system reports, so a run that never ended properly cannot pass for success.
struct Outcome {
    int status = -1;
    std::string out, err;
};

#ifdef _WIN32
// cmd.exe runs std::system's command; inside double quotes only a double quote is
// special, and no argument here holds one.
std::string quoted(const std::string& arg) {
    return '"' + arg + '"';
}
const char* const noInput = "NUL";
#else
// In single quotes the POSIX shell takes each character as it stands, except the single quote,
// which ends the string. Such a quote is therefore written by closing the string, adding an
// escaped quote and opening it again: it's becomes 'it'\''s'. An empty argument becomes '' and
// still reaches the program as an argument.
std::string quoted(const std::string& arg) {
    std::string q(1, '\'');
    for (char c : arg) {
        if (c == '\'')
            q.append("'\\''");
        else
            q.push_back(c);
    }
    q.push_back('\'');
    return q;
}
// Reads as end of file at once, so a run that is given no input file cannot wait on the terminal.
const char* const noInput = "/dev/null";
#endif

// Binary mode keeps CRLF as two bytes, which the CSV tests compare exactly. A file that cannot be
// opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Gives each test a directory of its own for its input files and for the captured output. Each run
// writes the same two capture files over again, so run() copies their text into the Outcome before
// it returns, and earlier Outcomes stay valid.
class CalcCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart, and the test name
        // keeps the tests of one process apart.
        dir_ = fs::temp_directory_path() /
               ("dravlin-calc-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes unchanged, so line ends and text that is not UTF-8 reach the program as the
    // test spells them. A second call with the same name replaces the content, as the loop over
    // malformed files does.
    fs::path file(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a program run can open the file.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    // Runs the program with `args`; standard input from `stdinFile` if given.
    Outcome run(std::initializer_list<std::string> args, const fs::path& stdinFile = {}) {
        std::string cmd = quoted(DRAVLIN_CALC_EXE);
        // The prefix stays outside the quotes so that the shell sees a redirection sign, while the
        // path or argument inside them is taken literally.
        auto add = [&cmd](const char* prefix, const std::string& arg) {
            cmd.append(prefix);
            cmd.append(quoted(arg));
        };
        for (const auto& a : args)
            add(" ", a);
        add(" <", stdinFile.empty() ? std::string(noInput) : stdinFile.string());
        add(" >", (dir_ / "stdout").string());
        add(" 2>", (dir_ / "stderr").string());
        Outcome r;
#ifdef _WIN32
        // cmd.exe takes off the first and the last quote of a line that starts with
        // one; a pair around the whole line keeps the ones inside. It gives back the
        // exit code itself.
        r.status = std::system(('"' + cmd + '"').c_str());
#else
        // On POSIX systems std::system returns a wait status, not the exit code, so the code has
        // to be taken out with the macros. If no shell could be started or it did not exit
        // normally, the result is -1.
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
        // std::system has waited for the command by now, so both capture files are complete.
        r.out = slurp(dir_ / "stdout");
        r.err = slurp(dir_ / "stderr");
        return r;
    }

    fs::path dir_;
};

// The numbers can be checked by hand: 10.5 * (1.040293 / 1.02)^0.2 = 10.5415, and 1.2 - (10.5415 -
// 10.4) * 100 * 0.03 = 0.7755.
const char* const exampleOutput = "relalt=1423\nhcf=1.040293\npredet=10.5415\n"
                                  "predts=0.7755\ntsused=0.7755\n";

TEST_F(CalcCli, ExampleRun) {
    const Outcome r =
        run({"--pressmb", "1000", "--tempc", "20", "--humid", "50", "--prevhcf", "1.02", "--prevet",
             "10.5", "--class", "10.4", "--tsratio", "0.03", "--prevts", "1.2", "--k", "0.2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, exampleOutput);
    EXPECT_EQ(r.err, "");
}

TEST_F(CalcCli, DefaultKEqualsFormAndReplacedBaseline) {
    // k defaults to 0.2; --name=TEXT works; option order does not matter.
    Outcome r = run({"--prevts=1.2", "--tsratio", "0.03", "--class", "10.4", "--prevet", "10.5",
                     "--prevhcf", "1.02", "--humid", "50", "--tempc=20", "--pressmb", "1000 mb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, exampleOutput);

    // Without --prevhcf the baseline 1 is used and printed as a line of its own: 10.5 *
    // 1.040293^0.2 = 10.5833. With no class, tsratio or prevts, the predts and tsused lines are
    // left out altogether, not printed empty.
    r = run({"--pressmb", "1000", "--tempc", "20", "--humid", "50", "--prevet", "10.5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "relalt=1423\nhcf=1.040293\nprevhcf=1\npredet=10.5833\n");

    // With no --prevet the predet line is still there and reads 0.
    r = run({"--pressmb", "1200", "--tempc", "-10", "--humid", "0", "--prevhcf", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "relalt=-9159\nhcf=0.7805405\npredet=0\n");
}

// Same readings and same texts as the "example run" case of the AirFigures test, here as name=text
// lines in the program's order.
const char* const exampleAir = "vapour=11.6858\ndewpointc=9.2693\ndewpointf=48.6847\n"
                               "grains=51.4798\ndensity=1.1748\ndensityratio=0.959\n"
                               "cfsae=0.9921\ncfstd=1.0331\n";

TEST_F(CalcCli, AirFiguresFollowTheUsualOutput) {
    Outcome r =
        run({"--air", "--pressmb", "1000", "--tempc", "20", "--humid", "50", "--prevhcf", "1.02",
             "--prevet", "10.5", "--class", "10.4", "--tsratio", "0.03", "--prevts", "1.2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(exampleOutput) + exampleAir);
    EXPECT_EQ(r.err, "");

    // Dry air has no dew point: the lines are there, their texts empty.
    r = run({"--pressmb", "1013.25", "--tempc", "15", "--humid", "0", "--prevhcf", "1", "--air"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "relalt=0\nhcf=1\npredet=0\nvapour=0\ndewpointc=\ndewpointf=\ngrains=0\n"
                     "density=1.225\ndensityratio=1\ncfsae=0.9534\ncfstd=0.999\n");

    // No result from Calculate: no figures either.
    r = run({"--tempc", "20", "--humid", "50", "--air"});
    // airFigures itself gives some texts for an empty pressure, such as a vapour of 11.6858, so
    // the empty output here is the program's own rule and not a lack of figures.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(CalcCli, CsvWithAirAddsTheEightColumns) {
    // A column already named like a figure is filled in place; a row Calculate gives
    // no result for keeps its cells as they were.
    const fs::path in = file("air.csv", "pressmb,tempc,humid,grains\n"
                                        "1000,20,50,old\n"
                                        "1013.25 mb,15,,\n"
                                        ",20,50,keep\n");
    // The grains column exists already, so seven of the eight figures are appended, after the
    // usual five. The second row has an empty humidity, which counts as 0 and gives the dry air
    // figures.
    const Outcome r = run({"--csv", in.string(), "--air", "--prevhcf", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "pressmb,tempc,humid,grains,relalt,hcf,predet,predts,tsused,vapour,dewpointc,"
                     "dewpointf,density,densityratio,cfsae,cfstd\n"
                     "1000,20,50,51.4798,1423,1.040293,0,,,11.6858,9.2693,48.6847,1.1748,0.959,"
                     "0.9921,1.0331\n"
                     "1013.25 mb,15,,0,0,1,0,,,0,,,1.225,1,0.9534,0.999\n"
                     ",20,50,keep,,,,,,,,,,,,\n");
    EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;

    // Without --air the file comes back with the usual columns only.
    const Outcome plain = run({"--csv", in.string(), "--prevhcf", "1"});
    EXPECT_EQ(plain.out.find("vapour"), std::string::npos);
}

TEST_F(CalcCli, UndefinedRunFailsWithTheMessage) {
    const Outcome r = run({"--tempc", "20", "--humid", "50"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("The weather readings give no valid result."), std::string::npos) << r.err;
}

// Status 2 stands for a wrong call or an unusable file, apart from the 1 of a run whose readings
// give no result.
TEST_F(CalcCli, BadUsageExitsWithTwo) {
    const fs::path ragged = file("ragged.csv", "pressmb,tempc,humid\n1000,20,50\n1000,20\n");
    const fs::path unclosed = file("unclosed.csv", "pressmb,comment\n1000,\"open\n");
    const fs::path empty = file("empty.csv", "");
    // The first entry is a run with no arguments at all. The strings behind each list live as long
    // as this array, so the loop may read them.
    const std::initializer_list<std::string> bad[] = {
        {},
        {"--speed", "1"},
        {"--tempc"},
        {"--csv"},
        {"1000"},
        {"-p", "1000"},
        {"--csv", (dir_ / "missing.csv").string()},
        {"--csv", ragged.string()},
        {"--csv", unclosed.string()},
        {"--csv", empty.string()},
    };
    for (const auto& args : bad) {
        const Outcome r = run(args);
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        // The ragged file has a good row before the short one, yet nothing is printed: a bad file
        // is refused before output starts.
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_NE(r.err, "") << shown;
    }
    EXPECT_NE(run({"--csv", ragged.string()}).err.find("line 3"), std::string::npos);
}

TEST_F(CalcCli, Help) {
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Looks for fragments, so the wording and layout of the help can change while these names
    // stay.
    for (const char* s : {"--pressmb", "--k", "default: 0.2", "--csv", "relalt", "tsused", "--air",
                          "vapour", "dewpointc", "dewpointf", "grains", "density", "densityratio",
                          "cfsae", "cfstd", "SAE J1349", "SAE J607", "ISA"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s;
}

TEST_F(CalcCli, Version) {
    const Outcome r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("dravlin-calc ") + DRAVLIN_VERSION + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(run({"--help"}).out.find("--version"), std::string::npos);
}

TEST_F(CalcCli, CsvQuotingRoundTripAndColumnsInPlace) {
    const fs::path in =
        file("runs.csv", "run,comment,tempc,pressmb,humid,prevhcf,prevet,class,tsratio,prevts,hcf\n"
                         "1,\"dry, sunny\",20,1000,50,1.02,10.5,10.4,0.03,1.2,old\n"
                         "2,\"said \"\"fast\"\"\nsecond line\",20,1000,50,,10.5,10.4,0.03,1.2,\n"
                         "3,no pressure,20,,50,1,10.5,10.4,0.03,1.2,keep\n");
    // The existing hcf column is filled where it stands and the other four results are appended.
    // The empty prevhcf of row 2 is filled with 1, which gives 10.5833 and 1.2 - (10.5833 - 10.4)
    // * 3 = 0.6501. Quotes, doubled quotes and the line break inside a cell come back as they
    // were.
    const Outcome r = run({"--csv", in.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "run,comment,tempc,pressmb,humid,prevhcf,prevet,class,tsratio,prevts,hcf,relalt,"
              "predet,predts,tsused\n"
              "1,\"dry, sunny\",20,1000,50,1.02,10.5,10.4,0.03,1.2,1.040293,1423,10.5415,0.7755,"
              "0.7755\n"
              "2,\"said \"\"fast\"\"\nsecond line\",20,1000,50,1,10.5,10.4,0.03,1.2,1.040293,1423,"
              "10.5833,0.6501,0.6501\n"
              "3,no pressure,20,,50,1,10.5,10.4,0.03,1.2,keep,,,,\n");
    // One warning, naming the line on which the failing row begins.
    EXPECT_NE(r.err.find("line 5"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line 2"), std::string::npos) << r.err;
}

TEST_F(CalcCli, CsvSubsetInAnyOrderWithCrlfFromStandardInput) {
    // tsratio missing: predts keeps its text, tsused stays empty; k 0 from its column.
    const fs::path in = file("subset.csv", "K, Humid ,tempc,pressmb,predts\r\n"
                                           "0,50,20,1000,keep me\r\n"
                                           "\r\n"
                                           "0.2,50,20,1000,\"a,b\"\r\n");
    // Header names match whatever their case and outer spaces, but are written back unchanged. The
    // blank line is dropped and CRLF is kept. With k 0 the correction is a power of 0, so predet
    // equals prevet, 10.5.
    const Outcome r = run({"--csv", "-", "--prevet", "10.5", "--prevhcf", "1.02"}, in);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "K, Humid ,tempc,pressmb,predts,relalt,hcf,predet,tsused\r\n"
                     "0,50,20,1000,keep me,1423,1.040293,10.5,\r\n"
                     "0.2,50,20,1000,\"a,b\",1423,1.040293,10.5415,\r\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CalcCli, CsvDefaultsFromOptions) {
    // No k column and no --k: 0.2. Options fill inputs the file has no column for.
    const fs::path in = file("weather.csv", "pressmb,tempc,humid\n1000,20,50");
    const Outcome r = run({"--csv", in.string(), "--prevet", "10.5", "--prevhcf", "1.02",
                           "--tsratio", "0.03", "--class", "10.4", "--prevts", "1.2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "pressmb,tempc,humid,relalt,hcf,predet,predts,tsused\n"
                     "1000,20,50,1423,1.040293,10.5415,0.7755,0.7755\n");
}

TEST_F(CalcCli, CsvTakesTheRunTablesOwnNames) {
    // An exported run database names pressure and humidity as its fields do.
    const fs::path in = file("export.csv", "pressuremb,tempc,Humidity,prevhcf,prevet,class,"
                                           "tsratio,prevts,relalt,hcf,predet,predts,tsused\r\n"
                                           "1000,20,50,1.02,10.5,10.4,0.03,1.2,,,,,\r\n");
    // The result columns are in the file already, so the header comes back unchanged and the empty
    // cells are filled.
    const Outcome r = run({"--csv", in.string(), "--k", "0.2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "pressuremb,tempc,Humidity,prevhcf,prevet,class,tsratio,prevts,relalt,hcf,"
                     "predet,predts,tsused\r\n"
                     "1000,20,50,1.02,10.5,10.4,0.03,1.2,1423,1.040293,10.5415,0.7755,0.7755\r\n");

    // Both names of one input: which to take would be a guess.
    const fs::path both = file("both.csv", "pressmb,pressuremb,tempc\n1000,990,20\n");
    const Outcome b = run({"--csv", both.string()});
    EXPECT_EQ(b.status, 2);
    EXPECT_EQ(b.out, "");
    EXPECT_NE(b.err.find("pressmb and pressuremb"), std::string::npos) << b.err;
}

TEST_F(CalcCli, CsvRefusesMalformedQuotingAndNonUtf8) {
    // The byte E9 is an accented e in Latin-1. In UTF-8 it opens a three-byte sequence, which the
    // line break after it cuts short.
    const std::pair<std::string, std::string> bad[] = {
        {"pressmb,comment\n1000,5\" wide\n", "line 2: a quote inside"},
        {"pressmb,comment\n1000,\"a\"b\n", "line 2: text follows"},
        {"pressmb,comment\n1000,caf\xE9\n", "line 2: the text is not UTF-8"},
    };
    for (const auto& [content, message] : bad) {
        const Outcome r = run({"--csv", file("bad.csv", content).string()});
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_EQ(r.out, "") << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
}

} // namespace

namespace {

// A small log as a meter's phone software exports it, with its device lines.
const char* const kMeterLog =
    "Device Name,WX 5500 - 2234567\r\n"
    "Device Model,5500\r\n"
    "Serial Number,2234567\r\n"
    "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure,Data Type\r\n"
    "yyyy-MM-dd hh:mm:ss a,\xC2\xB0"
    "F,%,inHg\r\n"
    "2024-04-29 01:27:52 PM,68.9,33.1,28.15,point\r\n"
    "2024-04-29 01:37:52 PM,69.8,32.6,28.16,point\r\n"
    "2024-04-29 01:47:52 PM,70.4,31.9,\"28,17\",point\r\n";

} // namespace

TEST_F(CalcCli, WeatherLogGivesTheReadingNearestTheTime) {
    const auto log = file("meter.csv", kMeterLog);
    // 13:40 lies 2:08 after the reading of 13:37:52 and 7:52 before the next, so the earlier one
    // is taken. The units line decides the output names: inHg gives presshg and a Fahrenheit unit
    // gives tempf.
    Outcome r = run({"--weather-log", log.string(), "--at", "2024-04-29 13:40"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "time=2024-04-29 13:37:52\npresshg=28.16\ntempf=69.8\nhumid=32.6\n"
                     "pressure=Station Pressure\n");
    EXPECT_EQ(r.err, "");

    // Without --at the latest reading is given, here also the last line. Its quoted "28,17" has a
    // decimal comma and is printed as 28.17.
    r = run({"--weather-log=" + log.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "time=2024-04-29 13:47:52\npresshg=28.17\ntempf=70.4\nhumid=31.9\n"
                     "pressure=Station Pressure\n");

    // Semicolons separate the cells, commas mark decimals, and the degree sign is a single Latin-1
    // byte, which a weather log may hold although --csv refuses such text. The literal is split
    // after \xB0 because a C directly behind it would be read as another hex digit.
    const auto sea = file("sea.csv", "FORMATTED DATE-TIME;Temperature;Relative Humidity;"
                                     "Barometric Pressure;Altitude;;;\n"
                                     "YYYY-MM-DD HH:MM:SS;\xB0"
                                     "C;%;hPa;m;;;\n"
                                     "2024-04-29 13:37:52;\"28,9\";\"32,6\";\"1027,0\";119;;;\n");
    r = run({"--weather-log", sea.string(), "--at", "2024-04-29 13:37:52"});
    EXPECT_EQ(r.status, 0);
    // A barometric pressure is reduced to sea level, so it is taken back to the altitude in the
    // row: 1027 * (1 - 0.0065 * 119 / 288.15)^5.2561 = 1012.6.
    EXPECT_EQ(r.out, "time=2024-04-29 13:37:52\npressmb=1012.6\ntempc=28.9\nhumid=32.6\n"
                     "pressure=Barometric Pressure at 119 m\n");
}

TEST_F(CalcCli, WeatherLogThatCannotBeUsedExitsTwo) {
    const auto noTemp = file("notemp.csv", "Device Name,WX\nDevice Model,5500\nSerial Number,1\n"
                                           "FORMATTED DATE_TIME,Relative Humidity,Station "
                                           "Pressure\n");
    const auto log = file("meter.csv", kMeterLog);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--weather-log", noTemp.string()},
         "dravlin-calc: '" + noTemp.string() + "' line 4: no temperature column\n"},
        {{"--weather-log", (dir_ / "missing.csv").string()}, "dravlin-calc: cannot open '"},
        {{"--weather-log", log.string(), "--at", "29/04/2024 13:40"},
         "dravlin-calc: option '--at' takes a time as YYYY-MM-DD HH:MM[:SS], not '29/04/2024 "
         "13:40'\n"},
        {{"--at", "2024-04-29 13:40", "--pressmb", "1000"},
         "dravlin-calc: option '--at' goes with '--weather-log' only\n"},
        {{"--weather-log", log.string(), "--tempc", "20"},
         "dravlin-calc: option '--weather-log' takes no other option but '--at'\n"},
    };
    for (const auto& c : cases) {
        Outcome r;
        // run() takes an initializer_list, which cannot be built from a vector, so the arguments
        // are spelled out. A case must hold two or four: any other count goes to the second
        // branch, which reads four elements.
        if (c.args.size() == 2)
            r = run({c.args[0], c.args[1]});
        else
            r = run({c.args[0], c.args[1], c.args[2], c.args[3]});
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.out, "");
        // Compares the beginning only, because the message for the missing file goes on with its
        // path.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
}

TEST_F(CalcCli, WeatherLogLinesPassedOverAreNamed) {
    const auto log = file("summary.csv", std::string(kMeterLog) + "Average,69.7,32.5,28.16\r\n" +
                                             "Maximum,70.4,33.1,28.17\r\n");
    const Outcome r = run({"--weather-log", log.string()});
    EXPECT_EQ(r.status, 0);
    // The first 25 characters are the whole time line with its line end. It shows that the last
    // real reading was chosen and not a summary row.
    EXPECT_EQ(r.out.substr(0, 25), "time=2024-04-29 13:47:52\n");
    EXPECT_EQ(r.err, "dravlin-calc: warning: '" + log.string() +
                         "' line 9 (and 1 more) holds no reading, passed over\n");
}

TEST_F(CalcCli, HelpDescribesTheWeatherLog) {
    const Outcome r = run({"--help"});
    EXPECT_NE(r.out.find("--weather-log FILE"), std::string::npos);
    EXPECT_NE(r.out.find("--at TIME"), std::string::npos);
    // The exponent that takes a sea level pressure back to the altitude of the station.
    EXPECT_NE(r.out.find("5.2561"), std::string::npos);
}
