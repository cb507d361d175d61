/*
 * Shows how far a set of runs missed their predictions: a summary table, a dial-in box and three
 * charts, all drawn from one held Evaluation. The figures come in by refresh(), which reads the
 * run database, or by showEvaluation(), which takes them ready made; both end in redraw(). The
 * risk box and the run on the sheet change no figures, so they refill just the parts that depend
 * on them. PDF export paints the same widgets again, scaled to the page, so it shows whatever the
 * window holds at that moment.
 */
#include "report/reportwindow.h"

#include "calc/numbers.h"
#include "charts/charts.h"
#include "store/error.h"
#include "ui/choosers.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/startfolders.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

namespace report {

namespace {

// A function, not a global: a QString built before main could throw where nothing
// catches it.
QString none() {
    return QStringLiteral("\u2014");
}

// The plus sign depends on the text as well as the value: a tiny positive number whose text comes
// out as "0" gets no sign. A value that cannot be put into text shows as "?".
QString seconds(double v) {
    const QString t = QString::fromStdString(calc::fourDecimalText(v).value_or("?"));
    return v > 0 && t != QLatin1String("0") ? QLatin1Char('+') + t : t;
}
QString seconds(const std::optional<double>& v) {
    return v ? seconds(*v) : none();
}

// A spread or a size, never signed.
QString unsignedSeconds(const std::optional<double>& v) {
    return v ? QString::fromStdString(calc::fourDecimalText(*v).value_or("?")) : none();
}

// Takes a fraction, not a percentage: 0.125 gives "12.5 %".
QString share(double fraction) {
    return QString::number(fraction * 100, 'f', 1) + QStringLiteral(" %");
}

// The runs' own numbers where they read as such, else their place in the set.
std::vector<double> runAxis(const std::vector<RunMiss>& runs) {
    // Keeps one entry per run in the same order, so callers may pair x[i] with runs[i]. A single
    // name that is no number switches the whole set to places: "7", "8b", "9" become 1, 2, 3. The
    // 0 stored for such a name is a filler that the second loop overwrites.
    std::vector<double> x;
    bool numbered = true;
    for (const auto& r : runs) {
        const auto n = calc::readStrict(r.run);
        numbered = numbered && n.has_value();
        x.push_back(n.value_or(0));
    }
    if (!numbered)
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<double>(i + 1);
    return x;
}

// Made without a parent, so the caller has to hand it to a chart, which then owns it.
QValueAxis* valueAxis(const QString& title, const QString& format) {
    auto* a = new QValueAxis;
    a->setTitleText(title);
    a->setLabelFormat(format);
    return a;
}

const QColor kBreakout(200, 30, 30);

// The view lets go of its old chart when given a new one; the old one goes after.
void replaceChart(QChartView* view, QChart* chart) {
    // Fetched before setChart(), because afterwards view->chart() is the new chart and the old one
    // could no longer be reached to delete it.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

ReportWindow::ReportWindow(store::Database& db, ui::Clock clock, int riskPercent, QWidget* parent)
    : QWidget(parent, Qt::Window), db_(db), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Report Card"));
    ui::setHelpTopic(this, QStringLiteral("report-card"));
    buildUi();
    // Set before the signal is connected, so construction neither fills the table nor emits
    // riskChanged. The spin box holds the value to its range of 1 to 50, so riskPercent() can
    // differ from what was passed in.
    risk_->setValue(riskPercent);
    // The risk changes no run's figures, so nothing is read again. fillSummary() also refreshes
    // the dial-in box, and listeners hear of the new value after the window shows it.
    connect(risk_, &QSpinBox::valueChanged, this, [this](int v) {
        fillSummary();
        fillMissChart();
        emit riskChanged(v);
    });
    resize(1180, 720);
}

ReportWindow::~ReportWindow() = default;

// Builds the widgets without any figures; the fill methods write into them later and rely on each
// pointer set here. The heading row stays outside body_, since paintPage() renders body_ and
// writes a heading of its own.
void ReportWindow::buildUi() {
    auto* top = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    sourceLabel_ = new QLabel;
    sourceLabel_->setObjectName(QStringLiteral("source"));
    sourceLabel_->setTextFormat(Qt::PlainText); // a run database's name is shown as typed
    QFont bold = sourceLabel_->font();
    bold.setBold(true);
    sourceLabel_->setFont(bold);
    head->addWidget(sourceLabel_, 1);
    auto* riskCaption = new QLabel(QStringLiteral("Breakout risk"));
    risk_ = new QSpinBox;
    risk_->setObjectName(QStringLiteral("risk"));
    risk_->setRange(1, 50);
    risk_->setSuffix(QStringLiteral(" %"));
    riskCaption->setBuddy(risk_);
    head->addWidget(riskCaption);
    head->addWidget(risk_);
    head->addSpacing(12);
    auto* exportButton = new QPushButton(QStringLiteral("Export PDF..."));
    exportButton->setObjectName(QStringLiteral("exportpdf"));
    connect(exportButton, &QPushButton::clicked, this, &ReportWindow::exportClicked);
    head->addWidget(exportButton);
    top->addLayout(head);

    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("body"));
    auto* body = new QHBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    summary_ = new QTableWidget(SummaryRows, 2);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setHorizontalHeaderLabels({QStringLiteral("All runs"), QStringLiteral("Last 10")});
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary_->setSelectionMode(QAbstractItemView::NoSelection);
    summary_->setFocusPolicy(Qt::NoFocus);
    summary_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    summary_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summary_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each cell gets its item here, because fillSummary() calls item(row, c)->setText() without
    // checking for null.
    for (int r = 0; r < SummaryRows; ++r)
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            summary_->setItem(r, c, item);
        }
    summary_->setMinimumWidth(420);
    // The whole table, never a scroll bar: the rows are few and fixed.
    summary_->resizeRowsToContents();
    // The fixed height is the header, the frame's top and bottom edges and the sum of the row
    // heights. With both scroll bars switched off, a row missing from this sum would be cut off
    // with no way to reach it.
    int tableHeight =
        summary_->horizontalHeader()->sizeHint().height() + 2 * summary_->frameWidth();
    for (int r = 0; r < SummaryRows; ++r)
        tableHeight += summary_->rowHeight(r);
    summary_->setFixedHeight(tableHeight);
    left->addWidget(summary_);
    marginNote_ = new QLabel;
    marginNote_->setObjectName(QStringLiteral("marginnote"));
    marginNote_->setWordWrap(true);
    left->addWidget(marginNote_);
    left->addWidget(buildDialIn());
    leftOut_ = new QLabel;
    leftOut_->setObjectName(QStringLiteral("leftout"));
    leftOut_->setTextFormat(Qt::PlainText);
    leftOut_->setWordWrap(true);
    left->addWidget(leftOut_);

    auto* charts = new QVBoxLayout;
    // The views start with a placeholder chart. The fill methods build a new chart each time and
    // swap it in through replaceChart(), so these view pointers stay valid for the window's life.
    auto makeView = [this](const char* name) {
        return charts::newView(QString::fromLatin1(name), charts::newChart({}), QSize(300, 220));
    };
    indexChart_ = makeView("chartindexmiss");
    missChart_ = makeView("chartmisses");
    hcfChart_ = makeView("chartethcf");
    left->addWidget(missChart_, 1);
    charts->addWidget(indexChart_, 1);
    charts->addWidget(hcfChart_, 1);
    // Stretch 0 against 1: extra width goes to the charts on the right, while the table column
    // keeps the width it asks for.
    body->addLayout(left, 0);
    body->addLayout(charts, 1);
    // The summary and charts scroll on a small screen (or with scaling turned up).
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("reportScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // body_ was made without a parent; the scroll area takes ownership of it here. Being
    // resizable, the area also stretches body_ with the window, and that size sets the scale of
    // the PDF page.
    scroll->setWidget(body_);
    top->addWidget(scroll, 1);
}

void ReportWindow::setSource(const RunSource& source) {
    source_ = source;
    refresh();
}

// Reads the current source again and replaces the figures held, including those given by
// showEvaluation(). An empty database name is no failure: it leaves an empty evaluation and
// readFailed_ false.
void ReportWindow::refresh() {
    readFailed_ = false;
    try {
        // addRun() adds to what is already there, so without this reset a second refresh would
        // count the runs twice.
        eval_ = {};
        if (!source_.runDatabase.isEmpty())
            forEachRun(db_, source_,
                       [this](std::int64_t, const RunTexts& run) { addRun(eval_, run); });
    } catch (const store::Error&) {
        // A table that went away (dropped, restored) shows as no runs; the run sheet
        // tells the racer what happened to it.
        eval_ = {};
        // An error can come halfway through the runs, so the figures gathered up to then are
        // dropped above rather than shown as if they were the whole set. The flag makes
        // sourceText() say that the runs cannot be read.
        readFailed_ = true;
    }
    redraw();
}

// Copies the figures and does not touch the database. The source is kept as well, so a later
// refresh() reads the runs it names.
void ReportWindow::showEvaluation(const RunSource& source, const Evaluation& eval,
                                  bool readFailed) {
    source_ = source;
    eval_ = eval;
    readFailed_ = readFailed;
    redraw();
}

// The charts do not use the sheet's run, so filling the table, and through it the dial-in box, is
// enough.
void ReportWindow::setSheetRun(const SheetRun& run) {
    run_ = run;
    fillSummary();
}

int ReportWindow::riskPercent() const {
    return risk_->value();
}

void ReportWindow::redraw() {
    sourceLabel_->setText(sourceText());
    fillSummary();
    fillCharts();
}

// The order of the tests matters: a missing database comes before a failed read, and both before
// the kind of selection. An empty selection means all runs only while source_.none is false; with
// it set, the text is that of a query result. The PDF heading uses this text too.
QString ReportWindow::sourceText() const {
    if (source_.runDatabase.isEmpty())
        return QStringLiteral("No run database");
    if (readFailed_)
        return source_.runDatabase + QStringLiteral(": the runs cannot be read");
    return source_.runDatabase + (source_.selection.empty() && !source_.none
                                      ? QStringLiteral(": all runs")
                                      : QStringLiteral(": query result"));
}

// Collects runs that share a reason into one list per reason, while NotANumber and NoSetting runs
// are named one by one with their own text. Each reason's list stops at 12 runs: 14 of them show
// 12 names and "and 2 more". The runs named one by one share a single limit of 12 across both
// reasons. With nothing left out the text is empty.
QString ReportWindow::leftOutText() const {
    if (eval_.leftOut.empty())
        return {};
    constexpr int kShown = 12;
    std::map<LeftOut, QStringList> byReason;
    QStringList named; // reasons of their own: the text that is no number
    int more = 0;
    for (const auto& r : eval_.leftOut) {
        if (r.why == LeftOut::NotANumber || r.why == LeftOut::NoSetting) {
            if (named.size() < kShown)
                named << QStringLiteral("run %1: %2")
                             .arg(QString::fromStdString(r.run),
                                  QString::fromStdString(leftOutRunText(r)));
            else
                ++more;
        } else {
            byReason[r.why] << QString::fromStdString(r.run);
        }
    }
    // Added after the loop, so this line comes on top of the 12 named runs and follows them.
    if (more > 0)
        named
            << QStringLiteral("%1 more %2 of that kind").arg(more).arg(more == 1 ? "run" : "runs");
    QStringList parts;
    for (auto& [why, runs] : byReason) {
        QString list = runs.mid(0, kShown).join(QStringLiteral(", "));
        if (runs.size() > kShown)
            list += QStringLiteral(" and %1 more").arg(runs.size() - kShown);
        // The report:: prefix is needed: inside the class the plain name finds the member
        // function, which takes no argument and hides the free one.
        parts << QString::fromStdString(report::leftOutText(why)) + QStringLiteral(": ") +
                     (runs.size() == 1 ? QStringLiteral("run ") : QStringLiteral("runs ")) + list;
    }
    parts << named;
    return QStringLiteral("Left out (") + parts.join(QStringLiteral("; ")) + QLatin1Char(')');
}

// Fills both columns by the same steps, first from all counted runs and then from the last ones,
// and ends with the notes and the dial-in box. Callers therefore need no separate call to
// fillDialIn().
void ReportWindow::fillSummary() {
    const int risk = risk_->value();
    // The names must stand in the order of SummaryRow, since the values below are placed by those
    // row numbers. The labels are set again on each call because one of them contains the risk.
    const QStringList rowNames = {
        QStringLiteral("Runs counted"),
        QStringLiteral("Runs left out"),
        QStringLiteral("Breakouts"),
        QStringLiteral("Breakout share"),
        QStringLiteral("Mean miss (s)"),
        QStringLiteral("Std. deviation of miss (s)"),
        QStringLiteral("Mean absolute miss (s)"),
        QStringLiteral("Closest to the index"),
        QStringLiteral("Margin for %1 % risk (s)").arg(risk),
        QStringLiteral("TS setting with margin"),
    };
    summary_->setVerticalHeaderLabels(rowNames);

    const std::vector<RunMiss>* sets[2] = {&eval_.counted, nullptr};
    // A local copy that sets[1] points to, so it has to outlive the loop below.
    const auto last = lastRuns(eval_.counted);
    sets[1] = &last;
    bool estimated = false;
    for (int c = 0; c < 2; ++c) {
        const auto& runs = *sets[c];
        const Summary s = summarize(runs);
        // Writes to the column of the current pass. The left-out count is filled in the first
        // column alone, because eval_.leftOut belongs to the whole set. With no runs the breakout
        // share shows a dash rather than a figure.
        auto set = [&](int row, const QString& text) { summary_->item(row, c)->setText(text); };
        set(RowCounted, QString::number(s.runs));
        set(RowLeftOut, c == 0 ? QString::number(eval_.leftOut.size()) : QString());
        set(RowBreakouts, QString::number(s.breakouts));
        set(RowBreakoutShare, s.runs ? share(s.breakoutShare) : none());
        set(RowMeanMiss, seconds(s.meanMiss));
        set(RowSdMiss, unsignedSeconds(s.sdMiss));
        set(RowMeanAbsMiss, unsignedSeconds(s.meanAbsMiss));
        set(RowClosest, s.closest ? QStringLiteral("Run %1 (%2)")
                                        .arg(QString::fromStdString(s.closest->run),
                                             seconds(s.closest->indexMiss))
                                  : none());
        // Each column works out its margin from its own misses, so one can be a normal estimate
        // while the other is not. A star in either column is enough to bring up the footnote.
        const auto margin = breakoutMargin(missesOf(runs), risk);
        QString marginText = margin ? seconds(margin->seconds) : none();
        if (margin && margin->normalEstimate) {
            marginText += QStringLiteral(" *");
            estimated = true;
        }
        set(RowMargin, marginText);
        // Carries the column's margin over to the run on the sheet. Without a margin there is
        // nothing to carry, and the cell shows a dash, as it does when settingWithMargin() returns
        // no value.
        const auto setting =
            margin ? settingWithMargin(run_.predts, run_.tsratio, margin->seconds) : std::nullopt;
        set(RowSetting, setting
                            ? QString::fromStdString(calc::fourDecimalText(*setting).value_or("?"))
                            : none());
    }

    QString note = QStringLiteral("Miss: 1/4 ET minus the ET predicted at the TS setting used. "
                                  "Index miss: 1/4 ET minus the class index; below 0 is a "
                                  "breakout.");
    if (estimated)
        note += QStringLiteral("\n* Normal estimate from the mean and standard deviation: fewer "
                               "than %1 runs.")
                    .arg(kEmpiricalMinimum);
    if (run_.predts.empty())
        note += QStringLiteral("\nTS setting with margin: press Calculate on the run sheet.");
    marginNote_->setText(note);
    leftOut_->setText(leftOutText());
    fillDialIn();
}

// Returns the box without a parent; the layout it is added to takes it over. The caption, the two
// figures and the note stay blank until fillDialIn() runs.
QWidget* ReportWindow::buildDialIn() {
    auto* box = new QGroupBox(QStringLiteral("Dial-in"));
    box->setObjectName(QStringLiteral("dialinbox"));
    auto* grid = new QGridLayout(box);
    dialInCaption_ = new QLabel;
    dialInMargin_ = new QLabel;
    dialInMargin_->setObjectName(QStringLiteral("dialinmargin"));
    dialIn_ = new QLabel;
    dialIn_->setObjectName(QStringLiteral("dialin"));
    QFont big = dialIn_->font();
    big.setBold(true);
    // Scaled from the label's own font, so the figure keeps its proportion to the text around it:
    // 10 points become 14.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    dialIn_->setFont(big);
    for (QLabel* l : {dialInMargin_, dialIn_}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    dialInNote_ = new QLabel;
    dialInNote_->setObjectName(QStringLiteral("dialinnote"));
    dialInNote_->setWordWrap(true);
    grid->addWidget(dialInCaption_, 0, 0);
    grid->addWidget(dialInMargin_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Dial-in for the run on the sheet")), 1, 0);
    grid->addWidget(dialIn_, 1, 1);
    grid->addWidget(dialInNote_, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    return box;
}

// Works from eval_.dialInMisses, not from the counted runs of the summary table, so its margin and
// its number of runs can differ from those shown there.
void ReportWindow::fillDialIn() {
    const int risk = risk_->value();
    dialInCaption_->setText(QStringLiteral("Dial-in margin for %1 % risk (s)").arg(risk));
    const auto margin = dialInMargin(eval_.dialInMisses, risk);
    QString marginText = margin ? seconds(margin->seconds) : none();
    if (margin && margin->normalEstimate)
        marginText += QStringLiteral(" *");
    dialInMargin_->setText(marginText);

    // Stays empty, and the label blank, unless three things hold: there is a margin, the sheet's
    // texts yield an expected ET, and the misses support the margin.
    std::optional<double> dial;
    const auto expected = expectedEt(run_.predet, run_.prevts, run_.tsused, run_.tsratio);
    // The hint's rule: no dial-in the runs counted could not support.
    if (margin && expected && marginSupported(eval_.dialInMisses, margin->seconds))
        dial = dialIn(*expected, margin->seconds);
    dialIn_->setText(dial ? QString::fromStdString(dialInText(*dial)) : QString());

    const auto counted = static_cast<int>(eval_.dialInMisses.size());
    QString note =
        QStringLiteral("From %1 %2 with a 1/4 ET and a predicted ET, class index or not "
                       "(%3 left out). Dial the ET predicted at the TS setting used plus the "
                       "margin, rounded down to the hundredth: running quicker than the "
                       "dial-in is a breakout. The dashed line on the Misses chart marks "
                       "the margin.")
            .arg(counted)
            .arg(counted == 1 ? QStringLiteral("run") : QStringLiteral("runs"))
            .arg(eval_.dialInLeftOut.size());
    if (margin && margin->normalEstimate)
        note += QStringLiteral("\n* Normal estimate from the mean and standard deviation: fewer "
                               "than %1 runs.")
                    .arg(kEmpiricalMinimum);
    // At most one of these hints appears. A missing margin comes first, because pressing Calculate
    // would not bring up a dial-in without it.
    if (!margin)
        note += QStringLiteral("\nThe margin needs two runs that count.");
    else if (run_.predet.empty())
        note += QStringLiteral("\nDial-in: press Calculate on the run sheet.");
    dialInNote_->setText(note);
}

void ReportWindow::fillCharts() {
    fillIndexChart();
    fillMissChart();
    fillHcfChart();
}

namespace {

// The legend's name of a series that shows `shown` of `all` runs.
QString shownOf(const QString& name, std::size_t shown, std::size_t all) {
    // With 2500 runs and 2000 drawn, the name becomes "Index miss (last 2000 of 2500 runs)".
    if (shown == all)
        return name;
    return QStringLiteral("%1 (last %2 of %3 runs)").arg(name).arg(shown).arg(all);
}

} // namespace

// Index miss run by run, breakouts marked, the index as the zero line.
void ReportWindow::fillIndexChart() {
    const auto& runs = eval_.counted;
    // Worked out over the whole set before it is cut, so runs numbered by place keep their true
    // place: with 2500 runs the first point drawn is at 501, not at 1.
    const auto x = runAxis(runs);
    // The most recent runs; each series is filled in one step.
    const std::size_t from = runs.size() > kMostChartPoints ? runs.size() - kMostChartPoints : 0;
    QList<QPointF> points;
    QList<QPointF> broke;
    points.reserve(static_cast<qsizetype>(runs.size() - from));
    // Starting both at 0 keeps the class index line in view: misses from 0.1 to 0.3 give a range
    // of 0 to 0.3 before padding.
    double lo = 0, hi = 0;
    for (std::size_t i = from; i < runs.size(); ++i) {
        points.append(QPointF(x[i], runs[i].indexMiss));
        // A breakout goes into both lists, so the line runs through it unbroken and the marker
        // sits on top of the same point.
        if (runs[i].breakout())
            broke.append(QPointF(x[i], runs[i].indexMiss));
        lo = std::min(lo, runs[i].indexMiss);
        hi = std::max(hi, runs[i].indexMiss);
    }
    auto* chart = charts::newChart(QStringLiteral("Index miss run by run"));
    auto* line = new QLineSeries;
    line->setName(shownOf(QStringLiteral("Index miss"), runs.size() - from, runs.size()));
    auto* breakouts = new QScatterSeries;
    breakouts->setName(QStringLiteral("Breakout"));
    breakouts->setColor(kBreakout);
    breakouts->setMarkerSize(9);
    auto* zero = new QLineSeries;
    zero->setName(QStringLiteral("Class index"));
    zero->setPen(QPen(Qt::darkGray, 1.5, Qt::DashLine));
    // Just the part of the axis that is drawn. The ends are searched for because run numbers need
    // not be in ascending order, and an empty set falls back to 0 to 1 so that the zero line still
    // has a length.
    const auto shownX = std::span(x).subspan(from);
    const double x0 = shownX.empty() ? 0 : *std::min_element(shownX.begin(), shownX.end());
    const double x1 = shownX.empty() ? 1 : *std::max_element(shownX.begin(), shownX.end());
    zero->replace(QList<QPointF>{QPointF(x0, 0), QPointF(x1, 0)});
    line->replace(points);
    breakouts->replace(broke);
    chart->addSeries(zero);
    chart->addSeries(line);
    chart->addSeries(breakouts);
    auto* ax = valueAxis(QStringLiteral("Run"), QStringLiteral("%d"));
    auto* ay = valueAxis(QStringLiteral("Index miss (s)"), QStringLiteral("%.3f"));
    charts::attachAxes(chart, ax, ay);
    charts::runAxis(ax, x0, x1);
    charts::padAxis(ay, lo, hi, charts::Flat::Narrow);
    replaceChart(indexChart_, chart);
}

// Builds the histogram and its cut line anew on each call, both when the figures change and when
// the risk does.
void ReportWindow::fillMissChart() {
    const auto& runs = eval_.counted;
    // Histogram of the misses: every run counted, whatever their number.
    {
        auto* chart = charts::newChart(QStringLiteral("Misses"));
        // A bracket run database has no class index: its misses are the dial-in's.
        const std::vector<double> misses = runs.empty() ? eval_.dialInMisses : missesOf(runs);
        const Histogram h = histogram(misses);
        auto* set = new QBarSet(QStringLiteral("Runs"));
        QStringList categories;
        for (std::size_t b = 0; b < h.counts.size(); ++b) {
            *set << h.counts[b];
            // The middle of bar b lies half a width past its left edge. With low -0.1 and width
            // 0.05, bar 0 is labelled "-0.075" and bar 2 "+0.025".
            const double mid = h.low + (static_cast<double>(b) + 0.5) * h.width;
            categories << (mid > 0 ? QStringLiteral("+") : QString()) +
                              QString::number(mid, 'f', 3);
        }
        auto* bars = new QBarSeries;
        bars->append(set);
        bars->setBarWidth(0.95);
        chart->addSeries(bars);
        chart->legend()->hide();
        auto* ax = new QBarCategoryAxis;
        ax->append(categories);
        ax->setTitleText(QStringLiteral("Miss (s), middle of each bar"));
        auto* ay = valueAxis(QStringLiteral("Runs"), QStringLiteral("%d"));
        // Without bars the height is taken as 1, so the axis still has a range.
        const int most = h.counts.empty() ? 1 : *std::max_element(h.counts.begin(), h.counts.end());
        ay->setRange(0, most);
        // Up to 8 runs there is one tick per run plus the one at 0: a tallest bar of 5 gives 6
        // ticks. Above that the number stays at 9.
        ay->setTickCount(std::min(most, 8) + 1);
        chart->addAxis(ax, Qt::AlignBottom);
        chart->addAxis(ay, Qt::AlignLeft);
        bars->attachAxis(ax);
        bars->attachAxis(ay);
        // Where the dial-in (and the TS margin, its mirror) cuts: misses left of the line
        // are the breakouts the chosen risk allows. A value axis over the bins' span lies
        // under the category axis, bar for bar.
        const auto cut = dialInMargin(misses, risk_->value());
        // Bins without width give no span to place the line on, so it is left out. The check also
        // keeps the low end at or below the high end, which std::clamp requires.
        if (cut && h.width > 0) {
            // Right edge of the last bar: low -0.1 with 4 bars of 0.05 ends at 0.1.
            const double end = h.low + h.width * static_cast<double>(h.counts.size());
            auto* at = new QValueAxis;
            at->setRange(h.low, end);
            at->setVisible(false);
            chart->addAxis(at, Qt::AlignBottom);
            auto* line = new QLineSeries;
            line->setName(QStringLiteral("Dial-in margin"));
            line->setPen(QPen(kBreakout, 2, Qt::DashLine));
            // A margin outside the bars is drawn at the nearest edge: with bars from -0.1 to 0.1,
            // a margin of -0.15 stands at -0.1.
            const double x = std::clamp(cut->seconds, h.low, end);
            line->append(x, 0);
            line->append(x, most);
            // The series has to be in the chart before axes can be attached to it. It shares the
            // bars' vertical axis, so running from 0 to the tallest count spans the full height.
            chart->addSeries(line);
            line->attachAxis(at);
            line->attachAxis(ay);
        }
        replaceChart(missChart_, chart);
    }
}

// Actual ET against the HCF of the run's air, the most recent runs.
void ReportWindow::fillHcfChart() {
    const auto& runs = eval_.counted;
    // Counted in a pass of its own, because the number of runs to skip must be known before the
    // first point is placed. Runs whose HCF is 0 or less are neither counted nor drawn.
    std::size_t withHcf = 0;
    for (const auto& r : runs)
        if (r.hcf > 0)
            ++withHcf;
    // With 2300 usable runs the first 300 are passed over and the last 2000 drawn.
    const std::size_t skip = withHcf > kMostChartPoints ? withHcf - kMostChartPoints : 0;
    QList<QPointF> fairPoints;
    QList<QPointF> brokePoints;
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    // The first point sets all four bounds. If they grew from 0 instead, the axes would reach down
    // to zero and squeeze the points into a corner.
    bool any = false;
    std::size_t seen = 0;
    for (const auto& r : runs) {
        // The order of the two tests matters: seen goes up only for runs with an HCF, so it counts
        // the same runs as withHcf.
        if (r.hcf <= 0 || seen++ < skip)
            continue;
        (r.breakout() ? brokePoints : fairPoints).append(QPointF(r.hcf, r.quarter));
        xlo = any ? std::min(xlo, r.hcf) : r.hcf;
        xhi = any ? std::max(xhi, r.hcf) : r.hcf;
        ylo = any ? std::min(ylo, r.quarter) : r.quarter;
        yhi = any ? std::max(yhi, r.quarter) : r.quarter;
        any = true;
    }
    auto* chart = charts::newChart(QStringLiteral("1/4 ET against HCF"));
    auto* fair = new QScatterSeries;
    fair->setName(shownOf(QStringLiteral("Run"), withHcf - skip, withHcf));
    fair->setMarkerSize(8);
    auto* broke = new QScatterSeries;
    broke->setName(QStringLiteral("Breakout"));
    broke->setColor(kBreakout);
    broke->setMarkerSize(8);
    fair->replace(fairPoints);
    broke->replace(brokePoints);
    chart->addSeries(fair);
    chart->addSeries(broke);
    auto* ax = valueAxis(QStringLiteral("HCF"), QStringLiteral("%.3f"));
    auto* ay = valueAxis(QStringLiteral("1/4 ET (s)"), QStringLiteral("%.3f"));
    charts::attachAxes(chart, ax, ay);
    charts::padAxis(ax, xlo, xhi, charts::Flat::Narrow);
    charts::padAxis(ay, ylo, yhi, charts::Flat::Narrow);
    replaceChart(hcfChart_, chart);
}

// The suggested name carries the day in ISO form, which has no slashes that would break a file
// name. An empty path means that nothing was chosen, and nothing is written.
void ReportWindow::exportClicked() {
    const QString suggested = ui::proposedPath(
        ui::FileKind::Pdf,
        QStringLiteral("Report card %1.pdf").arg(clock_.today().toString(Qt::ISODate)));
    const QString path =
        ui::chooseSaveFile(this, QStringLiteral("Export Report Card"), suggested,
                           QStringLiteral("PDF files (*.pdf)"), QStringLiteral("report-card"));
    if (path.isEmpty())
        return;
    // Done before the export, so the folder is remembered even when writing fails.
    ui::rememberFolder(ui::FileKind::Pdf, path);
    if (!exportPdf(path))
        ui::showMessage(this,
                        QStringLiteral("The report could not be written to %1.")
                            .arg(QDir::toNativeSeparators(path)),
                        ui::MessageIcon::Warning);
}

bool ReportWindow::exportPdf(const QString& path) {
    // Page size, orientation and resolution are set before the painter begins and before width()
    // and height() are read, because those two give the printable area in dots at the chosen
    // resolution.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Report Card"));
    writer.setCreator(QStringLiteral("Dravlin Database"));
    // Declared after the writer and so destroyed before it, on the early return too: a painter
    // must not outlive the device it paints on.
    QPainter p;
    if (!p.begin(&writer))
        return false;
    paintPage(p, QRect(0, 0, writer.width(), writer.height()));
    // end() closes the painting, and its result is passed on, so true is returned only if the
    // painter both began and ended well.
    return p.end();
}

void ReportWindow::paintPage(QPainter& p, const QRect& page) {
    // The page shows the report as the window lays it out (table, notes and charts),
    // scaled to fit under a heading that names the runs, the risk and the day.
    const int unit = page.height() / 50;
    // Sizes are in whole pixels and follow the page height: at 2400 the unit is 48, the heading
    // font 48, the smaller font 33, the heading 96 tall and the report below starts at 120.
    QFont font = p.font();
    font.setPixelSize(unit);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(page.left(), page.top(), page.width(), unit * 2),
               Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Report Card - %1").arg(sourceText()));
    font.setBold(false);
    font.setPixelSize(unit * 7 / 10);
    p.setFont(font);
    // Uses the same rectangle as the title, aligned right, so both stand on one line.
    p.drawText(QRect(page.left(), page.top(), page.width(), unit * 2),
               Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Breakout risk %1 %    %2")
                   .arg(risk_->value())
                   .arg(QLocale().toString(clock_.today(), QLocale::ShortFormat)));

    const QRect area(page.left(), page.top() + unit * 5 / 2, page.width(),
                     page.height() - unit * 5 / 2);
    const QSize src = body_->size();
    // One factor for both directions keeps the proportions, and the smaller one makes the whole
    // body fit. A body of 1160 by 640 on an area of 3360 by 2280 gives 2.90 and 3.56, so 2.90 is
    // used. The lower limit of 1 avoids dividing by zero.
    const double scale = std::min(double(area.width()) / std::max(src.width(), 1),
                                  double(area.height()) / std::max(src.height(), 1));
    p.save();
    // From here to restore() the painter works in body_'s own pixels with its corner at 0, 0, so
    // widget positions can be used as they are.
    p.translate(area.topLeft());
    p.scale(scale, scale);
    body_->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    // The charts again through their own views: drawn as part of the window their
    // legends go missing on a PDF page.
    for (QChartView* view : {indexChart_, missChart_, hcfChart_}) {
        // mapTo() needs body_ to be an ancestor of the view, so a chart placed outside it could
        // not be drawn here. The fill then covers what the first render left, or the two drawings
        // would overlap.
        const QRect at(view->mapTo(body_, QPoint(0, 0)), view->size());
        p.fillRect(at, palette().window());
        view->render(&p, at, QRect(), Qt::IgnoreAspectRatio);
    }
    p.restore();
}

} // namespace report
