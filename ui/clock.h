// Where "today" and "now" come from. Windows take a clock in their constructor, so a
// test can pin the date a new run gets or the date printed on a page.
#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

namespace ui {

class Clock {
public:
    using Source = std::function<QDateTime()>;

    // The system's clock.
    Clock();
    explicit Clock(Source now);
    // A clock that always reads `at`.
    static Clock fixed(const QDateTime& at);
    static Clock fixedDay(const QDate& day);

    QDateTime now() const;
    QDate today() const { return now().date(); }

private:
    Source now_;
};

} // namespace ui
