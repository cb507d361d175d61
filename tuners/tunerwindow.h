// What the two tuner windows share: a record display bound to the tuner table through
// its data control, the navigator, the record counter, Clear Tuner, Delete Record and
// Quit Tuner, and a chart beside the fit's own controls.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace store {
class Database;
class RecordRows;
class RecordSet;
enum class Step;
} // namespace store

namespace tuners {

// Names of one window's controls where the two windows differ.
struct TunerNames {
    QString window;     // Form7 / Form8
    QString title;      // the window's caption
    QString table;      // tstuner / predtuner
    QString navigator;  // tsData1 / predData1
    QString navCaption; // caption of the data control
    QString clear, remove, quit;
    QString helpTopic;
};

class TunerWindow : public QWidget {
    Q_OBJECT
public:
    ~TunerWindow() override;

    // Window load: the data control on the tuner table; when it holds records, the last
    // one current and the counter set, else the counter stays blank.
    void load();
    // The data control on the table's own order, refreshed: the first record current.
    void refreshInTableOrder();
    // `dbname` of the table's first record in its own order (the source rule); none when
    // the table is empty or the value is empty.
    std::optional<QString> sourceName() const;
    void setSourceName(const QString& name);

    // Adds imported runs (texts per field) as one step, then sets the counter and
    // refreshes the data control, which keeps its order. False when the file refused
    // them (the racer has been told).
    bool importRows(const std::vector<std::string>& fields,
                    const std::vector<std::vector<std::optional<std::string>>>& rows);
    // The same as one store step `add` takes on the window's records (a copy made in the
    // file); whether it stored them, as importRows answers. None, with nothing done,
    // when `add` answers false (it left the rows to importRows).
    std::optional<bool> importBy(const std::function<bool(store::RecordRows&)>& add);
    // The table was changed from outside (a run database deleted, a back-up restored):
    // read it afresh.
    void reloadFromFile();
    // A rollback took back what this window wrote: show what the file holds now.
    void afterRollback();
    // Chosen again from the File menu: the records in the table's own order.
    virtual void reopen() { refreshInTableOrder(); }

    // Accept stored `value`: the window says so beside its keys, without a box to close.
    void showAccepted(float value);
    // Says what the last command did in the status line under the buttons.
    void showStatus(const QString& text);

    QString counterText() const;
    store::RecordSet& recordSet() { return *rs_; }
    const QString& table() const { return names_.table; }

signals:
    // The window is closing (Quit Tuner or the window's close box).
    void closing();
    // Accept: the tuning constant the window worked out, to be stored.
    void constantAccepted(float value);

protected:
    TunerWindow(store::Database& db, TunerNames names, QWidget* parent);
    // Lays the window out; the subclass gives its own rows of the run box, its fit
    // controls and its chart.
    void buildShared(QWidget* ownRows, QWidget* fitPanel, QChartView* chart);
    QLabel* boundLabel(const QString& name, const QString& field);
    static QLabel* caption(const QString& text);
    static QChartView* makeChartView(const QString& name, QChart* chart);

    // Shows the current record in every bound label; the subclass redraws its chart,
    // reading the records again when they changed (not on a mere move).
    void showCurrent(bool recordsChanged = true);
    virtual void redrawChart(bool recordsChanged) = 0;
    // The constant Accept stores, and its value, as the window names them once stored.
    virtual QString acceptedText(float value) const = 0;
    // A chart draws at most about this many records (evenly picked from the rest), so
    // a tuner of thousands of runs stays quick and readable.
    static constexpr int kChartRecords = 1500;
    static int chartStep(std::size_t records) {
        return static_cast<int>((records + kChartRecords - 1) / kChartRecords);
    }
    // Reloads the data control on its present source; first record current.
    void reloadSource();
    void setCounter(int count);
    void setCounterFromSet();
    // Runs a store step, telling the racer what went wrong; false when it failed.
    bool guarded(const std::function<void()>& step);
    void closeEvent(class QCloseEvent* event) override;

    store::Database& db_;
    std::unique_ptr<store::RecordSet> rs_;
    TunerNames names_;

private:
    void navigate(store::Step to);
    void clearTuner();
    void deleteRecord();

    struct Bound {
        QLabel* label;
        std::string field;
        bool fixedPoint; // four-decimal fixed point, shown as 4-decimal text
    };
    std::vector<Bound> bound_;
    QLabel* dbnametuner_ = nullptr;
    QLabel* recordcountertuner_ = nullptr;
    QLabel* acceptednote_ = nullptr;
};

} // namespace tuners
