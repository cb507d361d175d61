// The weather meter's log (Form12): its readings newest first, the one nearest the
// run's time chosen, and the figures of the one the racer takes for the sheet's boxes.
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

#include "calc/weatherlog.h"
#include "sheet/runform.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace sheet {

// The readings of a log as a list, newest first (of equal times the later line first).
class WeatherLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Temperature, Humidity, Pressure, ColumnCount };

    explicit WeatherLogModel(QObject* parent = nullptr);
    void setLog(calc::WeatherLog log);
    const calc::WeatherLog& log() const { return log_; }
    // The reading a row shows, and the row showing a reading.
    const calc::WeatherReading& reading(int row) const;
    int rowOf(std::size_t reading) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    calc::WeatherLog log_;
    std::vector<std::size_t> order_; // row -> reading
    std::vector<int> rows_;          // reading -> row
};

// What "Use Reading" hands the sheet: each figure in the box of the log's unit; an
// empty text where the reading has none (that box is left as it is).
using WeatherLogChoice = WeatherReading;

class WeatherLogWindow : public QDialog {
    Q_OBJECT
public:
    // `target` is the time whose nearest reading is chosen when a log is shown. The
    // log last used is read at once.
    explicit WeatherLogWindow(const QDateTime& target, QWidget* parent = nullptr);
    ~WeatherLogWindow() override;

    // Reads the log at `path` and shows it; on failure the racer is told why and the
    // log shown stays. True when it was read.
    bool openLog(const QString& path);
    // The reading chosen, once "Use Reading" was pressed.
    std::optional<WeatherLogChoice> choice() const { return choice_; }

    // Where the log last used and the folder it was chosen in are kept.
    static QString lastLogKey();
    static QString lastFolderKey();

private:
    void chooseLog();
    void useReading();
    void selectionChanged();
    void showLogNote(const QString& path);
    void fitColumns();

    QDateTime target_;
    WeatherLogModel* model_ = nullptr;
    QTreeView* view_ = nullptr;
    QLabel* logNote_ = nullptr;
    QLabel* pressureNote_ = nullptr;
    QPushButton* use_ = nullptr;
    std::optional<WeatherLogChoice> choice_;
};

} // namespace sheet
