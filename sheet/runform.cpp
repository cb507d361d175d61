/*
 * Keeps each run field's current text beside the text it showed when loaded and the value its
 * record held; a difference between the first two is a change. A load fills these slots and
 * signals listeners, set() alters them, and flush() hands the differences to the session and makes
 * them the new baseline. For the weather rules, enter() and leave() build a copy of the texts with
 * weather(), pass it to the entry object, and let applyRule() write the named results back through
 * set().
 */
#include "sheet/runform.h"

#include "sheet/session.h"

namespace sheet {

namespace {
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
} // namespace

RunForm::RunForm(Session& session, QObject* parent) : QObject(parent), session_(session) {}

RunForm::Slot* RunForm::slot(std::string_view field) {
    const std::size_t i = indexOfRunField(field);
    return i == kNoRunField ? nullptr : &slots_[i];
}

const RunForm::Slot* RunForm::slot(std::string_view field) const {
    const std::size_t i = indexOfRunField(field);
    return i == kNoRunField ? nullptr : &slots_[i];
}

void RunForm::load() {
    std::vector<std::optional<std::string>> values;
    values.reserve(kRunFields.size());
    for (const auto& f : kRunFields)
        values.push_back(session_.value(f.field));
    load(values);
}

void RunForm::load(const std::vector<std::optional<std::string>>& values) {
    {
        // All slots are filled before the first signal, so a listener that reads another field
        // already gets the new run. While the flag is up, a box that echoes its text back as
        // Origin::Racer does not mark the run as typed into.
        const Loading loading(*this);
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Slot& s = slots_[i];
            s.stored = i < values.size() ? values[i] : std::nullopt;
            s.value = s.stored ? QString::fromStdString(*s.stored) : QString();
            s.shown = s.value;
        }
        for (const auto& f : kRunFields)
            emit changed(qs(f.field), Origin::Shown);
    }
    finishLoad();
    emit loaded();
}

// What the run shows now counts as seen: nothing typed, the wet bulb it holds no
// reading the racer changed.
void RunForm::finishLoad() {
    // Runs after the changed() signals, so texts that listeners wrote meanwhile with Origin::Shown
    // are part of what the entry object is given. typedInMode_ keeps its state, since a load
    // begins no mode.
    typedSinceShown_ = false;
    entry_.shown(weather());
}

QString RunForm::value(std::string_view field) const {
    const Slot* s = slot(field);
    return s ? s->value : QString();
}

std::optional<std::string> RunForm::stored(std::string_view field) const {
    const Slot* s = slot(field);
    return s ? s->stored : std::nullopt;
}

QString RunForm::shownValue(std::string_view field) const {
    const Slot* s = slot(field);
    return s ? s->shown : QString();
}

bool RunForm::set(std::string_view field, const QString& text, Origin origin) {
    Slot* s = slot(field);
    if (!s)
        return false;
    if (origin == Origin::Racer && !loading_)
        noteTyped();
    if (origin == Origin::Shown)
        s->shown = text;
    // Equal text ends here without a signal, so a listener that writes back what it was just told
    // starts no loop.
    if (s->value == text)
        return true;
    s->value = text;
    emit changed(qs(field), origin);
    return true;
}

void RunForm::noteTyped() {
    typedSinceShown_ = typedInMode_ = true;
}

bool RunForm::isChanged(std::string_view field) const {
    const Slot* s = slot(field);
    return s && s->value != s->shown;
}

std::vector<std::string_view> RunForm::changedFields() const {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].value != slots_[i].shown)
            out.push_back(kRunFields[i].field);
    return out;
}

void RunForm::flush() {
    if (!session_.takesValues())
        return;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        // Compared with the shown text, not the stored one: a date displayed in another form than
        // it is stored is not handed over as a change.
        if (s.value == s.shown)
            continue;
        // A cleared field is handed over as Null, not as an empty text.
        std::optional<std::string> v;
        if (!s.value.isEmpty())
            v = s.value.toStdString();
        // The slot follows after the session has taken the value: if setValue throws, this field
        // still counts as changed and the next flush tries it again.
        session_.setValue(kRunFields[i].field, v);
        s.stored = v;
        s.shown = s.value;
    }
}

calc::WeatherTexts RunForm::weather() const {
    calc::WeatherTexts t;
    for (std::size_t i = 0; i < kRunFields.size(); ++i)
        if (!kRunFields[i].calcKey.empty())
            *t.field(kRunFields[i].calcKey) = slots_[i].value.toStdString();
    return t;
}

EntryChange RunForm::applyRule(const calc::EntryOutcome& outcome, const calc::WeatherTexts& t) {
    EntryChange change;
    for (const auto& key : outcome.written)
        if (const RunField* f = runFieldForCalcKey(key)) {
            set(f->field, QString::fromStdString(*t.field(key)), Origin::Rule);
            change.written.push_back(f->field);
        }
    if (outcome.note)
        change.note = QString::fromStdString(*outcome.note);
    return change;
}

EntryChange RunForm::enter(std::string_view field) {
    const RunField* f = runField(field);
    if (!f || f->calcKey.empty())
        return {};
    auto t = weather();
    const auto outcome = entry_.enter(f->calcKey, t);
    return applyRule(outcome, t);
}

EntryChange RunForm::takeReading(const WeatherReading& r) {
    const std::pair<std::string_view, const QString*> figures[] = {
        {r.inchesOfMercury ? fieldOf("pressurehg") : fieldOf("pressuremb"), &r.pressure},
        {r.fahrenheit ? fieldOf("tempf") : fieldOf("tempc"), &r.temperature},
        {fieldOf("humidity"), &r.humidity},
    };
    EntryChange change;
    for (const auto& [field, text] : figures) {
        if (text->isEmpty())
            continue; // no figure in the log: the field keeps what it holds
        set(field, *text, Origin::Racer);
        change.written.push_back(field);
        // leave() builds the weather texts anew for each figure, so the temperature's rule sees
        // the pressure just entered and whatever the pressure's rule wrote.
        EntryChange left = leave(field);
        change.written.insert(change.written.end(), left.written.begin(), left.written.end());
        if (!left.note.isEmpty())
            change.note = left.note;
    }
    return change;
}

EntryChange RunForm::leave(std::string_view field) {
    const RunField* f = runField(field);
    if (!f || f->calcKey.empty())
        return {};
    auto t = weather();
    const auto outcome = entry_.leave(f->calcKey, t);
    return applyRule(outcome, t);
}

} // namespace sheet
