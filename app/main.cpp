// Dravlin Database: the splash, then the run sheet; F1 opens the manual anywhere.
#include "app/about.h"
#include "app/helpfilter.h"
#include "app/programfolder.h"
#include "app/startup.h"
#include "ui/artwork.h"
#include "ui/messages.h"
#include "ui/placement.h"

#include <QApplication>
#include <QClipboard>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// DRAVLIN_QUIT_AFTER_START checks an installation: the program starts as usual,
// writes the messages it would show to standard error instead of waiting on them,
// and ends once the run sheet is up (status 0) or start-up has failed (non-zero).
bool quitAfterStart() {
    return !qEnvironmentVariableIsEmpty("DRAVLIN_QUIT_AFTER_START");
}

void printCapturedMessages() {
    for (const ui::ShownMessage& m : ui::takeCapturedMessages())
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
}

} // namespace

int main(int argc, char* argv[]) {
    // Answered before any window system is needed, so it works on a server too.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("dravlin %s\n", qPrintable(app::versionText()));
            return 0;
        }
    }

    QApplication app(argc, argv);
    // The toolkit hands long lines and large fills to helper threads, one more for each
    // processor, and waits for them: for a window of boxes and captions that is more
    // work than drawing them here. One helper at most.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QApplication::setOrganizationName(QStringLiteral("Brenholm Racing"));
    QApplication::setApplicationName(QStringLiteral("Dravlin"));
    QApplication::setApplicationVersion(app::versionText());
    // The program's icon for windows without one of their own comes with the run sheet
    // (app::Startup).
    ui::useArtworkStyle();
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brenholmracing.dravlin"));

    // Every window opens on the screen, the tuners, the report card and the run log beside the run
    // sheet, and each where the racer left it.
    ui::WindowPlacement placement(QStringLiteral("Form1"),
                                  {QStringLiteral("Form7"), QStringLiteral("Form8"),
                                   QStringLiteral("Form11"), QStringLiteral("Form13")});
    placement.watchApplication();
    app::HelpFilter help(app::helpFolder());
    app::Startup startup(&app::databaseFilePath);
    startup.setCreationNote([] { return app::passedOverNote(); });
    QObject::connect(&startup, &app::Startup::finished, &app, &QCoreApplication::exit);
    if (quitAfterStart()) {
        ui::captureMessages(true);
        QObject::connect(&startup, &app::Startup::sheetShown, &app,
                         [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); });
    }
    startup.start();
    const int status = QApplication::exec();
    if (quitAfterStart())
        printCapturedMessages();
    // All a racer's work needs is on the disk once the files are closed: the settings
    // are written as they change, the database file commits every step. Taking down
    // each window and the toolkit would add nothing, so the process ends here. Not so
    // while the clipboard holds something copied from the program: the toolkit hands
    // that to the desktop as it goes.
    if (!QGuiApplication::clipboard()->ownsClipboard()) {
        startup.closeFiles();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
