// The baseline's option flags without a window: recording the choice of an option
// button, the buttons following the flags, what a run number typed names, and what a
// copy did (formrules runs the copies on the form). The window shows what they decide.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

#include "sheet/session.h"

namespace sheet {

// The texts of the flags `option1`..`option3`, in the options' order.
using OptionFlags = std::array<QString, 3>;

// A double click on option `which` (0..2) records the choice: when it is selected its
// flag becomes "1" and the others "0"; when it is not, only its own flag becomes "0".
OptionFlags recordChoice(const OptionFlags& flags, int which, bool selected);
// The buttons follow the flags: selected where the flag reads 1, cleared otherwise.
std::array<bool, 3> optionsOfFlags(const OptionFlags& flags);
// The flags a lookup by Enter records: Use Run No.
OptionFlags runNumberFlags();

// The run number typed into `oldrun`: the whole text a whole number of the 16-bit
// range (blanks around it allowed); none for anything else.
std::optional<int> typedRunNumber(const QString& text);
// The number of the run on the sheet (its `run` as shown, read leniently, rounded);
// none outside the 16-bit range.
std::optional<int> shownRunNumber(const QString& run);

// What the racer is told when `oldrun` names no run.
QString noSuchRunMessage();

// What a baseline step did.
struct BaselineStep {
    enum class Kind {
        NoRun,    // VIEW or QUERY: no run to write into, nothing copied, no run changed
        Copied,   // `baseline` goes into the baseline boxes; the run was shown anew
        Refused,  // the source is no baseline (`message`); nothing stored or moved
        NotFound, // no such run (`message`); the run on the sheet is current again
    };
    Kind kind = Kind::NoRun;
    Session::Baseline baseline;
    QString message;
    // NotFound: the session stands on the run on the sheet again (false when even the
    // way back failed: the sheet is then left as it was).
    bool back = false;
};

// The racer's use of each option button (its tooltip).
QString optionUse(int which);

} // namespace sheet
