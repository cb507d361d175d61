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
// The records as the fit reads them, their texts moved over.
std::vector<TsRecord> tsRecords(std::vector<store::RecordRows::Row> rows) {
    std::vector<TsRecord> records;
    records.reserve(rows.size());
    for (auto& r : rows)
        records.push_back({std::move(r.values[0]).value_or(""), std::move(r.values[1]).value_or(""),
                           std::move(r.values[2]).value_or(""), r.id});
    return records;
}

// `records` in the order of the set's rowids `ids`; none when one of them is missing.
std::vector<TsRecord> inSetOrder(std::vector<TsRecord> records,
                                 const std::vector<std::int64_t>& ids) {
    std::vector<std::size_t> byId(records.size());
    for (std::size_t k = 0; k < byId.size(); ++k)
        byId[k] = k;
    std::sort(byId.begin(), byId.end(),
              [&](std::size_t a, std::size_t b) { return records[a].id < records[b].id; });
    std::vector<TsRecord> out;
    out.reserve(ids.size());
    for (const auto id : ids) {
        const auto it =
            std::lower_bound(byId.begin(), byId.end(), id,
                             [&](std::size_t k, std::int64_t v) { return records[k].id < v; });
        if (it == byId.end() || records[*it].id != id)
            return {};
        out.push_back(std::move(records[*it]));
    }
    return out;
}

QString incompleteText() {
    return QStringLiteral(
        "Some of the records within the tuner have incomplete data. No calculations can be made.");
}
} // namespace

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
    shown_->setColor(Qt::transparent);
    shown_->setBorderColor(QColor(0x12, 0x36, 0x5c));
    axisX_ = new QValueAxis;
    axisX_->setTitleText(QStringLiteral("Standardised ET (s)"));
    axisY_ = new QValueAxis;
    axisY_->setTitleText(QStringLiteral("TS setting used (s)"));
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{line_, runs_, used_, shown_})
        chart->addSeries(s);
    charts::attachAxes(chart, axisX_, axisY_);
    buildShared(own, fit, makeChartView(QStringLiteral("tschart"), chart));
    resize(1000, 600);
}

void ThrottleStopTuner::returnToTableOrder() {
    sorted_ = false;
    refreshInTableOrder();
}

void ThrottleStopTuner::acceptRatio() {
    const auto v = calc::readStrict(ratiocalc_->text().toStdString());
    if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) {
        ui::showMessage(this, QStringLiteral("The Throttle Stop Ratio in the box is not a number, "
                                             "so it cannot be accepted. The stored ratio is "
                                             "unchanged."));
        return;
    }
    emit constantAccepted(static_cast<float>(*v));
}

void ThrottleStopTuner::calculate() {
    std::vector<store::RecordRows::Row> rows;
    if (!guarded([&] { rows = store::RecordRows(*rs_).rows({"hcf", "quarter", "tsused"}); }))
        return;
    std::vector<TsRecord> records = tsRecords(std::move(rows));
    const TsFit fit =
        fitThrottleStopRatio(index_->text().toStdString(), counterText().toStdString(), records);
    std::vector<std::int64_t> usedIds;
    if (fit.failure == FitFailure::None)
        for (int pos : fit.used)
            usedIds.push_back(records[static_cast<std::size_t>(fit.order[pos])].id);
    // The fit writes `standardet` alone: the chart's fields stay as just read.
    fresh_ = std::move(records);
    const struct Forget {
        std::optional<std::vector<TsRecord>>& fresh;
        ~Forget() { fresh.reset(); }
    } forget{fresh_};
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
    written.reserve(fit.standardEts.size());
    for (double s : fit.standardEts)
        written.push_back({s});
    bool stored = guarded([&] { store::RecordRows(*rs_).setNumbersAt({"standardet"}, written); });
    if (stored && !fit.order.empty()) {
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
    if (fit.failure != FitFailure::None) {
        showCurrent();
        ui::showMessage(this, incompleteText(), ui::MessageIcon::Warning);
        return;
    }
    ratiocalc_->setText(
        QString::fromStdString(calc::sevenDigitText(static_cast<double>(fit.ratio)).value_or("")));
    ratiocalc_->setCursorPosition(0);
    Drawn d;
    d.used = usedIds;
    d.et = fit.lineEt;
    d.ts = fit.lineTs;
    d.slope = fit.slope;
    drawn_ = d;
    showCurrent();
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

void ThrottleStopTuner::redrawChart(bool recordsChanged) {
    const int current = rs_->position();
    QList<QPointF> shown;
    if (current >= 0 && current < static_cast<int>(points_.size()) && points_[current])
        shown.append(*points_[current]);
    if (!recordsChanged) {
        shown_->replace(shown);
        return;
    }
    std::vector<TsRecord> records;
    if (fresh_)
        records = inSetOrder(std::move(*fresh_), rs_->recordIds());
    fresh_.reset();
    if (records.size() != static_cast<std::size_t>(rs_->recordCount())) {
        std::vector<store::RecordRows::Row> rows;
        try {
            if (rs_->isBound())
                rows = store::RecordRows(*rs_).rows({"hcf", "quarter", "tsused"});
        } catch (const store::Error&) {
            rows.clear();
        }
        records = tsRecords(std::move(rows));
    }
    const auto ets = standardisedEts(records);
    points_.assign(records.size(), std::nullopt);
    const int step = chartStep(records.size());
    charts::PointRange range;
    QList<QPointF> all, used;
    shown.clear();
    for (std::size_t k = 0; k < records.size(); ++k) {
        const auto ts = calc::readStrict(records[k].tsused);
        if (!ets[k] || !ts)
            continue;
        const QPointF p(*ets[k], *ts);
        points_[k] = p;
        range.add(p);
        if (k % static_cast<std::size_t>(step) == 0)
            all.append(p);
        if (drawn_ && std::find(drawn_->used.begin(), drawn_->used.end(), records[k].id) !=
                          drawn_->used.end())
            used.append(p);
        if (static_cast<int>(k) == current)
            shown.append(p);
    }
    runs_->setName(step > 1 ? QStringLiteral("Runs (") + charts::everyNth(step) + QLatin1Char(')')
                            : QStringLiteral("Runs"));
    runs_->replace(all);
    used_->replace(used);
    shown_->replace(shown);
    QList<QPointF> line;
    if (drawn_ && range.valid()) {
        const double x0 = range.minX(), x1 = range.maxX();
        line = {QPointF(x0, drawn_->ts + drawn_->slope * (x0 - drawn_->et)),
                QPointF(x1, drawn_->ts + drawn_->slope * (x1 - drawn_->et))};
    }
    line_->replace(line);
    range.apply(axisX_, axisY_, charts::Flat::Wide);
}

} // namespace tuners
