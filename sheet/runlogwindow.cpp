/*
 * Shows the log's model in a table with a find box, a column menu and a print button. Typing goes
 * straight to the model's filter, while a click or Enter on a row is turned into a record position
 * and emitted for the owner to act on. In the other direction the owner calls sync and
 * followPosition, and a flag keeps the marking of a row from being reported as a choice. The list
 * of shown columns drives the table, the menu ticks, the saved setting and the printed page alike,
 * and its first entry stays true.
 */
#include "sheet/runlogwindow.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "store/recordset.h"
#include "ui/choosers.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/placement.h"

namespace sheet {

namespace {

// Shown unless the racer chose otherwise: every column but the comments.
bool shownAtFirst(int column) {
    return column != kCommentsColumn;
}

// The index must be a valid one of kLogColumns. This text is also what the settings store for a
// hidden column, so changing a header makes a saved choice for it no longer match.
QString header(int column) {
    return QString::fromLatin1(kLogColumns[static_cast<std::size_t>(column)].header);
}

} // namespace

QString RunLogWindow::settingsKey() {
    return QStringLiteral("RunLog/hiddenColumns");
}

RunLogWindow::RunLogWindow(store::RecordSet& set, std::function<QString()> dbname, ui::Clock clock,
                           QWidget* parent)
    // Like a tuner: kept above the sheet it belongs to, which stays usable beside it.
    : QWidget(parent, ui::besideMainFlags(parent)), dbname_(std::move(dbname)),
      clock_(std::move(clock)), model_(std::make_unique<RunLogModel>(set)) {
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Run Log"));
    ui::setHelpTopic(this, QStringLiteral("run-log"));

    auto* top = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("&Find:"));
    filter_ = new QLineEdit;
    filter_->setObjectName(QStringLiteral("runlogfilter"));
    filter_->setPlaceholderText(QStringLiteral("run, date, lane or comments"));
    filter_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filter_);
    columns_ = new QToolButton;
    columns_->setObjectName(QStringLiteral("runlogcolumns"));
    columns_->setText(QStringLiteral("&Columns"));
    columns_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(columns_);
    const QStringList hidden = QSettings().value(settingsKey()).toStringList();
    // An empty saved list means that every column was chosen, while a missing key means that no
    // choice was ever made and the defaults apply. The list alone cannot tell the two apart.
    const bool remembered = QSettings().contains(settingsKey());
    for (int c = 0; c < static_cast<int>(kLogColumns.size()); ++c) {
        const bool on = c == 0 || (remembered ? !hidden.contains(header(c)) : shownAtFirst(c));
        shown_ << on;
        QAction* a = menu->addAction(header(c));
        a->setObjectName(QStringLiteral("runlogcol(%1)").arg(c));
        a->setCheckable(true);
        a->setChecked(on || c == 0);
        // A row without its run number names no run.
        a->setEnabled(c != 0);
        connect(a, &QAction::toggled, this, [this, c](bool v) { setColumnShown(c, v); });
    }
    columns_->setMenu(menu);
    print_ = new QPushButton(QStringLiteral("&Print..."));
    print_->setObjectName(QStringLiteral("runlogprint"));
    top->addWidget(filterLabel);
    top->addWidget(filter_, 1);
    top->addWidget(columns_);
    top->addWidget(print_);

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("runlogtable"));
    table_->setModel(model_.get());
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    // Rows of one height: the view never asks every row for its size.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    // Enabling sorting sorts at once by the column the indicator is on, so the indicator is first
    // put on none (-1). In the other order the table would open sorted by a column nobody picked.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    applyColumns();
    resize(980, 520);

    connect(filter_, &QLineEdit::textChanged, model_.get(), &RunLogModel::setFilterText);
    connect(table_, &QTableView::clicked, this, &RunLogWindow::chosen);
    connect(table_, &QTableView::activated, this, &RunLogWindow::chosen);
    connect(print_, &QPushButton::clicked, this, &RunLogWindow::print);
}

// Members are destroyed before the base class deletes the child widgets, so model_ would otherwise
// go while table_ still pointed at it.
RunLogWindow::~RunLogWindow() {
    // The view lets go of the model before it goes.
    table_->setModel(nullptr);
}

void RunLogWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (widthsSet_)
        return;
    // Done at the first show only, so widths the racer drags later survive hiding and showing the
    // window again.
    widthsSet_ = true;
    // Each column as wide as its header or the widest figure it usually holds (a date
    // as this desktop writes a long one), in the fonts the style gave the table.
    const QFontMetrics fm = table_->fontMetrics();
    const QFontMetrics heads = table_->horizontalHeader()->fontMetrics();
    const int figure = fm.horizontalAdvance(QStringLiteral("10000.00"));
    const int date =
        fm.horizontalAdvance(QLocale().toString(QDate(2026, 12, 28), QLocale::ShortFormat));
    // A header 60 pixels wide over figures of 55 gives max(84, 71) = 84; a header of 30 gives
    // max(54, 71) = 71. Hidden columns get their width too, ready for when they are shown.
    for (int c = 0; c < static_cast<int>(kLogColumns.size()); ++c)
        table_->setColumnWidth(
            c, std::max(heads.horizontalAdvance(header(c)) + 24, (c == 1 ? date : figure) + 16));
}

void RunLogWindow::sync(bool changedAll) {
    model_->sync(changedAll);
}

void RunLogWindow::followPosition(int position) {
    const int row = model_->rowOfPosition(position);
    // While this is set chosen() returns at once, so a row marked from outside is not sent back as
    // the racer's choice.
    following_ = true;
    if (row < 0) {
        table_->selectionModel()->clearSelection();
    } else {
        // Column 0 is the one column that cannot be hidden, and scrollTo does nothing for an index
        // in a hidden column.
        const QModelIndex at = model_->index(row, 0);
        table_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
        table_->scrollTo(at);
    }
    following_ = false;
}

void RunLogWindow::chosen(const QModelIndex& index) {
    if (following_ || !index.isValid())
        return;
    // Sorting and filtering make a table row differ from the record's position in the set, so the
    // model translates it before anything is emitted.
    const int position = model_->positionAt(index.row());
    if (position >= 0)
        emit runChosen(position);
}

QList<int> RunLogWindow::shownColumns() const {
    QList<int> cols;
    for (int c = 0; c < shown_.size(); ++c)
        if (shown_[c])
            cols << c;
    return cols;
}

void RunLogWindow::setColumnShown(int column, bool shown) {
    // Reached from the menu's ticks as well as from callers. An unchanged state ends here, which
    // also stops the call that setChecked below sends back through toggled.
    if (column < 0 || column >= shown_.size() || shown_[column] == shown)
        return;
    // The run number always stays: a row without it names no run.
    if (column == 0 && !shown) {
        // Puts the tick back. shown_[0] was never changed, so the toggled signal this raises finds
        // nothing to do.
        if (auto* a = columns_->menu()->findChild<QAction*>(QStringLiteral("runlogcol(0)")))
            a->setChecked(true);
        return;
    }
    // Stored before the tick is set: setChecked emits toggled, which calls this method again, and
    // with the old state still in place the change would be saved and applied twice.
    shown_[column] = shown;
    if (auto* a =
            columns_->menu()->findChild<QAction*>(QStringLiteral("runlogcol(%1)").arg(column)))
        a->setChecked(shown);
    // The whole list is rewritten at each change, and holds the hidden columns rather than the
    // shown, so a column unknown to an older saved list appears.
    QStringList hidden;
    for (int c = 0; c < shown_.size(); ++c)
        if (!shown_[c])
            hidden << header(c);
    QSettings().setValue(settingsKey(), hidden);
    applyColumns();
}

void RunLogWindow::applyColumns() {
    for (int c = 0; c < shown_.size(); ++c)
        table_->setColumnHidden(c, !shown_[c]);
}

runlogprint::LogTexts RunLogWindow::logTexts() const {
    runlogprint::LogTexts log;
    // The name is asked for at each call, so it is the database in use now; without a function the
    // heading has no name.
    log.dbname = dbname_ ? dbname_() : QString();
    log.printed = clock_.today();
    const QList<int> cols = shownColumns();
    for (int c : cols)
        log.headers << header(c);
    log.rows.reserve(static_cast<std::size_t>(model_->rowCount()));
    // Rows come in the model's present order and filter, each with one text per header, since both
    // loops walk the same columns.
    for (int r = 0; r < model_->rowCount(); ++r) {
        QStringList row;
        for (int c : cols)
            row << model_->text(r, c);
        log.rows.push_back(std::move(row));
    }
    return log;
}

void RunLogWindow::print() {
    // Taken once, so the printer and a PDF saved after the questions show the same rows. The
    // lambda holds a reference to it, so both uses must stay within this method.
    const runlogprint::LogTexts log = logTexts();
    auto paint = [&log](QPainter& p) { runlogprint::paintLog(p, log); };
    QString problem;
    {
        // The inner block releases the painter and then the printer before a question can open.
        const std::unique_ptr<QPrinter> printer = printing::openPrinter();
        if (!printer) {
            problem = QStringLiteral("No printer is set up on this computer, so nothing was "
                                     "printed.\n\nSave the page as a PDF file instead?");
        } else {
            QPainter painter;
            if (!painter.begin(printer.get())) {
                problem = QStringLiteral("The printer could not print the page.\n\nSave the "
                                         "page as a PDF file instead?");
            } else {
                paint(painter);
                // The job is finished explicitly because a failure may show only then; the
                // painter's destructor would end it without giving a result.
                if (!painter.end() || printer->printerState() == QPrinter::Error)
                    problem = QStringLiteral("The printer could not print the page.\n\nSave "
                                             "the page as a PDF file instead?");
            }
        }
    }
    if (problem.isEmpty())
        return;
    if (ui::askQuestion(this, problem) != ui::Answer::Yes)
        return;
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QString name = printing::pdfFileName(log.dbname, QString());
    // The last four characters are taken to be the extension, so "Season.pdf" becomes "Season run
    // log.pdf".
    name.insert(name.size() - 4, QStringLiteral(" run log"));
    QString path =
        ui::chooseSaveFile(this, QStringLiteral("Save as PDF"), folder.filePath(name),
                           QStringLiteral("PDF files (*.pdf)"), QStringLiteral("printing"));
    if (path.isEmpty())
        return;
    // A name typed as "log" becomes "log.pdf"; one that already has a suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    if (!printing::writePdf(path, paint))
        ui::showMessage(this,
                        QStringLiteral("The PDF file could not be written:\n%1\n\nChoose a "
                                       "folder you may save files in.")
                            .arg(QDir::toNativeSeparators(path)),
                        ui::MessageIcon::Warning);
}

} // namespace sheet
