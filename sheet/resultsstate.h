// What the sheet says of Calculate's results without a window: whether the readings
// have moved away from the results shown (a grey face and a note under them), which
// prediction no car can run, and Save's question before a slip figure that is no
// number. The window only shows what these decide.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

namespace sheet {

// The results Calculate writes (and a stored run shows), in the order they are marked.
inline constexpr std::string_view kResultFields[] = {"relalt", "hcf", "predet", "predts", "tsused"};

// How the results look against the readings now.
struct ResultsLook {
    bool stale = false;      // a reading or the baseline changed since they were worked out
    bool predtsGrey = false; // the TS setting is out of date (stale, or Calculate kept it)
    QString note;            // the note under the results; empty: none
    bool outOfDate(std::string_view result) const {
        return stale || (result == "predts" && predtsGrey);
    }
};

// The results of the run shown and the inputs they were worked out from.
class ResultsState {
public:
    // A run shown or a mode begun: nothing said of an earlier Calculate. `inputs` are
    // the texts of Calculate's inputs as shown; `holdsResults`: the run holds a result
    // of its own (they were worked out from the readings it holds).
    void shown(const QStringList& inputs, bool holdsResults);
    // Calculate wrote its results; `inputs` as it left them, `note` what it said,
    // `predtsKept` it worked out no TS setting and left the one shown.
    void calculated(const QStringList& inputs, const QString& note, bool predtsKept);
    // The racer typed into one of Calculate's inputs.
    void readingTyped() { readingTyped_ = true; }
    // How the results look with `inputs` as they are now; none when nothing is said
    // (no Calculate, or a stored run's results with nothing typed yet).
    std::optional<ResultsLook> look(const QStringList& inputs) const;

private:
    QStringList inputs_; // as the last Calculate (or the run shown) left them; empty: none
    QString note_;
    bool ofRunShown_ = false;
    bool readingTyped_ = false;
    bool predtsKept_ = false;
};

// The run holds a result of its own (the TS setting used is the racer's, not one).
bool holdsResults(const QString& relalt, const QString& hcf, const QString& predet,
                  const QString& predts);

// Why a prediction shown cannot be run; empty for one that can (or no number at all).
QString unrunnableEt(const QString& predet);
QString unrunnableTs(const QString& predts);

// A time-slip figure of the run on the sheet.
struct SlipFigure {
    std::string_view field;
    QString text;
    // As the run held it when shown (none for Null).
    std::optional<QString> shown;
};
// The slip's fields, in the order Save asks about them.
inline constexpr std::string_view kSlipFields[] = {"reaction", "sixty",       "threethirty",
                                                   "sixsixty", "sixsixtymph", "thousand",
                                                   "quarter",  "quartermph"};
// The caption Save's question names a slip field by ("1/4 ET").
std::string_view slipCaption(std::string_view field);

// Save's question before a slip figure that is no number.
struct SlipQuestion {
    std::string_view field; // the box the cursor goes back to on No
    QString question;
};
// The first figure that is neither blank nor a number; with `typedOnly` only one
// changed from what the run held (those were asked about when stored). None: nothing
// to ask.
std::optional<SlipQuestion> slipQuestion(const QString& run, const std::vector<SlipFigure>& slip,
                                         bool typedOnly);

} // namespace sheet
