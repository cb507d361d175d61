// The keys and the focus of the run sheet's boxes that have rules of their own: Enter
// and leaving a weather or baseline box run the form's entry rules, the run number box
// looks its run up, leaving the lane box takes the lane, and a double click on a
// baseline option makes its choice. An event filter on those boxes, owned by the sheet.
#pragma once

#include <QObject>

namespace sheet {

class RunSheet;

class EntryKeys : public QObject {
    Q_OBJECT
public:
    explicit EntryKeys(RunSheet& sheet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RunSheet& s_;
};

} // namespace sheet
