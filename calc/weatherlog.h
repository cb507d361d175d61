// A handheld weather meter's exported log: device lines, a header row beginning
// with FORMATTED DATE, a units row, then one reading per row. Columns are found by
// name and their units taken from the units row; comma, semicolon or tab separated,
// decimal commas, "--" for no value, UTF-8 (with or without a byte order mark),
// UTF-16 with one, or Latin-1. The pressure is the one at the strip: the station
// pressure, or else the barometric (sea-level) pressure brought to the log's altitude.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calc {

enum class PressureUnit { Mbar, InHg };
enum class TemperatureUnit { C, F };

// Seconds since 1970-01-01 00:00:00 of the meter's own clock (no time zone).
using LogTime = std::int64_t;

struct WeatherReading {
    std::size_t line = 0; // line of the file, from 1
    LogTime time = 0;
    // Texts with a decimal point; empty where the reading has no value.
    std::string temperature; // in the log's temperature unit
    std::string humidity;    // %
    std::string pressure;    // at the strip, in the log's pressure unit
    // Where the pressure came from: "Station Pressure", or "Barometric Pressure at
    // 119 m" when it was worked out from the sea-level pressure and the altitude.
    std::string pressureSource;
    // The texts of every other column, in the order of WeatherLog::otherColumns.
    std::vector<std::string> others;
};

struct WeatherLog {
    TemperatureUnit temperatureUnit = TemperatureUnit::C;
    PressureUnit pressureUnit = PressureUnit::Mbar;
    // The device lines before the header (name, value), such as ("Device Name", ...).
    std::vector<std::pair<std::string, std::string>> device;
    std::vector<std::string> otherColumns; // names as the header has them
    std::vector<WeatherReading> readings;  // in the order of the file
    // Lines after the header that are no reading (no time in their first column).
    std::vector<std::size_t> passedOver;
};

struct WeatherLogResult {
    std::optional<WeatherLog> log;
    std::string error; // "line 4: no temperature column"; empty when log is set
};

// Reads the whole content of a log file.
WeatherLogResult readWeatherLog(std::string_view data);

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (also with T between the two), no value
// for anything else or a day that does not exist.
std::optional<LogTime> parseLogTime(std::string_view text);
// "YYYY-MM-DD HH:MM:SS".
std::string formatLogTime(LogTime t);
LogTime makeLogTime(int year, int month, int day, int hour, int minute, int second);

// The reading nearest `at`; of two equally near the earlier. No value for none.
std::optional<std::size_t> nearestReading(const WeatherLog& log, LogTime at);
// The newest reading (the last of the latest time).
std::optional<std::size_t> latestReading(const WeatherLog& log);

// The pressure at an altitude from the pressure at sea level, as the weather services
// work out station pressure: P x ((288 - 0.0065 h) / 288) ^ 5.2561, h in metres.
double stationPressure(double seaLevel, double altitudeMetres);

} // namespace calc
