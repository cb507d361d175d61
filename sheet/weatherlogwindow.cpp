/*
 * Lists the readings of a weather log, newest first, and hands the one the racer takes back to the
 * caller as texts with their units. The constructor reloads the log last used and openLog loads a
 * chosen one; both then run setLog, fitColumns and showLogNote in that order, because the headings
 * and the note are made from the log the model holds. showLogNote makes the reading nearest the
 * target time current, and selectionChanged brings the button and the pressure note into line with
 * it. Rows and readings are numbered differently, so the model keeps a table for each direction.
 */
#include "sheet/weatherlogwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "ui/choosers.h"
#include "ui/help.h"
#include "ui/messages.h"

namespace sheet {

namespace {

constexpr auto kHelpTopic = QLatin1StringView("weather-log");
constexpr auto kFilter = QLatin1StringView("Weather logs (*.csv *.txt);;All files (*)");

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Takes the date and clock figures as they stand, with no time zone conversion, and drops the
// milliseconds.
calc::LogTime logTimeOf(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return calc::makeLogTime(d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second());
}

QString pressureUnitText(calc::PressureUnit u) {
    return u == calc::PressureUnit::InHg ? QStringLiteral("inHg") : QStringLiteral("mbar");
}

QString temperatureUnitText(calc::TemperatureUnit u) {
    return u == calc::TemperatureUnit::F ? QStringLiteral("Deg F") : QStringLiteral("Deg C");
}

} // namespace

// --- The list of readings --------------------------------------------------------------

WeatherLogModel::WeatherLogModel(QObject* parent) : QAbstractTableModel(parent) {}

// Takes the log over and rebuilds both tables inside one model reset, so the view never asks for a
// row while log_, order_ and rows_ disagree.
void WeatherLogModel::setLog(calc::WeatherLog log) {
    beginResetModel();
    log_ = std::move(log);
    const auto& readings = log_.readings;
    order_.resize(readings.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // Sorts reading numbers, not the readings, so log_ keeps the order of the file and a number
    // from nearestReading still fits it. The sort must be stable: the step below relies on equal
    // times still being in file order.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        return readings[a].time > readings[b].time;
    });
    // Of equal times the later line comes first, as it would in a log written newest last.
    for (std::size_t i = 0; i < order_.size();) {
        // i to j spans one run of equal times, which is turned round. Readings 0 to 3 at 10:00,
        // 10:05, 10:05 and 10:02 sort to 1, 2, 3, 0, and reversing the first two gives 2, 1, 3, 0.
        std::size_t j = i + 1;
        while (j < order_.size() && readings[order_[j]].time == readings[order_[i]].time)
            ++j;
        std::reverse(order_.begin() + static_cast<std::ptrdiff_t>(i),
                     order_.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    // The inverse of order_, from reading number to row: order_ 2, 1, 3, 0 gives rows_ 3, 1, 0, 2.
    rows_.assign(readings.size(), 0);
    for (std::size_t r = 0; r < order_.size(); ++r)
        rows_[order_[r]] = static_cast<int>(r);
    endResetModel();
}

// The row must be one the model has, as it is not checked here. The reference points into log_ and
// lasts until the next setLog.
const calc::WeatherReading& WeatherLogModel::reading(int row) const {
    return log_.readings[order_[static_cast<std::size_t>(row)]];
}

// Gives -1 for a number past the end, from which index() makes an invalid index.
int WeatherLogModel::rowOf(std::size_t reading) const {
    return reading < rows_.size() ? rows_[reading] : -1;
}

// A valid parent is a cell, and cells have no children; without the 0 the tree view would find the
// whole list again under each row.
int WeatherLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int WeatherLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WeatherLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Answered before the roles are narrowed to text below, or the figures would lose their right
    // alignment.
    if (role == Qt::TextAlignmentRole)
        return index.column() == Time ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const calc::WeatherReading& r = reading(index.row());
    switch (index.column()) {
    case Time:
        return fromUtf8(calc::formatLogTime(r.time));
    case Temperature:
        return fromUtf8(r.temperature);
    case Humidity:
        return fromUtf8(r.humidity);
    case Pressure:
        // The tooltip of a pressure tells which of the log's figures it came from; in the other
        // columns it repeats the cell's text, which helps where a column is narrowed.
        if (role == Qt::ToolTipRole)
            return fromUtf8(r.pressureSource);
        return fromUtf8(r.pressure);
    default:
        return {};
    }
}

// The units come from the log held, so two headings can change with each setLog and the columns
// need fitting again.
QVariant WeatherLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Time:
        return QStringLiteral("Time");
    case Temperature:
        return QStringLiteral("Temperature (%1)").arg(temperatureUnitText(log_.temperatureUnit));
    case Humidity:
        return QStringLiteral("Humidity (% Rh)");
    case Pressure:
        return QStringLiteral("Pressure (%1)").arg(pressureUnitText(log_.pressureUnit));
    default:
        return {};
    }
}

// --- The window --------------------------------------------------------------------------

QString WeatherLogWindow::lastLogKey() {
    return QStringLiteral("weatherLog/file");
}

QString WeatherLogWindow::lastFolderKey() {
    return QStringLiteral("weatherLog/folder");
}

// Problems with the log last used are told in logNote_ instead of a message box, as the window is
// not on screen yet. The list then stays empty, and the stored path is left alone, so the same
// file is tried again next time.
WeatherLogWindow::WeatherLogWindow(const QDateTime& target, QWidget* parent)
    : QDialog(parent), target_(target) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Weather Log"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ui::setHelpTopic(this, kHelpTopic);

    auto* v = new QVBoxLayout(this);
    logNote_ = new QLabel;
    logNote_->setObjectName(QStringLiteral("lognote"));
    // Paths and device names come from outside; as plain text, any markup in them is shown and not
    // interpreted.
    logNote_->setTextFormat(Qt::PlainText);
    logNote_->setWordWrap(true);
    v->addWidget(logNote_);

    model_ = new WeatherLogModel(this);
    view_ = new QTreeView;
    view_->setObjectName(QStringLiteral("readings"));
    // A flat list of equal rows: the view asks only for the rows it shows, so a log of
    // a whole season opens at once.
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setItemsExpandable(false);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setModel(model_);
    view_->header()->setStretchLastSection(true);
    // Must follow setModel, since the header has no sections to size before it has a model.
    fitColumns();
    v->addWidget(view_, 1);

    pressureNote_ = new QLabel;
    pressureNote_->setObjectName(QStringLiteral("pressurenote"));
    pressureNote_->setTextFormat(Qt::PlainText);
    pressureNote_->setWordWrap(true);
    v->addWidget(pressureNote_);

    auto* h = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("Open Log..."));
    open->setObjectName(QStringLiteral("openlog"));
    // Buttons in a dialog are auto-default unless told otherwise and would take Enter while they
    // have the focus; this leaves it to Use Reading.
    open->setAutoDefault(false);
    use_ = new QPushButton(QStringLiteral("Use Reading"));
    use_->setObjectName(QStringLiteral("usereading"));
    use_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    h->addWidget(open);
    h->addStretch(1);
    h->addWidget(use_);
    h->addWidget(cancel);
    v->addLayout(h);

    connect(open, &QPushButton::clicked, this, &WeatherLogWindow::chooseLog);
    connect(use_, &QPushButton::clicked, this, &WeatherLogWindow::useReading);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(view_, &QTreeView::doubleClicked, this, &WeatherLogWindow::useReading);
    // setModel gives the view a new selection model, so this connection has to come after it and
    // be made again if the model is ever replaced.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &WeatherLogWindow::selectionChanged);

    // Stays off until selectionChanged finds a current row, which covers a missing, unreadable or
    // empty log alike.
    use_->setEnabled(false);
    const QString last = QSettings().value(lastLogKey()).toString();
    if (last.isEmpty()) {
        logNote_->setText(
            QStringLiteral("No log yet: export the log from your weather meter and choose it "
                           "with Open Log..."));
    } else if (QFile file(last); !file.open(QIODevice::ReadOnly)) {
        logNote_->setText(QStringLiteral("The log last used, %1, cannot be read (%2). Choose "
                                         "it again with Open Log...")
                              .arg(QDir::toNativeSeparators(last), file.errorString()));
    } else {
        // The string_view only points into bytes, so the array has to outlive the call.
        const QByteArray bytes = file.readAll();
        auto read = calc::readWeatherLog(std::string_view(bytes.constData(), bytes.size()));
        if (read.log) {
            model_->setLog(std::move(*read.log));
            fitColumns();
            showLogNote(last);
        } else {
            logNote_->setText(QStringLiteral("The log last used, %1, cannot be used: %2")
                                  .arg(QDir::toNativeSeparators(last), fromUtf8(read.error)));
        }
    }
    view_->setFocus();
}

WeatherLogWindow::~WeatherLogWindow() = default;

// Each column as wide as its heading and its widest figure, worked out from the texts
// rather than by measuring every row, which a long log would make slow.
void WeatherLogWindow::fitColumns() {
    const QFontMetrics rows = view_->fontMetrics();
    const QFontMetrics heads = view_->header()->fontMetrics();
    // One sample per column, in the order of the column numbers, as the loop uses c for both the
    // heading and the sample. A new column needs its sample here.
    const QString widest[WeatherLogModel::ColumnCount] = {
        QStringLiteral("2024-04-29 13:37:52"), QStringLiteral("-100.0"), QStringLiteral("100.0"),
        QStringLiteral("1013.25")};
    int total = 0;
    for (int c = 0; c < WeatherLogModel::ColumnCount; ++c) {
        const QString head = model_->headerData(c, Qt::Horizontal).toString();
        // The wider of heading and sample, plus two capital Ms as padding: a heading of 130
        // pixels, a sample of 60 and an MM of 24 give 154.
        const int w = std::max(heads.horizontalAdvance(head), rows.horizontalAdvance(widest[c])) +
                      heads.horizontalAdvance(QStringLiteral("MM"));
        view_->header()->resizeSection(c, w);
        total += w;
    }
    const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Wide enough for all columns beside a vertical scroll bar and both frame edges, so no
    // sideways scrolling is needed at the smallest size. The height is ten text lines, part of
    // which the header takes.
    view_->setMinimumSize(total + bar + 2 * view_->frameWidth(), rows.height() * 10);
}

// Nothing is changed until the file has been read and understood: on false the earlier log, its
// note and the stored paths are as they were, and the racer has been told why.
bool WeatherLogWindow::openLog(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::showMessage(this,
                        QStringLiteral("The weather log %1 cannot be opened.\n%2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()),
                        ui::MessageIcon::Warning);
        return false;
    }
    const QByteArray bytes = file.readAll();
    auto read = calc::readWeatherLog(std::string_view(bytes.constData(), bytes.size()));
    if (!read.log) {
        ui::showMessage(this,
                        QStringLiteral("The weather log %1 cannot be used.\n%2")
                            .arg(QDir::toNativeSeparators(path), fromUtf8(read.error)),
                        ui::MessageIcon::Warning);
        return false;
    }
    model_->setLog(std::move(*read.log));
    fitColumns();
    view_->setFocus();
    QSettings settings;
    // Stored as an absolute path, so that the next start finds the file whatever its working
    // directory is.
    settings.setValue(lastLogKey(), QFileInfo(path).absoluteFilePath());
    settings.setValue(lastFolderKey(), QFileInfo(path).absolutePath());
    showLogNote(path);
    return true;
}

// The path is only shown; the counts and the device come from the model, so setLog must have run
// before.
void WeatherLogWindow::showLogNote(const QString& path) {
    const calc::WeatherLog& log = model_->log();
    QString device;
    // Where several entries bear the name, the last one counts.
    for (const auto& [name, value] : log.device)
        if (QString::fromUtf8(name.c_str())
                .compare(QStringLiteral("Device Name"), Qt::CaseInsensitive) == 0)
            device = fromUtf8(value);
    QString note =
        QStringLiteral("%1: %2 %3")
            .arg(QDir::toNativeSeparators(path))
            .arg(log.readings.size())
            .arg(log.readings.size() == 1 ? QStringLiteral("reading") : QStringLiteral("readings"));
    if (!device.isEmpty())
        note += QStringLiteral(" from %1").arg(device);
    note += QLatin1Char('.');
    if (!log.passedOver.empty())
        note += QStringLiteral(" %1 lines that are no reading were passed over (the first: "
                               "line %2).")
                    .arg(log.passedOver.size())
                    .arg(log.passedOver.front());
    logNote_->setText(note);

    // The reading nearest the run's time is the one offered.
    const auto nearest = calc::nearestReading(log, logTimeOf(target_));
    // The result is a reading number and not a row: in the example of four readings above, reading
    // 0 is in row 3. A log without readings offers none.
    if (nearest) {
        const QModelIndex at = model_->index(model_->rowOf(*nearest), 0);
        view_->setCurrentIndex(at);
        view_->scrollTo(at, QAbstractItemView::PositionAtCenter);
    }
    // Needed although a change of row calls it too: a model reset clears the current row without
    // that signal, so after a log with no reading to offer the button and note would keep their
    // old state.
    selectionChanged();
}

// Works from the view's current index and not from the signal's arguments, so it can also be
// called directly.
void WeatherLogWindow::selectionChanged() {
    const QModelIndex at = view_->currentIndex();
    use_->setEnabled(at.isValid());
    if (!at.isValid()) {
        pressureNote_->clear();
        return;
    }
    const calc::WeatherReading& r = model_->reading(at.row());
    // Three cases: no source means no pressure, the exact name Station Pressure is a measured
    // figure, and any other name is what the figure was worked out from.
    if (r.pressureSource.empty())
        pressureNote_->setText(QStringLiteral("This reading has no pressure: that box is left "
                                              "as it is."));
    else if (r.pressureSource == "Station Pressure")
        pressureNote_->setText(QStringLiteral("Pressure: the meter's Station Pressure, the "
                                              "pressure at the strip."));
    else
        pressureNote_->setText(
            QStringLiteral("Pressure: the log has no station pressure; it was worked out from "
                           "the %1.")
                .arg(fromUtf8(r.pressureSource)));
}

void WeatherLogWindow::chooseLog() {
    // The folder of the last log may be gone, for instance on a stick since removed. Then
    // Documents is tried, and the home folder where that is missing too.
    QString folder = QSettings().value(lastFolderKey()).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString path =
        ui::chooseOpenFile(this, QStringLiteral("Open Log"), folder, kFilter, kHelpTopic);
    // An empty path leaves the log shown as it is. The result of openLog is not needed, as it
    // reports its own failures.
    if (!path.isEmpty())
        openLog(path);
}

// Reached from the button and from a double click; a press on a row makes it current first, so
// both take the current row.
void WeatherLogWindow::useReading() {
    const QModelIndex at = view_->currentIndex();
    if (!at.isValid())
        return;
    const calc::WeatherLog& log = model_->log();
    const calc::WeatherReading& r = model_->reading(at.row());
    WeatherLogChoice c;
    // The texts go over unconverted, so these two flags must travel with them: false stands for
    // mbar and for Deg C.
    c.inchesOfMercury = log.pressureUnit == calc::PressureUnit::InHg;
    c.fahrenheit = log.temperatureUnit == calc::TemperatureUnit::F;
    c.pressure = fromUtf8(r.pressure);
    c.temperature = fromUtf8(r.temperature);
    c.humidity = fromUtf8(r.humidity);
    // Set before accept(), which ends exec(): the caller reads the choice right after it. Cancel
    // leaves the choice unset.
    choice_ = c;
    accept();
}

} // namespace sheet
