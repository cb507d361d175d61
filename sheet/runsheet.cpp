#include "sheet/runsheet.h"

#include <limits>
#include <string_view>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "sheet/airpanel.h"
#include "sheet/fields.h"
#include "sheet/filecommands.h"
#include "store/catalogue.h"
#include "store/database.h"
#include "store/error.h"
#include "store/recordset.h"
#include "ui/artwork.h"
#include "ui/captions.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/navigatorbar.h"
#include "ui/paths.h"
#include "ui/style.h"
#include "ui/textwrap.h"

namespace sheet {

namespace {

// A caption beside a control.
QLabel* caption(const QString& text, QWidget* buddy = nullptr) {
    auto* l = new QLabel(text);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Inside a panel: close to its frame, so the sheet keeps its height for the boxes.
constexpr QMargins kPanelMargins(6, 2, 6, 4);
// The width a long caption of the class and results wraps at.
constexpr auto kWrapCaptionsAt = "Baseline TS setting";

QGroupBox* box(const QString& title) {
    auto* g = new QGroupBox(title);
    return g;
}

// The run database's name, large: a long name is cut short with an ellipsis instead of
// widening the window; the whole name stays the label's text and its tooltip.
class NameLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override {
        return {fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM")),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = contentsRect();
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

} // namespace

RunSheet::RunSheet(store::Database& db, ui::Clock clock, QWidget* parent)
    : QMainWindow(parent), clock_(std::move(clock)),
      session_(db, [this] { return clock_.today(); }) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Brenholm Racing Ltd - Dravlin Database"));
    setWindowIcon(QIcon(ui::logo(QSize(64, 64))));
    ui::setHelpTopic(this, QStringLiteral("run-sheet"));
    buildUi();
    // A line edit cuts text past its length limit without a word (32,767 by default);
    // the run table's text fields hold any length, so nothing typed, pasted or read
    // back may be cut.
    for (auto* e : findChildren<QLineEdit*>())
        e->setMaxLength(std::numeric_limits<int>::max());
    installEntryRules();
    fileCommands_ = new FileCommands(*this);
    fileCommands_->addCsvEntries();
    installUndo();
    fileCommands_->installDatabaseCommands();
    installGuards();
    installMarks();
    installResults();
    applyMode(Mode::View);
    // A rollback of the edit transaction also takes back what other windows did through
    // the file meanwhile (a run database made or dropped): the menu follows the file.
    session_.followRollbacks([this] { fillDatabaseMenu(); });
}

RunSheet::~RunSheet() {
    // The base class hides the window after this, which moves the focus and may press
    // no more keys: nothing of the application may reach the range note by then.
    disconnect(qApp, nullptr, this, nullptr);
    delete actionWatcher_;
}

QLineEdit* RunSheet::makeEdit(const QString& name, int width) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMinimumWidth(width);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    controls_.insert(name, e);
    return e;
}

QLabel* RunSheet::makeResultLabel(const QString& name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText); // stored texts are shown as typed, never as markup
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setProperty("result", true);
    controls_.insert(name, l);
    return l;
}

QLabel* RunSheet::makeHiddenLabel(const QString& name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->hide();
    controls_.insert(name, l);
    return l;
}

QLineEdit* RunSheet::makeQueryBox(const QString& name, const QString& field) {
    auto* q = new QLineEdit;
    q->setObjectName(name);
    q->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    q->setProperty("queryField", field);
    q->setProperty("queryBox", true);
    q->hide();
    controls_.insert(name, q);
    queryBoxes_.push_back(q);
    return q;
}

namespace {

QString qs(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

QWidget* RunSheet::makeControl(const SheetControl& c) {
    const QString name = qs(c.control);
    QWidget* made = nullptr;
    switch (c.kind) {
    case ControlKind::Edit: {
        // As wide as the widest text it takes (fitWidestTexts), never stretched.
        auto* e = makeEdit(name, c.minWidth > 0 ? c.minWidth : 40);
        e->setFixedWidth(e->minimumWidth());
        if (c.look == Look::Slip)
            e->setProperty("slip", true); // the numbers that count on the time slip
        made = e;
        break;
    }
    case ControlKind::Result: {
        auto* l = makeResultLabel(name);
        if (c.look == Look::PredictedEt || c.look == Look::PredictedTs)
            l->setProperty("prediction", true);
        if (c.look == Look::RunNumber) {
            l->setProperty("runNumber", true);
            l->setMinimumWidth(0); // as wide as its widest number, set once it is styled
        }
        l->setFixedWidth(l->minimumWidth());
        made = l;
        break;
    }
    case ControlKind::Date: {
        datePicker_ = new QDateEdit;
        datePicker_->setObjectName(name);
        datePicker_->setCalendarPopup(true);
        // The system's short date form, as the tuners, the report card and the printed
        // page show dates.
        datePicker_->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        // The lowest date the picker can hold stands for "no date" and shows blank. A
        // stored date it cannot show (before it, or no real date) is never written back:
        // only what the racer changes is.
        datePicker_->setMinimumDate(QDate(100, 1, 1));
        datePicker_->setSpecialValueText(QStringLiteral(" "));
        controls_.insert(datePicker_->objectName(), datePicker_);
        made = datePicker_;
        break;
    }
    case ControlKind::Lane:
        laneBox_ = new QComboBox;
        laneBox_->setObjectName(name);
        laneBox_->setEditable(true);
        laneBox_->addItems(
            {QStringLiteral("L"), QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2")});
        laneBox_->setCurrentIndex(-1);
        laneBox_->setInsertPolicy(QComboBox::NoInsert);
        // Room for a lane's name of a few letters, not the sheet's spare width.
        laneBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        laneBox_->setMinimumContentsLength(4);
        laneBox_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        controls_.insert(laneBox_->objectName(), laneBox_);
        connect(laneBox_, &QComboBox::activated, this, [this](int) { laneChosen(); });
        made = laneBox_;
        break;
    case ControlKind::Memo:
        commentsBox_ = new QPlainTextEdit;
        commentsBox_->setObjectName(name);
        commentsBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        commentsBox_->setTabChangesFocus(true);
        ui::wrapWordsQuickly(commentsBox_);
        // A few lines where the sheet is short of room; the Open window shows them all.
        // Its height is what the other boxes leave: it asks for none of its own, so a
        // short screen keeps its lines for the boxes that need them.
        commentsBox_->setMinimumHeight(40);
        commentsBox_->setMinimumWidth(80);
        commentsBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        controls_.insert(commentsBox_->objectName(), commentsBox_);
        made = commentsBox_;
        break;
    case ControlKind::HiddenLabel:
        made = makeHiddenLabel(name);
        break;
    }
    return made;
}

QWidget* RunSheet::makeCaption(const SheetControl& c, QWidget* control) {
    switch (c.look) {
    case Look::PredictedEt:
        return ui::predictedEtCaption();
    case Look::PredictedTs:
        predtshint_ = new QLabel;
        predtshint_->setObjectName(QStringLiteral("predtshint"));
        predtshint_->setTextFormat(Qt::PlainText);
        // The hint wraps inside the panel and never widens it.
        predtshint_->setWordWrap(true);
        predtshint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return ui::captionOver(qs(c.caption), predtshint_);
    default: {
        // A result cannot take the focus, so its caption has no buddy.
        QLabel* l = caption(qs(c.caption), c.kind == ControlKind::Result ? nullptr : control);
        if (c.panel == Panel::Results || c.panel == Panel::Class) {
            // A long caption takes two lines rather than the width the boxes need.
            l->setWordWrap(true);
            l->setMaximumWidth(
                l->fontMetrics().horizontalAdvance(QString::fromLatin1(kWrapCaptionsAt)) + 4);
        }
        return l;
    }
    }
}

QWidget* RunSheet::makeCell(const SheetControl& c, QWidget* control) {
    if (c.queryBox.empty())
        return control;
    // A control and the query box that lies over it share one stacked cell, so that
    // the box takes exactly the control's place when QUERY swaps them.
    auto* query = makeQueryBox(qs(c.queryBox), qs(c.field));
    auto* cell = new QWidget;
    cell->setMaximumWidth(control->maximumWidth());
    auto* stack = new QStackedLayout(cell);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(control);
    stack->addWidget(query);
    query->hide();
    queryCovered_.push_back(control);
    return cell;
}

QWidget* RunSheet::makeDateRow() {
    dateTick_ = new QCheckBox;
    dateTick_->setObjectName(QStringLiteral("datepicktick"));
    dateTick_->setToolTip(QStringLiteral("Tick to search by date"));
    // Its place is kept while hidden, so the sheet does not shift when QUERY shows it.
    QSizePolicy keep = dateTick_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    dateTick_->setSizePolicy(keep);
    dateTick_->hide();
    controls_.insert(dateTick_->objectName(), dateTick_);
    auto* dateRow = new QWidget;
    auto* dh = new QHBoxLayout(dateRow);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->addWidget(dateTick_);
    dh->addWidget(datePicker_, 1);
    dateRow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(dateTick_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            datePicker_->setDate(datePicker_->minimumDate());
        else if (datePicker_->date() == datePicker_->minimumDate())
            datePicker_->setDate(clock_.today());
    });
    return dateRow;
}

QGroupBox* RunSheet::buildPanel(const SheetPanel& panel) {
    auto* b = box(qs(panel.title));
    b->setObjectName(qs(panel.objectName));
    std::vector<const SheetControl*> rows;
    for (const auto& c : kSheetControls)
        if (c.panel == panel.panel)
            rows.push_back(&c);

    if (panel.panel == Panel::Comments) {
        auto* v = new QVBoxLayout(b);
        v->setContentsMargins(kPanelMargins);
        for (const SheetControl* c : rows) {
            QWidget* memo = makeControl(*c);
            tabChain_.push_back(memo);
            v->addWidget(memo);
        }
        auto* open = new QPushButton(QStringLiteral("Open"));
        open->setObjectName(QStringLiteral("Command4"));
        open->setAutoDefault(false);
        controls_.insert(open->objectName(), open);
        connect(open, &QPushButton::clicked, this, &RunSheet::openComments);
        v->addWidget(open, 0, Qt::AlignRight);
        tabChain_.push_back(open);
        return b;
    }

    if (panel.panel == Panel::Run)
        return buildSlipBand(b, rows);
    auto* g = new QGridLayout(b);
    g->setContentsMargins(kPanelMargins);
    int row = 0;
    if (panel.panel == Panel::Baseline) {
        // The three ways to a baseline; the run number box stands beside the second,
        // whose caption it shares.
        const char* optionNames[3] = {"Option1", "Option2", "Option3"};
        const char* optionCaptions[3] = {"Previous Run", "Use Run No.", "User Defined"};
        for (int i = 0; i < 3; ++i) {
            baselineOptions_[i] = new QRadioButton(QString::fromLatin1(optionCaptions[i]));
            baselineOptions_[i]->setObjectName(QString::fromLatin1(optionNames[i]));
            controls_.insert(baselineOptions_[i]->objectName(), baselineOptions_[i]);
        }
        for (const SheetControl* c : rows)
            if (c->look == Look::BesideOption)
                baselineOptions_[1]->setText(qs(c->caption));
        QWidget* beside = nullptr;
        for (const SheetControl* c : rows)
            if (c->look == Look::BesideOption)
                beside = makeControl(*c);
        g->addWidget(baselineOptions_[0], 0, 0, 1, 2);
        g->addWidget(baselineOptions_[1], 1, 0);
        if (beside)
            g->addWidget(beside, 1, 1);
        g->addWidget(baselineOptions_[2], 2, 0, 1, 2);
        tabChain_.insert(tabChain_.end(), {baselineOptions_[0], baselineOptions_[1]});
        if (beside)
            tabChain_.push_back(beside);
        tabChain_.push_back(baselineOptions_[2]);
        row = 3;
    }
    // The twin units of the temperature side by side: each box is short.
    const bool oneRow = panel.panel == Panel::Temperature;
    const bool captionRight = panel.column == 0;
    for (const SheetControl* c : rows) {
        if (c->look == Look::BesideOption)
            continue;
        QWidget* control = makeControl(*c);
        if (c->kind != ControlKind::Result)
            tabChain_.push_back(control);
        QWidget* cell = makeCell(*c, control);
        if (oneRow) {
            g->addWidget(cell, 0, 2 * row);
            g->addWidget(makeCaption(*c, control), 0, 2 * row + 1);
        } else if (captionRight) {
            g->addWidget(cell, row, 0);
            g->addWidget(makeCaption(*c, control), row, 1);
        } else {
            g->addWidget(makeCaption(*c, control), row, 0);
            g->addWidget(cell, row, 1);
        }
        ++row;
    }
    if (oneRow)
        row = 1;
    if (panel.panel == Panel::Pressure)
        addWeatherLogButton(g, row);
    if (panel.panel == Panel::Results) {
        calculateButton_ = new QPushButton(QStringLiteral("Calculate"));
        calculateButton_->setObjectName(QStringLiteral("calc"));
        calculateButton_->setDefault(false);
        calculateButton_->setAutoDefault(false);
        // Beside the TS setting used, under the predictions it works out: one row less.
        QWidget* used = controls_.value(qs(controlOf("tsused")));
        auto* usedRow = new QHBoxLayout;
        usedRow->setContentsMargins(0, 0, 0, 0);
        if (int at = g->indexOf(used); at >= 0) {
            int r = 0;
            int c = 0;
            int rs = 0;
            int cs = 0;
            g->getItemPosition(at, &r, &c, &rs, &cs);
            g->removeWidget(used);
            usedRow->addWidget(used);
            usedRow->addWidget(calculateButton_, 1);
            g->addLayout(usedRow, r, c);
        } else {
            g->addWidget(calculateButton_, row, 0, 1, 2);
        }
        tabChain_.push_back(calculateButton_);
        connect(calculateButton_, &QPushButton::clicked, this, &RunSheet::calculate);
        // What the racer should know of these results, under them; hidden when nothing.
        resultsNote_ = new QLabel;
        resultsNote_->setObjectName(QStringLiteral("resultsnote"));
        resultsNote_->setTextFormat(Qt::PlainText);
        resultsNote_->setWordWrap(true);
        resultsNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        resultsNote_->hide();
        g->addWidget(resultsNote_, row + 1, 0, 1, 3);
    }
    return b;
}

QGroupBox* RunSheet::buildSlipBand(QGroupBox* b, const std::vector<const SheetControl*>& rows) {
    // Read left to right like the time slip, each caption over its box: one row of
    // boxes under the weather, the baseline and the results.
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(kPanelMargins);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(1);
    h->addLayout(g);
    std::vector<const SheetControl*> slip;
    int col = 0;
    for (const SheetControl* c : rows) {
        if (c->look == Look::Slip) {
            slip.push_back(c);
            continue;
        }
        QWidget* control = makeControl(*c);
        if (c->kind != ControlKind::Result)
            tabChain_.push_back(control);
        QWidget* cell = c->kind == ControlKind::Date ? makeDateRow() : makeCell(*c, control);
        g->addWidget(makeCaption(*c, control), 0, col);
        g->addWidget(cell, 1, col, Qt::AlignLeft | Qt::AlignVCenter);
        ++col;
    }
    if (!slip.empty()) {
        // The numbers that count on the time slip, in a box of their own.
        auto* inner = new QGroupBox;
        inner->setObjectName(QStringLiteral("boxQuarter"));
        auto* gi = new QGridLayout(inner);
        gi->setVerticalSpacing(1);
        gi->setContentsMargins(6, 2, 6, 4);
        int r = 0;
        for (const SheetControl* c : slip) {
            QWidget* control = makeControl(*c);
            tabChain_.push_back(control);
            gi->addWidget(makeCaption(*c, control), 0, r);
            gi->addWidget(control, 1, r, Qt::AlignLeft);
            ++r;
        }
        h->addWidget(inner, 0, Qt::AlignBottom);
    }
    h->addStretch(1);
    return b;
}

QWidget* RunSheet::buildColumn(int column) {
    auto* col = new QWidget;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    if (column == 3) {
        // Beside the results, over the comments; it folds away where the sheet is short.
        airPanel_ = new AirPanel;
        v->addWidget(airPanel_);
    }
    bool filled = false;
    for (const auto& p : kSheetPanels) {
        if (p.column != column)
            continue;
        v->addWidget(buildPanel(p), p.fills ? 1 : 0);
        filled = filled || p.fills;
    }
    if (!filled)
        v->addStretch(1);
    return col;
}

QWidget* RunSheet::buildModeStrip() {
    // The mode word and the query's buttons in the top strip, beside the navigator,
    // where no scrolling ever takes them away.
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("modeStrip"));
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 0, 0, 0);
    modeLabel_ = new QLabel;
    modeLabel_->setObjectName(QStringLiteral("status"));
    modeLabel_->setAlignment(Qt::AlignCenter);
    modeLabel_->setFrameShape(QFrame::StyledPanel);
    // As wide as the widest mode word, so the strip does not shift between modes.
    modeLabel_->setMinimumWidth(110);
    controls_.insert(modeLabel_->objectName(), modeLabel_);
    h->addWidget(modeLabel_);

    startQueryButton_ = new QPushButton(QStringLiteral("Start Query"));
    startQueryButton_->setObjectName(QStringLiteral("querybutt"));
    returnButton_ = new QPushButton(QStringLiteral("Return to D/B"));
    returnButton_->setObjectName(QStringLiteral("retbutt"));
    for (auto* b : {startQueryButton_, returnButton_}) {
        b->setAutoDefault(false);
        b->hide();
        controls_.insert(b->objectName(), b);
        h->addWidget(b);
    }
    connect(startQueryButton_, &QPushButton::clicked, this, &RunSheet::startQuery);
    connect(returnButton_, &QPushButton::clicked, this, &RunSheet::returnToDatabase);
    return strip;
}

QWidget* RunSheet::buildSideColumn() {
    auto* col = new QWidget;
    col->setObjectName(QStringLiteral("sidePanel"));
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(ui::logo(QSize(96, 96)));
    icon->setAlignment(Qt::AlignCenter);
    v->addWidget(icon);
    for (const char* word : {"Brenholm", "Racing", "Ltd"}) {
        auto* l = new QLabel(QString::fromLatin1(word));
        l->setAlignment(Qt::AlignCenter);
        l->setProperty("maker", true);
        v->addWidget(l);
    }
    // Broken by hand: a label that wraps by itself makes the scroll area give the boxes
    // their full height, so a small screen would scroll where it need not.
    auto* support = new QLabel(QStringLiteral("Support:\nsupport@brenholm-racing.example"));
    support->setObjectName(QStringLiteral("support"));
    support->setAlignment(Qt::AlignCenter);
    support->setProperty("small", true);
    v->addWidget(support);
    return col;
}

void RunSheet::buildUi() {
    buildToolbar();
    buildMenus();

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("sheet"));
    auto* outer = new QVBoxLayout(central);

    // Top strip: the run database's name, the navigator, the record counter.
    auto* top = new QHBoxLayout;
    runDatabaseName_ = new NameLabel;
    runDatabaseName_->setObjectName(QStringLiteral("dbname"));
    runDatabaseName_->setTextFormat(Qt::PlainText);
    controls_.insert(runDatabaseName_->objectName(), runDatabaseName_);
    top->addWidget(runDatabaseName_, 1);
    top->addWidget(buildModeStrip());

    auto* navigator = new ui::NavigatorBar(
        QStringLiteral("Data1"), QStringLiteral("Dravlin Database"), QStringLiteral("run"));
    connect(navigator, &ui::NavigatorBar::stepRequested, this, &RunSheet::navigate);
    for (auto step : {Move::First, Move::Previous, Move::Next, Move::Last})
        controls_.insert(navigator->key(step)->objectName(), navigator->key(step));
    navigator_ = navigator;
    top->addWidget(navigator_);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Records:")));
    recordCounter_ = new QLabel;
    recordCounter_->setObjectName(QStringLiteral("recordcounter"));
    recordCounter_->setMinimumWidth(50);
    controls_.insert(recordCounter_->objectName(), recordCounter_);
    top->addWidget(recordCounter_);
    outer->addLayout(top);

    // The boxes scroll when the screen is too small for them; the name, the navigator
    // and the buttons that finish an edit or an add stay in sight.
    auto* boxes = new QWidget;
    boxes->setObjectName(QStringLiteral("boxes"));
    auto* rows = new QVBoxLayout(boxes);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    // The columns of panels, the comments' column taking the spare width; under them
    // the run with its time slip. Built in the Tab key's order.
    QWidget* weather = buildColumn(0);
    QWidget* baseline = buildColumn(1);
    QWidget* results = buildColumn(2);
    QGroupBox* slip = nullptr;
    for (const auto& p : kSheetPanels)
        if (p.column == kSlipBand)
            slip = buildPanel(p);
    QWidget* comments = buildColumn(3);
    columns->addWidget(weather, 0);
    columns->addWidget(baseline, 0);
    columns->addWidget(results, 0);
    columns->addWidget(comments, 1);
    sideColumn_ = buildSideColumn();
    columns->addWidget(sideColumn_, 0);
    rows->addLayout(columns, 0);
    if (slip)
        rows->addWidget(slip, 0);
    // A tall screen keeps the sheet together at its top, like the paper form.
    rows->addStretch(1);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("sheetScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(boxes);
    outer->addWidget(scroll_, 1);

    // Bottom row: finishing an edit or an add.
    auto* bottom = new QHBoxLayout;
    cancelEditsButton_ = new QPushButton(QStringLiteral("Cancel Edits"));
    cancelEditsButton_->setObjectName(QStringLiteral("canceledits"));
    deleteButton_ = new QPushButton(QStringLiteral("Delete Record"));
    deleteButton_->setObjectName(QStringLiteral("deletebutt"));
    saveButton_ = new QPushButton(QStringLiteral("Save"));
    saveButton_->setObjectName(QStringLiteral("updatebutt"));
    quitAddButton_ = new QPushButton(QStringLiteral("Quit 'ADD'"));
    quitAddButton_->setObjectName(QStringLiteral("quitbutt"));
    for (auto* b : {cancelEditsButton_, deleteButton_, saveButton_, quitAddButton_}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
        controls_.insert(b->objectName(), b);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    outer->addLayout(bottom);
    connect(cancelEditsButton_, &QPushButton::clicked, this, [this] {
        cancelEdits();
        focusFirstField();
    });
    connect(deleteButton_, &QPushButton::clicked, this, &RunSheet::deleteRecord);
    connect(saveButton_, &QPushButton::clicked, this, [this] {
        if (saveClicked())
            focusFirstField(); // ready for the next run's weather
    });
    connect(quitAddButton_, &QPushButton::clicked, this, [this] {
        quitAdd();
        focusFirstField();
    });

    // Every control of the table shows its field; the hidden labels carry fields that
    // have no visible control of their own.
    for (const auto& c : kSheetControls) {
        QWidget* w =
            c.kind == ControlKind::HiddenLabel ? makeControl(c) : controls_.value(qs(c.control));
        Q_ASSERT(w);
        bind(w, qs(c.field));
    }

    setCentralWidget(central);
    setTabOrderChain();

    setStyleSheet(ui::style::runSheet());
    // Rows a little closer than the style's default, so the sheet fits a 720-line
    // screen without scrolling.
    for (auto* g : findChildren<QGroupBox*>())
        if (auto* grid = qobject_cast<QGridLayout*>(g->layout()))
            grid->setVerticalSpacing(3);
    fitWidestTexts();
    installKeyboardFlow();
    showDecorationWhereRoom();
    followFocus();
}

void RunSheet::buildToolbar() {
    toolbar_ = new QToolBar(QStringLiteral("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setIconSize(QSize(28, 28));
    addToolBar(Qt::TopToolBarArea, toolbar_);

    auto key = [this](const QString& name, const QString& tip) {
        auto* a = new QAction(ui::toolbarIcon(name), tip, this);
        a->setObjectName(name);
        a->setToolTip(tip);
        keys_.insert(name, a);
        return a;
    };
    auto menuKey = [this, &key](const QString& name, const QString& tip,
                                std::initializer_list<std::pair<const char*, const char*>> items) {
        QAction* face = key(name, tip);
        auto* menu = new QMenu(this);
        menu->setObjectName(name + QStringLiteral("menu"));
        for (auto& [text, entryKey] : items) {
            auto* e = menu->addAction(QString::fromLatin1(text));
            e->setObjectName(QString::fromLatin1(entryKey));
            keys_.insert(e->objectName(), e);
        }
        auto* button = new QToolButton;
        button->setObjectName(name + QStringLiteral("button"));
        button->setDefaultAction(face);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        connect(menu, &QMenu::triggered, this, [this] { releaseMenuKeys(); });
        toolbar_->addWidget(button);
    };

    toolbar_->addAction(key(QStringLiteral("view"), QStringLiteral("View files")));
    toolbar_->addAction(key(QStringLiteral("edit"), QStringLiteral("Edit files")));
    toolbar_->addAction(key(QStringLiteral("add"), QStringLiteral("Add files")));
    toolbar_->addSeparator();
    toolbar_->addAction(key(QStringLiteral("query"), QStringLiteral("Query Database")));
    menuKey(QStringLiteral("print"), QStringLiteral("Print"),
            {{"Screen", "printscreen"}, {"Data", "printdata"}});
    toolbar_->addAction(key(QStringLiteral("backup"), QStringLiteral("Back-up Data")));
    toolbar_->addSeparator();
    toolbar_->addAction(key(QStringLiteral("create"), QStringLiteral("Create new D/B")));
    toolbar_->addAction(key(QStringLiteral("delete"), QStringLiteral("Delete a D/B")));
    toolbar_->addSeparator();
    menuKey(QStringLiteral("export"), QStringLiteral("Export Data"),
            {{"All records in set", "all"},
             {"All Prior to Date of Current Record", "prior"},
             {"All Post Date of Current Record", "post"}});

    connect(keys_[QStringLiteral("view")], &QAction::triggered, this, &RunSheet::viewKey);
    connect(keys_[QStringLiteral("edit")], &QAction::triggered, this, &RunSheet::editKey);
    connect(keys_[QStringLiteral("add")], &QAction::triggered, this, [this] {
        addKey();
        focusFirstField();
    });
    connect(keys_[QStringLiteral("query")], &QAction::triggered, this, &RunSheet::queryKey);
    const std::pair<const char*, ExportScope> exports[] = {{"export", ExportScope::Shown},
                                                           {"all", ExportScope::All},
                                                           {"prior", ExportScope::Prior},
                                                           {"post", ExportScope::Post}};
    for (const auto& entry : exports) {
        const ExportScope scope = entry.second;
        connect(keys_[QString::fromLatin1(entry.first)], &QAction::triggered, this,
                [this, scope] { emit exportRequested(scope); });
    }
    connectPrintKeys();
}

void RunSheet::buildMenus() {
    auto* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnufile"));
    fileMenu_ = file;
    for (std::size_t i = 0; i < kTunerEntries.size(); ++i) {
        QAction* e = file->addAction(qs(kTunerEntries[i].text));
        e->setObjectName(qs(kTunerEntries[i].objectName));
        connect(e, &QAction::triggered, this, [this, i] { emit tunerRequested(i); });
        tunerEntries_.push_back(e);
    }
    exitSeparator_ = file->addSeparator();
    auto* exitEntry = file->addAction(QStringLiteral("E&xit"));
    exitEntry->setObjectName(QStringLiteral("mnufileexit"));
    connect(exitEntry, &QAction::triggered, this, &RunSheet::exitProgram);

    dbMenu_ = menuBar()->addMenu(QStringLiteral("&Database"));
    dbMenu_->setObjectName(QStringLiteral("mnudbase"));
    dbMenuAction_ = dbMenu_->menuAction();
    auto* inUse = new QActionGroup(this);
    inUse->setExclusive(true);
    for (int i = 0; i < store::kMenuEntries; ++i) {
        auto* e = dbMenu_->addAction(QString());
        e->setCheckable(true); // the run database in use is marked
        inUse->addAction(e);
        e->setObjectName(QStringLiteral("mnudb(%1)").arg(i));
        e->setVisible(false);
        connect(e, &QAction::triggered, this, [this, i] { databaseEntryChosen(i); });
        dbEntries_.push_back(e);
    }

    auto* help = menuBar()->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuhelp"));
    connect(help, &QAction::triggered, this, [this] { ui::sendHelpKey(this); });
}

void RunSheet::setTabOrderChain() {
    // The panels noted their controls in the order they laid them out.
    for (std::size_t i = 1; i < tabChain_.size(); ++i)
        setTabOrder(tabChain_[i - 1], tabChain_[i]);
}

// --- Catalogue and the Database menu -------------------------------------------------

void RunSheet::fillDatabaseMenu() {
    const auto& names = session_.runDatabaseNames();
    for (int i = 0; i < store::kMenuEntries; ++i) {
        QAction* e = dbEntries_[static_cast<size_t>(i)];
        if (i < static_cast<int>(names.size())) {
            const QString name = QString::fromStdString(names[static_cast<size_t>(i)]);
            // An '&' in a name is shown as typed, not taken as a shortcut mark.
            e->setText(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
            e->setData(name);
            e->setVisible(true);
        } else {
            e->setText(QString());
            e->setData(QString());
            e->setVisible(false);
        }
    }
    markCurrentDatabase();
}

QAction* RunSheet::addFileEntry(const QString& text, const QString& objectName) {
    auto* entry = new QAction(text, this);
    entry->setObjectName(objectName);
    fileMenu_->insertAction(exitSeparator_, entry);
    return entry;
}

void RunSheet::setPredictionHint(const QString& text) {
    predtshint_->setText(text);
}

bool RunSheet::load() {
    try {
        session_.loadCatalogue();
    } catch (const store::Error& e) {
        ui::showMessage(this, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return false;
    }
    fillDatabaseMenu();
    if (session_.runDatabaseNames().empty()) {
        ui::showMessage(this,
                        QStringLiteral("The database file %1 holds no run database.")
                            .arg(ui::fromPath(session_.databasePath())),
                        ui::MessageIcon::Warning);
        return false;
    }
    // A damaged run database is passed over for the first sound one; the racer is told
    // which were passed over.
    QStringList damaged;
    try {
        for (const auto& name : session_.runDatabaseNames()) {
            try {
                bindRunDatabase(QString::fromStdString(name));
                break;
            } catch (const store::DamagedError& e) {
                damaged << QString::fromStdString(e.what());
            }
        }
    } catch (const store::Error& e) {
        ui::showMessage(this, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return false;
    }
    if (damaged.size() == qsizetype(session_.runDatabaseNames().size())) {
        damaged.prepend(
            QStringLiteral("The database file %1 holds no run database that can be used.")
                .arg(ui::fromPath(session_.databasePath())));
        ui::showMessage(this, damaged.join(QLatin1Char('\n')), ui::MessageIcon::Warning);
        return false;
    }
    if (!damaged.isEmpty())
        ui::showMessage(this, damaged.join(QLatin1Char('\n')), ui::MessageIcon::Warning);
    return true;
}

void RunSheet::bindRunDatabase(const QString& name) {
    // Nothing changes until the bind has worked: a failed one leaves the sheet on the
    // run database, name and constants it had.
    const int count = session_.bindRunDatabase(name);
    runDatabaseName_->setText(name);
    showCurrent();
    setCounter(count);
    markCurrentDatabase();
}

void RunSheet::addRunDatabaseEntry(const QString& name) {
    session_.addCatalogueEntry(name);
    fillDatabaseMenu();
}

void RunSheet::rebuildDatabaseMenu() {
    fileCommands_->rebuildDatabaseMenu();
}

void RunSheet::databaseEntryChosen(int index) {
    const QString name = dbEntries_[static_cast<size_t>(index)]->data().toString();
    guard([&] { bindRunDatabase(name); });
}

QString RunSheet::currentRunDatabase() const {
    return session_.runDatabase();
}

std::map<std::string, std::string> RunSheet::shownRunFields() const {
    std::map<std::string, std::string> run;
    for (const auto& c : kSheetControls)
        if (c.tuner)
            run[std::string(c.field)] = controlText(qs(c.control)).toStdString();
    return run;
}

QDate RunSheet::shownDate() const {
    return datePicker_->date() == datePicker_->minimumDate() ? QDate() : datePicker_->date();
}

void RunSheet::setDatabaseMenuEnabled(bool on) {
    dbMenu_->setEnabled(on);
    dbMenuAction_->setEnabled(on);
}

void RunSheet::setTunerEntryEnabled(std::size_t entry, bool on) {
    if (entry < tunerEntries_.size())
        tunerEntries_[entry]->setEnabled(on);
}

void RunSheet::setTuningConstants(float tscalcd, float predcalcd) {
    session_.setTuningConstants(tscalcd, predcalcd);
}

void RunSheet::closeEvent(QCloseEvent* event) {
    // The close box ends the program like Exit: nothing pending is stored and an
    // open edit is not committed. Work typed asks first, and No keeps the sheet open.
    exitProgram();
    if (exiting_)
        event->accept();
    else
        event->ignore();
}

} // namespace sheet
