#include "ui/selectablelabel.h"

namespace ui {

SelectableLabel::SelectableLabel(QWidget* parent) : QLabel(parent) {
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void SelectableLabel::paintEvent(QPaintEvent* event) {
    // The attribute itself, not setUpdatesEnabled, which asks for a paint on its own.
    const bool disabled = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    QLabel::paintEvent(event);
    setAttribute(Qt::WA_UpdatesDisabled, disabled);
}

} // namespace ui
