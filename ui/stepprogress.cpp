/*
 * Moves and paints a progress bar from inside the step's own calls to update, since the step holds
 * the thread. Two clocks gate each call: one runs from construction and keeps short steps bare,
 * the other spaces the repaints. The first call past them shows the bar or builds the dialog; the
 * destructor takes it away.
 */
#include "ui/stepprogress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>

namespace ui {

namespace {
int showAfterMs = 500;
constexpr int kRepaintMs = 40; // about 25 frames a second, without slowing the step
constexpr int kSteps = 1000;
} // namespace

void StepProgress::setShowAfterMs(int ms) {
    showAfterMs = ms;
}

StepProgress::StepProgress(QWidget* window, QString label, QProgressBar* bar)
    : window_(window), label_(std::move(label)), bar_(bar) {
    started_.start();
}

StepProgress::~StepProgress() {
    if (bar_)
        bar_->hide();
    // Null when the dialog was never built or has gone with its parent window; deleting null does
    // nothing.
    delete dialog_.data();
}

void StepProgress::update(double done) {
    if (started_.elapsed() < showAfterMs)
        return;
    if (painted_.isValid() && painted_.elapsed() < kRepaintMs)
        return;
    if (!shown_) {
        shown_ = true;
        if (bar_) {
            bar_->setRange(0, kSteps);
            bar_->show();
        } else {
            dialog_ = new QProgressDialog(label_, QString(), 0, kSteps, window_);
            dialog_->setObjectName(QStringLiteral("progress"));
            dialog_->setWindowTitle(QStringLiteral("Brenholm Racing Ltd - Dravlin"));
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->setCancelButton(nullptr); // a step half done is never left
            // Reaching 1000 would otherwise reset and hide the dialog before the step has ended.
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->setMinimumDuration(0);
            dialog_->setMinimumWidth(
                dialog_->fontMetrics().horizontalAdvance(dialog_->windowTitle()) * 3 /
                2); // the title whole
            dialog_->show();
        }
    }
    // 0.4567 gives 456; 1.2 is held at 1000.
    const int value = static_cast<int>(std::clamp(done, 0.0, 1.0) * kSteps);
    if (bar_)
        bar_->setValue(value);
    else if (dialog_)
        dialog_->setValue(value);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    painted_.restart();
}

} // namespace ui
