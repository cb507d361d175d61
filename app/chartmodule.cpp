/*
 * Resolves the module's entry point on first use and hands out the table of windows it returns. A
 * successful load is kept in windows_, so later calls return at once. A failed one leaves it null
 * and shows the reason, and the next call goes through every step again.
 */
#include "app/chartmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "app/chartsource.h"
#include "chartwindows/views.h"
#include "ui/messages.h"

namespace app {

ChartModule::ChartModule(QString path) : path_(std::move(path)) {}

QString ChartModule::programPath() {
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(DRAVLIN_CHART_MODULE)));
}

const chartwindows::Windows* ChartModule::windows(QWidget* parent) {
    if (windows_)
        return windows_;
    const QString shown = QDir::toNativeSeparators(path_);
    QString why;
    if (!QFileInfo(path_).isFile()) {
        why = QStringLiteral("The file %1 is missing.").arg(shown);
    } else {
        QLibrary lib(path_);
        // Its windows' code stays in use as long as they are open, and they may open
        // again: it is never unloaded.
        lib.setLoadHints(QLibrary::PreventUnloadHint);
        // resolve loads the library itself, so the hint has to be set before it. A null result
        // means a failed load or a missing symbol.
        const auto entry =
            reinterpret_cast<chartwindows::EntryPoint>(lib.resolve(chartwindows::kEntryPoint));
        if (entry)
            windows_ = entry(DRAVLIN_VERSION, chartwindows::kInterface);
        // A module that loads but answers null has turned down the version or interface number it
        // was given, hence the separate message.
        if (!entry)
            why = QStringLiteral("The file %1 cannot be loaded: %2").arg(shown, lib.errorString());
        else if (!windows_)
            why =
                QStringLiteral("The file %1 belongs to another version of the program.").arg(shown);
    }
    if (!windows_)
        ui::showMessage(parent,
                        why + QStringLiteral(" The window cannot open without it; install "
                                             "the program again to bring it back."),
                        ui::MessageIcon::Warning);
    return windows_;
}

const chartwindows::Windows* chartWindows(QWidget* parent) {
    // Built at the first call, since the program's folder is known only once the application
    // object exists.
    static ChartModule module(ChartModule::programPath());
    return module.windows(parent);
}

} // namespace app
