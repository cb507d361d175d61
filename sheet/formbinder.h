// The widgets of the sheet's layout (fields.h) tied to the fields of the run on the
// form, both ways: a field's text shows in its box, and what the racer types or picks
// in a box goes to the form as the racer's. The never-shown labels other windows read
// a few fields by are written from the form here too.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QWidget;

namespace sheet {

class RunForm;
enum class Origin;

// Fields that other windows and outside checks read from never-shown labels by
// objectName: the lane, and the baseline options' flags.
struct MirrorLabel {
    std::string_view field;
    std::string_view objectName;
};
inline constexpr std::array<MirrorLabel, 4> kMirrorLabels = {{
    {"lane", "lane"},
    {"option1", "opt1"},
    {"option2", "opt2"},
    {"option3", "opt3"},
}};

class FormBinder : public QObject {
    Q_OBJECT
public:
    explicit FormBinder(RunForm& form, QObject* parent = nullptr);

    // `box` shows `field` (a text box, a result label, the date picker, the comments
    // box, the lane box). The lane box shows the form's lane; what is typed or picked
    // there goes to the form when takeLane() is called (the box left, a lane chosen).
    void bind(std::string_view field, QWidget* box);
    // The never-shown mirror labels, made as children of `owner`.
    void makeMirrors(QWidget* owner);

    // The box showing `field` (the lane box for `lane`); nullptr for none.
    QWidget* box(std::string_view field) const;
    // The field `box` shows; empty when it shows none.
    std::string_view fieldOf(const QWidget* box) const;
    // Every box with its field, in the order bound.
    const std::vector<std::pair<std::string_view, QWidget*>>& boxes() const { return boxes_; }

    // The lane typed or picked in its box goes to the form.
    void takeLane();
    // The box shows something other than what the run shown holds: a change the form
    // holds, or a lane typed but not taken yet.
    bool differsFromShown(const QWidget* box) const;
    // A lane is typed in its box and not taken yet.
    bool laneUntaken() const;

    // A box's text as the form holds it (a date as 'YYYY-MM-DD', empty for none).
    static QString boxText(const QWidget* box);
    static void setBoxText(QWidget* box, const QString& text);

private:
    void show(const QString& field, Origin origin);
    void typed(std::string_view field, const QWidget* box);

    RunForm& form_;
    std::vector<std::pair<std::string_view, QWidget*>> boxes_;
    std::vector<std::pair<std::string_view, QLabel*>> mirrors_;
    QComboBox* laneBox_ = nullptr;
    bool writing_ = false; // the binder writes a box: its change signals are its own
};

} // namespace sheet
