// The windows that draw charts as the program has them: from its module, found where the
// program looks for it (this test lies beside the program), opened from the File menu,
// closed and opened again; and a module that is missing or no module named to the racer,
// with the sheet going on.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/chartmodule.h"
#include "app/reportcard.h"
#include "app/tunercontroller.h"
#include "fixture.h"

using namespace sheettest;

namespace {

class ChartModuleTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        open({{"Runs", sampleRuns(3)}});
        // Joined to the sheet as the program joins them.
        card_ = new app::ReportCard(*sheet_, *db_);
        tuners_ = new app::TunerController(*sheet_, *db_, sheet_.get());
        ui::takeCapturedMessages();
    }
    // The sheet's window of that name, when it is on screen.
    QWidget* shown(const char* name) const {
        auto* w = sheet_->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisible() ? w : nullptr;
    }

    TestSettings settings_;
    app::ReportCard* card_ = nullptr;
    app::TunerController* tuners_ = nullptr;
};

TEST_F(ChartModuleTest, TheProgramsModuleOpensBothTunersAndTheReportCardAgainAndAgain) {
    const QString path = app::ChartModule::programPath();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral(DRAVLIN_CHART_MODULE_NAME));
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    // This program links no window that draws charts: they come from the module.
    EXPECT_FALSE(QLibrary(path).isLoaded());

    struct Window {
        const char* entry;
        const char* name;
        const char* quit; // none: the window's close box
    };
    for (const Window& w : {Window{"mnutstuner", "Form7", "quittuner"},
                            Window{"mnupredtuner", "Form8", "predquittuner"},
                            Window{"mnureport", "Form11", nullptr}}) {
        SCOPED_TRACE(w.name);
        for (int opening = 0; opening < 2; ++opening) {
            trigger(w.entry);
            QWidget* win = shown(w.name);
            ASSERT_NE(win, nullptr) << "opening " << opening;
            EXPECT_TRUE(QLibrary(path).isLoaded());
            if (w.quit)
                QTest::mouseClick(win->findChild<QPushButton*>(QString::fromLatin1(w.quit)),
                                  Qt::LeftButton);
            else
                win->close();
            QApplication::processEvents();
            EXPECT_EQ(shown(w.name), nullptr);
        }
    }
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

TEST_F(ChartModuleTest, AModuleThatCannotBeLoadedIsNamedAndTheSheetGoesOn) {
    struct Case {
        const char* what;
        QByteArray content; // none: no file
        const char* said;
    };
    const Case cases[] = {
        {"missing", {}, "is missing"},
        {"no module", "not a library", "cannot be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir_.filePath(
            QStringLiteral("%1/" DRAVLIN_CHART_MODULE_NAME).arg(QString::fromLatin1(c.what)));
        if (!c.content.isNull()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        app::ChartModule module(path);
        const auto from = [&module](QWidget* parent) { return module.windows(parent); };
        tuners_->setChartSource(from);
        card_->setChartSource(from);
        for (const char* entry : {"mnutstuner", "mnupredtuner", "mnureport"}) {
            SCOPED_TRACE(entry);
            trigger(entry);
            const auto said = ui::takeCapturedMessages();
            ASSERT_EQ(said.size(), 1);
            EXPECT_EQ(said[0].icon, ui::MessageIcon::Warning);
            EXPECT_TRUE(said[0].text.contains(QDir::toNativeSeparators(path)))
                << said[0].text.toStdString();
            EXPECT_TRUE(said[0].text.contains(QString::fromLatin1(c.said)))
                << said[0].text.toStdString();
            for (const char* name : {"Form7", "Form8", "Form11"})
                EXPECT_EQ(shown(name), nullptr);
            // Nothing opened, so nothing is held off.
            for (const char* other : {"mnutstuner", "mnupredtuner", "mnureport"})
                EXPECT_TRUE(action(other)->isEnabled()) << other;
        }
    }
    // The sheet goes on: the program's own module still opens a tuner, and a run is
    // added and saved.
    tuners_->setChartSource(app::chartWindows);
    trigger("mnutstuner");
    QWidget* tuner = shown("Form7");
    ASSERT_NE(tuner, nullptr);
    tuner->close();
    const auto before = sql("SELECT COUNT(*) FROM Runs");
    trigger("add");
    type("combo1", QStringLiteral("R"));
    click("updatebutt");
    EXPECT_EQ(std::stoi(*sql("SELECT COUNT(*) FROM Runs")[0][0]), std::stoi(*before[0][0]) + 1);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

} // namespace
