// The axes of a tuner chart: the span of its points with a margin, so no point sits on
// the frame, and a sensible span when all points coincide.
#pragma once

#include <QPointF>

#include <algorithm>
#include <limits>

#include <QValueAxis>

namespace tuners {

class ChartRange {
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

    void apply(QValueAxis* x, QValueAxis* y) const {
        if (!valid()) {
            x->setRange(0.0, 1.0);
            y->setRange(0.0, 1.0);
            return;
        }
        set(x, minX_, maxX_);
        set(y, minY_, maxY_);
    }

private:
    static void set(QValueAxis* axis, double lo, double hi) {
        const double span = hi - lo;
        const double pad = span > 0.0 ? span * 0.08 : std::max(0.05, std::abs(lo) * 0.01);
        axis->setRange(lo - pad, hi + pad);
        axis->applyNiceNumbers();
    }

    double minX_ = std::numeric_limits<double>::max();
    double maxX_ = std::numeric_limits<double>::lowest();
    double minY_ = std::numeric_limits<double>::max();
    double maxY_ = std::numeric_limits<double>::lowest();
};

} // namespace tuners
