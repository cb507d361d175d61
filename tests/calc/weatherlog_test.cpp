// A weather meter's exported log read into readings: every form the meters and their
// software write, as small logs made here, and the logs that cannot be used.
#include "calc/weatherlog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using calc::PressureUnit;
using calc::TemperatureUnit;

// The head of a log as the meters' phone software writes it.
const std::string kDevice = "Device Name,WX 5500 - 2234567\r\n"
                            "Device Model,5500\r\n"
                            "Serial Number,2234567\r\n";

// Latin-1 text as UTF-16 (little end first) with its byte order mark.
std::string utf16le(const std::string& latin1) {
    // The string serves as a byte buffer. FF FE is the mark for little-end-first UTF-16, and a
    // reader needs it at the very front to tell this text from a one-byte encoding.
    std::string out = "\xFF\xFE";
    for (char c : latin1) {
        out.push_back(c);
        // Every Latin-1 character has the same number in UTF-16, below 256, so its high byte is
        // zero: the degree sign B0 becomes B0 00. This holds for one-byte text only. A degree sign
        // given as the UTF-8 pair C2 B0 would come out as two characters, which is why the UTF-16
        // case below passes a bare B0.
        out.push_back('\0');
    }
    return out;
}

// One log with the single reading expected from it. The figures are held as text, so the digits
// count as well as the value: "1027.0" and "1027" would not match.
struct ReadCase {
    const char* name;
    // A std::string and not a char pointer, because the UTF-16 log has a zero byte after each
    // plain character and a C string would end at the first one.
    std::string log;
    const char* at; // nullptr: the last reading
    // What the reading nearest `at` gives.
    const char* time;
    // The unit belongs to the whole log, not to one reading. It is the unit after reading: columns
    // in hPa or kPa are expected as Mbar.
    PressureUnit pressureUnit;
    // Empty where the row ends before the pressure column; the row still counts as a reading.
    const char* pressure;
    TemperatureUnit temperatureUnit;
    const char* temperature;
    const char* humidity;
    // The column the pressure came from, with the altitude added where a sea-level pressure was
    // brought down to the strip. Empty when the reading has no pressure.
    const char* source;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of ReadCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Empty, as the cases need no shared set-up; it only ties the parameter type to the TEST_P below
// and to the list of cases that instantiates it.
class ReadWeatherLog : public ::testing::TestWithParam<ReadCase> {};

// Runs each case through the whole path: read the log, pick an index by time or take the latest,
// then compare that reading and the log's units with the case.
TEST_P(ReadWeatherLog, GivesTheReadingNearestTheTime) {
    const ReadCase& c = GetParam();
    const auto read = calc::readWeatherLog(c.log);
    // Must be an ASSERT: the next line dereferences the log. The reader's own error is printed
    // with the failure, so a refused log tells why.
    ASSERT_TRUE(read.log) << read.error;
    const auto& log = *read.log;
    // Both searches give a position in log.readings and not a reading, and may give none, so the
    // result is tested before it is used as an index.
    std::optional<std::size_t> i;
    if (c.at) {
        const auto at = calc::parseLogTime(c.at);
        ASSERT_TRUE(at);
        i = calc::nearestReading(log, *at);
    } else {
        i = calc::latestReading(log);
    }
    ASSERT_TRUE(i);
    const auto& r = log.readings[*i];
    // Times are compared in one 24-hour form with seconds, whatever form the log used: "05:24:48
    // PM" is expected as 17:24:48.
    EXPECT_EQ(calc::formatLogTime(r.time), c.time);
    EXPECT_EQ(log.pressureUnit, c.pressureUnit);
    EXPECT_EQ(r.pressure, c.pressure);
    EXPECT_EQ(log.temperatureUnit, c.temperatureUnit);
    EXPECT_EQ(r.temperature, c.temperature);
    EXPECT_EQ(r.humidity, c.humidity);
    EXPECT_EQ(r.pressureSource, c.source);
}

const std::string kTwelveHour =
    kDevice + "FORMATTED DATE_TIME,Temperature,Wet Bulb Temp,Relative Humidity,Barometric "
              "Pressure,Altitude,Station Pressure,Density Altitude,Data Type,Record name\r\n"
              "yyyy-MM-dd hh:mm:ss a,\xC2\xB0"
              "F,\xC2\xB0"
              "F,%,inHg,ft,inHg,ft\r\n"
              "2022-06-20 12:00:00 AM,61.2,55.0,70.1,29.95,1200,28.71,1400,point,evening\r\n"
              "2022-06-20 12:10:00 PM,80.3,66.1,40.2,29.94,1200,28.70,3100,point,evening\r\n"
              "2022-06-20 05:14:48 PM,85.1,70.2,45.3,29.93,1200,28.65,3400,point,evening\r\n"
              "2022-06-20 05:24:48 PM,84.1,--,46.3,29.93,1200,28.66,3400,point,evening\r\n";

// Worked figures: 98.53 kPa x 10 = 985.3 mbar, and the 976.54 mbar of the feet case / 33.8639 =
// 28.84 inHg, as the result goes back to the log's own unit. Where semicolons part the cells, a
// comma is the decimal mark, so 985,3 gives 985.3, and a row of bare semicolons is no reading.
// With the degree sign and its letter lost, values of 77 and 78 are taken as Fahrenheit. The row
// that stops after its temperature is still the newest reading, with humidity, pressure and source
// empty.
INSTANTIATE_TEST_SUITE_P(
    Variants, ReadWeatherLog,
    ::testing::Values(
        ReadCase{"LastReadingWithoutATime", kTwelveHour, nullptr, "2022-06-20 17:24:48",
                 PressureUnit::InHg, "28.66", TemperatureUnit::F, "84.1", "46.3",
                 "Station Pressure"},
        ReadCase{"MidnightIsTwelveAm", kTwelveHour, "2022-06-20 00:01", "2022-06-20 00:00:00",
                 PressureUnit::InHg, "28.71", TemperatureUnit::F, "61.2", "70.1",
                 "Station Pressure"},
        ReadCase{"NoonIsTwelvePm", kTwelveHour, "2022-06-20 12:09:00", "2022-06-20 12:10:00",
                 PressureUnit::InHg, "28.70", TemperatureUnit::F, "80.3", "40.2",
                 "Station Pressure"},
        // 17:19:48 lies five minutes from both: the earlier is taken.
        ReadCase{"OfTwoEquallyNearTheEarlier", kTwelveHour, "2022-06-20 17:19:48",
                 "2022-06-20 17:14:48", PressureUnit::InHg, "28.65", TemperatureUnit::F, "85.1",
                 "45.3", "Station Pressure"},
        ReadCase{"TwentyFourHoursWhereTheUnitsSayAmPm",
                 "FORMATTED DATE_TIME,Relative Humidity,Temperature,Station Pressure\n"
                 "yyyy-MM-dd hh:mm:ss a,%,\xC2\xB0"
                 "C,mb\n"
                 "2024-04-29 13:37:52,32.6,28.9,1012.0\n"
                 "2024-04-29 13:47:52,33.0,28.1,1011.9\n",
                 "2024-04-29 13:40", "2024-04-29 13:37:52", PressureUnit::Mbar, "1012.0",
                 TemperatureUnit::C, "28.9", "32.6", "Station Pressure"},
        ReadCase{"QuotedDecimalCommas",
                 "FORMATTED DATE-TIME,Temperature,Relative Humidity,Station Pressure\n"
                 "YYYY-MM-DD HH:MM:SS,\xC2\xB0"
                 "C,%,hPa\n"
                 "2024-04-29 13:37:52,\"28,9\",\"32,6\",\"1027,0\"\n",
                 nullptr, "2024-04-29 13:37:52", PressureUnit::Mbar, "1027.0", TemperatureUnit::C,
                 "28.9", "32.6", "Station Pressure"},
        ReadCase{"SemicolonResaveWithPaddingAndLatin1",
                 "Device Name;WX 5500;;;;;\n"
                 "FORMATTED DATE_TIME;Station Pressure;Temperature;Relative Humidity;;;\n"
                 "yyyy-MM-dd hh:mm:ss a;mbar;\xB0"
                 "C;%;;;\n"
                 "2023-07-01 02:05:00 PM;985,3;24,5;51,0;;;\n"
                 ";;;;;;\n",
                 nullptr, "2023-07-01 14:05:00", PressureUnit::Mbar, "985.3", TemperatureUnit::C,
                 "24.5", "51.0", "Station Pressure"},
        // A degree sign read as Latin-1 and saved again as UTF-8.
        ReadCase{"MangledDegreeSignToldByItsLetter",
                 "\xEF\xBB\xBF"
                 "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                 "yyyy-MM-dd hh:mm:ss a,\xC3\x82\xC2\xB0"
                 "F,%,inHg\n"
                 "2023-07-01 02:05:00 PM,77.0,51.0,29.10\n",
                 nullptr, "2023-07-01 14:05:00", PressureUnit::InHg, "29.10", TemperatureUnit::F,
                 "77.0", "51.0", "Station Pressure"},
        ReadCase{"DegreeSignLostToldByTheValues",
                 "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                 "yyyy-MM-dd hh:mm:ss a,\xEF\xBF\xBD,%,inHg\n"
                 "2023-07-01 02:05:00 PM,77.0,51.0,29.10\n"
                 "2023-07-01 02:15:00 PM,78.0,50.0,29.11\n",
                 nullptr, "2023-07-01 14:15:00", PressureUnit::InHg, "29.11", TemperatureUnit::F,
                 "78.0", "50.0", "Station Pressure"},
        ReadCase{"PlainUnitNames",
                 "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                 "yyyy-MM-dd HH:mm:ss,Deg C,%,mb\n"
                 "2023-07-01 14:05:00,21.0,51.0,1001.5\n",
                 nullptr, "2023-07-01 14:05:00", PressureUnit::Mbar, "1001.5", TemperatureUnit::C,
                 "21.0", "51.0", "Station Pressure"},
        ReadCase{"KilopascalsGoToMillibars",
                 "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                 "yyyy-MM-dd HH:mm:ss,C,%,kPa\n"
                 "2023-07-01 14:05:00,21.0,51.0,98.53\n",
                 nullptr, "2023-07-01 14:05:00", PressureUnit::Mbar, "985.3", TemperatureUnit::C,
                 "21.0", "51.0", "Station Pressure"},
        // 1027.0 x ((288 - 0.0065 x 119) / 288) ^ 5.2561 = 1012.6
        ReadCase{"SeaLevelPressureBroughtToTheAltitude",
                 "FORMATTED DATE_TIME,Temperature,Relative Humidity,Barometric Pressure,Altitude\n"
                 "yyyy-MM-dd HH:mm:ss,\xC2\xB0"
                 "C,%,mb,m\n"
                 "2024-04-29 13:37:52,28.9,32.6,1027.0,119\n",
                 nullptr, "2024-04-29 13:37:52", PressureUnit::Mbar, "1012.6", TemperatureUnit::C,
                 "28.9", "32.6", "Barometric Pressure at 119 m"},
        // 30.12 inHg at 1200 ft: 1020.02 mbar x (1 - 0.0065 x 365.76 / 288) ^ 5.2561 = 976.54 mbar
        ReadCase{"SeaLevelInchesAtAnAltitudeInFeet",
                 "FORMATTED DATE_TIME,Temperature,Relative Humidity,Barometric Pressure,Altitude\n"
                 "yyyy-MM-dd HH:mm:ss,F,%,inHg,ft\n"
                 "2024-04-29 13:37:52,70.0,32.6,30.12,1200\n",
                 nullptr, "2024-04-29 13:37:52", PressureUnit::InHg, "28.84", TemperatureUnit::F,
                 "70.0", "32.6", "Barometric Pressure at 1200 ft"},
        ReadCase{"NoUnitsRowNoDeviceLines",
                 "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                 "2023-07-01 14:05:00,21.0,51.0,1001.5\n",
                 nullptr, "2023-07-01 14:05:00", PressureUnit::Mbar, "1001.5", TemperatureUnit::C,
                 "21.0", "51.0", "Station Pressure"},
        // The trailing columns sit in the units row or the data rows only.
        ReadCase{"RowsShorterAndLongerThanTheHeader",
                 "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure,Data Type\n"
                 "yyyy-MM-dd HH:mm:ss,C,%,mb,,,,\n"
                 "2023-07-01 14:05:00,21.0,51.0,1001.5,point,x,y,z,w\n"
                 "2023-07-01 14:15:00,22.0\n",
                 nullptr, "2023-07-01 14:15:00", PressureUnit::Mbar, "", TemperatureUnit::C, "22.0",
                 "", ""},
        ReadCase{"UtfSixteenWithItsMark",
                 utf16le("FORMATTED DATE,Temperature,RH,Station Pressure\n"
                         ",\xB0"
                         "C,%,mb\n"
                         "2023-07-01 14:05,21,51,999\n"),
                 nullptr, "2023-07-01 14:05:00", PressureUnit::Mbar, "999", TemperatureUnit::C,
                 "21", "51", "Station Pressure"}),
    [](const auto& info) { return std::string(info.param.name); });

// The other columns come with each reading; device lines are kept.
TEST(WeatherLog, KeepsTheOtherColumnsAndTheDevice) {
    const auto read = calc::readWeatherLog(kTwelveHour);
    ASSERT_TRUE(read.log) << read.error;
    const auto& log = *read.log;
    // An ASSERT, like the one on the readings, because the lines after it index into the list and
    // would run past the end of a shorter one.
    ASSERT_EQ(log.device.size(), 3u);
    EXPECT_EQ(log.device[0].first, "Device Name");
    EXPECT_EQ(log.device[0].second, "WX 5500 - 2234567");
    ASSERT_EQ(log.readings.size(), 4u);
    EXPECT_EQ(log.readings[0].line, 6u);
    // The header's order with the date, temperature, humidity and station pressure taken out.
    // Barometric Pressure and Altitude stay in the list here, since the station pressure made them
    // unneeded for the reading.
    const std::vector<std::string> others = {"Wet Bulb Temp", "Barometric Pressure",
                                             "Altitude",      "Density Altitude",
                                             "Data Type",     "Record name"};
    EXPECT_EQ(log.otherColumns, others);
    // Matched to otherColumns by position, so both lists must keep the same order and length. The
    // texts stay as the log wrote them.
    const std::vector<std::string> row = {"55.0", "29.95", "1200", "1400", "point", "evening"};
    EXPECT_EQ(log.readings[0].others, row);
}

// 03/04/2024 could be 3 April or 4 March, and no row has a day past 12 to settle it. Only the
// dd/MM of the units row does, which gives April.
TEST(WeatherLog, DayFirstDatesFollowTheUnitsRow) {
    const auto read =
        calc::readWeatherLog("FORMATTED DATE_TIME;Temperature;Relative Humidity;Station Pressure\n"
                             "dd/MM/yyyy HH:mm:ss;C;%;mb\n"
                             "03/04/2024 09:00:00;10;60;990\n");
    ASSERT_TRUE(read.log) << read.error;
    EXPECT_EQ(calc::formatLogTime(read.log->readings[0].time), "2024-04-03 09:00:00");
}

// A spreadsheet's re-save writes dates its own way and keeps the units row's form: a
// day past 12 in any row tells the order for all.
TEST(WeatherLog, ResavedDatesTakeTheOrderTheirDaysShow) {
    // The first date of each pair can be read both ways and is the one checked; the second is the
    // clue. 13/04 can only be day first, so 03/04 is 3 April; 04/13 can only be month first, so
    // 03/04 is 4 March. The dotted pair holds no such clue and is expected day first.
    const struct {
        const char* dates[2];
        const char* first;
    } cases[] = {
        {{"03/04/2024 09:00", "13/04/2024 09:00"}, "2024-04-03 09:00:00"},
        {{"03/04/2024 09:00 AM", "04/13/2024 09:00 AM"}, "2024-03-04 09:00:00"},
        {{"03.04.2024 09:00", "03.04.2024 09:10"}, "2024-04-03 09:00:00"},
    };
    for (const auto& c : cases) {
        // The units row promises year-first dates, which none of the rows below keep, so the order
        // has to come from the dates themselves.
        std::string log = "FORMATTED DATE_TIME;Temperature;Relative Humidity;Station Pressure\n"
                          "yyyy-MM-dd hh:mm:ss a;C;%;mb\n";
        for (const char* d : c.dates)
            log += std::string(d) + ";10;60;990\n";
        const auto read = calc::readWeatherLog(log);
        ASSERT_TRUE(read.log) << read.error;
        // Reading 0 is the ambiguous date, so this fails if the order found in the second row is
        // not carried back to the first.
        EXPECT_EQ(calc::formatLogTime(read.log->readings[0].time), c.first) << c.dates[0];
    }
}

// The two pressures use opposite marks, and in both the one standing last is the decimal:
// "1.012,5" is 1012.5 and "1,012.6" is 1012.6. The clock time is kept as written:
// 13:37:52.250+02:00 stays 13:37:52, with the fraction dropped and the offset not applied.
TEST(WeatherLog, NumbersWithThousandsMarksAndTimesWithAnOffset) {
    const auto read =
        calc::readWeatherLog("FORMATTED DATE_TIME;Temperature;Relative Humidity;Station Pressure\n"
                             "yyyy-MM-dd'T'HH:mm:ss.SSSZ;C;%;mb\n"
                             "2024-04-29T13:37:52.250+02:00;\"21,5\";51;\"1.012,5\"\n"
                             "2024-04-29T13:47:52Z;21.7;51;\"1,012.6\"\n");
    ASSERT_TRUE(read.log) << read.error;
    ASSERT_EQ(read.log->readings.size(), 2u);
    EXPECT_EQ(calc::formatLogTime(read.log->readings[0].time), "2024-04-29 13:37:52");
    EXPECT_EQ(read.log->readings[0].pressure, "1012.5");
    EXPECT_EQ(read.log->readings[0].temperature, "21.5");
    EXPECT_EQ(calc::formatLogTime(read.log->readings[1].time), "2024-04-29 13:47:52");
    EXPECT_EQ(read.log->readings[1].pressure, "1012.6");
}

// Without a time the newest reading is given, also from a log written newest first.
TEST(WeatherLog, TheNewestReadingWhereverItStands) {
    const auto read =
        calc::readWeatherLog("FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                             "yyyy-MM-dd HH:mm:ss,C,%,mb\n"
                             "2023-07-01 14:15:00,22.0,50.0,1001.4\n"
                             "2023-07-01 14:05:00,21.0,51.0,1001.5\n");
    ASSERT_TRUE(read.log) << read.error;
    // Readings keep the order of the file, so index 0 is the first row written, here the newest.
    // Taking the last row would give 14:05.
    EXPECT_EQ(calc::latestReading(*read.log), std::optional<std::size_t>(0));
    // 14:10 lies five minutes from both rows. The earlier time wins the tie although it stands
    // second, so ties go by time and not by place in the list.
    EXPECT_EQ(calc::nearestReading(*read.log, *calc::parseLogTime("2023-07-01 14:10")),
              std::optional<std::size_t>(1));
}

TEST(WeatherLog, PassesOverLinesThatAreNoReading) {
    const auto read =
        calc::readWeatherLog("FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                             "yyyy-MM-dd HH:mm:ss,C,%,mb\n"
                             "2023-07-01 14:05:00,21.0,51.0,1001.5\n"
                             "Average,21.0,51.0,1001.5\n"
                             ",,,\n");
    ASSERT_TRUE(read.log) << read.error;
    EXPECT_EQ(read.log->readings.size(), 1u);
    EXPECT_EQ(read.log->passedOver, std::vector<std::size_t>{4});
}

// A log that must be refused and the full error text expected. The comparison is exact, so a
// change of wording in the reader has to be made here too.
struct RefusedCase {
    const char* name;
    std::string log;
    const char* error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// A fixture of its own, since a parameterised suite is bound to one parameter type and these cases
// carry an error in place of a reading.
class RefusedLog : public ::testing::TestWithParam<RefusedCase> {};

// Checks both halves of a refusal: no log comes back, and the error is the expected one. Nothing
// is dereferenced, so EXPECT is enough and the error is still compared if a log was returned.
TEST_P(RefusedLog, NamesTheLineAndTheCause) {
    const auto read = calc::readWeatherLog(GetParam().log);
    EXPECT_FALSE(read.log);
    EXPECT_EQ(read.error, GetParam().error);
}

// The missing-column logs stop after the header yet must name the column, so the columns have to
// be checked before the lack of readings. The line named is the header's for a column (4 after the
// three device lines, else 1) and the units row's for a unit. Density Altitude on its own counts
// neither as a pressure nor as the altitude.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedLog,
    ::testing::Values(
        RefusedCase{"Empty", "", "the file is empty"},
        RefusedCase{"NotALog", "run,pressmb\n1,1000\n",
                    "no line begins with FORMATTED DATE: this is not a weather meter's exported "
                    "log"},
        RefusedCase{"NoTemperature",
                    kDevice + "FORMATTED DATE_TIME,Relative Humidity,Station Pressure\n",
                    "line 4: no temperature column"},
        RefusedCase{"NoHumidity", "FORMATTED DATE_TIME,Temperature,Station Pressure\n",
                    "line 1: no humidity column"},
        RefusedCase{"NoPressure",
                    "FORMATTED DATE_TIME,Temperature,Relative Humidity,Density Altitude\n",
                    "line 1: no pressure column (Station Pressure, or Barometric Pressure with "
                    "Altitude)"},
        RefusedCase{"SeaLevelWithoutAltitude",
                    "FORMATTED DATE_TIME,Temperature,Relative Humidity,Barometric Pressure\n",
                    "line 1: Barometric Pressure but no Altitude column: the pressure at the "
                    "strip cannot be worked out"},
        RefusedCase{"NoReadings",
                    "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                    "yyyy-MM-dd HH:mm:ss,C,%,mb\n",
                    "line 2: no readings follow the header"},
        RefusedCase{"UnknownPressureUnit",
                    "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                    "yyyy-MM-dd HH:mm:ss,C,%,psi\n"
                    "2023-07-01 14:05:00,21.0,51.0,14.5\n",
                    "line 2: the pressure unit 'psi' of Station Pressure is none of mb, mbar, "
                    "hPa, inHg, kPa"},
        RefusedCase{"Kelvin",
                    "FORMATTED DATE_TIME,Temperature,Relative Humidity,Station Pressure\n"
                    "yyyy-MM-dd HH:mm:ss,K,%,mb\n"
                    "2023-07-01 14:05:00,294.1,51.0,1001.5\n",
                    "line 2: the temperature unit 'K' is neither degrees C nor F"}),
    [](const auto& info) { return std::string(info.param.name); });

// The form for a time given by hand is stricter than that of the log's rows: year first, a space
// or T, hours and minutes, and seconds that default to 00.
TEST(WeatherLog, TimesGivenToFindAReading) {
    EXPECT_EQ(calc::formatLogTime(*calc::parseLogTime("2024-02-29 23:59")), "2024-02-29 23:59:00");
    EXPECT_EQ(calc::formatLogTime(*calc::parseLogTime("1999-12-31T08:07:06")),
              "1999-12-31 08:07:06");
    // In order: 29 February outside a leap year, a date with no time, hour 24, a day-first date,
    // an AM/PM ending and an empty text. Some of these forms are accepted inside a log, but not
    // here.
    for (const char* bad : {"2023-02-29 10:00", "2024-04-29", "2024-04-29 24:00",
                            "29.04.2024 10:00", "2024-04-29 10:00:00 PM", ""})
        EXPECT_FALSE(calc::parseLogTime(bad)) << bad;
}

TEST(WeatherLog, StationPressureFromSeaLevel) {
    // At altitude 0 the factor is (288 - 0) / 288 = 1, so the pressure must come back unchanged.
    // At 1000 m it is (1 - 6.5 / 288) ^ 5.2561 = 0.88693, and 1013.25 x 0.88693 = 898.68. The
    // arguments are millibars and metres, so a log in inHg or feet has to be converted first.
    EXPECT_DOUBLE_EQ(calc::stationPressure(1013.25, 0), 1013.25);
    // The standard atmosphere at 1000 m: 898.7 mbar.
    EXPECT_NEAR(calc::stationPressure(1013.25, 1000), 898.68, 0.01);
}

} // namespace
