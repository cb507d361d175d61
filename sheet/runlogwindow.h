// The Run Log (Form13): every run of the sheet's record set in one table, sorted by any
// column and filtered by run number, date, lane and comments, the columns the racer
// chose (remembered between starts), and its rows printed a dozen to a page. It reads
// the record set and never the sheet's widgets; app/runlog.cpp joins the two.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "sheet/runlogmodel.h"
#include "sheet/runlogprint.h"
#include "ui/clock.h"

class QLineEdit;
class QTableView;
class QToolButton;
class QPushButton;

namespace store {
class RecordSet;
}

namespace sheet {

class RunLogWindow : public QWidget {
    Q_OBJECT
public:
    // Over `set` (the sheet's, which must outlive the window); `dbname` gives the name
    // of the run database a printed page is headed with.
    RunLogWindow(store::RecordSet& set, std::function<QString()> dbname, ui::Clock clock = {},
                 QWidget* parent = nullptr);
    ~RunLogWindow() override;

    RunLogModel& model() { return *model_; }
    // Takes in what the set holds now (RunLogModel::sync).
    void sync(bool changedAll = false);
    // Marks the row of the record at `position` of the set (the run the sheet shows)
    // without telling anyone; no row marked when none shows it.
    void followPosition(int position);

    // The columns shown (kLogColumns indexes, in order); kept in the settings.
    QList<int> shownColumns() const;
    void setColumnShown(int column, bool shown);
    // The rows shown in the columns shown, as printed.
    runlogprint::LogTexts logTexts() const;
    // Prints the rows shown to the system's printer; with none, or when it fails, the
    // racer may save a PDF instead.
    void print();

    // Where the columns chosen are kept in the application's settings.
    static QString settingsKey();

signals:
    // A row was clicked (or chosen with Enter): the run at `position` of the set.
    void runChosen(int position);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chosen(const QModelIndex& index);
    void applyColumns();

    std::function<QString()> dbname_;
    ui::Clock clock_;
    std::unique_ptr<RunLogModel> model_;
    QLineEdit* filter_ = nullptr;
    QTableView* table_ = nullptr;
    QToolButton* columns_ = nullptr;
    QPushButton* print_ = nullptr;
    QList<bool> shown_;
    bool following_ = false;
    bool widthsSet_ = false;
};

} // namespace sheet
