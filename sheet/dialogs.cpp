/*
 * Builds the comments window and the question asked before a run is deleted, and centres windows
 * on the primary screen. The comments wait in pending_ until the first show event moves them into
 * the box, and text() reads whichever of the two holds them at the time. Neither dialog changes a
 * run itself; the caller acts on the result.
 */
#include "sheet/dialogs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/help.h"
#include "ui/textwrap.h"

namespace sheet {

void centreOnScreen(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // The size must be settled before the move, which subtracts half of it from the centre.
        // With the centre at (960, 520), a window of 400 by 200 goes to (760, 420).
        w->adjustSize();
        const QRect r = s->availableGeometry();
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

CommentsDialog::CommentsDialog(const QString& text, QWidget* parent)
    : QDialog(parent), pending_(text) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Comments"));
    setModal(true);
    // A close box (which stores nothing), no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ui::setHelpTopic(this, QStringLiteral("comments"));
    auto* v = new QVBoxLayout(this);
    box_ = new QPlainTextEdit;
    box_->setObjectName(QStringLiteral("comments"));
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::wrapWordsQuickly(box_); // as on the sheet
    box_->setMinimumSize(460, 260);
    v->addWidget(box_);
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("Command1"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise press Close.
    close->setAutoDefault(false);
    v->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    box_->setFocus();
}

void CommentsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show fills the box. A later one would replace the racer's edits with
    // pending_, which is empty by then.
    if (!filled_) {
        filled_ = true;
        ui::setBoxText(box_, pending_);
        pending_.clear();
    }
}

QString CommentsDialog::text() const {
    return filled_ ? ui::boxText(box_) : pending_;
}

DeleteRecordDialog::DeleteRecordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Delete Record"));
    setModal(true);
    // A fixed question: no close box, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::setHelpTopic(this, QStringLiteral("delete-record"));
    auto* v = new QVBoxLayout(this);
    auto* text =
        new QLabel(QStringLiteral("You are about to delete the current record. Are you sure?"));
    text->setWordWrap(true);
    v->addWidget(text);
    auto* h = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("Command1"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("Command2"));
    // Enter answers the question with Cancel, so deleting takes a deliberate choice of OK.
    cancel->setDefault(true);
    h->addStretch(1);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
    centreOnScreen(this);
}

} // namespace sheet
