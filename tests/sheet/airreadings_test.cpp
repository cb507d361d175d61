// What the "Air" panel shows of the readings, without a window: each figure rounded
// for reading with its full text and the standard its tooltip names, no figure where
// the air gives none, and nothing from readings that are missing or no number.
#include <gtest/gtest.h>

#include "sheet/airreadings.h"

namespace {

TEST(AirReadings, TheFiguresRoundedWithTheFullTextsAndStandards) {
    struct Row {
        const char* name;
        const char* shown;
        const char* full;
        const char* inTip; // the standard (or unit) the tooltip must name
    };
    const Row rows[] = {
        {"airvapour", "11.69", "11.6858", "Magnus-Tetens"},
        {"airdewc", "9.3", "9.2693", "Deg C"},
        {"airdewf", "48.7", "48.6847", "Deg F"},
        {"airgrains", "51", "51.4798", "ASHRAE"},
        {"airdensity", "1.175", "1.1748", "ideal gas law"},
        {"airratio", "0.959", "0.959", "ISO 2533"},
        {"aircfsae", "0.992", "0.9921", "SAE J1349"},
        {"aircfstd", "1.033", "1.0331", "SAE J607"},
    };
    const auto air = sheet::airReadings(calc::airFigures("1000 mb", "20", "50"));
    ASSERT_EQ(std::size(rows), air.size());
    for (std::size_t i = 0; i < air.size(); ++i) {
        const Row& r = rows[i];
        EXPECT_STREQ(sheet::kAirFigures[i].objectName, r.name);
        EXPECT_EQ(air[i].shown, QLatin1String(r.shown)) << r.name;
        EXPECT_EQ(air[i].full, QLatin1String(r.full)) << r.name;
        EXPECT_TRUE(air[i].tip.contains(QLatin1String(r.full))) << r.name;
        EXPECT_TRUE(air[i].tip.contains(QLatin1String(r.inTip))) << r.name;
    }
    EXPECT_EQ(air[4].tip.section('\n', 0, 0), QString::fromUtf8("Air density: 1.1748 kg/m\u00b3"));
}

TEST(AirReadings, AFigureWithoutValueAndNoFiguresShowNothing) {
    // Dry air: no dew point, but the tooltip still says what the figure would be.
    const auto dry = sheet::airReadings(calc::airFigures("1013.25", "15", "0"));
    for (const std::size_t dew : {1u, 2u}) {
        EXPECT_EQ(dry[dew].shown, QString()) << dew;
        EXPECT_EQ(dry[dew].full, QString()) << dew;
        EXPECT_TRUE(dry[dew].tip.contains(QLatin1String("Magnus-Tetens"))) << dew;
        EXPECT_TRUE(dry[dew].tip.startsWith(QLatin1String("Dew point\n"))) << "no figure named";
    }
    EXPECT_EQ(dry[4].shown, QStringLiteral("1.225"));
    EXPECT_EQ(dry[5].shown, QStringLiteral("1.000"));
    EXPECT_EQ(dry[7].shown, QStringLiteral("0.999"));

    for (const auto& r : sheet::noAirReadings()) {
        EXPECT_EQ(r.shown, QString());
        EXPECT_EQ(r.full, QString());
        EXPECT_FALSE(r.tip.isEmpty()) << "the tooltip still names the standard";
    }
    EXPECT_TRUE(sheet::noAirReadings()[6].tip.contains(QLatin1String("SAE J1349")));
    // The widest figures the entry ranges give.
    EXPECT_EQ(sheet::airReadings(calc::airFigures("800", "60", "100"))[3].shown,
              QStringLiteral("1444"));
}

// The air of the run on the sheet is never made up: a figure needing a reading that
// is missing or typed wrong is empty. The vapour pressure and the dew point need the
// temperature and the humidity, the rest the pressure too.
TEST(AirReadings, TheAirOfTheReadingsOnlyFromNumbers) {
    struct Case {
        const char* pressmb;
        const char* tempc;
        const char* humid;
        bool water; // vapour pressure and dew point
        bool rest;  // grains, density and the factors
    };
    const Case cases[] = {
        {"1000", "20", "50", true, true},     {" 1000 ", "20", "50", true, true},
        {"", "20", "50", true, false},        {"1o00", "20", "50", true, false},
        {"1000 mb", "20", "50", true, false}, {"1000", "", "50", false, false},
        {"1000", "20", "", false, false},     {"1000", "2o", "50", false, false},
    };
    const auto all = sheet::airReadings(calc::airFigures("1000", "20", "50"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pressmb) + " / " + c.tempc + " / " + c.humid);
        const auto air = sheet::airOfReadings(c.pressmb, c.tempc, c.humid);
        for (std::size_t i = 0; i < air.size(); ++i) {
            const bool given = i < 3 ? c.water : c.rest;
            EXPECT_EQ(air[i].full, given ? all[i].full : QString()) << i;
        }
    }
}

} // namespace
