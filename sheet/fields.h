// The run sheet's bound controls in one table: which field each shows, the caption
// beside it, the query box lying over it in QUERY and whether the weather entry rules
// apply. The bindings, the query examples, the printed page and the CSV columns all
// read it, so a control's field is written down once.
#pragma once

#include <array>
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

struct SheetControl {
    std::string_view control;  // objectName
    std::string_view field;    // run table field
    std::string_view caption;  // caption beside it (empty for hidden labels)
    std::string_view queryBox; // query box over it in QUERY, empty when none
    ControlKind kind;
    bool entryRule; // Enter converts and leaving keeps it in range (weather and baseline)
};

// In the order the sheet shows them, top to bottom and left to right.
inline constexpr std::array<SheetControl, 34> kSheetControls = {{
    {"pressmb", "pressuremb", "mbar", "pressmbquery", ControlKind::Edit, true},
    {"presshg", "pressurehg", "\" Hg", "presshgquery", ControlKind::Edit, true},
    {"tempc", "tempc", "Deg C", "tempcquery", ControlKind::Edit, true},
    {"tempf", "tempf", "Deg F", "tempfquery", ControlKind::Edit, true},
    {"humid", "humidity", "% Rh", "", ControlKind::Edit, true},
    {"wetbulb", "wetbulbc", "Wet Bulb (C)", "", ControlKind::Edit, true},
    {"wetbulbf", "wetbulbf", "Wet Bulb (F)", "", ControlKind::Edit, true},
    {"oldrun", "oldrun", "Use Run No.", "", ControlKind::Edit, false},
    {"prevhcf", "prevhcf", "Baseline HCF", "prevhcfquery", ControlKind::Edit, true},
    {"prevet", "prevet", "Baseline ET", "", ControlKind::Edit, true},
    {"prevts", "prevts", "Baseline TS setting", "", ControlKind::Edit, true},
    {"class", "class", "Class Index", "", ControlKind::Edit, true},
    {"tsratio", "tsratio", "TS Ratio (secs/0.01 ET)", "", ControlKind::Edit, true},
    {"relalt", "relalt", "Relative Altitude (feet)", "relaltquery", ControlKind::Result, false},
    {"hcf", "hcf", "Horsepower Correction Factor", "hcfquery", ControlKind::Result, false},
    {"predet", "predet", "Predicted ET", "predetquery", ControlKind::Result, false},
    {"predts", "predts", "Predicted TS setting", "predtsquery", ControlKind::Result, false},
    {"tsused", "tsused", "TS setting Used", "", ControlKind::Edit, false},
    {"run", "run", "Run #", "runquery", ControlKind::Result, false},
    {"datepick", "racedate", "Date", "", ControlKind::Date, false},
    {"combo1", "lane", "Lane", "", ControlKind::Lane, false},
    {"reaction", "reaction", "Reaction", "", ControlKind::Edit, false},
    {"sixty", "sixty", "60'", "", ControlKind::Edit, false},
    {"threethirty", "threethirty", "330'", "", ControlKind::Edit, false},
    {"sixsixty", "sixsixty", "660'", "", ControlKind::Edit, false},
    {"sixsixtymph", "sixsixtymph", "660' MPH", "", ControlKind::Edit, false},
    {"thousand", "thousand", "1000'", "", ControlKind::Edit, false},
    {"quarter", "quarter", "1/4 ET", "", ControlKind::Edit, false},
    {"quartermph", "quartermph", "1/4 MPH", "", ControlKind::Edit, false},
    {"comments", "comments", "Comments", "", ControlKind::Memo, false},
    {"lane", "lane", "", "", ControlKind::HiddenLabel, false},
    {"opt1", "option1", "", "", ControlKind::HiddenLabel, false},
    {"opt2", "option2", "", "", ControlKind::HiddenLabel, false},
    {"opt3", "option3", "", "", ControlKind::HiddenLabel, false},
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

} // namespace sheet
