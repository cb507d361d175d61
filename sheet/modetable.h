// The run sheet's mode table as data: for each key, menu and button whose state
// follows the mode, whether it is enabled (or shown) in VIEW, EDIT, ADD and QUERY. The
// view reads the table whenever the mode changes; nothing else decides it.
#pragma once

#include <array>
#include <string_view>

#include "sheet/session.h"

namespace sheet {

// What of the sheet a row governs (the view knows which widgets each names).
enum class ModeControl {
    ViewKey,
    EditKey,
    AddKey,
    QueryKey,
    TunerMenus, // the Database menu and the two tuner entries
    Calculate,
    Navigator,
    DeleteRecord,
    Save,
    QuitAdd,
    CancelEdits,
    StartQuery,
    ReturnToDatabase,
    QueryBoxes,   // the example boxes laid over some result labels
    QueryCovered, // the result labels those boxes cover
    DateTick,
    WeatherLog, // "From Log...": the weather meter's log into the boxes
};

// How the mode shows on a control.
enum class ModeEffect {
    Enabled,           // usable in the modes listed
    Visible,           // shown in the modes listed
    VisibleAndEnabled, // shown and usable in the modes listed
};

struct ModeRule {
    ModeControl control;
    ModeEffect effect;
    bool view;
    bool edit;
    bool add;
    bool query;

    constexpr bool in(Mode m) const {
        switch (m) {
        case Mode::View:
            return view;
        case Mode::Edit:
            return edit;
        case Mode::Add:
            return add;
        case Mode::Query:
            return query;
        }
        return false;
    }
};

// The keys that start a mode stay usable in it; pressing one again starts nothing new.
//                                                            VIEW   EDIT   ADD    QUERY
inline constexpr std::array<ModeRule, 17> kModeTable{{
    {ModeControl::ViewKey, ModeEffect::Enabled, true, false, false, false},
    {ModeControl::EditKey, ModeEffect::Enabled, true, true, false, false},
    {ModeControl::AddKey, ModeEffect::Enabled, true, false, true, false},
    {ModeControl::QueryKey, ModeEffect::Enabled, true, false, false, true},
    {ModeControl::TunerMenus, ModeEffect::Enabled, true, false, false, false},
    {ModeControl::Calculate, ModeEffect::Enabled, false, true, true, false},
    {ModeControl::Navigator, ModeEffect::Enabled, true, true, false, false},
    {ModeControl::DeleteRecord, ModeEffect::Enabled, false, true, false, false},
    {ModeControl::Save, ModeEffect::Enabled, false, true, true, false},
    {ModeControl::QuitAdd, ModeEffect::Enabled, false, false, true, false},
    {ModeControl::CancelEdits, ModeEffect::Enabled, false, true, false, false},
    {ModeControl::StartQuery, ModeEffect::VisibleAndEnabled, false, false, false, true},
    {ModeControl::ReturnToDatabase, ModeEffect::VisibleAndEnabled, false, false, false, true},
    {ModeControl::QueryBoxes, ModeEffect::Visible, false, false, false, true},
    {ModeControl::QueryCovered, ModeEffect::Visible, true, true, true, false},
    {ModeControl::DateTick, ModeEffect::Visible, false, false, false, true},
    {ModeControl::WeatherLog, ModeEffect::Enabled, false, true, true, false},
}};

// A control's state in a mode, as the table above gives it.
constexpr bool controlIn(ModeControl control, Mode m) {
    for (const auto& r : kModeTable)
        if (r.control == control)
            return r.in(m);
    return false;
}

// Work on the whole file, and the modes it runs in. Importing runs and restoring a
// back-up replace what EDIT, ADD or QUERY hold, so they wait for VIEW; after a back-up
// the record source is opened again except in EDIT and ADD, where the run being edited
// or entered stays as it is. A tuner opens in VIEW only (it binds its source run
// database); its accepted constant is stored in any mode but EDIT, whose open
// transaction would take it, and the sheet shows it at once only in VIEW (ADD and
// QUERY keep the run they hold).
enum class FileWork {
    ImportCsv,
    Restore,
    ReopenAfterBackup,
    OpenTuner,
    AcceptConstant,
    ShowAcceptedConstant
};

struct FileWorkRule {
    FileWork work;
    bool view;
    bool edit;
    bool add;
    bool query;
};

//                                                            VIEW   EDIT   ADD    QUERY
inline constexpr std::array<FileWorkRule, 6> kFileWorkModes{{
    {FileWork::ImportCsv, true, false, false, false},
    {FileWork::Restore, true, false, false, false},
    {FileWork::ReopenAfterBackup, true, false, false, true},
    {FileWork::OpenTuner, true, false, false, false},
    {FileWork::AcceptConstant, true, false, true, true},
    {FileWork::ShowAcceptedConstant, true, false, false, false},
}};

constexpr bool fileWorkIn(FileWork work, Mode m) {
    for (const auto& r : kFileWorkModes) {
        if (r.work != work)
            continue;
        switch (m) {
        case Mode::View:
            return r.view;
        case Mode::Edit:
            return r.edit;
        case Mode::Add:
            return r.add;
        case Mode::Query:
            return r.query;
        }
    }
    return false;
}

// The caption of the mode label.
constexpr std::string_view modeCaption(Mode m) {
    switch (m) {
    case Mode::View:
        return "VIEW";
    case Mode::Edit:
        return "EDIT";
    case Mode::Add:
        return "ADD";
    case Mode::Query:
        return "QUERY";
    }
    return "";
}

} // namespace sheet
