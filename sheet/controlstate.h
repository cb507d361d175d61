// What the mode table means for a control now: the table's column for the session's
// mode, with QUERY's two steps (typing examples, then browsing the runs found), and
// which mode a mode key starts. The view shows these states and refuses a command
// whose control they turn off; nothing else decides them.
#pragma once

#include <array>

#include "sheet/modetable.h"
#include "sheet/session.h"
#include "store/recordset.h"

namespace sheet {

struct ControlState {
    bool shown = false;  // for the rules that show or hide
    bool usable = false; // for the rules that enable or disable
};

// While QUERY browses the runs a query found, these differ from typing examples: the
// navigator moves among the runs and "Start Query" stays shown but off until the query
// key starts afresh.
struct QueryResultRule {
    ModeControl control;
    bool usable;
};
inline constexpr std::array<QueryResultRule, 2> kQueryResultRules{{
    {ModeControl::Navigator, true},
    {ModeControl::StartQuery, false},
}};

constexpr ControlState controlState(const ModeRule& rule, Mode mode, bool browsingResult) {
    const bool on = rule.in(mode);
    ControlState state{on, on};
    if (mode == Mode::Query && browsingResult)
        for (const auto& r : kQueryResultRules)
            if (r.control == rule.control)
                state.usable = r.usable;
    return state;
}

constexpr const ModeRule& modeRule(ModeControl control) {
    for (const auto& rule : kModeTable)
        if (rule.control == control)
            return rule;
    throw "the mode table has no row for this control";
}

inline ControlState controlState(ModeControl control, const Session& session) {
    return controlState(modeRule(control), session.mode(), session.browsesQueryResult());
}

// A command of a control the mode turns off does nothing (a shortcut or a signal may
// still reach it).
inline bool usableNow(ModeControl control, const Session& session) {
    return controlState(control, session).usable;
}

// A navigator step in EDIT writes the run left into the edit transaction, which Save
// then commits without asking again; VIEW and QUERY store nothing, ADD has no
// navigator.
inline bool stepStoresTheRunLeft(const Session& session) {
    return session.mode() == Mode::Edit;
}

// A run picked in the Run Log is shown on the sheet in VIEW only: EDIT, ADD and QUERY
// keep the run they work on. `position` counts from 0 in the set bound.
inline bool showsRunPickedInLog(const Session& session, int position) {
    return session.mode() == Mode::View && position >= 0 &&
           position < session.records().recordCount();
}

// The four mode keys. A key pressed in its own mode either starts it afresh (the view
// key reloads, the query key clears the examples) or starts nothing new (EDIT keeps its
// one transaction, ADD the run being entered).
struct ModeKey {
    Mode mode;
    ModeControl key;
    bool againStartsAfresh;
};
inline constexpr std::array<ModeKey, 4> kModeKeys{{
    {Mode::View, ModeControl::ViewKey, true},
    {Mode::Edit, ModeControl::EditKey, false},
    {Mode::Add, ModeControl::AddKey, false},
    {Mode::Query, ModeControl::QueryKey, true},
}};

// Whether the key of mode `key`, pressed in mode `now`, starts that mode.
constexpr bool keyStartsMode(Mode key, Mode now) {
    for (const auto& k : kModeKeys) {
        if (k.mode != key)
            continue;
        if (!modeRule(k.key).in(now))
            return false;
        return now == Mode::View || (now == key && k.againStartsAfresh);
    }
    return false;
}

} // namespace sheet
