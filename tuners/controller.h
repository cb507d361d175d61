// Ties the tuner windows to the run sheet: opening them from the File menu with the
// source rule, the menus they disable and enable, importing runs from the export key,
// and storing an accepted tuning constant in the run database and in memory.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace sheet {
class RunSheet;
}
namespace store {
class Database;
}

namespace tuners {

class ThrottleStopTuner;
class PredictionTuner;
class TunerWindow;

// Which runs of the run sheet's record set an import takes.
enum class ImportScope { All, Prior, Post };

class TunerController : public QObject {
    Q_OBJECT
public:
    // Connects to the run sheet's File menu entries and export key; lives as long as the
    // sheet (make it the sheet's child).
    TunerController(sheet::RunSheet& sheet, store::Database& db, QObject* parent = nullptr);
    ~TunerController() override;

    ThrottleStopTuner* throttleStopTuner() const;
    PredictionTuner* predictionTuner() const;

public slots:
    // Reads every open tuner window afresh from its table (after the file was changed
    // from outside: a run database deleted, a back-up restored).
    void refreshFromFile();
    void openThrottleStopTuner();
    void openPredictionTuner();
    // The export key's face: the run shown.
    void importShown();
    // The export key's menu.
    void importRecordSet(tuners::ImportScope scope);

private:
    enum class Kind { Ts, Pred };
    void open(Kind kind);
    TunerWindow* window(Kind kind) const;
    TunerWindow* importTarget() const;
    void closed(Kind kind);
    void setMenus(Kind opened);
    void acceptRatio(const QString& text);
    void acceptExponent(float exponent);
    bool storeConstant(const char* field, float value);
    void afterAccept();

    sheet::RunSheet& sheet_;
    store::Database& db_;
    QPointer<ThrottleStopTuner> ts_;
    QPointer<PredictionTuner> pred_;
    int rollbackListener_ = 0;
};

// The racedate of a run as a tuner holds it: the date in the system's short date form;
// none for a run without a date. `iso` is the stored form 'YYYY-MM-DD'.
std::optional<std::string> tunerDateText(const std::string& iso);

} // namespace tuners
