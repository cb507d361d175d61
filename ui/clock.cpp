/*
 * Gets the time by calling the stored function afresh on each read; a fixed day is pinned at noon.
 */
#include "ui/clock.h"

#include <utility>

namespace ui {

Clock::Clock() : now_([] { return QDateTime::currentDateTime(); }) {}

Clock::Clock(Source now) : now_(std::move(now)) {}

Clock Clock::fixed(const QDateTime& at) {
    return Clock([at] { return at; });
}

Clock Clock::fixedDay(const QDate& day) {
    return fixed(QDateTime(day, QTime(12, 0)));
}

QDateTime Clock::now() const {
    return now_();
}

} // namespace ui
