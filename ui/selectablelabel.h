// A label whose text the racer can select and copy (a result, a stored figure).
#pragma once

#include <QLabel>

namespace ui {

class SelectableLabel : public QLabel {
    Q_OBJECT
public:
    explicit SelectableLabel(QWidget* parent = nullptr);

protected:
    // A selectable text is laid out by its first paint after a change, and laying it
    // out asks for one more paint of the whole label: the paint under way draws that
    // layout already, so the request is dropped.
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
