/*
 * Each chooser first asks scripted for a queued path and returns it at once if there is one;
 * otherwise it sets up a QFileDialog for its mode and hands it to run, which blocks until the
 * dialog closes. The queue and the request log are shared by all the choosers, so open, save and
 * folder calls use up paths in one common order.
 */
#include "ui/choosers.h"

#include <QFileDialog>

#include "ui/help.h"

namespace ui {

namespace {
QList<QString>& nextPaths() {
    static QList<QString> list;
    return list;
}
QList<ChooserRequest>& requests() {
    static QList<ChooserRequest> list;
    return list;
}

// False means the queue is empty and the caller must show its dialog. True can come with an empty
// path, so callers test the result and not the path; that is how a queued cancel gets through.
bool scripted(const QString& caption, const QString& suggested, QString& path) {
    if (nextPaths().isEmpty())
        return false;
    requests().append({caption, suggested});
    path = nextPaths().takeFirst();
    return true;
}

QString run(QFileDialog& dialog, const QString& helpTopic) {
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!helpTopic.isEmpty())
        setHelpTopic(&dialog, helpTopic);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString chooseFolder(QWidget* parent, const QString& caption, const QString& startFolder,
                     const QString& helpTopic) {
    QString path;
    if (scripted(caption, startFolder, path))
        return path;
    QFileDialog dialog(parent, caption, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return run(dialog, helpTopic);
}

QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& startFolder,
                       const QString& filter, const QString& helpTopic) {
    QString path;
    if (scripted(caption, startFolder, path))
        return path;
    QFileDialog dialog(parent, caption, startFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return run(dialog, helpTopic);
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter, const QString& helpTopic) {
    QString path;
    if (scripted(caption, suggested, path))
        return path;
    // The start folder is left empty because selectFile below receives the whole suggestion,
    // folder and name together.
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggested);
    return run(dialog, helpTopic);
}

void setNextPath(const QString& path) {
    nextPaths().append(path);
}

QList<ChooserRequest> takeChooserRequests() {
    QList<ChooserRequest> out;
    // Swapping empties the log, so the next call returns only requests made since this one.
    out.swap(requests());
    return out;
}

} // namespace ui
