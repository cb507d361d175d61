// Chart pieces the tuner windows and the report card share.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <limits>

#include <QSize>

class QAbstractAxis;
class QChart;
class QChartView;
class QValueAxis;

namespace charts {

// A chart as every window draws it: no animation, the legend below, narrow margins.
void setUp(QChart* chart);
QChart* newChart(const QString& title);
// A view of `chart` named `name`, drawn smooth, never smaller than `minimum`.
QChartView* newView(const QString& name, QChart* chart, QSize minimum);

// Both axes on the chart, every series it holds drawn against them.
void attachAxes(QChart* chart, QAbstractAxis* x, QAbstractAxis* y);

// What an axis spans when all its values are one.
enum class Flat {
    // The value, the larger of 0.05 and 1 % of it either side (the tuners' seconds).
    Wide,
    // A span of 1 % of the value (at least 0.01) around it, then the margin (the
    // report card's misses and HCFs, which differ in thousandths).
    Narrow,
};

// lo..hi with a margin of 8 % of the span either side, so no point sits on the frame,
// rounded out to nice numbers.
void padAxis(QValueAxis* axis, double lo, double hi, Flat flat);

// A run axis from run `first` to run `last`: half a run of room either side and a tick
// under whole runs only (every run, or every 2nd, 5th, 10th ... where there are many),
// labelled as whole numbers.
void runAxis(QValueAxis* axis, double first, double last);

// How a legend names a thinned-out series: "every 2nd", "every 3rd", "every 11th".
QString everyNth(int step);

// How a legend names a series that draws the `shown` most recent of `all` runs:
// "Runs (last 500 of 32767 runs)"; the name alone when it draws them all.
QString lastOf(const QString& name, std::size_t shown, std::size_t all);

// Keeps on `axis` the longest of `titles` (longest first) that fits along it, so a
// short chart (a laptop at 150 %) shows a whole title, not one cut short.
void fitAxisTitle(QChart* chart, QAbstractAxis* axis, const QStringList& titles);

// The span of a chart's points, set on its axes with the margin; 0..1 when there are
// none.
class PointRange {
public:
    void add(const QPointF& p) {
        minX_ = std::min(minX_, p.x());
        maxX_ = std::max(maxX_, p.x());
        minY_ = std::min(minY_, p.y());
        maxY_ = std::max(maxY_, p.y());
    }
    bool valid() const { return minX_ <= maxX_; }
    double minX() const { return minX_; }
    double maxX() const { return maxX_; }

    void apply(QValueAxis* x, QValueAxis* y, Flat flat) const;

private:
    double minX_ = std::numeric_limits<double>::max();
    double maxX_ = std::numeric_limits<double>::lowest();
    double minY_ = std::numeric_limits<double>::max();
    double maxY_ = std::numeric_limits<double>::lowest();
};

} // namespace charts
