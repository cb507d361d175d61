// The run sheet's bound controls in one table: which field each shows, the caption
// beside it, the panel it sits in, the query box lying over it in QUERY, the weather
// calculator's key where the entry rules apply, the widest texts it must show, where it
// comes in a query and whether a tuner import takes it. The panels, the tab order, the
// widths, the bindings, the query examples, the tuners' view of the run shown, the
// printed page and the CSV columns all read it, and code names a control by the field it
// shows (controlOf and its kin below), so a control is written down once: renaming one is
// a change of its row here (and of the tests that name it).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sheet {

enum class ControlKind {
    Edit,        // a text box
    Result,      // a label showing a calculated result (the racer cannot type into it)
    HiddenLabel, // a label never shown
    Date,        // the date picker
    Lane,        // the lane combo box
    Memo,        // the comments box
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
    None, // hidden labels: in no box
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
    std::string_view control;  // objectName
    std::string_view field;    // run table field
    std::string_view caption;  // caption beside it (empty for hidden labels)
    std::string_view queryBox; // query box over it in QUERY, empty when none
    ControlKind kind;
    // The weather calculator's own name for it where the entry rules apply (Enter
    // converts, leaving keeps it in range: weather and baseline); empty when they do not.
    std::string_view calcKey;
    Panel panel;
    Look look;
    int minWidth; // its box's least width in pixels before the widest texts; 0: the panel's
    // The widest texts it shows within the valid ranges (the written forms of the
    // conversions and results, run numbers, typical typed values): its box is at least
    // as wide as each.
    std::array<std::string_view, 3> widest;
    // Where its example comes in a query's conditions (1 first); 0: no example source.
    int queryOrder;
    // A tuner import takes the field from the run shown.
    bool tuner;
};

namespace table {
using K = ControlKind;
using P = Panel;
using L = Look;

// In the order the sheet shows them, top to bottom and left to right; it is also the
// order the Tab key follows (a panel puts its own buttons in between).
inline constexpr std::array<SheetControl, 34> kControls = {{
    // clang-format off
    {"pressmb", "pressuremb", "mbar", "pressmbquery", K::Edit, "pressmb", P::Pressure, L::Plain, 0,
     {"1199.84784425134", "799.898562834225"}, 1, true},
    {"presshg", "pressurehg", "\" Hg", "presshgquery", K::Edit, "presshg", P::Pressure, L::Plain, 0,
     {"23.6229953121145", "35.4299999999999"}, 2, true},
    {"tempc", "tempc", "Deg C", "tempcquery", K::Edit, "tempc", P::Temperature, L::Plain, 0,
     {"-9.4444", "59.9999"}, 3, true},
    {"tempf", "tempf", "Deg F", "tempfquery", K::Edit, "tempf", P::Temperature, L::Plain, 0,
     {"139.9982", "14.0018"}, 4, true},
    {"humid", "humidity", "% Rh", "", K::Edit, "humid", P::Humidity, L::Plain, 0,
     {"-100", "100"}, 5, true},
    {"wetbulb", "wetbulbc", "Wet Bulb (C)", "", K::Edit, "wetbulb", P::Humidity, L::Plain, 0,
     {"-9.44444444444444", "59.9999999999999"}, 6, true},
    {"wetbulbf", "wetbulbf", "Wet Bulb (F)", "", K::Edit, "wetbulbf", P::Humidity, L::Plain, 0,
     {"-9.44444444444444", "139.999999999999"}, 7, true},
    {"oldrun", "oldrun", "Use Run No.", "", K::Edit, "", P::Baseline, L::BesideOption, 60,
     {"32767", "-32768"}, 11, false},
    {"prevhcf", "prevhcf", "Baseline HCF", "prevhcfquery", K::Edit, "prevhcf", P::Baseline,
     L::Plain, 0, {"0.7805405", "2.11449"}, 8, true},
    {"prevet", "prevet", "Baseline ET", "", K::Edit, "prevet", P::Baseline, L::Plain, 0,
     {"10.5415", "-4.8468"}, 9, true},
    {"prevts", "prevts", "Baseline TS setting", "", K::Edit, "prevts", P::Baseline, L::Plain, 0,
     {"10.5415", "-4.8468"}, 10, true},
    {"class", "class", "Class Index", "", K::Edit, "class", P::Class, L::Plain, 0,
     {"100.0000", "10.5415"}, 12, true},
    {"tsratio", "tsratio", "TS Ratio (secs/0.01 ET)", "", K::Edit, "tsratio", P::Class,
     L::Plain, 0, {"0.0333333", "-0.0333333"}, 13, true},
    {"relalt", "relalt", "Relative Altitude (feet)", "relaltquery", K::Result, "", P::Results,
     L::Plain, 0, {"-32768", "32767"}, 25, false},
    {"hcf", "hcf", "Horsepower Correction Factor", "hcfquery", K::Result, "", P::Results,
     L::Plain, 0, {"0.7805405", "2.11449"}, 26, true},
    {"predet", "predet", "Predicted ET", "predetquery", K::Result, "", P::Results,
     L::PredictedEt, 0, {"-4.8468", "10.5415", "100.0000"}, 27, true},
    {"predts", "predts", "Predicted TS setting", "predtsquery", K::Result, "", P::Results,
     L::PredictedTs, 0, {"-4.8468", "10.5415", "100.0000"}, 28, true},
    {"tsused", "tsused", "TS setting Used", "", K::Edit, "", P::Results, L::Plain, 0,
     {"-4.8468", "10.5415"}, 30, true},
    {"run", "run", "Run #", "runquery", K::Result, "", P::Run, L::RunNumber, 0,
     {"32767", "-32768"}, 29, true},
    {"datepick", "racedate", "Date", "", K::Date, "", P::Run, L::Plain, 0, {}, 24, true},
    {"combo1", "lane", "Lane", "", K::Lane, "", P::Run, L::Plain, 0, {}, 14, false},
    {"reaction", "reaction", "Reaction", "", K::Edit, "", P::Run, L::Plain, 0,
     {"0.5123", "-0.0345"}, 15, false},
    {"sixty", "sixty", "60'", "", K::Edit, "", P::Run, L::Plain, 0, {"1.3987"}, 16, false},
    {"threethirty", "threethirty", "330'", "", K::Edit, "", P::Run, L::Plain, 0, {"3.8765"}, 17,
     false},
    {"sixsixty", "sixsixty", "660'", "", K::Edit, "", P::Run, L::Plain, 0, {"6.0543"}, 18, false},
    {"sixsixtymph", "sixsixtymph", "660' MPH", "", K::Edit, "", P::Run, L::Plain, 0,
     {"112.6543"}, 19, false},
    {"thousand", "thousand", "1000'", "", K::Edit, "", P::Run, L::Plain, 0, {"8.2109"}, 20,
     false},
    {"quarter", "quarter", "1/4 ET", "", K::Edit, "", P::Run, L::Slip, 0, {"10.5415"}, 21, true},
    {"quartermph", "quartermph", "1/4 MPH", "", K::Edit, "", P::Run, L::Slip, 0, {"131.5432"},
     22, false},
    {"comments", "comments", "Comments", "", K::Memo, "", P::Comments, L::Plain, 0, {}, 23,
     false},
    {"lane", "lane", "", "", K::HiddenLabel, "", P::None, L::Plain, 0, {}, 0, false},
    {"opt1", "option1", "", "", K::HiddenLabel, "", P::None, L::Plain, 0, {}, 0, false},
    {"opt2", "option2", "", "", K::HiddenLabel, "", P::None, L::Plain, 0, {}, 0, false},
    {"opt3", "option3", "", "", K::HiddenLabel, "", P::None, L::Plain, 0, {}, 0, false},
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

// The control showing a run table field (the visible one where a hidden label shares
// the field); nullptr for fields no control shows (opt1..opt3, tscalcd, predcalcd).
constexpr const SheetControl* controlForField(std::string_view field) {
    for (const auto& c : kSheetControls)
        if (c.field == field)
            return &c;
    return nullptr;
}

// The control of one kind showing a run table field (`lane` is both the hidden label
// carrying the lane and the combo box it is picked in); nullptr when there is none.
constexpr const SheetControl* controlForField(std::string_view field, ControlKind kind) {
    for (const auto& c : kSheetControls)
        if (c.field == field && c.kind == kind)
            return &c;
    return nullptr;
}

// The control the weather calculator knows by `key` (its own names, kept apart from
// the objectNames); nullptr for a key no entry-rule control has.
constexpr const SheetControl* controlForCalcKey(std::string_view key) {
    if (key.empty())
        return nullptr;
    for (const auto& c : kSheetControls)
        if (c.calcKey == key)
            return &c;
    return nullptr;
}

// Where a control sits in the table: by objectName (or the query box over it), by
// field, or by field and kind; the table's size when there is none. Indices, not
// addresses: sanitized builds refuse to compare addresses in constant expressions.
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
constexpr std::size_t indexOfField(std::string_view field, ControlKind kind) {
    for (std::size_t i = 0; i < kSheetControls.size(); ++i)
        if (kSheetControls[i].field == field && kSheetControls[i].kind == kind)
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

// The hidden label carrying a field (`lane`, `option1`..`option3`).
consteval std::string_view hiddenLabelOf(std::string_view field) {
    const std::size_t i = indexOfField(field, ControlKind::HiddenLabel);
    if (i == kNoControl)
        throw "no hidden label carries this field";
    return kSheetControls[i].control;
}

// The query box lying over the control showing a field in QUERY.
consteval std::string_view queryBoxOf(std::string_view field) {
    const std::size_t i = indexOfField(field);
    if (i == kNoControl || kSheetControls[i].queryBox.empty())
        throw "no query box lies over this field";
    return kSheetControls[i].queryBox;
}

// The hidden labels carrying the three baseline options' flags, in the options' order.
inline constexpr std::array<std::string_view, 3> kOptionFlags = {
    hiddenLabelOf("option1"), hiddenLabelOf("option2"), hiddenLabelOf("option3")};

// How many controls give a query example.
constexpr int queryExampleCount() {
    int n = 0;
    for (const auto& c : kSheetControls)
        n += c.queryOrder > 0 ? 1 : 0;
    return n;
}

// The query positions run 1..n, each once: no two examples claim one place and none is
// skipped.
constexpr bool queryOrderIsComplete() {
    const int n = queryExampleCount();
    for (int pos = 1; pos <= n; ++pos) {
        int holders = 0;
        for (const auto& c : kSheetControls)
            holders += c.queryOrder == pos ? 1 : 0;
        if (holders != 1)
            return false;
    }
    return true;
}
static_assert(queryOrderIsComplete(), "every query position is taken by exactly one control");

// The controls giving query examples (their places in kSheetControls), in the order
// their conditions are joined.
inline constexpr auto kQueryOrder = [] {
    std::array<std::size_t, queryExampleCount()> order{};
    for (std::size_t i = 0; i < kSheetControls.size(); ++i)
        if (kSheetControls[i].queryOrder > 0)
            order[static_cast<std::size_t>(kSheetControls[i].queryOrder - 1)] = i;
    return order;
}();

// Where a control's example is typed in QUERY: the query box over it, or the control
// itself.
constexpr std::string_view exampleSource(const SheetControl& c) {
    return c.queryBox.empty() ? c.control : c.queryBox;
}

// The fields a tuner import may take from the run shown, besides `dbname` (the run
// database) and `racedate` (the date).
constexpr bool isTunerField(std::string_view field) {
    for (const auto& c : kSheetControls)
        if (c.field == field && c.tuner)
            return true;
    return false;
}

} // namespace sheet
