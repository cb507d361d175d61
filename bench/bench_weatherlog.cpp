// A weather meter's log of 100,000 readings (a season of a reading every ten seconds,
// with all the columns a meter writes): read by the reader alone, and opened in the
// Weather Log window as "From Log..." opens it, offscreen, from the file on disk to
// the list shown with the nearest reading chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QSettings>
#include <QTreeView>

#include <cstdio>
#include <fstream>
#include <string>

#include "calc/weatherlog.h"
#include "sheet/weatherlogwindow.h"
#include "ui/paths.h"

#include "fullrundb.h"
#include "windowsmain.h"

namespace {

constexpr int kReadings = 100000;

std::string meterLog() {
    std::string s = "Device Name,WX 5500 - 2234567\r\nDevice Model,5500\r\n"
                    "Serial Number,2234567\r\n"
                    "FORMATTED DATE_TIME,Temperature,Wet Bulb Temp,Relative Humidity,Heat "
                    "Stress Index,Dew Point,Density Altitude,Barometric Pressure,Altitude,"
                    "Station Pressure,Wind Speed,Crosswind,Headwind,Compass Magnetic "
                    "Direction,Compass True Direction,Wind Chill,Data Type,Record name,Start "
                    "time,Duration (H:M:S),Location description,Location address,Location "
                    "coordinates,Notes\r\n"
                    "yyyy-MM-dd hh:mm:ss a,\xC2\xB0"
                    "F,\xC2\xB0"
                    "F,%,\xC2\xB0"
                    "F,\xC2\xB0"
                    "F,ft,inHg,ft,inHg,mph,mph,mph,Deg,Deg,\xC2\xB0"
                    "F\r\n";
    const calc::LogTime start = calc::makeLogTime(2026, 4, 1, 8, 0, 0);
    char line[400];
    for (int i = 0; i < kReadings; ++i) {
        const std::string t = calc::formatLogTime(start + calc::LogTime{i} * 10);
        int hour = std::stoi(t.substr(11, 2));
        const char* half = hour >= 12 ? "PM" : "AM";
        hour = hour % 12 == 0 ? 12 : hour % 12;
        std::snprintf(line, sizeof line,
                      "%s %02d%s %s,%.1f,%.1f,%.1f,%.1f,%.1f,%d,%.2f,1200,%.2f,%.1f,%.1f,%.1f,"
                      "%d,%d,%.1f,point,Evening,,,,,,\r\n",
                      t.substr(0, 10).c_str(), hour, t.substr(13).c_str(), half,
                      60.0 + i % 300 / 10.0, 50.0 + i % 200 / 10.0, 30.0 + i % 500 / 10.0,
                      62.0 + i % 300 / 10.0, 40.0 + i % 100 / 10.0, 2000 + i % 1500,
                      29.80 + i % 30 / 100.0, 28.60 + i % 30 / 100.0, i % 150 / 10.0, i % 50 / 10.0,
                      i % 70 / 10.0, i % 360, (i + 12) % 360, 58.0 + i % 300 / 10.0);
        s += line;
    }
    return s;
}

const std::string& logText() {
    static const std::string text = meterLog();
    return text;
}

void BM_ReadMeterLog100k(benchmark::State& state) {
    const std::string& text = logText();
    for (auto _ : state) {
        auto read = calc::readWeatherLog(text);
        if (!read.log || read.log->readings.size() != kReadings)
            return state.SkipWithError(read.error.c_str());
        benchmark::DoNotOptimize(read);
    }
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ReadMeterLog100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window opened on the log last used, as the button opens it: the file read, the
// list made and shown with the reading nearest the run's time chosen and in view.
void BM_WeatherLogWindowOpens100k(benchmark::State& state) {
    bench::TempFolder folder("bench-weatherlog");
    const auto path = folder.file("meter.csv");
    std::ofstream(path, std::ios::binary) << logText();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       ui::fromPath(folder.file("settings")));
    QSettings().setValue(sheet::WeatherLogWindow::lastLogKey(), ui::fromPath(path));
    const QDateTime target(QDate(2026, 4, 5), QTime(14, 0));
    for (auto _ : state) {
        sheet::WeatherLogWindow window(target);
        window.show();
        QCoreApplication::processEvents(); // laid out and painted
        state.PauseTiming();
        auto* list = window.findChild<QTreeView*>(QStringLiteral("readings"));
        if (!list || list->model()->rowCount() != kReadings || !list->currentIndex().isValid())
            state.SkipWithError("the log was not shown whole with a reading chosen");
        window.close();
        state.ResumeTiming();
    }
    QSettings().clear();
}
BENCHMARK(BM_WeatherLogWindowOpens100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return bench::runWindowBenchmarks(argc, argv, [] { logText(); });
}
