// The "Air" panel alone, headless: the figures the session gives shown in its labels
// (text, tooltip, accessible description), emptying, and the fold kept between starts.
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

// The figures, their rounding and their tooltips are the session's (airreadings); the
// panel shows them as given, whichever way they are handed over, and empties them.
TEST_F(AirPanelTest, ShowsTheReadingsAsGivenAndEmpties) {
    sheet::AirPanel panel;
    panel.show();
    const auto check = [&](const sheet::AirReadings& want) {
        for (std::size_t i = 0; i < want.size(); ++i) {
            const char* name = sheet::kAirFigures[i].objectName;
            QLabel* l = label(panel, name);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->text(), want[i].shown) << name;
            EXPECT_EQ(l->accessibleDescription(), want[i].full) << name;
            EXPECT_EQ(l->toolTip(), want[i].tip) << name;
            EXPECT_TRUE(l->isVisible()) << name;
        }
    };
    const auto air = sheet::airReadings(calc::airFigures("1000 mb", "20", "50"));
    ASSERT_EQ(air[0].shown, QStringLiteral("11.69"));
    panel.showReadings(QStringLiteral("1000 mb"), QStringLiteral("20"), QStringLiteral("50"));
    check(air);
    panel.clear();
    check(sheet::noAirReadings());
    panel.showFigures(calc::airFigures("1000", "20", "50"));
    check(air);
    panel.showAir(sheet::airOfReadings("1000", "20", "50"));
    check(sheet::airOfReadings("1000", "20", "50"));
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
