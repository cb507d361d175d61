/*
 * Sets up Qt charts and works out their axis ranges, ticks, series names and titles. Series must
 * be on the chart before attachAxes runs, since it reaches just those present then. PointRange
 * gathers the extent of the points and has padAxis turn it into axis ranges.
 */
#include "charts/charts.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLegend>
#include <QPainter>
#include <QValueAxis>

#include <cmath>

namespace charts {

void setUp(QChart* chart) {
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
}

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    setUp(chart);
    return chart;
}

QChartView* newView(const QString& name, QChart* chart, QSize minimum) {
    // The view takes ownership of the chart, but has no parent itself until the caller gives it
    // one.
    auto* view = new QChartView(chart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(minimum);
    return view;
}

void attachAxes(QChart* chart, QAbstractAxis* x, QAbstractAxis* y) {
    // The axes go on first because a series can only attach to an axis its chart already holds.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (auto* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

void padAxis(QValueAxis* axis, double lo, double hi, Flat flat) {
    // A lone 8.0 becomes 7.96 to 8.04 here, before the margin; Flat::Wide skips this and gets 7.92
    // to 8.08 from the zero-span pad.
    if (lo == hi && flat == Flat::Narrow) {
        lo -= 0.5 * std::max(std::abs(lo) * 0.01, 0.01);
        hi += 0.5 * std::max(std::abs(hi) * 0.01, 0.01);
    }
    const double span = hi - lo;
    const double pad = span > 0.0 ? span * 0.08 : std::max(0.05, std::abs(lo) * 0.01);
    axis->setRange(lo - pad, hi + pad);
    axis->applyNiceNumbers();
}

void runAxis(QValueAxis* axis, double first, double last) {
    first = std::floor(first);
    last = std::max(first, std::ceil(last));
    axis->setRange(first - 0.5, last + 0.5);
    // At most about ten ticks, each on a whole run: steps of 1, 2, 5, 10, 20, 50 ...
    const double runs = last - first + 1;
    double step = 1;
    // For runs 1 to 32, steps of 1 and 2 give 32 and 16, both over ten; 5 gives 6.4, so ticks fall
    // on 1, 6, 11 and on to 31.
    for (double decade = 1;; decade *= 10) {
        if (runs / decade <= 10) {
            step = decade;
            break;
        }
        if (runs / (2 * decade) <= 10) {
            step = 2 * decade;
            break;
        }
        if (runs / (5 * decade) <= 10) {
            step = 5 * decade;
            break;
        }
    }
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(first);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setMinorTickCount(0);
}

QString everyNth(int step) {
    // 11, 12 and 13 keep "th", and so do 111 to 113; 21 reaches the switch and gets "st".
    const int tens = step % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        switch (step % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return QStringLiteral("every %1%2").arg(step).arg(QLatin1String(suffix));
}

QString lastOf(const QString& name, std::size_t shown, std::size_t all) {
    if (shown >= all)
        return name;
    return QStringLiteral("%1 (last %2 of %3 runs)").arg(name).arg(shown).arg(all);
}

void fitAxisTitle(QChart* chart, QAbstractAxis* axis, const QStringList& titles) {
    if (titles.isEmpty())
        return;
    axis->setTitleText(titles.front());
    // Runs when the plot area changes, not at once, so it holds its own copy of the titles. If
    // none fits, the last one is used anyway.
    const auto fit = [axis, titles](const QRectF& plot) {
        const bool vertical = axis->orientation() == Qt::Vertical;
        const double room = (vertical ? plot.height() : plot.width()) - 4.0;
        const QFontMetricsF metrics(axis->titleFont());
        QString chosen = titles.back();
        for (const auto& t : titles) {
            if (metrics.horizontalAdvance(t) <= room) {
                chosen = t;
                break;
            }
        }
        // A title as long as the other leaves the plot as it is: no loop of layouts.
        if (axis->titleText() != chosen)
            axis->setTitleText(chosen);
    };
    // The axis is the context, so the connection ends with it and the captured pointer stays good.
    QObject::connect(chart, &QChart::plotAreaChanged, axis, fit);
}

void PointRange::apply(QValueAxis* x, QValueAxis* y, Flat flat) const {
    // With no point added, the minimums still lie above the maximums and give no usable range.
    if (!valid()) {
        x->setRange(0.0, 1.0);
        y->setRange(0.0, 1.0);
        return;
    }
    padAxis(x, minX_, maxX_, flat);
    padAxis(y, minY_, maxY_, flat);
}

} // namespace charts
