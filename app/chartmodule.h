// The module holding the windows that draw charts, loaded the first time one of them
// opens and kept loaded from then on. It is found from the program's own folder only
// (never the current folder or a variable of the environment): beside the program on
// Windows, in the private library folder next to it elsewhere (../lib/dravlin, in the
// build tree as once installed).
#pragma once

#include <QString>

class QWidget;
namespace chartwindows {
struct Windows;
}

namespace app {

class ChartModule {
public:
    explicit ChartModule(QString path);

    // Where the program looks for its module.
    static QString programPath();

    // The module's windows, loading it the first time; none when it cannot be loaded,
    // after a message over `parent` naming the file. Tried again at the next call.
    const chartwindows::Windows* windows(QWidget* parent);
    const QString& path() const { return path_; }

private:
    QString path_;
    const chartwindows::Windows* windows_ = nullptr;
};

} // namespace app
