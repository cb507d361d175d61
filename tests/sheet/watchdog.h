// A bound on every modal window a test drives: one left open past the time-out is
// closed and the test fails, so a wrong step can never hang the run.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace sheettest {

class ModalWatchdog {
public:
    explicit ModalWatchdog(int ms = 20000) {
        timer_.setInterval(ms);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "modal window " << d->objectName().toStdString()
                              << " was still open: closed by the watchdog";
                d->reject();
                QApplication::processEvents();
                if (QApplication::activeModalWidget() == d)
                    break;
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

} // namespace sheettest
