// What the two tuner windows share: a record display bound to the tuner table through
// its data control, the navigator, the record counter, Clear Tuner, Delete Record and
// Quit Tuner, and a chart beside the fit's own controls.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QProgressBar;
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

    // What a chart draws of one record: its fields (chartFields()) read strictly as
    // numbers, none where a text is no number.
    struct ChartRecord {
        std::int64_t id = 0;
        std::array<std::optional<double>, 3> v;
    };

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
    // An import that takes longer than this shows its progress (half a second; a test
    // makes it 0 to see the bar on a small import).
    void setProgressDelay(std::int64_t milliseconds) { progressDelayMs_ = milliseconds; }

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
    // The window's minimum height made that of the window with `later` (what a
    // Calculate shows) and a status line of two lines shown, so it never grows past the
    // room it was opened in.
    void reserveHeightFor(const std::vector<QWidget*>& later);
    static QLabel* caption(const QString& text);
    static QChartView* makeChartView(const QString& name, QChart* chart);

    // Shows the current record in every bound label; the subclass redraws its chart,
    // reading the records again when they changed (not on a mere move).
    void showCurrent(bool recordsChanged = true);
    virtual void redrawChart(bool recordsChanged) = 0;
    // The constant Accept stores, and its value, as the window names them once stored.
    virtual QString acceptedText(float value) const = 0;
    // A chart draws at most this many records, the most recent ones (the rest counted in
    // its legend), so a tuner of thousands of runs stays quick and readable.
    static constexpr std::size_t kChartRecords = 500;

    // The three fields a chart draws from (none: the chart reads nothing of the records).
    virtual std::array<std::string, 3> chartFields() const { return {}; }
    // The records of the data control in its order with the chart's numbers. They are
    // kept between redraws: the file is read for records added since (an import) and
    // afresh only after forgetChartRecords().
    const std::vector<ChartRecord>& chartRecords();
    // What chartRecords() gave last (for a mere move, which changes no record).
    const std::vector<ChartRecord>& lastChartRecords() const { return chartInOrder_; }
    // The records may hold other values now (written from elsewhere, taken back).
    void forgetChartRecords() {
        chartKnown_ = false;
        forgetHanded();
    }
    // Fields beyond the chart's a window keeps of each record an import adds, as the
    // import hands them over (none: the window keeps nothing more).
    virtual std::vector<std::string> handedFields() const { return {}; }
    // An import is about to add records.
    virtual void aboutToImport() {}
    // One record an import adds (rowids ascending), with the texts of handedFields().
    virtual void handOver(std::int64_t /*id*/,
                          const std::vector<std::optional<std::string_view>>& /*texts*/) {}
    // The import's records handed over are stored (`kept`), or none of them is.
    virtual void handedOver(bool /*kept*/) {}
    // What the window kept of the records may no longer be what the file holds.
    virtual void forgetHanded() {}
    // Field `field` (0..2) of the records at positions 0.. now holds `values`, as the
    // window just wrote them.
    void setChartNumbers(std::size_t field, const std::vector<std::optional<double>>& values);
    // Which of `records` a chart draws: the kChartRecords most recent (the last
    // added) of those marked `drawable`, marked by position.
    static std::vector<bool> mostRecent(const std::vector<ChartRecord>& records,
                                        const std::vector<bool>& drawable);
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
    // After an import step (`stored`: it stored its records): the counter, the data
    // control refreshed, the window shown.
    void afterImport(bool stored);
    // The import's progress: shown once it has taken longer than progressDelay_.
    void showProgress(std::size_t done, std::size_t total);
    void watchProgress(store::RecordRows& rows);
    // The chart's fields of the records an import adds, as it adds them; kept once the
    // import has stored them.
    void watchAdded(store::RecordRows& rows);
    void keepAdded();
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
    QProgressBar* progress_ = nullptr;
    std::int64_t progressDelayMs_ = 500;
    std::int64_t progressStartMs_ = 0;
    std::int64_t progressPaintedMs_ = 0;
    // The chart's numbers of the records, by ascending rowid, and in the set's order.
    std::vector<ChartRecord> chartById_;
    std::vector<ChartRecord> chartInOrder_;
    std::vector<ChartRecord> added_;
    bool chartKnown_ = false;
};

} // namespace tuners
