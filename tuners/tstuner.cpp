/*
 * Runs the throttle stop fit from a window and draws its result. calculate reads the records,
 * passes them with the class index to fitThrottleStopRatio, stores the standardised ETs and then
 * re-sorts the window by them. The ratio goes into an editable box, and acceptRatio emits whatever
 * that box holds at the time. The line and the runs used are remembered in drawn_, by record id,
 * so the chart can mark them in any record order. redrawChart also keeps the mean HCF, which
 * pointOf needs to place a run.
 */
#include "tuners/tstuner.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/numbers.h"
#include "charts/charts.h"
#include "store/error.h"
#include "store/recordrows.h"
#include "store/recordset.h"
#include "store/runtable.h"
#include "ui/marks.h"
#include "ui/messages.h"

namespace tuners {

namespace {
// The records as the fit reads them, in the set's order, read in one pass.
std::vector<TsRecord> tsRecords(store::RecordSet& rs) {
    // Sized from the record count and then indexed by position, so the ids and the texts visited
    // must follow the same order. The ids are set beforehand because the fit uses them to settle
    // the order of equal standardised ETs. A missing text becomes an empty one, the form the fit
    // expects.
    std::vector<TsRecord> records(static_cast<std::size_t>(rs.recordCount()));
    const auto& ids = rs.recordIds();
    for (std::size_t p = 0; p < records.size(); ++p)
        records[p].id = ids[p];
    store::RecordRows(rs).visitTexts(
        {"hcf", "quarter", "tsused"},
        [&](std::size_t p, std::int64_t, const std::vector<std::optional<std::string_view>>& t) {
            TsRecord& r = records[p];
            r.hcf = t[0].value_or("");
            r.quarter = t[1].value_or("");
            r.tsused = t[2].value_or("");
        });
    return records;
}

QString incompleteText() {
    return QStringLiteral(
        "Some of the records within the tuner have incomplete data. No calculations can be made.");
}
} // namespace

// Accept starts hidden and appears at the end of the first calculation that succeeds. Both line
// edits stay open to typing: calculate reads the class index from one, and acceptRatio reads the
// ratio from the other.
ThrottleStopTuner::ThrottleStopTuner(store::Database& db, QWidget* parent)
    : TunerWindow(db,
                  {QStringLiteral("Form7"),
                   QStringLiteral("Brenholm Racing Ltd - Dravlin Database - Throttle Stop Tuner"),
                   QString::fromLatin1(store::kTsTuner), QStringLiteral("tsData1"),
                   QStringLiteral("Throttle Stop Tuner"), QStringLiteral("tstunerclear"),
                   QStringLiteral("tsdeletebutt"), QStringLiteral("quittuner"),
                   QStringLiteral("ts-tuner")},
                  parent) {
    auto* own = new QWidget;
    auto* g = new QGridLayout(own);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(caption(QStringLiteral("TS setting Used")), 0, 0);
    g->addWidget(boundLabel(QStringLiteral("predtstuner"), QStringLiteral("tsused")), 0, 1);
    g->addWidget(caption(QStringLiteral("1/4 ET")), 1, 0);
    g->addWidget(boundLabel(QStringLiteral("quartertuner"), QStringLiteral("quarter")), 1, 1);

    auto* fit = new QGroupBox(QStringLiteral("Throttle Stop Ratio"));
    fit->setObjectName(QStringLiteral("boxFit"));
    auto* gf = new QGridLayout(fit);
    index_ = new QLineEdit;
    index_->setObjectName(QStringLiteral("index"));
    index_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gf->addWidget(caption(QStringLiteral("Class index")), 0, 0);
    gf->addWidget(index_, 0, 1);
    auto* calc = new QPushButton(QStringLiteral("Calculate"));
    calc->setObjectName(QStringLiteral("tscalc"));
    calc->setAutoDefault(false);
    gf->addWidget(calc, 0, 2);
    ratiocalc_ = new QLineEdit;
    ratiocalc_->setObjectName(QStringLiteral("ratiocalc"));
    ratiocalc_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gf->addWidget(caption(QStringLiteral("TS Ratio (secs/0.01 ET)")), 1, 0);
    gf->addWidget(ratiocalc_, 1, 1);
    ui::watchNumberBox(index_);
    ui::watchNumberBox(ratiocalc_);
    accept_ = new QPushButton(QStringLiteral("Accept TS Ratio"));
    accept_->setObjectName(QStringLiteral("tstunerexport"));
    accept_->setAutoDefault(false);
    accept_->hide();
    gf->addWidget(accept_, 1, 2);
    gf->setColumnStretch(1, 1);
    connect(calc, &QPushButton::clicked, this, &ThrottleStopTuner::calculate);
    connect(accept_, &QPushButton::clicked, this, &ThrottleStopTuner::acceptRatio);

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("TS setting used against standardised ET"));
    runs_ = new QScatterSeries;
    runs_->setName(QStringLiteral("Runs"));
    runs_->setMarkerSize(8);
    used_ = new QScatterSeries;
    used_->setName(QStringLiteral("Used for the fit"));
    used_->setMarkerSize(12);
    used_->setColor(QColor(0xe0, 0x8a, 0x00));
    line_ = new QLineSeries;
    line_->setName(QStringLiteral("Fitted ratio"));
    line_->setPen(QPen(QColor(0xb3, 0x26, 0x1e), 2));
    shown_ = new QScatterSeries;
    shown_->setName(QStringLiteral("Record shown"));
    shown_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    shown_->setMarkerSize(11);
    // Only the border is painted, so the marker of the run underneath shows through.
    shown_->setColor(Qt::transparent);
    shown_->setBorderColor(QColor(0x12, 0x36, 0x5c));
    axisX_ = new QValueAxis;
    axisX_->setTitleText(QStringLiteral("Standardised ET (s)"));
    axisY_ = new QValueAxis;
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{line_, runs_, used_, shown_})
        chart->addSeries(s);
    charts::attachAxes(chart, axisX_, axisY_);
    charts::fitAxisTitle(chart, axisY_,
                         {QStringLiteral("TS setting used (s)"), QStringLiteral("TS setting (s)"),
                          QStringLiteral("TS (s)")});
    buildShared(own, fit, makeChartView(QStringLiteral("tschart"), chart));
    // Accept is the one widget here that appears later, so it is the only one that needs its
    // height reserved.
    reserveHeightFor({accept_});
    resize(1000, 600);
}

// Undoes the ordering that calculate set up. drawn_ is left as it is: it names runs by id, so they
// can still be marked in table order.
void ThrottleStopTuner::returnToTableOrder() {
    sorted_ = false;
    refreshInTableOrder();
}

// Takes the ratio from the box and not from the last fit, so a value typed over the result is the
// one accepted.
void ThrottleStopTuner::acceptRatio() {
    const auto v = calc::readStrict(ratiocalc_->text().toStdString());
    // The range test comes before the cast because converting a double outside the range of float
    // is undefined. A value such as 1e39 is a valid double but above the largest float, about
    // 3.4e38, and is refused.
    if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) {
        ui::showMessage(this, QStringLiteral("The Throttle Stop Ratio in the box is not a number, "
                                             "so it cannot be accepted. The stored ratio is "
                                             "unchanged."));
        return;
    }
    emit constantAccepted(static_cast<float>(*v));
}

// Stores whatever the fit worked out, even if it then stopped, but changes the ratio box, the line
// and Accept only after a full success. After a failure they still show the previous calculation.
void ThrottleStopTuner::calculate() {
    std::vector<TsRecord> records;
    if (!guarded([&] { records = tsRecords(*rs_); }))
        return;
    const TsFit fit =
        fitThrottleStopRatio(index_->text().toStdString(), counterText().toStdString(), records);
    // Goes from a position in the sorted order, through the record index, to an id. With order 2,
    // 0, 1 and used positions 0 and 2, the runs are records[2] and records[1]. Ids are kept
    // because the re-sort below changes every position.
    std::vector<std::int64_t> usedIds;
    if (fit.failure == FitFailure::None)
        for (int pos : fit.used)
            usedIds.push_back(records[static_cast<std::size_t>(fit.order[pos])].id);
    // This failure and the next leave before anything is written, so the stored standardised ETs
    // and the window's order stay as they were.
    if (fit.failure == FitFailure::NoClassIndex) {
        ui::showMessage(this, QStringLiteral("You must enter a valid Class Index to be able to "
                                             "calculate Throttle Stop Ratio"));
        return;
    }
    if (fit.failure == FitFailure::TooFewRuns) {
        ui::showMessage(this, QStringLiteral("Import at least two records into the Tuner before "
                                             "calculating Throttle Stop Ratio"));
        return;
    }
    // What the fit computed is written, also when it then stopped.
    std::vector<std::vector<double>> written;
    // One row per record standardised, in the order the records were read. A fit that stopped on a
    // record gives fewer rows than there are records.
    written.reserve(fit.standardEts.size());
    for (double s : fit.standardEts)
        written.push_back({s});
    // Must come before the sort: the rows go by position in the current order, and the sorted
    // source orders by the field being written here.
    bool stored = guarded([&] { store::RecordRows(*rs_).setNumbersAt({"standardet"}, written); });
    // An empty order means the fit stopped before sorting, so the window keeps its present order.
    if (stored && !fit.order.empty()) {
        // sorted_ is set last, so it becomes true only when both the new source and the reload
        // went through.
        stored = guarded([&] {
            rs_->setSortedSource(table().toStdString(), "standardet");
            reloadSource();
            sorted_ = true;
        });
    }
    if (!stored) {
        showCurrent();
        return;
    }
    // The fit can also stop after the sort, in which case the window stays in the new order while
    // the message is shown.
    if (fit.failure != FitFailure::None) {
        showCurrent();
        ui::showMessage(this, incompleteText(), ui::MessageIcon::Warning);
        return;
    }
    ratiocalc_->setText(
        QString::fromStdString(calc::sevenDigitText(static_cast<double>(fit.ratio)).value_or("")));
    // Puts the cursor at the start, so a text wider than the box shows its leading digits.
    ratiocalc_->setCursorPosition(0);
    // drawn_ is replaced before showCurrent, so any redraw from that point on finds the new line
    // and the new runs used.
    Drawn d;
    d.used = usedIds;
    d.et = fit.lineEt;
    d.ts = fit.lineTs;
    d.slope = fit.slope;
    drawn_ = d;
    showCurrent();
    // A negative ratio only brings up the message: it stays in the box and Accept still appears.
    if (fit.ratio < 0.0f)
        ui::showMessage(this,
                        QStringLiteral("The calculated Throttle Stop Ratio is a negative value. "
                                       "This is meaningless. More runs are needed in the Tuner "
                                       "to be able to calculate an accurate value."));
    accept_->show();
}

QString ThrottleStopTuner::acceptedText(float value) const {
    return QStringLiteral("Accepted: the Throttle Stop Ratio is now ") +
           QString::fromStdString(calc::sevenDigitText(double(value)).value_or(""));
}

// Fixes the meaning of v[0], v[1] and v[2]. pointOf unpacks all three, and redrawChart takes the
// mean from the first two.
std::array<std::string, 3> ThrottleStopTuner::chartFields() const {
    return {"hcf", "quarter", "tsused"};
}

// Depends on meanHcf_ as the last full redraw left it. Gives no point when any of the three values
// is missing, when there is no mean, or when standardisedEt has no result, as for an HCF of 0.
std::optional<QPointF> ThrottleStopTuner::pointOf(const ChartRecord& r) const {
    const auto& [hcf, quarter, ts] = r.v;
    if (!meanHcf_ || !hcf || !quarter || !ts)
        return std::nullopt;
    const auto et = standardisedEt(*quarter, *hcf, *meanHcf_);
    if (!et)
        return std::nullopt;
    return QPointF(*et, *ts);
}

// When only the record shown has moved, just its marker is replaced, using the records and the
// mean of the last full redraw. Otherwise everything is rebuilt, beginning with the mean.
void ThrottleStopTuner::redrawChart(bool recordsChanged) {
    const int current = rs_->position();
    if (!recordsChanged) {
        QList<QPointF> shown;
        const auto& records = lastChartRecords();
        if (current >= 0 && current < static_cast<int>(records.size()))
            if (const auto p = pointOf(records[static_cast<std::size_t>(current)]))
                shown.append(*p);
        shown_->replace(shown);
        return;
    }
    const auto& records = chartRecords();
    // The mean HCF of every record whose HCF and ET are numbers.
    std::vector<double> hcfs;
    hcfs.reserve(records.size());
    for (const auto& r : records)
        if (r.v[0] && r.v[1])
            hcfs.push_back(*r.v[0]);
    // Has to be set before the loop below, since pointOf reads it. A record without a TS setting
    // still counts towards the mean although it gets no point. With HCFs of 0.98, 1.00 and 0, the
    // mean is 0.99 and the third record is not drawn.
    meanHcf_ = meanHcf(hcfs);
    std::vector<std::optional<QPointF>> points(records.size());
    std::vector<bool> drawable(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        points[k] = pointOf(records[k]);
        drawable[k] = points[k].has_value();
    }
    const auto drawn = mostRecent(records, drawable);
    charts::PointRange range;
    QList<QPointF> all, used, shown;
    std::size_t drawableCount = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!points[k])
            continue;
        const QPointF p = *points[k];
        ++drawableCount;
        // Looks the run up by id, because positions change when the window is re-sorted. The list
        // holds two or three ids, so a linear search is enough.
        const bool isUsed = drawn_ && std::find(drawn_->used.begin(), drawn_->used.end(),
                                                records[k].id) != drawn_->used.end();
        const bool isShown = static_cast<int>(k) == current;
        if (drawn[k])
            all.append(p);
        if (isUsed)
            used.append(p);
        if (isShown)
            shown.append(p);
        // Runs used for the fit and the record shown count towards the range even when they are
        // not among the most recent, so their markers fall within the axes.
        if (drawn[k] || isUsed || isShown)
            range.add(p);
    }
    // How many of the runs it draws, in the title: a legend grown as long would be cut.
    runs_->chart()->setTitle(
        charts::lastOf(QStringLiteral("TS setting used against standardised ET"),
                       static_cast<std::size_t>(all.size()), drawableCount));
    runs_->replace(all);
    used_->replace(used);
    shown_->replace(shown);
    QList<QPointF> line;
    // Extends the fitted line from its known point to both edges of the range. With et 10.00, ts
    // 2.0 and slope 50, an x of 9.98 gives 2.0 + 50 * (-0.02) = 1.0, and 10.02 gives 3.0.
    if (drawn_ && range.valid()) {
        const double x0 = range.minX(), x1 = range.maxX();
        line = {QPointF(x0, drawn_->ts + drawn_->slope * (x0 - drawn_->et)),
                QPointF(x1, drawn_->ts + drawn_->slope * (x1 - drawn_->et))};
    }
    // Without a fit or a valid range the list is empty, which clears any earlier line. The line's
    // ends are not added to the range, so a steep slope does not stretch the y axis and squeeze
    // the runs together.
    line_->replace(line);
    range.apply(axisX_, axisY_, charts::Flat::Wide);
}

} // namespace tuners
