/*
 * Stacks two labels without a gap into one caption widget.
 */
#include "ui/captions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ui {

// The returned widget becomes the parent of `below`, so deleting it deletes that label too.
QWidget* captionOver(const QString& text, QLabel* below) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new QLabel(text));
    below->setProperty("small", true);
    v->addWidget(below);
    return w;
}

QWidget* predictedEtCaption() {
    return captionOver(QStringLiteral("Predicted ET"),
                       new QLabel(QStringLiteral("(at baseline TS setting)")));
}

} // namespace ui
