// The "Air" panel alone, headless: the figures of a Calculate rounded for reading,
// their full texts in the tooltips and accessible descriptions, emptying, and the
// fold kept between starts.
#include "sheet/airpanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Settings go to a folder of the test's own, under the names the program uses.
class AirPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldOrganisation_ = QCoreApplication::organizationName();
        oldApplication_ = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName(QStringLiteral("Brenholm Racing"));
        QCoreApplication::setApplicationName(QStringLiteral("Dravlin"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        // A file of the test's own also where the system keeps settings elsewhere.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        if (!QSettings().fileName().startsWith(dir_.path()))
            QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings().clear();
    }
    void TearDown() override {
        QCoreApplication::setOrganizationName(oldOrganisation_);
        QCoreApplication::setApplicationName(oldApplication_);
    }

    static QLabel* label(const QWidget& panel, const char* name) {
        auto* l = panel.findChild<QLabel*>(QLatin1String(name));
        EXPECT_NE(l, nullptr) << name;
        return l;
    }

    QTemporaryDir dir_;
    QString oldOrganisation_, oldApplication_;
};

const char* const names[] = {"airvapour",  "airdewc",  "airdewf",  "airgrains",
                             "airdensity", "airratio", "aircfsae", "aircfstd"};

TEST_F(AirPanelTest, ShowsTheFiguresRoundedWithTheFullTextsAndStandards) {
    sheet::AirPanel panel;
    panel.show();
    panel.showReadings(QStringLiteral("1000 mb"), QStringLiteral("20"), QStringLiteral("50"));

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
    for (const auto& r : rows) {
        QLabel* l = label(panel, r.name);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), QLatin1String(r.shown)) << r.name;
        EXPECT_EQ(l->accessibleDescription(), QLatin1String(r.full)) << r.name;
        EXPECT_TRUE(l->toolTip().contains(QLatin1String(r.full))) << r.name;
        EXPECT_TRUE(l->toolTip().contains(QLatin1String(r.inTip))) << r.name;
        EXPECT_TRUE(l->isVisible()) << r.name;
    }

    // The same figures as calc gives them, whichever way they are handed over.
    const calc::AirFigures air = calc::airFigures("1000", "20", "50");
    sheet::AirPanel other;
    other.showFigures(air);
    for (const char* n : names)
        EXPECT_EQ(label(other, n)->accessibleDescription(),
                  label(panel, n)->accessibleDescription())
            << n;
}

TEST_F(AirPanelTest, AFigureWithoutValueAndClearShowNothing) {
    sheet::AirPanel panel;
    panel.showReadings(QStringLiteral("1013.25"), QStringLiteral("15"), QStringLiteral("0"));
    // Dry air: no dew point, but the tooltip still says what the figure would be.
    for (const char* n : {"airdewc", "airdewf"}) {
        EXPECT_EQ(label(panel, n)->text(), QString()) << n;
        EXPECT_EQ(label(panel, n)->accessibleDescription(), QString()) << n;
        EXPECT_TRUE(label(panel, n)->toolTip().contains(QLatin1String("Magnus-Tetens"))) << n;
    }
    EXPECT_EQ(label(panel, "airdensity")->text(), QStringLiteral("1.225"));
    EXPECT_EQ(label(panel, "airratio")->text(), QStringLiteral("1.000"));
    EXPECT_EQ(label(panel, "aircfstd")->text(), QStringLiteral("0.999"));

    QStringList before;
    for (const char* n : names)
        before << label(panel, n)->accessibleDescription();
    panel.clear();
    for (int i = 0; i < before.size(); ++i) {
        QLabel* l = label(panel, names[i]);
        EXPECT_EQ(l->text(), QString()) << names[i];
        EXPECT_EQ(l->accessibleDescription(), QString()) << names[i];
        if (!before[i].isEmpty()) {
            EXPECT_FALSE(l->toolTip().contains(QStringLiteral(": ") + before[i])) << names[i];
        }
    }
    EXPECT_TRUE(label(panel, "aircfsae")->toolTip().contains(QLatin1String("SAE J1349")));
}

TEST_F(AirPanelTest, FoldsAwayAndStaysFoldedBetweenStarts) {
    auto panel = std::make_unique<sheet::AirPanel>();
    panel->show();
    panel->showReadings(QStringLiteral("1000"), QStringLiteral("20"), QStringLiteral("50"));
    auto* fold = panel->findChild<QToolButton*>(QStringLiteral("airfold"));
    ASSERT_NE(fold, nullptr);
    EXPECT_FALSE(panel->isFolded());
    const int openHeight = panel->sizeHint().height();

    QTest::mouseClick(fold, Qt::LeftButton);
    EXPECT_TRUE(panel->isFolded());
    EXPECT_FALSE(label(*panel, "airgrains")->isVisible());
    EXPECT_TRUE(fold->isVisible());
    EXPECT_LT(panel->sizeHint().height(), openHeight / 2);

    // The next start (a new panel) comes up folded, from the program's settings file.
    panel = std::make_unique<sheet::AirPanel>();
    panel->show();
    EXPECT_TRUE(panel->isFolded());
    EXPECT_FALSE(label(*panel, "airgrains")->isVisible());
    EXPECT_EQ(QSettings().value(sheet::AirPanel::foldedSettingsKey()).toBool(), true);
    const QString settingsFile = QSettings().fileName();
    EXPECT_TRUE(settingsFile.startsWith(dir_.filePath(QStringLiteral("Brenholm Racing/Dravlin."))))
        << settingsFile.toStdString();
    EXPECT_TRUE(QFile::exists(settingsFile));

    // Figures that arrive while folded are there when it opens.
    panel->showReadings(QStringLiteral("1000"), QStringLiteral("20"), QStringLiteral("50"));
    fold = panel->findChild<QToolButton*>(QStringLiteral("airfold"));
    QTest::mouseClick(fold, Qt::LeftButton);
    EXPECT_FALSE(panel->isFolded());
    EXPECT_TRUE(label(*panel, "airgrains")->isVisible());
    EXPECT_EQ(label(*panel, "airgrains")->text(), QStringLiteral("51"));

    panel = std::make_unique<sheet::AirPanel>();
    EXPECT_FALSE(panel->isFolded());
}

TEST_F(AirPanelTest, StaysCompact) {
    // It sits beside the results on a sheet that fits 1280x720: about the size of one
    // of the sheet's small boxes, with the widest figures the entry ranges give.
    sheet::AirPanel panel;
    panel.show();
    const QSize empty = panel.sizeHint();
    panel.showReadings(QStringLiteral("800"), QStringLiteral("60"), QStringLiteral("100"));
    EXPECT_EQ(label(panel, "airgrains")->text(), QStringLiteral("1444"));
    EXPECT_EQ(panel.sizeHint(), empty) << "the panel changes size with its figures";
    const int line = panel.fontMetrics().height();
    const int widestRow =
        panel.fontMetrics().horizontalAdvance(QStringLiteral("Vapour pressure 0000.00 kg/m\u00b3"));
    EXPECT_LE(panel.sizeHint().width(), widestRow + 60);
    EXPECT_LE(panel.sizeHint().height(), 8 * (line + 4) + 3 * line);
}

} // namespace
