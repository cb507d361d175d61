/*
 * Shows one record of a table at a time in bound labels, steps through and edits the table through
 * a shared RecordSet, and feeds the chart that a subclass draws. The subclass calls buildShared
 * first, since load() and whatever shows a record write to the widgets made there. Commands change
 * the set inside guarded() and then call showCurrent(), which refills the labels and calls the
 * subclass's redrawChart(). Chart numbers sit in a cache ordered by rowid: imports append to it,
 * chartRecords() brings it into line with the set, and a change from elsewhere must go through
 * forgetChartRecords().
 */
#include "tuners/tunerwindow.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <limits>

#include "calc/numbers.h"
#include "charts/charts.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordrows.h"
#include "store/recordset.h"
#include "ui/artwork.h"
#include "ui/help.h"
#include "ui/marks.h"
#include "ui/messages.h"
#include "ui/navigatorbar.h"
#include "ui/placement.h"
#include "ui/storestep.h"
#include "ui/style.h"

namespace tuners {

namespace {
// boundLabel matches these by exact name when it makes a label, so a field added here takes effect
// for labels made afterwards, and showCurrent then reformats its text.
const char* const kFixedPointFields[] = {"quartlessindex", "newpredet", "origlessrevised"};

QGroupBox* box(const QString& title, const QString& name) {
    auto* g = new QGroupBox(title);
    g->setObjectName(name);
    return g;
}
} // namespace

// The set has no source until load() or refreshInTableOrder() gives it the table. Closing deletes
// the window, so an owner must let go of its pointer by then; closing() is the moment to do so.
TunerWindow::TunerWindow(store::Database& db, TunerNames names, QWidget* parent)
    // A window of the sheet's, kept above it while open (the sheet stays usable
    // beside it); on its own it is an ordinary window.
    : QWidget(parent, ui::besideMainFlags(parent)), db_(db),
      rs_(std::make_unique<store::RecordSet>(db)), names_(std::move(names)) {
    // Reads names_ and not the parameter, which has been moved from by now.
    setObjectName(names_.window);
    setWindowTitle(names_.title);
    setWindowIcon(QIcon(ui::logo(QSize(64, 64))));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::setHelpTopic(this, names_.helpTopic);
}

// Defined here because the unique_ptr needs RecordSet as a complete type to destroy it, and the
// header only declares it forward.
TunerWindow::~TunerWindow() = default;

QLabel* TunerWindow::caption(const QString& text) {
    return new QLabel(text);
}

// Makes the label and registers it in bound_, so that showCurrent fills it from `field` at each
// refresh. The label has no parent yet: the caller must put it into a layout of this window, as
// bound_ holds a bare pointer that is used for as long as the window lives.
QLabel* TunerWindow::boundLabel(const QString& name, const QString& field) {
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText); // stored texts are shown as they are, never as markup
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setProperty("value", true);
    const std::string f = field.toStdString();
    bool fixed = false;
    for (const char* fp : kFixedPointFields)
        fixed = fixed || f == fp;
    bound_.push_back({l, f, fixed});
    return l;
}

namespace {

// Under this height a legend under the plot takes more of the plot's height than one
// beside it takes of its width (a laptop at 150 %).
constexpr qreal kShortChart = 240;

// The legend under the plot where its entries fit there in one row and the chart is
// tall enough, else beside it, one entry a line: an entry is never cut short.
void placeLegend(QChart* chart) {
    // Each visible entry is counted as its text width plus two font heights for the marker and
    // gaps. Three labels of 60 at font height 15 need 3 * (60 + 30) = 270; a chart 360 wide with
    // margins of 10 offers 360 - 20 - 8 = 332, so they fit in a row. At a height of 180 the legend
    // still goes to the right, because 180 is under kShortChart.
    QLegend* legend = chart->legend();
    const QFontMetricsF fm(legend->font());
    qreal need = 0;
    for (const QLegendMarker* m : legend->markers())
        if (m->isVisible())
            need += fm.horizontalAdvance(m->label()) + 2 * fm.height();
    const QMarginsF margins = chart->margins();
    const qreal room = chart->size().width() - margins.left() - margins.right() - 8;
    const bool under = need <= room && chart->size().height() >= kShortChart;
    const Qt::Alignment where = under ? Qt::AlignBottom : Qt::AlignRight;
    if (legend->alignment() != where)
        legend->setAlignment(where);
}

} // namespace

QChartView* TunerWindow::makeChartView(const QString& name, QChart* chart) {
    charts::setUp(chart);
    // The chart's size alone decides, so moving the legend lays out nothing again.
    connect(chart, &QGraphicsWidget::geometryChanged, chart, [chart] { placeLegend(chart); });
    // Small enough to stay whole beside the values, and to leave the sheet's toolbar and
    // mode strip in sight over it, on a laptop at 150 %.
    return charts::newView(name, chart, QSize(360, 180));
}

// Call it once, before load(), setCounter, showStatus or an import, which use the label and bar
// pointers set here without a null check. The widgets passed in become children of this window
// through the layouts.
void TunerWindow::buildShared(QWidget* ownRows, QWidget* fitPanel, QChartView* chart) {
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    dbnametuner_ = new QLabel;
    dbnametuner_->setObjectName(QStringLiteral("dbnametuner"));
    dbnametuner_->setTextFormat(Qt::PlainText);
    top->addWidget(dbnametuner_, 1);
    auto* nav = new ui::NavigatorBar(names_.navigator, names_.navCaption, QStringLiteral("record"));
    connect(nav, &ui::NavigatorBar::stepRequested, this, &TunerWindow::navigate);
    top->addWidget(nav);
    top->addSpacing(16);
    top->addWidget(caption(QStringLiteral("Records:")));
    recordcountertuner_ = new QLabel;
    recordcountertuner_->setObjectName(QStringLiteral("recordcountertuner"));
    recordcountertuner_->setMinimumWidth(50);
    top->addWidget(recordcountertuner_);
    outer->addLayout(top);

    // The run's values on the left, the chart and the fit on the right.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;

    auto* press = box(QStringLiteral("Barometric Pressure"), QStringLiteral("boxPressure"));
    auto* gp = new QGridLayout(press);
    gp->addWidget(boundLabel(QStringLiteral("pressmbtuner"), QStringLiteral("pressuremb")), 0, 0);
    gp->addWidget(caption(QStringLiteral("mbar")), 0, 1);
    gp->addWidget(boundLabel(QStringLiteral("presshgtuner"), QStringLiteral("pressurehg")), 1, 0);
    gp->addWidget(caption(QStringLiteral("\" Hg")), 1, 1);
    left->addWidget(press);

    auto* temp = box(QStringLiteral("Temperature"), QStringLiteral("boxTemperature"));
    auto* gt = new QGridLayout(temp);
    gt->addWidget(boundLabel(QStringLiteral("tempctuner"), QStringLiteral("tempc")), 0, 0);
    gt->addWidget(caption(QStringLiteral("Deg C")), 0, 1);
    gt->addWidget(boundLabel(QStringLiteral("tempftuner"), QStringLiteral("tempf")), 1, 0);
    gt->addWidget(caption(QStringLiteral("Deg F")), 1, 1);
    left->addWidget(temp);

    auto* hum = box(QStringLiteral("Relative Humidity"), QStringLiteral("boxHumidity"));
    auto* gh = new QGridLayout(hum);
    gh->addWidget(boundLabel(QStringLiteral("humidtuner"), QStringLiteral("humidity")), 0, 0);
    gh->addWidget(caption(QStringLiteral("% Rh")), 0, 1);
    gh->addWidget(boundLabel(QStringLiteral("wetbulbctuner"), QStringLiteral("wetbulbc")), 1, 0);
    gh->addWidget(caption(QStringLiteral("Wet Bulb (C)")), 1, 1);
    gh->addWidget(boundLabel(QStringLiteral("wetbulbftuner"), QStringLiteral("wetbulbf")), 2, 0);
    gh->addWidget(caption(QStringLiteral("Wet Bulb (F)")), 2, 1);
    left->addWidget(hum);

    auto* run = box(QStringLiteral("Run"), QStringLiteral("boxRun"));
    auto* gr = new QGridLayout(run);
    gr->addWidget(caption(QStringLiteral("Run #")), 0, 0);
    gr->addWidget(boundLabel(QStringLiteral("runtuner"), QStringLiteral("run")), 0, 1);
    gr->addWidget(caption(QStringLiteral("Date")), 1, 0);
    gr->addWidget(boundLabel(QStringLiteral("racedatetuner"), QStringLiteral("racedate")), 1, 1);
    // On two lines, so the values leave the chart and its legend the width they need.
    auto* hcfCaption = caption(QStringLiteral("Horsepower Correction Factor"));
    hcfCaption->setWordWrap(true);
    hcfCaption->setMaximumWidth(
        hcfCaption->fontMetrics().horizontalAdvance(QStringLiteral("Horsepower Correction")) + 4);
    gr->addWidget(hcfCaption, 2, 0);
    gr->addWidget(boundLabel(QStringLiteral("hcftuner"), QStringLiteral("hcf")), 2, 1);
    gr->addWidget(ownRows, 3, 0, 1, 2);
    left->addWidget(run);
    left->addStretch(1);

    // The fit and the buttons under the scrolling part: in sight whatever is scrolled,
    // and whatever the status line under them says.
    auto* buttons = new QHBoxLayout;
    // Texts, object names and the three connects below go by the same index, so reordering one
    // means reordering all of them; otherwise a button would carry another's command.
    const QString texts[] = {QStringLiteral("Clear Tuner"), QStringLiteral("Delete Record"),
                             QStringLiteral("Quit Tuner")};
    const QString objects[] = {names_.clear, names_.remove, names_.quit};
    QPushButton* made[3] = {};
    for (int i = 0; i < 3; ++i) {
        made[i] = new QPushButton(texts[i]);
        made[i]->setObjectName(objects[i]);
        made[i]->setAutoDefault(false);
        buttons->addWidget(made[i]);
    }
    connect(made[0], &QPushButton::clicked, this, &TunerWindow::clearTuner);
    connect(made[1], &QPushButton::clicked, this, &TunerWindow::deleteRecord);
    connect(made[2], &QPushButton::clicked, this, &QWidget::close);
    // The record's values scroll on a small screen (or with scaling turned up); the
    // chart with its legend takes the room beside them, and the name, navigator,
    // counter, fit and buttons stay in sight.
    auto* body = new QWidget;
    body->setLayout(left);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tunerScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    body->ensurePolished();
    // With the horizontal bar switched off, anything wider than the scroll area would be out of
    // reach. The width therefore covers the content's minimum plus a vertical scroll bar, and the
    // Fixed policy leaves further width to the chart.
    scroll->setMinimumWidth(body->minimumSizeHint().width() +
                            scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    scroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    columns->addWidget(scroll, 0);
    columns->addWidget(chart, 1);
    outer->addLayout(columns, 1);
    outer->addWidget(fitPanel, 0);
    // The status line beside the buttons: a long one wraps and pushes none of them away.
    auto* bottom = new QHBoxLayout;
    acceptednote_ = new QLabel;
    acceptednote_->setObjectName(QStringLiteral("acceptednote"));
    acceptednote_->setTextFormat(Qt::PlainText);
    acceptednote_->setWordWrap(true);
    acceptednote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    acceptednote_->hide();
    bottom->addWidget(acceptednote_, 1);
    // A long import's progress, where the status line stands.
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("importprogress"));
    progress_->setTextVisible(false);
    progress_->hide();
    bottom->addWidget(progress_, 1);
    bottom->addStretch(0);
    bottom->addLayout(buttons, 0);
    outer->addLayout(bottom);

    setStyleSheet(ui::style::tunerWindow());
}

// Measures by showing everything for a moment, then hides it again. The widgets in `later` end up
// hidden and the status text empty whatever they were before, so this belongs at the end of
// building the window, after buildShared has set the layout and the note.
void TunerWindow::reserveHeightFor(const std::vector<QWidget*>& later) {
    std::vector<QWidget*> shown(later);
    shown.push_back(acceptednote_);
    for (QWidget* w : shown)
        w->setVisible(true);
    // An explicit line break gives two lines at whatever width the label has. The layout must be
    // activated before the hint is read, or the height would still be that of the window without
    // these widgets.
    acceptednote_->setText(QStringLiteral("-\n-"));
    layout()->activate();
    const int height = minimumSizeHint().height();
    acceptednote_->clear();
    for (QWidget* w : shown)
        w->setVisible(false);
    setMinimumHeight(height);
}

void TunerWindow::showAccepted(float value) {
    showStatus(acceptedText(value));
}

// The note stays until the next text, except that an import long enough to show its bar hides it,
// and the end of that import does not bring it back.
void TunerWindow::showStatus(const QString& text) {
    acceptednote_->setText(text);
    acceptednote_->show();
}

bool TunerWindow::guarded(const std::function<void()>& step) {
    return ui::runStoreStep(this, step);
}

// The counter is set only when there are records. The blank it otherwise keeps is a state of its
// own: reloadFromFile and afterRollback test for it and leave it blank while the table is empty.
// The labels and chart are refreshed even when the step failed.
void TunerWindow::load() {
    guarded([&] {
        rs_->setSource(names_.table.toStdString());
        rs_->setReadOnly(false);
        rs_->reload();
        if (rs_->recordCount() > 0) {
            rs_->moveLast();
            setCounterFromSet();
        }
    });
    showCurrent();
}

// Has no error handling of its own, so call it inside guarded(), as the callers here do.
void TunerWindow::reloadSource() {
    rs_->reload();
    rs_->moveFirst();
}

// Setting the source to the bare table name drops whatever order the window had put on the set.
// The counter is left alone, as a change of order changes no count.
void TunerWindow::refreshInTableOrder() {
    guarded([&] {
        rs_->setSource(names_.table.toStdString());
        reloadSource();
    });
    showCurrent();
}

// Opens a second set on the table, so the window's own order and current record stay as they are.
// A store error gives none, the same answer as an empty table, and no message is shown.
std::optional<QString> TunerWindow::sourceName() const {
    // The table's own order, whatever order the window shows.
    try {
        store::RecordSet own(db_);
        own.setSource(names_.table.toStdString());
        own.reload();
        if (own.recordCount() == 0)
            return std::nullopt;
        const auto v = store::RecordRows(own).rowAt(0, {"dbname"}).values.front();
        if (!v || v->empty())
            return std::nullopt;
        return QString::fromStdString(*v);
    } catch (const store::Error&) {
        return std::nullopt;
    }
}

void TunerWindow::setSourceName(const QString& name) {
    dbnametuner_->setText(name);
}

QString TunerWindow::counterText() const {
    return recordcountertuner_->text();
}

void TunerWindow::setCounter(int count) {
    recordcountertuner_->setText(QString::number(count));
}

void TunerWindow::setCounterFromSet() {
    setCounter(rs_->recordCount());
}

namespace {
// A steady clock, so that setting the system time during an import neither holds back the bar nor
// stops its painting.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// Restarts the delay for this import. With the last paint at 0, the first update that shows the
// bar also paints it, without waiting out the 40 ms.
void TunerWindow::watchProgress(store::RecordRows& rows) {
    progressStartMs_ = nowMs();
    progressPaintedMs_ = 0;
    rows.setProgress([this](std::size_t done, std::size_t total) { showProgress(done, total); });
}

// Called by the store while it adds rows. With a delay of 500 and a start at 10000, a call at
// 10400 returns at once and one at 10500 shows and paints the bar. A call at 10520 then moves the
// value without painting, and one at 10540 paints again. isHidden() looks at the bar's own flag,
// so the test also holds while the window itself is not on screen.
void TunerWindow::showProgress(std::size_t done, std::size_t total) {
    const std::int64_t now = nowMs();
    if (progress_->isHidden()) {
        if (now - progressStartMs_ < progressDelayMs_)
            return;
        progress_->setRange(0, static_cast<int>(std::min<std::size_t>(total, INT32_MAX)));
        acceptednote_->hide();
        progress_->show();
    }
    progress_->setValue(static_cast<int>(std::min(done, total)));
    // The window keeps painting (and answering its window system) while the copy runs;
    // what the racer types waits for the end.
    if (now - progressPaintedMs_ >= 40) {
        progressPaintedMs_ = now;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// Collects the imported records in added_ as they go in, which spares reading them back from the
// file. A window whose first chart field is empty gets no observer at all, so its handOver is not
// called either, even if it names handed fields.
void TunerWindow::watchAdded(store::RecordRows& rows) {
    added_.clear();
    const auto named = chartFields();
    if (named.front().empty())
        return;
    // The observer splits the texts by position, so the chart's three fields must come first. With
    // two handed fields five texts arrive: 0 to 2 are read as numbers into the ChartRecord, 3 and
    // 4 are copied to `more`.
    std::vector<std::string> observed(named.begin(), named.end());
    const auto handed = handedFields();
    observed.insert(observed.end(), handed.begin(), handed.end());
    rows.setAddedObserver(
        std::move(observed),
        [this, more = std::vector<std::optional<std::string_view>>(handed.size())](
            std::size_t, std::int64_t id,
            const std::vector<std::optional<std::string_view>>& texts) mutable {
            ChartRecord r;
            r.id = id;
            for (std::size_t k = 0; k < r.v.size() && k < texts.size(); ++k)
                if (texts[k])
                    r.v[k] = calc::readStrict(*texts[k]);
            added_.push_back(r);
            if (more.empty() || texts.size() != r.v.size() + more.size())
                return;
            std::copy(texts.begin() + static_cast<std::ptrdiff_t>(r.v.size()), texts.end(),
                      more.begin());
            // `more` is one buffer reused for each record, and its views own no text: a window
            // that wants to keep a text must copy it within handOver.
            handOver(id, more);
        });
}

void TunerWindow::keepAdded() {
    // Records added after every one known, in order: the chart knows them as read.
    const bool ascending =
        std::is_sorted(added_.begin(), added_.end(),
                       [](const ChartRecord& a, const ChartRecord& b) { return a.id < b.id; });
    // Appending is right only if the cache stays in ascending rowid order, which the searches and
    // the use of back() rely on. If the last known id is 40, added ids 41, 42, 43 are taken over;
    // if the first is 39, or they are out of order, nothing is appended and the next
    // chartRecords() reads from the file what it lacks.
    if (chartKnown_ && !added_.empty() && ascending &&
        (chartById_.empty() || added_.front().id > chartById_.back().id))
        chartById_.insert(chartById_.end(), added_.begin(), added_.end());
    added_.clear();
}

// Runs after a failed import too. In that case the set is reloaded, so that the window shows what
// the table holds and not what the step had begun to add.
void TunerWindow::afterImport(bool stored) {
    progress_->hide();
    guarded([&] {
        setCounterFromSet();
        // The records stored stand in the list where a reload would put them, unless
        // the window shows its own order.
        if (stored && store::RecordRows(*rs_).inStoredOrder())
            rs_->moveFirst();
        else
            reloadSource();
    });
    showCurrent();
}

// The order matters: keepAdded runs only once the step has succeeded, so rows that were not stored
// don't enter the cache. handedOver comes before afterImport, because that one redraws the chart
// and the subclass must know by then whether the handed records count.
bool TunerWindow::importRows(const std::vector<std::string>& fields,
                             const std::vector<std::vector<std::optional<std::string>>>& rows) {
    aboutToImport();
    const bool ok = guarded([&] {
        store::RecordRows into(*rs_);
        watchProgress(into);
        watchAdded(into);
        into.appendRows(fields, rows);
    });
    if (ok)
        keepAdded();
    handedOver(ok);
    added_.clear();
    afterImport(ok);
    return ok;
}

std::optional<bool> TunerWindow::importBy(const std::function<bool(store::RecordRows&)>& add) {
    // Stays false when `add` throws, which keeps the three results apart: an error gives false and
    // goes through afterImport, a refusal gives none, a stored copy gives true.
    bool declined = false;
    aboutToImport();
    const bool ok = guarded([&] {
        store::RecordRows rows(*rs_);
        watchProgress(rows);
        watchAdded(rows);
        declined = !add(rows);
    });
    if (ok && !declined)
        keepAdded();
    handedOver(ok && !declined);
    added_.clear();
    // A refusal skips afterImport, so counter, current record and chart stay as they were. If the
    // caller then goes on to importRows, aboutToImport runs a second time.
    if (declined) {
        progress_->hide();
        return std::nullopt;
    }
    afterImport(ok);
    return ok;
}

// Brings chartById_ into line with the ids now in the set, reads what it lacks, then lays the
// numbers out in the set's order. Position p of the result is position p of the set. The reference
// is to chartInOrder_, which the next call overwrites. Only ids are compared, so values changed
// under an unchanged id go unnoticed unless forgetChartRecords() or setChartNumbers() was called.
const std::vector<TunerWindow::ChartRecord>& TunerWindow::chartRecords() {
    const auto& ids = rs_->recordIds();
    std::vector<std::int64_t> sorted(ids);
    if (!std::is_sorted(sorted.begin(), sorted.end()))
        std::sort(sorted.begin(), sorted.end());
    // Keep what is known of the records still there; read those added after the last
    // one known, or everything when another is missing.
    std::int64_t readFrom = -1;
    // readFrom stays -1 when nothing needs reading, 0 means read everything, and another value is
    // the id to read from. With 1, 2, 3, 5 known and 1, 3, 5, 6 in the set, 1, 3 and 5 are kept
    // and reading starts at 6. With 1, 4, 5 in the set, 4 lies below the last known id 5 without
    // being known, so everything is read again.
    if (chartKnown_) {
        std::vector<ChartRecord> kept;
        kept.reserve(sorted.size());
        auto it = chartById_.begin();
        for (const auto id : sorted) {
            while (it != chartById_.end() && it->id < id)
                ++it;
            if (it != chartById_.end() && it->id == id) {
                kept.push_back(*it);
                continue;
            }
            if (!chartById_.empty() && id <= chartById_.back().id) {
                readFrom = 0; // a record never read amid the known ones
                break;
            }
            readFrom = id;
            break;
        }
        if (readFrom != 0) {
            // Replaced only after the loop, which still walks the old vector. This is also where
            // deleted records leave the cache.
            chartById_ = std::move(kept);
        }
    } else {
        readFrom = 0;
    }
    if (readFrom == 0)
        chartById_.clear();
    bool known = rs_->isBound();
    const auto named = chartFields();
    if (readFrom >= 0 && known && !sorted.empty() && named.front().empty()) {
        // No chart fields are named, so the ids alone are enough and the file is not read. Ids
        // already kept are passed over.
        for (const auto id : sorted)
            if (chartById_.empty() || id > chartById_.back().id)
                chartById_.push_back(ChartRecord{id, {}});
    } else if (readFrom >= 0 && known && !sorted.empty()) {
        const std::vector<std::string> fields(named.begin(), named.end());
        try {
            store::RecordRows(*rs_).visitTexts(
                fields,
                [&](std::size_t, std::int64_t id,
                    const std::vector<std::optional<std::string_view>>& texts) {
                    ChartRecord r;
                    r.id = id;
                    for (std::size_t k = 0; k < r.v.size(); ++k)
                        if (texts[k])
                            r.v[k] = calc::readStrict(*texts[k]);
                    chartById_.push_back(r);
                },
                readFrom);
        } catch (const store::Error&) {
            // A read that broke off halfway must not pass for a complete one: the part read is
            // dropped, and chartKnown_ becomes false so that the next call starts from nothing.
            chartById_.clear();
            known = false;
        }
    }
    chartKnown_ = known;
    // In the set's order; a record gone from its table draws nothing.
    chartInOrder_.assign(ids.size(), ChartRecord{});
    // In ascending order one forward walk over both lists finds all matches. In another order,
    // such as 5, 2, 9, the walk would run past earlier ids, so each is searched for on its own.
    const bool ascending = sorted.size() == ids.size() && sorted == ids;
    auto it = chartById_.begin();
    for (std::size_t p = 0; p < ids.size(); ++p) {
        if (ascending)
            while (it != chartById_.end() && it->id < ids[p])
                ++it;
        else
            it = std::lower_bound(chartById_.begin(), chartById_.end(), ids[p],
                                  [](const ChartRecord& r, std::int64_t id) { return r.id < id; });
        chartInOrder_[p].id = ids[p];
        if (it != chartById_.end() && it->id == ids[p])
            chartInOrder_[p].v = it->v;
    }
    return chartInOrder_;
}

// Spares a full read after the window has written a field itself. It changes chartById_ only:
// lastChartRecords() keeps giving the old numbers until chartRecords() is called again. Positions
// beyond `values` are left alone, and with no valid cache there is nothing to do, as the next
// chartRecords() reads everything.
void TunerWindow::setChartNumbers(std::size_t field,
                                  const std::vector<std::optional<double>>& values) {
    if (!chartKnown_)
        return;
    const auto& ids = rs_->recordIds();
    // In stored order the records are met as the list goes; else each is looked up.
    const bool ascending = std::is_sorted(ids.begin(), ids.end());
    auto it = chartById_.begin();
    for (std::size_t p = 0; p < values.size() && p < ids.size(); ++p) {
        const auto before = [](const ChartRecord& r, std::int64_t id) { return r.id < id; };
        if (ascending)
            while (it != chartById_.end() && it->id < ids[p])
                ++it;
        else
            it = std::lower_bound(chartById_.begin(), chartById_.end(), ids[p], before);
        if (it == chartById_.end() || it->id != ids[p]) {
            chartKnown_ = false; // read afresh at the next redraw
            return;
        }
        it->v.at(field) = values[p];
    }
}

// Finds the lowest id still drawn, then marks by position, so it works in whatever order the
// records stand. `drawable` must be at least as long as `records`. Records that can't be drawn are
// left out before counting and take no place from the others.
std::vector<bool> TunerWindow::mostRecent(const std::vector<ChartRecord>& records,
                                          const std::vector<bool>& drawable) {
    std::vector<std::int64_t> ids;
    for (std::size_t k = 0; k < records.size(); ++k)
        if (drawable[k])
            ids.push_back(records[k].id);
    // Up to the limit this lowest value lets every drawable record through. With drawable ids 1 to
    // 503 and a limit of 500, the element at index 3 is id 4, so 4 to 503 are drawn. nth_element
    // reorders just the local copy of the ids.
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    if (ids.size() > kChartRecords) {
        auto nth = ids.end() - static_cast<std::ptrdiff_t>(kChartRecords);
        std::nth_element(ids.begin(), nth, ids.end());
        from = *nth;
    }
    std::vector<bool> drawn(records.size(), false);
    for (std::size_t k = 0; k < records.size(); ++k)
        drawn[k] = drawable[k] && records[k].id >= from;
    return drawn;
}

void TunerWindow::reloadFromFile() {
    // Must come before the redraw: a restored table may hold other values under the same ids,
    // which chartRecords() would take for known.
    forgetChartRecords();
    guarded([&] {
        reloadSource();
        // A counter left blank by the load stays blank while nothing is there.
        if (!counterText().isEmpty() || rs_->recordCount() > 0)
            setCounterFromSet();
    });
    showCurrent();
}

// Forgets the chart's numbers even when the set is unbound and nothing is shown, so a later redraw
// doesn't use values that were taken back. Unlike reloadFromFile it does not reload the set
// itself.
void TunerWindow::afterRollback() {
    forgetChartRecords();
    if (!rs_->isBound())
        return;
    if (!counterText().isEmpty() || rs_->recordCount() > 0)
        setCounterFromSet();
    showCurrent();
}

void TunerWindow::showCurrent(bool recordsChanged) {
    // The try is inside the loop, so a field that can't be read leaves its own label blank and the
    // others are still filled. With no current record all labels go blank.
    for (const auto& b : bound_) {
        std::optional<std::string> v;
        try {
            v = rs_->hasCurrent() ? rs_->value(b.field) : std::nullopt;
        } catch (const store::Error&) {
        }
        QString text = v ? QString::fromStdString(*v) : QString();
        // A text that isn't strictly a number, or that fourDecimalText gives nothing for, is shown
        // as stored.
        if (b.fixedPoint && v) {
            if (const auto n = calc::readStrict(*v))
                if (const auto t = calc::fourDecimalText(*n))
                    text = QString::fromStdString(*t);
        }
        b.label->setText(text);
        // A stored text that is no number is shown as it is, marked with how it reads.
        if (b.field != "racedate")
            ui::markNumber(b.label, text);
    }
    redrawChart(recordsChanged);
}

void TunerWindow::navigate(store::Step to) {
    guarded([&] { rs_->step(to); });
    // False because a step changes no record: the subclass can redraw from lastChartRecords()
    // without going through the set's ids again.
    showCurrent(false);
}

void TunerWindow::clearTuner() {
    if (rs_->recordCount() == 0)
        return;
    // The counter then reads 0 and not blank, and from then on later refreshes keep it filled in.
    guarded([&] {
        store::RecordRows(*rs_).deleteAll();
        setCounterFromSet();
    });
    showCurrent();
}

void TunerWindow::deleteRecord() {
    if (rs_->recordCount() == 0 || !rs_->hasCurrent())
        return;
    guarded([&] {
        // Deleting the last of three records makes the second current. Deleting the first leaves
        // nothing before it, so bof() is true and moveFirst goes to the record that is now first.
        rs_->deleteCurrent();
        rs_->movePrevious();
        if (rs_->bof())
            rs_->moveFirst();
        setCounterFromSet();
    });
    showCurrent();
}

// Quit Tuner and the close box both end here. The signal goes out before the event is accepted,
// while the window still exists for its receivers; the close is not refused, and deletion follows
// from WA_DeleteOnClose.
void TunerWindow::closeEvent(QCloseEvent* event) {
    emit closing();
    event->accept();
}

} // namespace tuners
