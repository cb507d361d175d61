// How the program comes up: the splash stands alone for its time, goes, and only
// then is the database file opened and the run sheet made, loaded and shown.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "app/filelock.h"
#include "app/splash.h"

namespace store {
class Database;
}
namespace sheet {
class RunSheet;
}

namespace app {

class Startup : public QObject {
    Q_OBJECT
public:
    // `databaseFile` gives the database file's path when the program starts: its lock
    // is taken before the splash shows, the file itself opened only after it.
    explicit Startup(std::function<QString()> databaseFile,
                     int splashDurationMs = Splash::kDefaultDurationMs, QObject* parent = nullptr);
    ~Startup() override;

    // Said before the message that a new file was made, when there is a reason the file
    // is not where the racer may look for it (a program folder that cannot be written).
    void setCreationNote(std::function<QString()> note) { creationNote_ = std::move(note); }

    // Shows the splash; its timer hands over to the run sheet.
    void start();

    // What the program's end needs of its files, with the windows still standing: an
    // open edit dropped as Exit drops it, the database file closed and its lock given
    // back. Only for a process about to end (main): the windows hold on to the closed
    // file, so nothing may use them, nor this object, afterwards.
    void closeFiles();

    Splash* splash() const;
    sheet::RunSheet* runSheet() const;
    store::Database* database() const { return db_.get(); }

signals:
    // The run sheet is loaded and on screen.
    void sheetShown();
    // A second start on the same file asked for the run sheet, and it came forward.
    void broughtToFront();
    // The program is to end with `exitCode` (Exit, the sheet closed, or a start-up
    // that could not go on: non-zero).
    void finished(int exitCode);

private:
    void handOver();
    void removeLeftovers();
    void fail(const QString& path, const QString& what);

    std::function<QString()> databaseFile_;
    std::function<QString()> creationNote_;
    QString path_;
    std::unique_ptr<DatabaseLock> lock_; // outlives the database
    int splashMs_;
    QPointer<Splash> splash_;
    std::unique_ptr<store::Database> db_;
    QPointer<sheet::RunSheet> sheet_;
    bool handedOver_ = false;
    bool filesClosed_ = false;
};

} // namespace app
