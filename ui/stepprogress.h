// Progress of a long step of the store (a back-up, a restore) on the one thread the
// windows run on: once the step has taken half a second a progress bar shows, in the
// window's own bar or in a small progress window over it, and the windows keep
// repainting while it works. Input waits until the step is done.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressBar;
class QProgressDialog;
class QWidget;

namespace ui {

class StepProgress {
public:
    // `bar`: the window's own bar, shown when needed; none: a progress window over
    // `window` with `label`.
    StepProgress(QWidget* window, QString label, QProgressBar* bar = nullptr);
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    // How far the step has come, from 0 to 1.
    void update(double done);
    std::function<void(double)> callback() {
        return [this](double done) { update(done); };
    }
    // Whether a bar was shown at some point.
    bool shown() const { return shown_; }

    // Tests: how long a step runs before its bar shows (500 ms).
    static void setShowAfterMs(int ms);

private:
    QPointer<QWidget> window_;
    QString label_;
    QPointer<QProgressBar> bar_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer started_;
    QElapsedTimer painted_;
    bool shown_ = false;
};

} // namespace ui
