// The run on the sheet as values by field (the fields of runfields.h), without a
// widget: loaded from the session's current record, typed into by the racer, written
// by the sheet's rules, and handed back to the session as pending values. The window
// shows it through its binder; the rules read and write it here, so they run without
// a window.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/sheetentry.h"
#include "calc/weather.h"
#include "sheet/runfields.h"

namespace sheet {

class Session;

// Who wrote a field's text.
enum class Origin {
    Racer, // typed or picked by the racer (also a weather log's reading taken "as typed")
    Rule,  // written by the sheet itself: an entry rule, Calculate, a baseline copy
    // The text its box shows of the value just loaded (a date box shows a stored date
    // in its own form): what the run shows, no change.
    Shown,
};

// What an entry rule did: the fields it wrote, in the order written, and what the
// racer is told of it (the range kept), empty for nothing.
struct EntryChange {
    std::vector<std::string_view> written;
    QString note;
};

// A weather meter's reading: each figure in the unit of the log; an empty text where
// the reading has none.
struct WeatherReading {
    bool inchesOfMercury = false; // presshg, else pressmb
    bool fahrenheit = false;      // tempf, else tempc
    QString pressure;
    QString temperature;
    QString humidity;
};

class RunForm : public QObject {
    Q_OBJECT
public:
    explicit RunForm(Session& session, QObject* parent = nullptr);

    // --- The run shown ---------------------------------------------------------------
    // The session's current record shown: every field as stored (empty for Null and
    // when there is no current record); nothing typed or changed since.
    void load();
    // The same from values read some other way (in kRunFields order; empty for Null),
    // when the session cannot show the run.
    void load(const std::vector<std::optional<std::string>>& values);
    // True while a run is being loaded: changed() tells each field's new text (with
    // Origin::Shown), then loaded() follows once the run counts as shown.
    bool loading() const { return loading_; }
    // A step that shows the run (a binder writing its boxes) runs inside this.
    class Loading {
    public:
        explicit Loading(RunForm& form) : form_(form), was_(form.loading_) {
            form_.loading_ = true;
        }
        ~Loading() { form_.loading_ = was_; }
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

    private:
        RunForm& form_;
        bool was_;
    };

    // --- Values ----------------------------------------------------------------------
    // The text of a field (empty for Null, and for a name that is no field of the run).
    QString value(std::string_view field) const;
    std::string text(std::string_view field) const { return value(field).toStdString(); }
    // The field as the record held it when loaded or last handed over; none for Null.
    std::optional<std::string> stored(std::string_view field) const;
    // What the field showed once the run was loaded.
    QString shownValue(std::string_view field) const;
    // Writes a field; emits changed() when its text changed. Racer marks the run as
    // typed into (also when the text stays), Rule does not, Shown sets what the field
    // shows of the run loaded. False for a name that is no field of the run.
    bool set(std::string_view field, const QString& text, Origin origin);
    // The racer picked something no field holds (a baseline option clicked).
    void noteTyped();

    // --- What changed ----------------------------------------------------------------
    // The field differs from what it showed of the run loaded (or last handed over).
    bool isChanged(std::string_view field) const;
    // Those fields, in kRunFields order.
    std::vector<std::string_view> changedFields() const;
    // The racer typed (or picked) something since the run was loaded; a field a rule
    // wrote while the racer only moved through it is not typed.
    bool typedSinceShown() const { return typedSinceShown_; }
    // The same since the mode began (the session may hold what was typed then).
    bool typedInMode() const { return typedInMode_; }
    // A mode began: nothing typed in it yet.
    void beginMode() { typedInMode_ = false; }
    // Hands every changed field to the session as a pending value of its current
    // record; nothing while the session takes no values (typing in VIEW changes only
    // what is shown). Throws as Session::setValue, with the fields handed so far.
    void flush();

    // --- The entry rules -------------------------------------------------------------
    // The weather and baseline fields under the weather calculator's names.
    calc::WeatherTexts weather() const;
    // Enter in `field`, and the cursor leaving it: the weather conversions, the range
    // kept, a pressure in the other unit moved to its own box, the wet-bulb rule. A
    // field without entry rules does nothing.
    EntryChange enter(std::string_view field);
    EntryChange leave(std::string_view field);
    // A reading put into the fields of its units as if the racer typed it there and
    // left each box (the twin and the range follow); a figure the reading has not
    // leaves its field as it is. The note is the last one said.
    EntryChange takeReading(const WeatherReading& reading);

signals:
    // One field's text changed (`field` as in kRunFields).
    void changed(const QString& field, sheet::Origin origin);
    // A run was loaded and is shown: nothing typed since.
    void loaded();

private:
    struct Slot {
        QString value;
        QString shown;
        std::optional<std::string> stored;
    };
    Slot* slot(std::string_view field);
    const Slot* slot(std::string_view field) const;
    void finishLoad();
    EntryChange applyRule(const calc::EntryOutcome& outcome, const calc::WeatherTexts& t);

    Session& session_;
    std::array<Slot, kRunFields.size()> slots_;
    calc::SheetEntry entry_; // what the wet-bulb rule has seen of the run
    bool loading_ = false;
    bool typedSinceShown_ = false;
    bool typedInMode_ = false;
};

} // namespace sheet
