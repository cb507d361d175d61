#include "ui/progress.h"

#include <QProgressDialog>

#include <algorithm>

#include "ui/messages.h"

namespace ui {

namespace {
constexpr int kSteps = 1000;
}

LongWork::LongWork(QWidget* parent, const QString& label, const QString& name, bool cancel)
    : dialog_(std::make_unique<QProgressDialog>(
          label, cancel ? QStringLiteral("Cancel") : QString(), 0, kSteps, parent)) {
    dialog_->setObjectName(name);
    dialog_->setWindowTitle(kMessageTitle);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumWidth(320);
    // Shown only when the work, as far as done, looks like taking longer than this.
    dialog_->setMinimumDuration(kShownAfterMs);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    if (!cancel)
        dialog_->setCancelButton(nullptr);
    dialog_->setValue(0);
}

LongWork::~LongWork() = default;

bool LongWork::step(std::size_t done, std::size_t total) {
    // A modal progress dialog lets events through while its value is set.
    dialog_->setValue(static_cast<int>(total ? std::min(done, total) * kSteps / total : kSteps));
    return !dialog_->wasCanceled();
}

QProgressDialog* LongWork::dialog() const {
    return dialog_.get();
}

} // namespace ui
