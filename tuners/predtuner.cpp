/*
 * Runs the prediction fit from a window: it collects the record texts, hands them to
 * fitPredictionExponent, writes the numbers back and redraws the chart. The texts come from a list
 * kept in memory while a file stamp shows the file has not changed, and otherwise from the store.
 * An import feeds that list through aboutToImport, handOver and handedOver, in that order, and
 * calculate renews the stamp after its own write. The chart code reads each record as three
 * numbers whose order chartFields sets. The exponent waits in pending_ until Accept emits it.
 */
#include "tuners/predtuner.h"

#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

#include "calc/numbers.h"
#include "charts/charts.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordrows.h"
#include "store/recordset.h"
#include "store/runtable.h"
#include "tuners/fits.h"
#include "ui/captions.h"
#include "ui/messages.h"

namespace tuners {

namespace {
// The fields the fit reads, made on first use rather than before main.
const std::vector<std::string>& fitFields() {
    // The order matters as much as the names: predRecordOf assigns texts by position, so a field
    // added, removed or moved here needs the same change in its `into` list.
    static const std::vector<std::string> fields = {
        "quarter", "class", "tsratio", "predts", "prevts", "prevet", "prevhcf", "hcf", "predet"};
    return fields;
}
} // namespace

// Creates the result figures, the exponent label and Accept hidden; showResults brings them out
// after a fit that went through. The pointers kept as members are those that later code fills,
// shows or redraws.
PredictionTuner::PredictionTuner(store::Database& db, QWidget* parent)
    : TunerWindow(db,
                  {QStringLiteral("Form8"),
                   QStringLiteral("Brenholm Racing Ltd - Dravlin Database - ET Prediction Tuner"),
                   QString::fromLatin1(store::kPredTuner), QStringLiteral("predData1"),
                   QStringLiteral("ET PredictionTuner"), QStringLiteral("predtunerclear"),
                   QStringLiteral("preddeletebutt"), QStringLiteral("predquittuner"),
                   QStringLiteral("pred-tuner")},
                  parent) {
    auto* own = new QWidget;
    auto* g = new QGridLayout(own);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(ui::predictedEtCaption(), 0, 0);
    g->addWidget(boundLabel(QStringLiteral("predettuner"), QStringLiteral("predet")), 0, 1);
    g->addWidget(caption(QStringLiteral("1/4 ET")), 1, 0);
    g->addWidget(boundLabel(QStringLiteral("quartertuner"), QStringLiteral("quarter")), 1, 1);

    auto* fit = new QWidget;
    fit->setObjectName(QStringLiteral("fitPanel"));
    auto* fh = new QHBoxLayout(fit);
    fh->setContentsMargins(0, 0, 0, 0);
    resultsbox_ = new QFrame;
    resultsbox_->setObjectName(QStringLiteral("resultsbox"));
    resultsbox_->setFrameShape(QFrame::Box);
    auto* gr = new QGridLayout(resultsbox_);
    const char* rows[][3] = {
        {"newpredet", "newpredet", "Revised Predicted ET"},
        {"class", "class", "Class Index"},
        {"quartlessindex", "quartlessindex", "1/4 - Index"},
        {"origlessrevised", "origlessrevised", "Revised Prediction - Orig Prediction"}};
    // The figures fill a grid of two caption and value pairs a row. For i = 3 the row is 3 / 2 = 1
    // and the caption's column (3 % 2) * 2 = 2, with the value in column 3.
    for (int i = 0; i < 4; ++i) {
        auto* cap = caption(QString::fromLatin1(rows[i][2]));
        cap->setObjectName(QString::fromLatin1(rows[i][0]) + QStringLiteral("caption"));
        auto* value = boundLabel(QString::fromLatin1(rows[i][0]), QString::fromLatin1(rows[i][1]));
        // Two figures a row, so the fit's results leave the chart its height.
        gr->addWidget(cap, i / 2, (i % 2) * 2);
        gr->addWidget(value, i / 2, (i % 2) * 2 + 1);
        results_.push_back(cap);
        results_.push_back(value);
        cap->hide();
        value->hide();
    }
    // What Accept stores, in the four decimals the run sheet shows it with.
    exponent_ = new QLabel;
    exponent_->setObjectName(QStringLiteral("exponenttoaccept"));
    exponent_->hide();
    // Row 2 is the first one free below the four figures, and the span of 4 covers both caption
    // and value pairs.
    gr->addWidget(exponent_, 2, 0, 1, 4);
    resultsbox_->hide();
    fh->addWidget(resultsbox_, 1);
    auto* keys = new QVBoxLayout;
    auto* calc = new QPushButton(QStringLiteral("Calculate"));
    calc->setObjectName(QStringLiteral("predcalc"));
    calc->setAutoDefault(false);
    accept_ = new QPushButton(QStringLiteral("Accept"));
    accept_->setObjectName(QStringLiteral("predtunerexport"));
    accept_->setAutoDefault(false);
    accept_->hide();
    keys->addWidget(calc);
    keys->addWidget(accept_);
    keys->addStretch(1);
    fh->addLayout(keys);
    connect(calc, &QPushButton::clicked, this, &PredictionTuner::calculate);
    // Emits only when a fit has left an exponent, since dereferencing an empty pending_ would be
    // undefined.
    connect(accept_, &QPushButton::clicked, this, [this] {
        if (pending_)
            emit constantAccepted(*pending_);
    });

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Predicted ET against actual ET"));
    original_ = new QScatterSeries;
    original_->setName(QStringLiteral("Original prediction"));
    original_->setMarkerSize(8);
    revised_ = new QScatterSeries;
    revised_->setName(QStringLiteral("Revised prediction"));
    revised_->setMarkerSize(8);
    revised_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    revised_->setColor(QColor(0xe0, 0x8a, 0x00));
    perfect_ = new QLineSeries;
    perfect_->setName(QStringLiteral("Perfect prediction"));
    perfect_->setPen(QPen(QColor(0x55, 0x55, 0x55), 1.5, Qt::DashLine));
    shown_ = new QScatterSeries;
    shown_->setName(QStringLiteral("Record shown"));
    shown_->setMarkerSize(13);
    // Only the border is painted, so the smaller marker of the same record stays visible inside
    // the ring.
    shown_->setColor(Qt::transparent);
    shown_->setBorderColor(QColor(0xb3, 0x26, 0x1e));
    axisX_ = new QValueAxis;
    axisX_->setTitleText(QStringLiteral("Actual 1/4 ET (s)"));
    axisY_ = new QValueAxis;
    for (QAbstractSeries* s :
         std::initializer_list<QAbstractSeries*>{perfect_, original_, revised_, shown_})
        chart->addSeries(s);
    charts::attachAxes(chart, axisX_, axisY_);
    charts::fitAxisTitle(chart, axisY_,
                         {QStringLiteral("Predicted ET (s)"), QStringLiteral("Predicted (s)"),
                          QStringLiteral("ET (s)")});
    buildShared(own, fit, makeChartView(QStringLiteral("predchart"), chart));
    // Works on a copy, so that results_ keeps just the captions and values that showResults loops
    // over. Any further widget that starts hidden and appears after a fit belongs in this list
    // too.
    std::vector<QWidget*> later(results_);
    later.insert(later.end(), {resultsbox_, exponent_, accept_});
    reserveHeightFor(later);
    resize(1000, 600);
}

namespace {
// Matches texts to members by position: t[1] goes to classIndex, t[8] to predet. A missing text
// leaves its member empty, which is how the fit expects a missing value. A list shorter than nine
// leaves the remaining members empty, and entries past the ninth are ignored.
PredRecord predRecordOf(const std::vector<std::optional<std::string_view>>& t) {
    PredRecord r;
    std::string* const into[] = {&r.quarter, &r.classIndex, &r.tsratio, &r.predts, &r.prevts,
                                 &r.prevet,  &r.prevhcf,    &r.hcf,     &r.predet};
    for (std::size_t k = 0; k < t.size() && k < std::size(into); ++k)
        if (t[k])
            into[k]->assign(*t[k]);
    return r;
}
} // namespace

// Asks for the same fields in the same order as a read from the file, so handOver can pass
// imported texts through the same predRecordOf.
std::vector<std::string> PredictionTuner::handedFields() const {
    return fitFields();
}

// A store error becomes an empty stamp instead of reaching the caller. Two empty stamps compare
// equal, so callers must also test that keptAt_ holds a value before they trust the comparison.
std::optional<store::RecordRows::FileStamp> PredictionTuner::keptStamp() {
    try {
        return store::RecordRows(*rs_).fileStamp();
    } catch (const store::Error&) {
        return std::nullopt;
    }
}

// To be called only when the kept texts agree with the file, because the stamp is the sole
// evidence of that later. If no stamp can be had, keptAt_ ends up empty and the next fitRecords
// reads the file.
void PredictionTuner::stampKept() {
    keptAt_ = keptStamp();
}

// Has to run before the import writes: afterwards the stamp differs in any case, and nothing could
// tell whether the older kept texts still matched. handedOver reads the answer.
void PredictionTuner::aboutToImport() {
    keptBeforeImport_ = keptAt_ && keptAt_ == keptStamp();
}

// Only sets the record aside; the kept lists change in handedOver, once it is known whether the
// import stands. The two vectors grow together, so an index means the same record in both.
void PredictionTuner::handOver(std::int64_t id,
                               const std::vector<std::optional<std::string_view>>& texts) {
    handedIds_.push_back(id);
    handed_.push_back(predRecordOf(texts));
}

// Settles an import. If it did not stand, all kept texts go. If it stood but the older texts were
// already out of date, only those go and the list starts again with the new records. Otherwise the
// new ones are appended, so the next Calculate need not read the file.
void PredictionTuner::handedOver(bool kept) {
    if (!kept || !keptBeforeImport_)
        forgetHanded();
    if (kept && !handedIds_.empty()) {
        // A new record takes a rowid above every stored one: any kept at or above the
        // first new one was deleted since.
        const auto from = std::lower_bound(keptIds_.begin(), keptIds_.end(), handedIds_.front());
        // The new length comes from `from`, so this must precede the erase, which invalidates that
        // iterator. With kept ids 1, 2, 5 and new ids 4, 5, `from` points at 5, both lists are cut
        // to two entries, and the result is 1, 2, 4, 5.
        kept_.resize(static_cast<std::size_t>(from - keptIds_.begin()));
        keptIds_.erase(from, keptIds_.end());
        // fitRecords finds ids by binary search, which needs them ascending. New records in
        // another order are not kept; their ids are then not found and the file is read instead.
        if (std::is_sorted(handedIds_.begin(), handedIds_.end())) {
            keptIds_.insert(keptIds_.end(), handedIds_.begin(), handedIds_.end());
            kept_.insert(kept_.end(), std::make_move_iterator(handed_.begin()),
                         std::make_move_iterator(handed_.end()));
        }
    }
    // Stamps the file as the import left it; the stamp from before the import would no longer
    // match.
    if (kept)
        stampKept();
    // Emptied whatever the outcome, so that the next import does not start with these records.
    handedIds_.clear();
    handed_.clear();
}

// Leaves handedIds_ and handed_ alone, because handedOver calls this before it moves them into the
// kept lists.
void PredictionTuner::forgetHanded() {
    keptAt_.reset();
    keptIds_.clear();
    kept_.clear();
}

// Tries the cheapest source first: the kept list itself, then the kept records rearranged, then
// the file. The reference returned is to kept_ or inOrder_, so it holds only until one of them is
// next changed. May throw a store error, which is why calculate calls it inside guarded.
const std::vector<PredRecord>& PredictionTuner::fitRecords() {
    const auto& ids = rs_->recordIds();
    if (!keptAt_ || keptAt_ != keptStamp())
        forgetHanded();
    // When the window shows the records in the kept order, no copy is needed.
    if (keptAt_ && ids == keptIds_)
        return kept_;
    inOrder_.clear();
    inOrder_.reserve(ids.size());
    // Looks each id up by binary search. With kept ids 1, 2, 4 and a window order of 4, 1, 2 it
    // copies entries 2, 0 and 1. The first unknown id ends the loop and leaves inOrder_ short,
    // which the size test below takes as the sign to read the file.
    for (const auto id : ids) {
        const auto at = std::lower_bound(keptIds_.begin(), keptIds_.end(), id);
        if (at == keptIds_.end() || *at != id)
            break;
        inOrder_.push_back(kept_[static_cast<std::size_t>(at - keptIds_.begin())]);
    }
    if (inOrder_.size() == ids.size())
        return inOrder_;
    // The fit's fields read in one pass, in the data control's order.
    inOrder_.assign(ids.size(), PredRecord{});
    // The same pass fills two orders: inOrder_ by the window's position p, and these two in the
    // order visited, which the binary search above needs to be ascending by id.
    std::vector<std::int64_t> readIds;
    std::vector<PredRecord> read;
    store::RecordRows(*rs_).visitTexts(
        fitFields(),
        [&](std::size_t p, std::int64_t id, const std::vector<std::optional<std::string_view>>& t) {
            inOrder_[p] = predRecordOf(t);
            readIds.push_back(id);
            read.push_back(inOrder_[p]);
        });
    // Reached only when the whole pass succeeded, so a read that throws midway cannot leave part
    // of a table among the kept texts.
    keptIds_ = std::move(readIds);
    kept_ = std::move(read);
    stampKept();
    return inOrder_;
}

// Reads, fits, writes, then updates the kept texts and the chart before showing anything. A fit
// that stops early still goes through the write; only a failed read or an empty tuner leaves
// before it.
void PredictionTuner::calculate() {
    const std::vector<PredRecord>* read = nullptr;
    if (!guarded([&] { read = &fitRecords(); }))
        return;
    const std::vector<PredRecord>& records = *read;
    const PredFit fit = fitPredictionExponent(counterText().toStdString(), records);
    if (fit.failure == FitFailure::NoRecords) {
        ui::showMessage(this, QStringLiteral("No records stored in Tuner."),
                        ui::MessageIcon::Warning);
        return;
    }
    // What the fit computed is written, also when it then stopped.
    if (fit.exponent)
        pending_ = fit.exponent;
    // Counted here because forgetHanded further down may clear the very vector `records` refers
    // to.
    const std::size_t n = records.size();
    std::size_t gammas = 0;
    for (const auto& p : fit.firstPass)
        gammas += p.gamma ? 1 : 0;
    // True only if both passes reached every record and each has an exponent. With three records
    // and a gamma missing on the third, gammas is 2 and the separate writes below are used. The
    // test also makes the dereference of p.gamma in the one-pass write valid.
    const bool complete = fit.firstPass.size() == n && gammas == n && fit.revised.size() == n;
    // The three writes are one step: a failed one leaves none of them written. A fit
    // that reached every record writes its five numbers in one pass.
    const bool stored = guarded([&] {
        if (complete) {
            std::vector<std::vector<double>> all(n);
            for (std::size_t k = 0; k < n; ++k) {
                const auto& p = fit.firstPass[k];
                all[k] = {p.nostopet, p.quartlessindex, *p.gamma, fit.revised[k].newpredet,
                          fit.revised[k].origlessrevised};
            }
            // Records the chart knows without a revised prediction (just imported) all take
            // new numbers: no need to look first which do.
            const auto& drawn = lastChartRecords();
            // v[2] is newpredet, by the order in chartFields. The size test is needed because
            // none_of is true for an empty list, so chart records that had been dropped would
            // otherwise count as all new.
            const bool allNew =
                drawn.size() == n && std::none_of(drawn.begin(), drawn.end(),
                                                  [](const ChartRecord& r) { return r.v[2]; });
            store::RecordRows(*rs_).setNumbersAt(
                {"nostopet", "quartlessindex", "gamma", "newpredet", "origlessrevised"}, all,
                allNew);
            return;
        }
        // Three lists because they can differ in length: a fit may reach three records, find two
        // exponents and never start its second pass. No ids go with the numbers, so a row belongs
        // to its record by position; gamma relies on the fit stopping at the first record without
        // one.
        std::vector<std::vector<double>> first, gamma, second;
        for (const auto& p : fit.firstPass) {
            first.push_back({p.nostopet, p.quartlessindex});
            if (p.gamma)
                gamma.push_back({*p.gamma});
        }
        for (const auto& r : fit.revised)
            second.push_back({r.newpredet, r.origlessrevised});
        store::Transaction step(db_);
        store::RecordRows(*rs_).setNumbersAt({"nostopet", "quartlessindex"}, first);
        store::RecordRows(*rs_).setNumbersAt({"gamma"}, gamma);
        store::RecordRows(*rs_).setNumbersAt({"newpredet", "origlessrevised"}, second);
        step.commit();
    });
    // The window's own write leaves the kept texts as the file holds them.
    if (stored && keptAt_)
        stampKept();
    else
        forgetHanded();
    // The revised predictions now stored: the chart takes them without reading them
    // again (drawn as the store gives back the number written, its 15 digits).
    if (stored && rs_->fieldType("newpredet") == store::FieldType::Double) {
        std::vector<std::optional<double>> revisedEts;
        revisedEts.reserve(fit.revised.size());
        for (const auto& r : fit.revised)
            revisedEts.emplace_back(r.newpredet);
        // Column 2 is newpredet in chartFields. The list is shorter than the record set when the
        // second pass stopped early.
        setChartNumbers(2, revisedEts);
    } else {
        // If the write failed, or the field is not a Double and may hold something other than the
        // number written, the chart's copy cannot be relied on and is dropped.
        forgetChartRecords();
    }
    if (!stored) {
        showCurrent();
        return;
    }
    // The partial results are stored by now, so the current record is shown with them before the
    // message appears.
    if (fit.failure != FitFailure::None) {
        showCurrent();
        ui::showMessage(this,
                        QStringLiteral("Some of the records within the tuner have incomplete "
                                       "data. No calculations can be made."),
                        ui::MessageIcon::Warning);
        return;
    }
    // The outcome is not checked: the fit is already stored, so its results are shown even if the
    // move fails.
    guarded([&] { rs_->moveFirst(); });
    showCurrent();
    showResults();
}

void PredictionTuner::showResults() {
    resultsbox_->show();
    for (auto* w : results_)
        w->show();
    if (pending_) {
        exponent_->setText(
            QStringLiteral("Exponent to accept: ") +
            QString::fromStdString(calc::fourDecimalText(double(*pending_)).value_or("")));
        exponent_->show();
    }
    accept_->show();
}

QString PredictionTuner::acceptedText(float value) const {
    return QStringLiteral("Accepted: the ET prediction exponent is now ") +
           QString::fromStdString(calc::fourDecimalText(double(value)).value_or(""));
}

// Fixes what v[0], v[1] and v[2] mean in predPoints, drawsPoint and calculate. Reordering these
// names means changing all three.
std::array<std::string, 3> PredictionTuner::chartFields() const {
    return {"quarter", "predet", "newpredet"};
}

namespace {
// A record's original and revised prediction against its actual ET. The revised one
// as the store gives back the number written (a Calculate hands it over unrounded; one
// read from the file is that already).
std::pair<std::optional<QPointF>, std::optional<QPointF>>
predPoints(const TunerWindow::ChartRecord& r) {
    // An actual ET of 10.00 with a prediction of 10.10 and no revised one gives the point (10.00,
    // 10.10) and an empty second. Without an actual ET there is no x, so both are empty.
    const auto& [actual, predicted, revised] = r.v;
    if (!actual)
        return {};
    return {predicted ? std::optional<QPointF>(QPointF(*actual, *predicted)) : std::nullopt,
            revised ? std::optional<QPointF>(QPointF(*actual, calc::round15(*revised)))
                    : std::nullopt};
}

// Whether a record draws a point at all.
bool drawsPoint(const TunerWindow::ChartRecord& r) {
    return r.v[0] && (r.v[1] || r.v[2]);
}
} // namespace

// Has two paths: a move to another record only replaces the ring, while changed records rebuild
// the series, the title, the axes and the diagonal.
void PredictionTuner::redrawChart(bool recordsChanged) {
    const int current = rs_->position();
    if (!recordsChanged) {
        QList<QPointF> shown;
        const auto& records = lastChartRecords();
        // Guards both ends: the position can be negative, and the list from the last redraw can be
        // shorter than the record set or empty. The ring is then cleared.
        if (current >= 0 && current < static_cast<int>(records.size())) {
            const auto [o, r] = predPoints(records[static_cast<std::size_t>(current)]);
            for (const auto& p : {o, r})
                if (p)
                    shown.append(*p);
        }
        shown_->replace(shown);
        return;
    }
    const auto& records = chartRecords();
    std::vector<bool> drawable(records.size());
    std::size_t runs = 0;
    // `runs` counts all records that could be drawn; the title sets it against the number
    // mostRecent lets through.
    for (std::size_t k = 0; k < records.size(); ++k) {
        drawable[k] = drawsPoint(records[k]);
        runs += drawable[k] ? 1 : 0;
    }
    const auto drawn = mostRecent(records, drawable);
    charts::PointRange range;
    QList<QPointF> original, revised, shown;
    std::size_t drawnRuns = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const bool isShown = static_cast<int>(k) == current;
        // The record shown is kept even when it is not among the most recent. It then gets its
        // ring and widens the range, but joins neither series nor the count in the title.
        if (!drawn[k] && !isShown)
            continue;
        const auto [o, r] = predPoints(records[k]);
        drawnRuns += drawn[k] ? 1 : 0;
        for (const auto& p : {o, r})
            if (p)
                range.add(*p);
        if (drawn[k] && o)
            original.append(*o);
        if (drawn[k] && r)
            revised.append(*r);
        if (isShown) {
            for (const auto& p : {o, r})
                if (p)
                    shown.append(*p);
        }
    }
    // How many of the runs it draws, in the title: a legend grown as long would be cut.
    original_->chart()->setTitle(
        charts::lastOf(QStringLiteral("Predicted ET against actual ET"), drawnRuns, runs));
    original_->replace(original);
    revised_->replace(revised);
    shown_->replace(shown);
    // Perfect prediction: predicted equals actual, across the whole picture.
    QList<QPointF> perfect;
    // Takes both ends of the diagonal into the range. With actual ETs from 9.90 to 10.10 and
    // predictions from 10.00 to 10.20, the point (9.90, 9.90) lowers the bottom of the y range to
    // 9.90, and (10.10, 10.10) changes nothing.
    if (range.valid()) {
        range.add(QPointF(range.minX(), range.minX()));
        range.add(QPointF(range.maxX(), range.maxX()));
    }
    // Must come before the diagonal is built, since its ends are read back from the x axis and so
    // reach the limits actually set, not just the outermost runs.
    range.apply(axisX_, axisY_, charts::Flat::Wide);
    if (range.valid())
        perfect = {QPointF(axisX_->min(), axisX_->min()), QPointF(axisX_->max(), axisX_->max())};
    perfect_->replace(perfect);
}

} // namespace tuners
