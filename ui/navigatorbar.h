// The navigator bar over a record set: first, previous, next and last keys with the
// bar's caption between them, as the run sheet and both tuner windows show it. The bar
// only asks for a step; the window runs it on its record set (store::RecordSet::step),
// so it can hand typed changes over first and tell the racer when the file fails.
#pragma once

#include <QFrame>

#include "store/recordset.h"

class QLabel;
class QToolButton;

namespace ui {

class NavigatorBar : public QFrame {
    Q_OBJECT
public:
    // `name` is the bar's objectName, its caption's is `name` + "caption"; `item` is
    // what a key moves to, as its tooltip says it ("First run", "Last record").
    NavigatorBar(const QString& name, const QString& caption, const QString& item,
                 QWidget* parent = nullptr);

    QToolButton* key(store::Step step) const { return keys_[static_cast<int>(step)]; }
    QLabel* caption() const { return caption_; }

signals:
    void stepRequested(store::Step step);

private:
    QToolButton* keys_[4] = {};
    QLabel* caption_ = nullptr;
};

} // namespace ui
