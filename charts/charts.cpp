#include "charts/charts.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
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
    auto* view = new QChartView(chart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(minimum);
    return view;
}

void attachAxes(QChart* chart, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (auto* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

void padAxis(QValueAxis* axis, double lo, double hi, Flat flat) {
    if (lo == hi && flat == Flat::Narrow) {
        lo -= 0.5 * std::max(std::abs(lo) * 0.01, 0.01);
        hi += 0.5 * std::max(std::abs(hi) * 0.01, 0.01);
    }
    const double span = hi - lo;
    const double pad = span > 0.0 ? span * 0.08 : std::max(0.05, std::abs(lo) * 0.01);
    axis->setRange(lo - pad, hi + pad);
    axis->applyNiceNumbers();
}

void PointRange::apply(QValueAxis* x, QValueAxis* y, Flat flat) const {
    if (!valid()) {
        x->setRange(0.0, 1.0);
        y->setRange(0.0, 1.0);
        return;
    }
    padAxis(x, minX_, maxX_, flat);
    padAxis(y, minY_, maxY_, flat);
}

} // namespace charts
