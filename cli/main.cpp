// dravlin-calc: the run sheet's Calculate from the command line, for one run given
// as options or for every row of a CSV file.

#include "calc/air.h"
#include "calc/csv.h"
#include "calc/numbers.h"
#include "calc/performance.h"
#include "calc/weatherlog.h"

#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace {

constexpr const char* program = "dravlin-calc";
constexpr float defaultK = 0.2f;

// exitUndefined comes from runSingle alone; troubles with options or files end in exitUsage in
// every mode.
constexpr int exitOk = 0;
constexpr int exitUndefined = 1;
constexpr int exitUsage = 2;

// The text is a raw string literal, so line breaks and quotes go out as typed. A closing
// parenthesis directly followed by a double quote would end the literal early, so keep that pair
// out of the wording.
const char* const helpText =
    R"(Usage: dravlin-calc [INPUT OPTIONS]
       dravlin-calc --csv FILE [INPUT OPTIONS]
       (either form may add --air)
       dravlin-calc --weather-log FILE [--at "YYYY-MM-DD HH:MM[:SS]"]

Computes the relative altitude, the Horsepower Correction Factor (HCF), the
predicted ET and the predicted throttle-stop (TS) setting from the weather and
a baseline, exactly as the run sheet's Calculate button does.

Input options (each takes one text, read as the run sheet reads a field: blanks
are ignored, the leading number is taken, anything else reads as 0; a number
text is never an error):
  --pressmb TEXT   barometric pressure, mbar
  --tempc TEXT     air temperature, degrees C
  --humid TEXT     relative humidity, %
  --prevhcf TEXT   baseline HCF (reads 0 or empty: taken as 1, and reported)
  --prevet TEXT    baseline ET, s
  --prevts TEXT    baseline TS setting, s
  --class TEXT     class index, s
  --tsratio TEXT   TS ratio, s per 0.01 s of ET (reads 0 or empty: no TS
                   prediction)
  --k TEXT         ET-prediction exponent, narrowed to single precision
                   (default: 0.2)
An input that is not given is an empty text. Options may also be written
--name=TEXT; a text may begin with a minus sign (--tempc -5).

Output, one name=text a line, in the order the run sheet writes the fields:
  relalt    relative altitude, feet (integer)
  hcf       HCF (7 significant digits)
  prevhcf   "1", only when the baseline HCF was replaced
  predet    predicted ET at the baseline TS setting (4 decimals)
  predts    predicted TS setting (4 decimals), only when the TS ratio is not 0
  tsused    the same text as predts

With --air, eight lines follow these, always all eight and in this order, from
the same pressure P, temperature T and humidity, with Calculate's own vapour
pressure e. Each is a 4-decimal text, or an empty text where its formula has
no value for the readings (such as the dew point at 0 % humidity):
  vapour        vapour pressure e, mbar (Magnus-Tetens saturation pressure over
                water, as Calculate works it out)
  dewpointc     dew point, degrees C: the same Magnus-Tetens formula turned
                round
  dewpointf     dew point, degrees F
  grains        grains of water per pound of dry air, the psychrometric mixing
                ratio (ASHRAE): 7000 x 0.62198 x e / (P - e)
  density       air density, kg per cubic metre: Calculate's moist-air density
                (ideal gas law) before its rounding
  densityratio  density over the ISA (ISO 2533) sea-level density 1.225
  cfsae         correction factor by SAE J1349 (1990), to 990 mbar of dry air
                and 25 C: 1.18 x (990 / (P - e)) x sqrt((T + 273) / 298) - 0.18
  cfstd         "STD" correction factor by SAE J607, to 29.92 inHg (1013.25
                mbar) of dry air and 60 F:
                (1013.25 / (P - e)) x sqrt((T x 1.8 + 492) / 520)
No figure is written when Calculate gives no result.

  --air            Write the eight air figures above as well.
  --csv FILE       Read runs from a CSV file instead (FILE "-" is standard
                   input). The header line names the columns; the inputs are
                   found among pressmb, tempc, humid, prevhcf, prevet, prevts,
                   class, tsratio and k, in any order and any subset (names
                   match without regard to case or surrounding blanks). The
                   run table's own names pressuremb and humidity are taken for
                   pressmb and humid, so a file exported from the run sheet
                   runs through as it is (give its exponent with --k). Other
                   columns are passed through unchanged. The rows are written
                   to standard output with the columns relalt, hcf, predet,
                   predts and tsused appended (with --air also vapour to
                   cfstd); a column of that name that the input already has
                   is filled in place instead. prevhcf is
                   updated only when the input has that column. A field the
                   calculation does not write keeps its input text, or stays
                   empty. An input the file has no column for takes the value
                   of its option, else an empty text (k: 0.2); an empty k cell
                   reads 0. Quoting follows RFC 4180 (fields in double quotes
                   may hold commas, doubled quotes and line breaks; CRLF or LF
                   line ends, kept in the output); fields are quoted on output
                   only when needed. Empty lines are skipped. The file must be
                   UTF-8 text (a byte order mark is kept).
  --weather-log FILE
                   Read a weather meter's exported log (device lines, a header
                   row beginning with FORMATTED DATE, a units row, one reading
                   a row; comma, semicolon or tab separated; UTF-8, UTF-16 or
                   Latin-1) and write the reading nearest --at (without it, the
                   newest reading; of two equally near, the earlier) as the run
                   sheet's "From Log..." would fill the boxes:
                     time=2024-04-29 13:37:52
                     presshg=28.16 or pressmb=1012.0 (the box of the log's
                                   unit; a pressure in kPa goes to pressmb)
                     tempf=69.8 or tempc=28.9
                     humid=32.6
                     pressure=Station Pressure, or Barometric Pressure at
                                   119 m where the log has no station pressure
                                   and it was worked out from the sea-level
                                   pressure and the altitude:
                                   P x ((288 - 0.0065 x h) / 288) ^ 5.2561,
                                   h in metres
                   The numbers are the log's own texts with a decimal point; a
                   figure the reading has no value for ("--") is an empty text
                   (the sheet leaves that box as it is). Lines after the
                   header without a time (a summary line) are passed over
                   with a warning on standard error. No other option is
                   taken with it.
  --at TIME        The time, YYYY-MM-DD HH:MM or YYYY-MM-DD HH:MM:SS, of the
                   meter's clock.
  -h, --help       Show this text.
      --version    Show the version.

Number forms: outside the range the weather and timing fields reach, HCF texts
use an exponent form such as 1.5E+07 or 2E-06.

Exit status:
  0  results written (in CSV mode also when some rows had no valid result:
     each such row gets a warning on standard error naming its line, and its
     output fields are left as they were)
  1  single run only: the inputs give no valid result (message on standard
     error, nothing on standard output)
  2  bad usage: unknown option, option without a value, unreadable file, a
     CSV row whose number of fields differs from the header, an unclosed quote
     or a quote inside an unquoted field, text that is not UTF-8, a file with
     both a column and its run-table twin (pressmb and pressuremb), a
     weather log that cannot be used (the message names its line and why)
)";

// Input names, in the order of the CalcInputs fields below.
constexpr std::array<std::string_view, 9> inputNames = {
    "pressmb", "tempc", "humid", "prevhcf", "prevet", "prevts", "class", "tsratio", "k"};
// Must stay the position of "k" in inputNames. It picks the text that makeInputs reads as a number
// itself, and the option and column that decide whether the default exponent applies.
constexpr std::size_t kIndex = 8;
// The run table's own names of the same inputs, so an exported run database runs
// through as it is (k has none: only a run database's first record holds it).
constexpr std::array<std::string_view, 9> fieldNames = {
    "pressuremb", "tempc", "humidity", "prevhcf", "prevet", "prevts", "class", "tsratio", ""};

// prevhcf is left out here although Calculate may write it: runCsv handles it apart, because it
// belongs to an input column and is never appended as a new one.
constexpr std::array<std::string_view, 5> outputNames = {"relalt", "hcf", "predet", "predts",
                                                         "tsused"};

// The run's texts with --air: the air figures follow the Calculate outputs.
void appendAir(std::string& out, const calc::CalcInputs& in) {
    // Works the figures out from the same inputs Calculate was given; runSingle calls this after
    // Calculate has succeeded. Names and texts are paired by position, so both lists have to keep
    // the same order. A figure without a value still gets its line, such as "dewpointc=" with
    // nothing after it.
    const calc::AirFigures air = calc::airFigures(in);
    const auto texts = air.texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += calc::airFigureNames[i];
        out += '=';
        out += texts[i];
        out += '\n';
    }
}

using InputTexts = std::array<std::optional<std::string>, inputNames.size()>;

void printError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// Returns the exit code as well as printing, so that a caller can report and leave in one return
// statement.
int usageError(const std::string& message) {
    printError(message);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
    return exitUsage;
}

void writeOut(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
}

// k is held in single precision; a value past single precision becomes an
// infinity, which Calculate reports as no valid result.
float narrowK(double v) {
    // NaN has to be caught first, since it compares false with everything and would slip past the
    // range test below.
    if (std::isnan(v))
        return std::nanf("");
    // FLT_MAX is 2^128 - 2^104 and the next step up would be 2^128, so adding 2^103 gives the
    // halfway point. From there on rounding to nearest goes to infinity; below it a value still
    // rounds to a finite float. So 1e39 becomes an infinity, while 3.4028235e38 narrows to
    // FLT_MAX.
    const double overflow = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    // Casting a double beyond the range of float is undefined in C++, so the infinity is returned
    // explicitly and the cast below sees only values that round to a finite float.
    if (std::fabs(v) >= overflow)
        return v < 0 ? -HUGE_VALF : HUGE_VALF;
    return static_cast<float>(v);
}

// Turns the nine texts into Calculate's inputs. The positions follow inputNames, so a change of
// order there has to be made here too. k is the one input converted to a number at this point.
// haveK tells "not given" (0.2) from "given but empty": with `--k=` the text is empty, haveK is
// true and k reads 0.
calc::CalcInputs makeInputs(const std::array<std::string_view, inputNames.size()>& texts,
                            bool haveK) {
    calc::CalcInputs in;
    in.pressmb = texts[0];
    in.tempc = texts[1];
    in.humid = texts[2];
    in.prevhcf = texts[3];
    in.prevet = texts[4];
    in.prevts = texts[5];
    in.classIndex = texts[6];
    in.tsratio = texts[7];
    in.k = haveK ? narrowK(calc::readLenient(texts[kIndex])) : defaultK;
    return in;
}

// Option names match exactly, case included, and only in the inputNames spelling: --humidity is an
// unknown option, although a CSV column may be called that.
std::optional<std::size_t> inputIndex(std::string_view name) {
    for (std::size_t i = 0; i < inputNames.size(); ++i)
        if (inputNames[i] == name)
            return i;
    return std::nullopt;
}

// Column names compare without regard to case or surrounding blanks.
bool sameName(std::string_view column, std::string_view name) {
    // Trimming only narrows the view; the header cell itself keeps its blanks and goes to the
    // output as it was. " PressMB " is compared as "PressMB".
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!column.empty() && blank(column.front()))
        column.remove_prefix(1);
    while (!column.empty() && blank(column.back()))
        column.remove_suffix(1);
    if (column.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Only the column's letters are folded, and only A to Z, so `name` must already be in
        // lower case: a capital in it could never match.
        char c = column[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i])
            return false;
    }
    return true;
}

// The first match wins. A second column of the same name is neither read nor filled in, and passes
// through as any other column does.
std::optional<std::size_t> findColumn(const std::vector<std::string>& header,
                                      std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i)
        if (sameName(header[i], name))
            return i;
    return std::nullopt;
}

#ifdef _WIN32
// Windows hands a program its arguments and takes its file names in UTF-16; the
// program works in UTF-8 throughout, as on Linux, so a file name in any script goes
// through whole.
std::string toUtf8(const wchar_t* text) {
    // With a length of -1 the count includes the terminating null, so n is 1 for an empty text and
    // 0 on failure; both give an empty string. For "abc" n is 4 and the string gets 3 characters.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    // The call writes n bytes, one more than out.size(). The last is the null, which lands on the
    // string's own terminator.
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

std::vector<std::string> utf8Arguments() {
    int n = 0;
    // Splits the wide command line afresh instead of using main's argv, which arrives in the
    // process's code page and may have lost characters. The array comes as one block to be
    // released with LocalFree. If the split fails, the list stays empty and main reports that no
    // inputs were given.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> args;
    for (int i = 0; wide && i < n; ++i)
        args.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    return args;
}

std::FILE* openForReading(const std::string& path) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
    // Binary mode keeps CRLF as two bytes, which the CSV reader needs to see to recognise the
    // file's line ends.
    return _wfopen(wide.c_str(), L"rb");
}
#else
std::FILE* openForReading(const std::string& path) {
    return std::fopen(path.c_str(), "rb");
}
#endif

// Appends the whole input to `data`, so the caller passes an empty string. On false the message
// has already been printed and the caller only has to return its exit code. On a read error `data`
// may hold a part of the file.
bool readAll(const std::string& path, std::string& data) {
    std::FILE* f = path == "-" ? stdin : openForReading(path);
    if (!f) {
        printError("cannot open '" + path + "': " + std::strerror(errno));
        return false;
    }
    char buf[65536];
    std::size_t got = 0;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, got);
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart. It and
    // errno are taken before fclose, which ends the stream's life and may change errno.
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    if (f != stdin)
        std::fclose(f);
    if (failed) {
        printError("cannot read '" + path + "': " + std::strerror(err));
        return false;
    }
    return true;
}

// The views in `texts` point into `options`, which outlives the calculation. An option not given
// leaves its view empty. All lines are gathered in one string and written last, so inputs without
// a valid result leave standard output empty.
int runSingle(const InputTexts& options, bool air) {
    std::array<std::string_view, inputNames.size()> texts{};
    for (std::size_t i = 0; i < inputNames.size(); ++i)
        if (options[i])
            texts[i] = *options[i];
    const calc::CalcInputs in = makeInputs(texts, options[kIndex].has_value());
    const calc::CalcResult result = calc::calculate(in);
    if (!result.ok()) {
        printError(std::string(calc::calcErrorMessage(result.error)));
        return exitUndefined;
    }
    std::string out;
    for (const auto& w : result.writes) {
        out += w.field;
        out += '=';
        out += w.text;
        out += '\n';
    }
    if (air)
        appendAir(out, in);
    writeOut(out);
    return exitOk;
}

int runCsv(const std::string& path, const InputTexts& options, bool air) {
    std::string data;
    if (!readAll(path, data))
        return exitUsage;
    // The reader keeps a view of `data`, so `data` has to stay alive and unchanged until the last
    // row is read.
    calc::CsvReader reader(data);
    calc::CsvRecord header;
    // A false with an empty error() means that the input ended before any record: the file is
    // empty or holds only empty lines.
    if (!reader.next(header)) {
        printError(reader.error().empty() ? "'" + path + "' has no header line"
                                          : "'" + path + "' " + reader.error());
        return exitUsage;
    }
    std::array<std::optional<std::size_t>, inputNames.size()> inputColumn;
    for (std::size_t i = 0; i < inputNames.size(); ++i) {
        inputColumn[i] = findColumn(header.cells, inputNames[i]);
        // Both tests are needed. tempc has the same name in both lists, so a second search would
        // find the same column and report it as a clash with itself. k has an empty twin name,
        // which would match a column whose header cell is blank and take it for the exponent.
        if (fieldNames[i].empty() || fieldNames[i] == inputNames[i])
            continue;
        if (const auto field = findColumn(header.cells, fieldNames[i])) {
            if (inputColumn[i]) {
                printError("'" + path + "' has both the columns " + std::string(inputNames[i]) +
                           " and " + std::string(fieldNames[i]) + ", which give the same input");
                return exitUsage;
            }
            inputColumn[i] = field;
        }
    }
    // Index 3 is prevhcf in inputNames. It stays empty when the file lacks the column, and the
    // replaced baseline is then not written.
    const auto prevhcfColumn = inputColumn[3];

    // Output columns are searched for in the header as read and appended to this copy. For the
    // header "pressmb,hcf", hcf keeps index 1 while relalt, predet, predts and tsused get 2 to 5.
    // With --air, vapour then gets 6, and so on.
    std::vector<std::string> columns = header.cells;
    std::array<std::size_t, outputNames.size()> outputColumn{};
    for (std::size_t i = 0; i < outputNames.size(); ++i) {
        if (auto c = findColumn(header.cells, outputNames[i])) {
            outputColumn[i] = *c;
        } else {
            outputColumn[i] = columns.size();
            columns.emplace_back(outputNames[i]);
        }
    }
    std::array<std::size_t, calc::AirFigures::count> airColumn{};
    if (air) {
        for (std::size_t i = 0; i < airColumn.size(); ++i) {
            if (auto c = findColumn(header.cells, calc::airFigureNames[i])) {
                airColumn[i] = *c;
            } else {
                airColumn[i] = columns.size();
                columns.emplace_back(calc::airFigureNames[i]);
            }
        }
    }
    // Decided once for the whole file: with a k column, even a row whose k cell is empty counts as
    // having k and reads 0 instead of falling back to the option or to 0.2.
    const bool haveK = inputColumn[kIndex] || options[kIndex];
    // Can be asked only now, since the reader learns the line ending from the first record. Every
    // output line then ends this way, also where the input mixes both kinds.
    const char* eol = reader.crlf() ? "\r\n" : "\n";

    // The whole output is held in memory until the last row has been read, so that a malformed row
    // near the end leaves nothing on standard output.
    std::string out;
    if (reader.hadByteOrderMark())
        out += "\xEF\xBB\xBF";
    auto appendRow = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                out += ',';
            calc::appendCsvField(out, cells[i]);
        }
        out += eol;
    };
    appendRow(columns);

    calc::CsvRecord row;
    while (reader.next(row)) {
        std::array<std::string_view, inputNames.size()> texts{};
        // A column takes precedence over the option of the same name, and an empty cell still
        // counts: --humid fills in only when the file has no humidity column at all.
        for (std::size_t i = 0; i < inputNames.size(); ++i) {
            if (inputColumn[i])
                texts[i] = row.cells[*inputColumn[i]];
            else if (options[i])
                texts[i] = *options[i];
        }
        const calc::CalcInputs in = makeInputs(texts, haveK);
        calc::CalcResult result = calc::calculate(in);

        std::vector<std::string>& cells = row.cells;
        // Adds empty cells for the appended columns before anything is stored by index. It is done
        // for rows without a result too, so that they come out with as many fields as the header
        // line.
        cells.resize(columns.size());
        if (result.ok()) {
            // Only the fields Calculate wrote are replaced. Without a TS prediction there is no
            // write for predts, so a predts column of the input keeps its old text and an appended
            // one stays empty.
            for (auto& w : result.writes) {
                if (w.field == "prevhcf") {
                    if (prevhcfColumn)
                        cells[*prevhcfColumn] = std::move(w.text);
                    continue;
                }
                for (std::size_t i = 0; i < outputNames.size(); ++i)
                    if (w.field == outputNames[i])
                        cells[outputColumn[i]] = std::move(w.text);
            }
            if (air) {
                const calc::AirFigures figures = calc::airFigures(in);
                const auto airTexts = figures.texts();
                for (std::size_t i = 0; i < airTexts.size(); ++i)
                    cells[airColumn[i]] = airTexts[i];
            }
        } else {
            std::fprintf(stderr, "%s: warning: '%s' line %zu: %s\n", program, path.c_str(),
                         row.line, std::string(calc::calcErrorMessage(result.error)).c_str());
        }
        appendRow(cells);
    }
    // next() returns false at the end and on an error alike, so error() has to be asked. Warnings
    // for earlier rows may already be on standard error by then, but the rows themselves are
    // dropped.
    if (!reader.error().empty()) {
        printError("'" + path + "' " + reader.error());
        return exitUsage;
    }
    writeOut(out);
    return exitOk;
}

int runWeatherLog(const std::string& path, const std::optional<std::string>& at) {
    std::optional<calc::LogTime> when;
    if (at) {
        // The time is checked before the file is opened, so a mistyped --at is reported even when
        // the file is missing as well.
        when = calc::parseLogTime(*at);
        if (!when)
            return usageError("option '--at' takes a time as YYYY-MM-DD HH:MM[:SS], not '" + *at +
                              "'");
    }
    std::string data;
    if (!readAll(path, data))
        return exitUsage;
    const calc::WeatherLogResult read = calc::readWeatherLog(data);
    if (!read.log) {
        printError("'" + path + "' " + read.error);
        return exitUsage;
    }
    const calc::WeatherLog& log = *read.log;
    if (!log.passedOver.empty()) {
        // Lines after the header without a time (a summary line, say) are left out.
        std::string more;
        if (log.passedOver.size() > 1)
            more = " (and " + std::to_string(log.passedOver.size() - 1) + " more)";
        std::fprintf(stderr, "%s: warning: '%s' line %zu%s holds no reading, passed over\n",
                     program, path.c_str(), log.passedOver.front(), more.c_str());
    }
    const auto index = when ? calc::nearestReading(log, *when) : calc::latestReading(log);
    const calc::WeatherReading& r = log.readings[*index];
    std::string out = "time=" + calc::formatLogTime(r.time) + "\n";
    // The key carries the unit of the whole log, and the reading's text follows unconverted, so a
    // text must not be moved under the other key.
    out += log.pressureUnit == calc::PressureUnit::InHg ? "presshg=" : "pressmb=";
    out += r.pressure + "\n";
    out += log.temperatureUnit == calc::TemperatureUnit::F ? "tempf=" : "tempc=";
    out += r.temperature + "\n";
    out += "humid=" + r.humidity + "\n";
    out += "pressure=" + r.pressureSource + "\n";
    writeOut(out);
    return exitOk;
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes in and out as on Linux: no CR added before a line feed, and a
    // CSV read from standard input keeps its own line ends.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // `utf8` owns the texts and utf8Argv only points into them. The pointers are taken once the
    // list is complete, and both vectors live until main returns, since argv is read through them
    // from here on.
    std::vector<std::string> utf8 = utf8Arguments();
    std::vector<char*> utf8Argv;
    for (auto& a : utf8)
        utf8Argv.push_back(a.data());
    utf8Argv.push_back(nullptr);
    argc = static_cast<int>(utf8.size());
    argv = utf8Argv.data();
#endif
    if (argc < 2)
        return usageError("no inputs given");
    InputTexts options;
    std::optional<std::string> csvPath;
    std::optional<std::string> weatherLog;
    std::optional<std::string> at;
    bool air = false;
    // Arguments are handled strictly in order. --help and --version act as soon as they are
    // reached, so an unknown option before them is reported first. When an option is repeated, the
    // last value stands.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(helpText, stdout);
            return exitOk;
        }
        if (arg == "--version") {
            std::printf("%s %s\n", program, DRAVLIN_VERSION);
            return exitOk;
        }
        if (arg == "--air") {
            air = true;
            continue;
        }
        // Also turns away a bare "--" and anything with a single dash, so a negative number is
        // accepted only as an option's value.
        if (arg.substr(0, 2) != "--" || arg.size() == 2)
            return usageError("unexpected argument '" + std::string(arg) + "'");
        std::string_view name = arg.substr(2);
        std::optional<std::string> value;
        // Splits at the first equals sign, so a value may hold more of them. `--tempc=` gives an
        // empty value, which counts as given and does not take the next argument.
        if (const auto eq = name.find('='); eq != std::string_view::npos) {
            value = std::string(name.substr(eq + 1));
            name = name.substr(0, eq);
        }
        const auto index = inputIndex(name);
        // Names that are neither inputs nor one of these three end here, which is why the last
        // branch of the storing below can take the value as the CSV path without a test. `--air=1`
        // is turned away here too, since --air takes no value.
        if (!index && name != "csv" && name != "weather-log" && name != "at")
            return usageError("unknown option '--" + std::string(name) + "'");
        if (!value) {
            if (i + 1 >= argc)
                return usageError("option '--" + std::string(name) + "' needs a value");
            // The next argument is taken whatever it looks like. That lets `--tempc -5` work, and
            // it also means that `--tempc --air` stores "--air" as the temperature text.
            value = argv[++i];
        }
        if (index)
            options[*index] = std::move(value);
        else if (name == "weather-log")
            weatherLog = std::move(value);
        else if (name == "at")
            at = std::move(value);
        else
            csvPath = std::move(value);
    }
    // Tested before the other modes, so that combining it with --csv, --air or an input is
    // reported as a clash instead of one of them being ignored. An input given as an empty text
    // counts as well.
    if (weatherLog) {
        bool others = csvPath || air;
        for (const auto& o : options)
            others = others || o.has_value();
        if (others)
            return usageError("option '--weather-log' takes no other option but '--at'");
        if (weatherLog->empty())
            return usageError("option '--weather-log' needs a file name");
        return runWeatherLog(*weatherLog, at);
    }
    // Reached only without --weather-log, so a value in `at` has no log to apply to.
    if (at)
        return usageError("option '--at' goes with '--weather-log' only");
    if (csvPath) {
        if (csvPath->empty())
            return usageError("option '--csv' needs a file name");
        return runCsv(*csvPath, options, air);
    }
    return runSingle(options, air);
}
