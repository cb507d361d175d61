// Ties the tuner windows to the run sheet through the sheet's own signals and calls:
// opening them from the File menu with the source rule, the menus they turn off and on,
// importing runs when the export key is pressed, and storing an accepted tuning
// constant in the run database and in memory. Neither the sheet nor the tuner windows
// know of each other; the kinds of tuner are listed in tunerkinds.h.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/chartsource.h"
#include "app/tunerkinds.h"
#include "sheet/runsheet.h"
#include "store/recordrows.h"
#include "store/recordset.h"
#include "tuners/predtuner.h"
#include "tuners/tstuner.h"

class QDate;
namespace chartwindows {
class TunerView;
}

namespace app {

class TunerController : public QObject {
    Q_OBJECT
public:
    // Answers the run sheet's tuner entries and export key; lives as long as the sheet
    // (make it the sheet's child).
    TunerController(sheet::RunSheet& sheet, store::Database& db, QObject* parent = nullptr);
    // The same for other kinds than the program's (each kind's table must be in the file:
    // store::Database::addTunerTable); `kinds` must outlive the controller. A kind whose
    // entry the File menu lacks gets one.
    TunerController(sheet::RunSheet& sheet, store::Database& db, std::span<const TunerKind> kinds,
                    QObject* parent = nullptr);
    ~TunerController() override;

    // Where the tuner windows come from; the program's own (chartWindows) unless told.
    void setChartSource(ChartSource source) { source_ = std::move(source); }

    // The window of a kind (its place in the kinds); null when not open.
    QWidget* window(std::size_t kind) const;
    // The program's two, for the tests and tools that link the windows in (the program
    // itself knows them only through chartwindows::TunerView).
    tuners::ThrottleStopTuner* throttleStopTuner() const {
        return qobject_cast<tuners::ThrottleStopTuner*>(window(0));
    }
    tuners::PredictionTuner* predictionTuner() const {
        return qobject_cast<tuners::PredictionTuner*>(window(1));
    }

public slots:
    // Reads every open tuner window afresh from its table (after the file was changed
    // from outside: a run database deleted, a back-up restored).
    void refreshFromFile();
    // Opens (or brings to the front) the tuner of a kind, as its File menu entry does.
    void open(std::size_t kind);
    // The export key's face: the run shown.
    void importShown();
    // The export key's menu.
    void importSelection(sheet::ExportScope scope);

private:
    // The window of a kind as the controller works it; null when not open.
    chartwindows::TunerView* view(std::size_t kind) const;
    // The kind of the first open tuner window, which an import fills.
    std::optional<std::size_t> importTarget() const;
    void closed(std::size_t kind);
    void accept(std::size_t kind, float value);
    bool storeConstant(std::string_view field, float value);

    sheet::RunSheet& sheet_;
    store::Database& db_;
    std::span<const TunerKind> kinds_;
    std::vector<std::size_t> entries_; // each kind's File menu entry
    ChartSource source_ = chartWindows;
    struct Open {
        QPointer<QWidget> widget;
        chartwindows::TunerView* view = nullptr; // the widget's: valid while it is
    };
    std::vector<Open> windows_;
    int rollbackListener_ = 0;
};

// The racedate of a run as a tuner holds it: the date in the system's short date form;
// none for a run without a date.
std::optional<std::string> tunerDateText(const QDate& date);

// importRows as one copy in the file (store::RecordRows::copyFrom, the run's date as the
// filter's field): each field taken, converted and chosen as importRows does it.
struct ImportCopy {
    std::vector<store::RecordRows::CopiedField> fields;
    store::RecordRows::CopyFilter keep; // none: every run
};
ImportCopy importCopy(std::span<const std::string_view> fields, sheet::ExportScope scope,
                      const std::string& shown, const std::optional<std::string>& source);

// The run fields to read for an import of `fields` (its source field left out, the
// run's date always among them, so runs can be chosen by date whatever the tuner
// takes), and where the date is in them.
struct ImportRead {
    std::vector<std::string> fields;
    std::size_t dateColumn = 0;
};
ImportRead importRead(std::span<const std::string_view> fields);

// The rows an import of `fields` adds, from runs read with importRead: the runs of
// `scope` by the date 'YYYY-MM-DD' of the run shown (`shown`, empty when it has none),
// `source` in the source field, dates in the tuner's form, empty texts as none.
std::vector<std::vector<std::optional<std::string>>>
importRows(std::span<const std::string_view> fields,
           const std::vector<store::RecordRows::Row>& runs, sheet::ExportScope scope,
           const std::string& shown, const std::optional<std::string>& source);

} // namespace app
