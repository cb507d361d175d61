/*
 * Builds a row of four keys around a caption and turns each click into stepRequested with that
 * key's step. One table drives the loop, so its order is the order on screen. The layout makes the
 * bar the parent of the keys and caption, which are deleted with it.
 */
#include "ui/navigatorbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ui {

NavigatorBar::NavigatorBar(const QString& name, const QString& caption, const QString& item,
                           QWidget* parent)
    : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    struct Key {
        const char* name;
        const char* text;
        const char* tip;
        store::Step step;
    };
    const Key keys[] = {{"navfirst", "|\u25C0", "First", store::Step::First},
                        {"navprev", "\u25C0", "Previous", store::Step::Previous},
                        {"navnext", "\u25B6", "Next", store::Step::Next},
                        {"navlast", "\u25B6|", "Last", store::Step::Last}};
    for (const Key& k : keys) {
        // The caption sits between the backward and the forward keys.
        if (k.step == store::Step::Next) {
            // Made when the loop reaches Next, which puts it third in the row, after First and
            // Previous.
            caption_ = new QLabel(caption);
            caption_->setObjectName(name + QStringLiteral("caption"));
            caption_->setAlignment(Qt::AlignCenter);
            caption_->setMinimumWidth(130);
            row->addWidget(caption_);
        }
        auto* b = new QToolButton;
        b->setObjectName(QString::fromLatin1(k.name));
        b->setText(QString::fromUtf8(k.text));
        b->setToolTip(QString::fromLatin1(k.tip) + QLatin1Char(' ') + item);
        b->setAutoRaise(true);
        // The step is copied into the lambda because the key table is gone once the constructor
        // returns.
        connect(b, &QToolButton::clicked, this,
                [this, step = k.step] { emit stepRequested(step); });
        // key() looks up by the same cast, so the step values must stay within 0 to 3, the size of
        // keys_.
        keys_[static_cast<int>(k.step)] = b;
        row->addWidget(b);
    }
}

} // namespace ui
