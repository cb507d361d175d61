// Back-up of the database file: Form10 chooses the drive and folder, Form6 copies the
// file there one second after it opens.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <filesystem>

class QComboBox;
class QProgressBar;
class QTimer;

namespace sheet {

class Session;

// Dir1: a folder list. It shows the folders from the root down to the open folder and
// the open folder's sub-folders; activating one (double-click, Enter) opens it. The
// open folder is the list's path, not a folder merely highlighted.
class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    QString path() const { return path_; }
    // Opens `folder`; false (and nothing changes) when it cannot be read.
    bool setPath(const QString& folder);

signals:
    void pathChanged(const QString& folder);

private:
    QString path_;
};

// Form10: "Select Drive & Folder". Not modal: the run sheet stays usable beside it.
// `drives` are the roots offered in Drive1 (the file system's roots by default).
class BackupFolderDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupFolderDialog(Session& session, QWidget* parent = nullptr,
                                QStringList drives = {});

signals:
    // A copy was tried (made or not), before the racer is told how it went.
    void copyEnded();

private:
    void driveChosen(int index);
    // Drive1 shows the drive `folder` lies on.
    void showDriveOf(const QString& folder);
    void startCopy();

    Session& session_;
    QComboBox* drive1_;
    FolderList* dir1_;
};

// Form6: "Back-Up". Its timer Timer1 fires once, 1000 ms after the window loads, and
// the copy runs in that tick; closed before, it copies nothing.
class BackupProgressDialog : public QDialog {
    Q_OBJECT
public:
    BackupProgressDialog(Session& session, std::filesystem::path target, QWidget* parent = nullptr);
    void done(int result) override;

signals:
    // The copy was tried (made or not), before the racer is told how it went.
    void copyEnded();

private:
    void copy();

    Session& session_;
    std::filesystem::path target_;
    QTimer* timer1_;
    QProgressBar* progress1_;
};

} // namespace sheet
