// Dravlin Database: the splash, then the run sheet; F1 opens the manual anywhere.
#include "app/helpfilter.h"
#include "app/programfolder.h"
#include "app/startup.h"
#include "ui/artwork.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brenholm Racing"));
    QApplication::setApplicationName(QStringLiteral("Dravlin"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    QApplication::setWindowIcon(ui::logoIcon());

    app::HelpFilter help(app::helpFolder());
    app::Startup startup(&app::databaseFilePath);
    QObject::connect(&startup, &app::Startup::finished, &app, &QCoreApplication::exit);
    startup.start();
    return QApplication::exec();
}
