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

TEST(Charts, ALegendCountsInOrdinals) {
    const std::pair<int, const char*> cases[] = {
        {2, "every 2nd"},   {3, "every 3rd"},     {4, "every 4th"},     {11, "every 11th"},
        {12, "every 12th"}, {13, "every 13th"},   {21, "every 21st"},   {22, "every 22nd"},
        {23, "every 23rd"}, {101, "every 101st"}, {111, "every 111th"}, {112, "every 112th"},
    };
    for (const auto& [step, text] : cases)
        EXPECT_EQ(charts::everyNth(step), QLatin1String(text)) << step;
}

// Every tick of a run axis lies on a whole run, each run's point over its tick where
// every run has one, and half a run of room either side.
TEST(Charts, TheRunAxisTicksUnderWholeRuns) {
    struct Case {
        double first, last;
        double step;
    };
    const Case cases[] = {{1, 1, 1},  {1, 6, 1},    {1, 10, 1},     {1, 11, 2},
                          {3, 40, 5}, {1, 150, 20}, {7, 7000, 1000}};
    for (const auto& c : cases) {
        QValueAxis axis;
        charts::runAxis(&axis, c.first, c.last);
        EXPECT_EQ(axis.tickType(), QValueAxis::TicksDynamic);
        EXPECT_DOUBLE_EQ(axis.min(), c.first - 0.5);
        EXPECT_DOUBLE_EQ(axis.max(), c.last + 0.5);
        EXPECT_DOUBLE_EQ(axis.tickAnchor(), c.first) << c.first;
        EXPECT_DOUBLE_EQ(axis.tickInterval(), c.step) << c.first << ".." << c.last;
        EXPECT_LE((c.last - c.first + 1) / axis.tickInterval(), 10.0);
        EXPECT_EQ(axis.labelFormat(), QStringLiteral("%d"));
    }
}
