// The run sheet's small modal windows: the comments window and the question before a
// run is deleted.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace sheet {

// Places a window (at its size hint) in the middle of the screen.
void centreOnScreen(QWidget* w);

// Form2: a large box for the run's comments. Accepted by "Close"; rejected by the
// title-bar close box, which stores nothing.
class CommentsDialog : public QDialog {
    Q_OBJECT
public:
    CommentsDialog(const QString& text, QWidget* parent = nullptr);
    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* box_;
    // The text goes into the box once the window has its size: a long text laid out
    // at the box's first size would be laid out again when the window is shown.
    QString pending_;
    bool filled_ = false;
};

// Form3: "Delete Record" with OK and Cancel.
class DeleteRecordDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeleteRecordDialog(QWidget* parent = nullptr);
};

} // namespace sheet
