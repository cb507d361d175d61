// The chart margins the tuner windows and the report card share: no point on the
// frame, also when all points are one, and a plain 0..1 when there are none.
#include <QValueAxis>

#include <gtest/gtest.h>

#include "charts/charts.h"

namespace {

using charts::Flat;

TEST(Charts, EveryPointLiesInsideTheFrame) {
    struct Case {
        double lo, hi;
        Flat flat;
        double atLeast; // the least span the axis shows
    };
    const Case cases[] = {
        {10.2, 10.9, Flat::Wide, 0.7},     {10.2, 10.9, Flat::Narrow, 0.7},
        {10.5, 10.5, Flat::Wide, 0.21},    {0.0, 0.0, Flat::Wide, 0.1},
        {10.5, 10.5, Flat::Narrow, 0.105}, {0.0, 0.0, Flat::Narrow, 0.01},
        {-0.03, 0.04, Flat::Narrow, 0.07}, {1.0, 1.0, Flat::Narrow, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.lo << ".." << c.hi << " flat " << static_cast<int>(c.flat));
        QValueAxis axis;
        charts::padAxis(&axis, c.lo, c.hi, c.flat);
        EXPECT_LT(axis.min(), c.lo);
        EXPECT_GT(axis.max(), c.hi);
        EXPECT_GE(axis.max() - axis.min(), c.atLeast);
    }
}

// The tuners' points: both axes from one set of points, with the tuners' flat rule.
TEST(Charts, PointRangeSetsBothAxes) {
    QValueAxis x, y;
    charts::PointRange none;
    none.apply(&x, &y, Flat::Wide);
    EXPECT_EQ(std::pair(x.min(), x.max()), std::pair(0.0, 1.0));
    EXPECT_EQ(std::pair(y.min(), y.max()), std::pair(0.0, 1.0));

    charts::PointRange range;
    range.add(QPointF(10.4, 1.1));
    range.add(QPointF(10.9, 1.1));
    range.add(QPointF(10.6, 1.1));
    EXPECT_EQ(std::pair(range.minX(), range.maxX()), std::pair(10.4, 10.9));
    range.apply(&x, &y, Flat::Wide);
    EXPECT_LT(x.min(), 10.4);
    EXPECT_GT(x.max(), 10.9);
    // All the same TS setting: at least 0.05 s either side.
    EXPECT_LE(y.min(), 1.05);
    EXPECT_GE(y.max(), 1.15);
}

} // namespace
