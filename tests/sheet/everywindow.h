// Every window of the program, made over the run sheet as the program makes it, for
// the tests of how windows fit and where they open.
#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/about.h"
#include "app/helpwindow.h"
#include "report/reportwindow.h"
#include "sheet/backup.h"
#include "sheet/createdelete.h"
#include "sheet/dialogs.h"
#include "sheet/runlogwindow.h"
#include "sheet/runsheet.h"
#include "sheet/weatherlogwindow.h"
#include "store/database.h"
#include "tuners/predtuner.h"
#include "tuners/tstuner.h"

namespace sheettest {

using WindowFactory = std::function<std::unique_ptr<QWidget>(QWidget* sheet)>;
// Pairs a window's name with a factory, so that a test can loop over the windows and build each
// one only when its turn comes. The factory gets the sheet as its argument and hands over
// ownership of a new window. A null factory must be tested for before the call.
struct WindowCase {
    const char* name;
    WindowFactory make; // null: the run sheet itself
};

// The factories hold plain pointers to the sheet and the database, so both must outlive the
// returned list. A window that takes the sheet as its Qt parent should be destroyed before the
// sheet, or the parent would delete it first and leave the unique_ptr dangling.
inline std::vector<WindowCase> windows(sheet::RunSheet& sheet, store::Database& db) {
    auto* sh = &sheet;
    auto* d = &db;
    return {
        {"Form1", nullptr},
        {"Form2",
         [](QWidget* s) {
             return std::make_unique<sheet::CommentsDialog>(QStringLiteral("x"), s);
         }},
        {"Form3", [](QWidget* s) { return std::make_unique<sheet::DeleteRecordDialog>(s); }},
        {"Form4",
         [sh, d](QWidget* s) {
             // The session is fetched when the factory is called, not when the list is built.
             return std::make_unique<sheet::CreateDatabaseDialog>(sh->session(), s);
         }},
        {"Form5",
         [sh, d](QWidget* s) {
             return std::make_unique<sheet::DeleteDatabaseDialog>(sh->session(), s);
         }},
        {"Form6",
         [sh, d](QWidget* s) {
             auto w = std::make_unique<sheet::BackupProgressDialog>(
                 sh->session(), std::filesystem::path("/nonexistent/drvldbse.mdb"), s);
             return w;
         }},
        {"Form7", [d](QWidget*) { return std::make_unique<tuners::ThrottleStopTuner>(*d); }},
        {"Form8", [d](QWidget*) { return std::make_unique<tuners::PredictionTuner>(*d); }},
        {"Form9",
         [sh, d](QWidget* s) {
             return std::make_unique<sheet::SeedChoiceDialog>(sh->session(), s);
         }},
        {"Form10",
         [sh, d](QWidget* s) {
             return std::make_unique<sheet::BackupFolderDialog>(sh->session(), s);
         }},
        {"Form11",
         [d](QWidget*) { return std::make_unique<report::ReportWindow>(*d, ui::Clock()); }},
        {"Form12",
         [](QWidget* s) { return std::make_unique<sheet::WeatherLogWindow>(QDateTime(), s); }},
        {"Form13",
         [sh](QWidget* s) {
             // The inner lambda asks the sheet each time it is called, so the window gets the run
             // database bound at that moment, not the one bound when it was made.
             return std::make_unique<sheet::RunLogWindow>(
                 sh->session().records(), [sh] { return sh->currentRunDatabase(); }, ui::Clock(),
                 s);
         }},
        {"frmAbout",
         [](QWidget* s) {
             return std::make_unique<app::AboutWindow>(QStringLiteral("/home/racer/drvldbse.mdb"),
                                                       s);
         }},
        {"helpWindow",
         [](QWidget*) {
             // The sheet argument is ignored here, so the unique_ptr is the window's only owner.
             return std::make_unique<app::HelpWindow>(QStringLiteral("/nonexistent"));
         }},
    };
}

} // namespace sheettest
