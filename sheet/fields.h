// The run sheet's layout of the run's fields in one table: for each field (runfields.h
// says what it is) the control showing it, the caption beside it, the panel it sits in,
// how it looks, the widest texts it must show and the query box lying over it in QUERY.
// The panels, the tab order, the widths and the query boxes read it, and code names a
// control by the field it shows (controlOf and its kin below), so a control is written
// down once: renaming one is a change of its row here (and of the tests that name it).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "sheet/runfields.h"

namespace sheet {

enum class ControlKind {
    Edit,   // a text box
    Result, // a label showing a calculated result (the racer cannot type into it)
    Date,   // the date picker
    Lane,   // the lane combo box
    Memo,   // the comments box
};

// The boxes of the sheet, in the order they are laid out (column by column).
enum class Panel {
    Pressure,
    Temperature,
    Humidity,
    Baseline,
    Class,
    Results,
    Run,
    Comments,
};

// How a control looks beyond its kind.
enum class Look {
    Plain,
    PredictedEt,  // the largest numbers on the sheet, with a second caption line
    PredictedTs,  // the same, with the report card's hint as its second line
    RunNumber,    // the run number, larger
    Slip,         // the time slip's own numbers, in the inner box of the Run panel
    BesideOption, // beside the baseline option that shares its caption
};

struct SheetControl {
    std::string_view field;    // the run's field it shows (runfields.h)
    std::string_view control;  // objectName
    std::string_view caption;  // caption beside it
    std::string_view queryBox; // query box over it in QUERY, empty when none
    ControlKind kind;
    Panel panel;
    Look look;
    int minWidth; // its box's least width in pixels before the widest texts; 0: the panel's
    // The widest texts it shows within the valid ranges (the written forms of the
    // conversions and results, run numbers, typical typed values): its box is at least
    // as wide as each.
    std::array<std::string_view, 3> widest;
};

namespace table {
using K = ControlKind;
using P = Panel;
using L = Look;

// In the order the sheet shows them, top to bottom and left to right; it is also the
// order the Tab key follows (a panel puts its own buttons in between).
inline constexpr std::array<SheetControl, 30> kControls = {{
    // clang-format off
    {"pressuremb", "pressmb", "mbar", "pressmbquery", K::Edit, P::Pressure, L::Plain, 0,
     {"1199.84784425134", "799.898562834225"}},
    {"pressurehg", "presshg", "\" Hg", "presshgquery", K::Edit, P::Pressure, L::Plain, 0,
     {"23.6229953121145", "35.4299999999999"}},
    {"tempc", "tempc", "Deg C", "tempcquery", K::Edit, P::Temperature, L::Plain, 0,
     {"-9.4444", "59.9999"}},
    {"tempf", "tempf", "Deg F", "tempfquery", K::Edit, P::Temperature, L::Plain, 0,
     {"139.9982", "14.0018"}},
    {"humidity", "humid", "% Rh", "", K::Edit, P::Humidity, L::Plain, 0,
     {"-100", "100"}},
    {"wetbulbc", "wetbulb", "Wet Bulb (C)", "", K::Edit, P::Humidity, L::Plain, 0,
     {"-9.44444444444444", "59.9999999999999"}},
    {"wetbulbf", "wetbulbf", "Wet Bulb (F)", "", K::Edit, P::Humidity, L::Plain, 0,
     {"-9.44444444444444", "139.999999999999"}},
    {"oldrun", "oldrun", "Use Run No.", "", K::Edit, P::Baseline, L::BesideOption, 60,
     {"32767", "-32768"}},
    {"prevhcf", "prevhcf", "Baseline HCF", "prevhcfquery", K::Edit, P::Baseline, L::Plain, 0,
     {"0.7805405", "2.11449"}},
    {"prevet", "prevet", "Baseline ET", "", K::Edit, P::Baseline, L::Plain, 0,
     {"10.5415", "-4.8468"}},
    {"prevts", "prevts", "Baseline TS setting", "", K::Edit, P::Baseline, L::Plain, 0,
     {"10.5415", "-4.8468"}},
    {"class", "class", "Class Index", "", K::Edit, P::Class, L::Plain, 0,
     {"100.0000", "10.5415"}},
    {"tsratio", "tsratio", "TS Ratio (secs/0.01 ET)", "", K::Edit, P::Class, L::Plain, 0,
     {"0.0333333", "-0.0333333"}},
    {"relalt", "relalt", "Relative Altitude (feet)", "relaltquery", K::Result, P::Results, L::Plain, 0,
     {"-32768", "32767"}},
    {"hcf", "hcf", "Horsepower Correction Factor", "hcfquery", K::Result, P::Results, L::Plain, 0,
     {"0.7805405", "2.11449"}},
    {"predet", "predet", "Predicted ET", "predetquery", K::Result, P::Results, L::PredictedEt, 0,
     {"-4.8468", "10.5415", "100.0000"}},
    {"predts", "predts", "Predicted TS setting", "predtsquery", K::Result, P::Results, L::PredictedTs, 0,
     {"-4.8468", "10.5415", "100.0000"}},
    {"tsused", "tsused", "TS setting Used", "", K::Edit, P::Results, L::Plain, 0,
     {"-4.8468", "10.5415"}},
    {"run", "run", "Run #", "runquery", K::Result, P::Run, L::RunNumber, 0,
     {"32767", "-32768"}},
    {"racedate", "datepick", "Date", "", K::Date, P::Run, L::Plain, 0,
     {}},
    {"lane", "combo1", "Lane", "", K::Lane, P::Run, L::Plain, 0,
     {}},
    {"reaction", "reaction", "Reaction", "", K::Edit, P::Run, L::Plain, 0,
     {"0.5123", "-0.0345"}},
    {"sixty", "sixty", "60'", "", K::Edit, P::Run, L::Plain, 0,
     {"1.3987"}},
    {"threethirty", "threethirty", "330'", "", K::Edit, P::Run, L::Plain, 0,
     {"3.8765"}},
    {"sixsixty", "sixsixty", "660'", "", K::Edit, P::Run, L::Plain, 0,
     {"6.0543"}},
    {"sixsixtymph", "sixsixtymph", "660' MPH", "", K::Edit, P::Run, L::Plain, 0,
     {"112.6543"}},
    {"thousand", "thousand", "1000'", "", K::Edit, P::Run, L::Plain, 0,
     {"8.2109"}},
    {"quarter", "quarter", "1/4 ET", "", K::Edit, P::Run, L::Slip, 0,
     {"10.5415"}},
    {"quartermph", "quartermph", "1/4 MPH", "", K::Edit, P::Run, L::Slip, 0,
     {"131.5432"}},
    {"comments", "comments", "Comments", "", K::Memo, P::Comments, L::Plain, 0,
     {}},
    // clang-format on
}};
} // namespace table

inline constexpr const auto& kSheetControls = table::kControls;

// The boxes holding the controls: title, objectName, the column of the sheet they
// stand in (left to right; kSlipBand: the row under the columns, read left to right
// like the time slip) and whether one takes its column's spare height.
inline constexpr int kSlipBand = 4;
struct SheetPanel {
    Panel panel;
    std::string_view title;
    std::string_view objectName;
    int column;
    bool fills;
};

inline constexpr std::array<SheetPanel, 8> kSheetPanels = {{
    {Panel::Pressure, "Barometric Pressure", "boxPressure", 0, false},
    {Panel::Temperature, "Temperature", "boxTemperature", 0, false},
    {Panel::Humidity, "Relative Humidity", "boxHumidity", 0, false},
    {Panel::Baseline, "Baseline", "boxBaseline", 1, false},
    {Panel::Class, "Class", "boxClass", 1, false},
    {Panel::Results, "Results", "boxResults", 2, false},
    {Panel::Run, "Run", "boxRun", kSlipBand, false},
    {Panel::Comments, "Comments", "boxComments", 3, true},
}};

// The File menu's tuner entries the sheet is made with, in menu order; the tuner kinds
// beside it (app/tunerkinds.h) take theirs from here, and a kind beside them brings its
// own (RunSheet::tunerEntry). The sheet says which was chosen by its place
// (tunerRequested) and the tuners answer.
struct TunerEntry {
    std::string_view text;
    std::string_view objectName;
};
inline constexpr std::array<TunerEntry, 2> kTunerEntries = {{
    {"&Throttle Stop Tuner", "mnutstuner"},
    {"&Predictor Tuner", "mnupredtuner"},
}};

// The entry of a control by objectName (a query box finds the control it lies over);
// nullptr when the sheet binds no such control.
constexpr const SheetControl* sheetControl(std::string_view name) {
    for (const auto& c : kSheetControls)
        if (c.control == name || (!c.queryBox.empty() && c.queryBox == name))
            return &c;
    return nullptr;
}

// True for a control the sheet binds (or a query box over one); usable in constant
// expressions, where comparing addresses is not (sanitized builds refuse it).
constexpr bool isSheetControl(std::string_view name) {
    for (const auto& c : kSheetControls)
        if (c.control == name || (!c.queryBox.empty() && c.queryBox == name))
            return true;
    return false;
}

// The control showing a field of the run; nullptr for fields no control shows
// (option1..option3, tscalcd, predcalcd).
constexpr const SheetControl* controlForField(std::string_view field) {
    for (const auto& c : kSheetControls)
        if (c.field == field)
            return &c;
    return nullptr;
}

// Where a control sits in the table: by objectName (or the query box over it) or by
// field; the table's size when there is none. Indices, not addresses: sanitized builds
// refuse to compare addresses in constant expressions.
inline constexpr std::size_t kNoControl = kSheetControls.size();
constexpr std::size_t indexOfName(std::string_view name) {
    for (std::size_t i = 0; i < kSheetControls.size(); ++i) {
        const auto& c = kSheetControls[i];
        if (c.control == name || (!c.queryBox.empty() && c.queryBox == name))
            return i;
    }
    return kNoControl;
}
constexpr std::size_t indexOfField(std::string_view field) {
    for (std::size_t i = 0; i < kSheetControls.size(); ++i)
        if (kSheetControls[i].field == field)
            return i;
    return kNoControl;
}

// Code names a control by the field it shows, which the run table fixes, and never by
// its objectName: these give the objectName, and a field no control shows stops the
// build rather than finding nothing at run time.
consteval std::string_view controlOf(std::string_view field) {
    const std::size_t i = indexOfField(field);
    if (i == kNoControl)
        throw "no control shows this field";
    return kSheetControls[i].control;
}

// The query box lying over the control showing a field in QUERY.
consteval std::string_view queryBoxOf(std::string_view field) {
    const std::size_t i = indexOfField(field);
    if (i == kNoControl || kSheetControls[i].queryBox.empty())
        throw "no query box lies over this field";
    return kSheetControls[i].queryBox;
}

// Every field a control shows is a field of the run, and every field of the run but the
// baseline options' flags has a control.
constexpr bool layoutCoversTheRun() {
    for (const auto& c : kSheetControls)
        if (indexOfRunField(c.field) == kNoRunField)
            return false;
    for (const auto& f : kRunFields) {
        const bool flag = f.field == kOptionFields[0] || f.field == kOptionFields[1] ||
                          f.field == kOptionFields[2];
        if (flag == (indexOfField(f.field) != kNoControl))
            return false;
    }
    return true;
}
static_assert(layoutCoversTheRun(), "each field of the run is laid out once");

// The controls giving query examples (their places in kSheetControls), in the order
// their conditions are joined (the fields' query order, runfields.h).
inline constexpr auto kQueryOrder = [] {
    std::array<std::size_t, queryExampleCount()> order{};
    for (std::size_t pos = 0; pos < order.size(); ++pos)
        order[pos] = indexOfField(kRunFields[kRunQueryOrder[pos]].field);
    return order;
}();

// Where a control's example is typed in QUERY: the query box over it, or the control
// itself.
constexpr std::string_view exampleSource(const SheetControl& c) {
    return c.queryBox.empty() ? c.control : c.queryBox;
}

} // namespace sheet
