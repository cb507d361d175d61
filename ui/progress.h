// A progress bar for work that may take a while (a long export, reading many runs):
// shown only once the work looks like taking more than half a second, and while it is
// up the window keeps repainting, as every step it is told lets events through.
#pragma once

#include <QString>

#include <cstddef>
#include <memory>

class QProgressDialog;
class QWidget;

namespace ui {

class LongWork {
public:
    // `label`: what is being done ("Exporting runs..."); `name`: the dialog's
    // objectName; `cancel`: a Cancel button is offered.
    LongWork(QWidget* parent, const QString& label, const QString& name, bool cancel = true);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // `done` of `total` steps; false when the racer pressed Cancel.
    bool step(std::size_t done, std::size_t total);
    QProgressDialog* dialog() const;

    // Work longer than this shows the bar.
    static constexpr int kShownAfterMs = 500;

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace ui
