// Figures for the calculation core: one Calculate (also with the air figures), texts in and
// texts out, and each number-text conversion on its own.
#include "calc/air.h"
#include "calc/numbers.h"
#include "calc/performance.h"
#include "calc/weather.h"

#include <benchmark/benchmark.h>

namespace {

void calculateExampleRun(benchmark::State& state) {
    const calc::CalcInputs in{"1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "0.03", 0.2f};
    for (auto _ : state) {
        calc::CalcResult r = calc::calculate(in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(calculateExampleRun);

// What the run sheet's Calculate does with the air panel shown: the outputs and the
// eight air figures from the same texts.
void calculateWithAirFigures(benchmark::State& state) {
    const calc::CalcInputs in{"1000", "20", "50", "1.02", "10.5", "1.2", "10.4", "0.03", 0.2f};
    for (auto _ : state) {
        calc::CalcResult r = calc::calculate(in);
        calc::AirFigures air = calc::airFigures(in);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(air);
    }
}
BENCHMARK(calculateWithAirFigures);

void airFiguresAlone(benchmark::State& state) {
    const calc::CalcInputs in{"1000", "20", "50", "", "", "", "", "", 0.2f};
    for (auto _ : state) {
        calc::AirFigures air = calc::airFigures(in);
        benchmark::DoNotOptimize(air);
    }
}
BENCHMARK(airFiguresAlone);

void readLenientPlain(benchmark::State& state) {
    std::string_view text = "1013.25";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(calc::readLenient(text));
    }
}
BENCHMARK(readLenientPlain);

void readLenientBlanksAndUnit(benchmark::State& state) {
    std::string_view text = " 1 013.2 mb";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(calc::readLenient(text));
    }
}
BENCHMARK(readLenientBlanksAndUnit);

template <typename Form> void writeText(benchmark::State& state, Form form, double value) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        auto text = form(value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(writeText, integerText, calc::integerText, 1423.4);
BENCHMARK_CAPTURE(writeText, sevenDigitText, calc::sevenDigitText, 1.04029286);
BENCHMARK_CAPTURE(writeText, fourDecimalText, calc::fourDecimalText, 10.54154);
BENCHMARK_CAPTURE(writeText, fifteenDigitText, calc::fifteenDigitText, 30 * 1013.25 / 29.92);

void round15(benchmark::State& state) {
    double value = 30 * 1013.25 / 29.92;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(calc::round15(value));
    }
}
BENCHMARK(round15);

// Leaving the wet bulb below the dry bulb rewrites the same two fields each time, so
// one set of texts serves every iteration.
void wetBulbLeave(benchmark::State& state) {
    calc::WeatherTexts t{"1013.25", "", "20", "", "15", "", "", "", "", "", "", ""};
    for (auto _ : state) {
        auto written = calc::onLeave("wetbulb", t);
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(wetBulbLeave);

} // namespace
