#include "sheet/sheetbuilder.h"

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

#include "calc/numbers.h"
#include "sheet/airpanel.h"
#include "sheet/fields.h"
#include "sheet/printcommands.h"
#include "sheet/querycommands.h"
#include "sheet/runsheet.h"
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
#include "ui/selectablelabel.h"
#include "ui/sheetstyle.h"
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

QString qs(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

QLineEdit* SheetBuilder::makeEdit(const QString& name, int width) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMinimumWidth(width);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    s_.controls_.insert(name, e);
    return e;
}

QLabel* SheetBuilder::makeResultLabel(const QString& name) {
    auto* l = new ui::SelectableLabel;
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText); // stored texts are shown as typed, never as markup
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    l->setProperty("result", true);
    s_.controls_.insert(name, l);
    return l;
}

QLineEdit* SheetBuilder::makeQueryBox(const QString& name, const QString& field) {
    auto* q = new QLineEdit;
    q->setObjectName(name);
    q->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    q->setProperty("queryField", field);
    q->setProperty("queryBox", true);
    q->hide();
    s_.controls_.insert(name, q);
    s_.queryBoxes_.push_back(q);
    return q;
}

QWidget* SheetBuilder::makeControl(const SheetControl& c) {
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
        s_.datePicker_ = new QDateEdit;
        s_.datePicker_->setObjectName(name);
        s_.datePicker_->setCalendarPopup(true);
        // The system's short date form, as the tuners, the report card and the printed
        // page show dates.
        s_.datePicker_->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        // The lowest date the picker can hold stands for "no date" and shows blank. A
        // stored date it cannot show (before it, or no real date) is never written back:
        // only what the racer changes is.
        s_.datePicker_->setMinimumDate(QDate(100, 1, 1));
        s_.datePicker_->setSpecialValueText(QStringLiteral(" "));
        s_.controls_.insert(s_.datePicker_->objectName(), s_.datePicker_);
        made = s_.datePicker_;
        break;
    }
    case ControlKind::Lane:
        s_.laneBox_ = new QComboBox;
        s_.laneBox_->setObjectName(name);
        s_.laneBox_->setEditable(true);
        s_.laneBox_->addItems(
            {QStringLiteral("L"), QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("2")});
        s_.laneBox_->setCurrentIndex(-1);
        s_.laneBox_->setInsertPolicy(QComboBox::NoInsert);
        // Room for a lane's name of a few letters, not the sheet's spare width.
        s_.laneBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        s_.laneBox_->setMinimumContentsLength(4);
        s_.laneBox_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        s_.controls_.insert(s_.laneBox_->objectName(), s_.laneBox_);
        QObject::connect(s_.laneBox_, &QComboBox::activated, &s_,
                         [&s_ = s_](int) { s_.binder_.takeLane(); });
        made = s_.laneBox_;
        break;
    case ControlKind::Memo:
        s_.commentsBox_ = new QPlainTextEdit;
        s_.commentsBox_->setObjectName(name);
        s_.commentsBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        s_.commentsBox_->setTabChangesFocus(true);
        ui::wrapWordsQuickly(s_.commentsBox_);
        // A few lines where the sheet is short of room; the Open window shows them all.
        // Its height is what the other boxes leave: it asks for none of its own, so a
        // short screen keeps its lines for the boxes that need them.
        s_.commentsBox_->setMinimumHeight(40);
        s_.commentsBox_->setMinimumWidth(80);
        s_.commentsBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        s_.controls_.insert(s_.commentsBox_->objectName(), s_.commentsBox_);
        made = s_.commentsBox_;
        break;
    }
    return made;
}

QWidget* SheetBuilder::makeCaption(const SheetControl& c, QWidget* control) {
    switch (c.look) {
    case Look::PredictedEt:
        return ui::predictedEtCaption();
    case Look::PredictedTs:
        s_.predtshint_ = new QLabel;
        s_.predtshint_->setObjectName(QStringLiteral("predtshint"));
        s_.predtshint_->setTextFormat(Qt::PlainText);
        // The hint wraps inside the panel and never widens it.
        s_.predtshint_->setWordWrap(true);
        s_.predtshint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return ui::captionOver(qs(c.caption), s_.predtshint_);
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

QWidget* SheetBuilder::makeCell(const SheetControl& c, QWidget* control) {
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
    s_.queryCovered_.push_back(control);
    return cell;
}

QWidget* SheetBuilder::makeDateRow() {
    s_.dateTick_ = new QCheckBox;
    s_.dateTick_->setObjectName(QStringLiteral("datepicktick"));
    s_.dateTick_->setToolTip(QStringLiteral("Tick to search by date"));
    // Its place is kept while hidden, so the sheet does not shift when QUERY shows it.
    QSizePolicy keep = s_.dateTick_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    s_.dateTick_->setSizePolicy(keep);
    s_.dateTick_->hide();
    s_.controls_.insert(s_.dateTick_->objectName(), s_.dateTick_);
    auto* dateRow = new QWidget;
    auto* dh = new QHBoxLayout(dateRow);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->addWidget(s_.dateTick_);
    dh->addWidget(s_.datePicker_, 1);
    dateRow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(s_.dateTick_, &QCheckBox::toggled, &s_, [&s_ = s_](bool on) {
        if (!on)
            s_.datePicker_->setDate(s_.datePicker_->minimumDate());
        else if (s_.datePicker_->date() == s_.datePicker_->minimumDate())
            s_.datePicker_->setDate(s_.clock_.today());
    });
    return dateRow;
}

QGroupBox* SheetBuilder::buildPanel(const SheetPanel& panel) {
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
            s_.tabChain_.push_back(memo);
            v->addWidget(memo);
        }
        auto* open = new QPushButton(QStringLiteral("Open"));
        open->setObjectName(QStringLiteral("Command4"));
        open->setAutoDefault(false);
        s_.controls_.insert(open->objectName(), open);
        QObject::connect(open, &QPushButton::clicked, &s_, &RunSheet::openComments);
        v->addWidget(open, 0, Qt::AlignRight);
        s_.tabChain_.push_back(open);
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
            s_.baselineOptions_[i] = new QRadioButton(QString::fromLatin1(optionCaptions[i]));
            s_.baselineOptions_[i]->setObjectName(QString::fromLatin1(optionNames[i]));
            s_.controls_.insert(s_.baselineOptions_[i]->objectName(), s_.baselineOptions_[i]);
        }
        for (const SheetControl* c : rows)
            if (c->look == Look::BesideOption)
                s_.baselineOptions_[1]->setText(qs(c->caption));
        QWidget* beside = nullptr;
        for (const SheetControl* c : rows)
            if (c->look == Look::BesideOption)
                beside = makeControl(*c);
        g->addWidget(s_.baselineOptions_[0], 0, 0, 1, 2);
        g->addWidget(s_.baselineOptions_[1], 1, 0);
        if (beside)
            g->addWidget(beside, 1, 1);
        g->addWidget(s_.baselineOptions_[2], 2, 0, 1, 2);
        s_.tabChain_.insert(s_.tabChain_.end(), {s_.baselineOptions_[0], s_.baselineOptions_[1]});
        if (beside)
            s_.tabChain_.push_back(beside);
        s_.tabChain_.push_back(s_.baselineOptions_[2]);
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
            s_.tabChain_.push_back(control);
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
        s_.calculateButton_ = new QPushButton(QStringLiteral("Calculate"));
        s_.calculateButton_->setObjectName(QStringLiteral("calc"));
        s_.calculateButton_->setDefault(false);
        s_.calculateButton_->setAutoDefault(false);
        // Beside the TS setting used, under the predictions it works out: one row less.
        QWidget* used = s_.controls_.value(qs(controlOf("tsused")));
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
            usedRow->addWidget(s_.calculateButton_, 1);
            g->addLayout(usedRow, r, c);
        } else {
            g->addWidget(s_.calculateButton_, row, 0, 1, 2);
        }
        s_.tabChain_.push_back(s_.calculateButton_);
        QObject::connect(s_.calculateButton_, &QPushButton::clicked, &s_, &RunSheet::calculate);
        // What the racer should know of these results, under them; hidden when nothing.
        s_.resultsNote_ = new QLabel;
        s_.resultsNote_->setObjectName(QStringLiteral("resultsnote"));
        s_.resultsNote_->setTextFormat(Qt::PlainText);
        s_.resultsNote_->setWordWrap(true);
        s_.resultsNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        s_.resultsNote_->hide();
        g->addWidget(s_.resultsNote_, row + 1, 0, 1, 3);
    }
    return b;
}

QGroupBox* SheetBuilder::buildSlipBand(QGroupBox* b, const std::vector<const SheetControl*>& rows) {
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
            s_.tabChain_.push_back(control);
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
            s_.tabChain_.push_back(control);
            gi->addWidget(makeCaption(*c, control), 0, r);
            gi->addWidget(control, 1, r, Qt::AlignLeft);
            ++r;
        }
        h->addWidget(inner, 0, Qt::AlignBottom);
    }
    h->addStretch(1);
    return b;
}

QWidget* SheetBuilder::buildColumn(int column) {
    auto* col = new QWidget;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    if (column == 3) {
        // Beside the results, over the comments; it folds away where the sheet is short.
        s_.airPanel_ = new AirPanel;
        v->addWidget(s_.airPanel_);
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

QWidget* SheetBuilder::buildModeStrip() {
    // The mode word and the query's buttons in the top strip, beside the navigator,
    // where no scrolling ever takes them away.
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("modeStrip"));
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 0, 0, 0);
    s_.modeLabel_ = new QLabel;
    s_.modeLabel_->setObjectName(QStringLiteral("status"));
    s_.modeLabel_->setAlignment(Qt::AlignCenter);
    s_.modeLabel_->setFrameShape(QFrame::StyledPanel);
    // As wide as the widest mode word, so the strip does not shift between modes.
    s_.modeLabel_->setMinimumWidth(110);
    s_.controls_.insert(s_.modeLabel_->objectName(), s_.modeLabel_);
    h->addWidget(s_.modeLabel_);

    s_.startQueryButton_ = new QPushButton(QStringLiteral("Start Query"));
    s_.startQueryButton_->setObjectName(QStringLiteral("querybutt"));
    s_.returnButton_ = new QPushButton(QStringLiteral("Return to D/B"));
    s_.returnButton_->setObjectName(QStringLiteral("retbutt"));
    for (auto* b : {s_.startQueryButton_, s_.returnButton_}) {
        b->setAutoDefault(false);
        b->hide();
        s_.controls_.insert(b->objectName(), b);
        h->addWidget(b);
    }
    QObject::connect(s_.startQueryButton_, &QPushButton::clicked, &s_,
                     [&s_ = s_] { QueryCommands::startQuery(s_); });
    QObject::connect(s_.returnButton_, &QPushButton::clicked, &s_,
                     [&s_ = s_] { QueryCommands::returnToDatabase(s_); });
    return strip;
}

QWidget* SheetBuilder::buildSideColumn() {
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

void SheetBuilder::buildUi() {
    buildToolbar();
    buildMenus();

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("sheet"));
    auto* outer = new QVBoxLayout(central);

    // Top strip: the run database's name, the navigator, the record counter.
    auto* top = new QHBoxLayout;
    s_.runDatabaseName_ = new NameLabel;
    s_.runDatabaseName_->setObjectName(QStringLiteral("dbname"));
    s_.runDatabaseName_->setTextFormat(Qt::PlainText);
    s_.controls_.insert(s_.runDatabaseName_->objectName(), s_.runDatabaseName_);
    top->addWidget(s_.runDatabaseName_, 1);
    top->addWidget(buildModeStrip());

    auto* navigator = new ui::NavigatorBar(
        QStringLiteral("Data1"), QStringLiteral("Dravlin Database"), QStringLiteral("run"));
    QObject::connect(navigator, &ui::NavigatorBar::stepRequested, &s_, &RunSheet::navigate);
    for (auto step :
         {store::Step::First, store::Step::Previous, store::Step::Next, store::Step::Last})
        s_.controls_.insert(navigator->key(step)->objectName(), navigator->key(step));
    s_.navigator_ = navigator;
    top->addWidget(s_.navigator_);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Records:")));
    s_.recordCounter_ = new QLabel;
    s_.recordCounter_->setObjectName(QStringLiteral("recordcounter"));
    s_.recordCounter_->setMinimumWidth(50);
    s_.controls_.insert(s_.recordCounter_->objectName(), s_.recordCounter_);
    top->addWidget(s_.recordCounter_);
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
    s_.sideColumn_ = buildSideColumn();
    columns->addWidget(s_.sideColumn_, 0);
    rows->addLayout(columns, 0);
    if (slip)
        rows->addWidget(slip, 0);
    // A tall screen keeps the sheet together at its top, like the paper form.
    rows->addStretch(1);
    s_.scroll_ = new QScrollArea;
    s_.scroll_->setObjectName(QStringLiteral("sheetScroll"));
    s_.scroll_->setWidgetResizable(true);
    s_.scroll_->setFrameShape(QFrame::NoFrame);
    s_.scroll_->setWidget(boxes);
    outer->addWidget(s_.scroll_, 1);

    // Bottom row: finishing an edit or an add.
    auto* bottom = new QHBoxLayout;
    s_.cancelEditsButton_ = new QPushButton(QStringLiteral("Cancel Edits"));
    s_.cancelEditsButton_->setObjectName(QStringLiteral("canceledits"));
    s_.deleteButton_ = new QPushButton(QStringLiteral("Delete Record"));
    s_.deleteButton_->setObjectName(QStringLiteral("deletebutt"));
    s_.saveButton_ = new QPushButton(QStringLiteral("Save"));
    s_.saveButton_->setObjectName(QStringLiteral("updatebutt"));
    s_.quitAddButton_ = new QPushButton(QStringLiteral("Quit 'ADD'"));
    s_.quitAddButton_->setObjectName(QStringLiteral("quitbutt"));
    for (auto* b : {s_.cancelEditsButton_, s_.deleteButton_, s_.saveButton_, s_.quitAddButton_}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
        s_.controls_.insert(b->objectName(), b);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    outer->addLayout(bottom);
    QObject::connect(s_.cancelEditsButton_, &QPushButton::clicked, &s_, [&s_ = s_] {
        s_.cancelEdits();
        s_.focusFirstField();
    });
    QObject::connect(s_.deleteButton_, &QPushButton::clicked, &s_, &RunSheet::deleteRecord);
    QObject::connect(s_.saveButton_, &QPushButton::clicked, &s_, [&s_ = s_] {
        if (s_.saveClicked())
            s_.focusFirstField(); // ready for the next run's weather
    });
    QObject::connect(s_.quitAddButton_, &QPushButton::clicked, &s_, [&s_ = s_] {
        s_.quitAdd();
        s_.focusFirstField();
    });

    // Every control of the table shows its field of the form; the never-shown labels
    // other windows read the lane and the baseline options' flags by follow it too.
    for (const auto& c : kSheetControls) {
        QWidget* w = s_.controls_.value(qs(c.control));
        Q_ASSERT(w);
        s_.binder_.bind(c.field, w);
    }
    s_.binder_.makeMirrors(&s_);
    for (const auto& m : kMirrorLabels)
        s_.controls_.insert(qs(m.objectName), s_.findChild<QLabel*>(qs(m.objectName)));
    QObject::connect(&s_.form_, &RunForm::changed, &s_, [&s_ = s_](const QString& field) {
        for (const auto flag : kOptionFields)
            if (field == qs(flag) && !s_.form_.loading())
                s_.optionsFollowFlags();
    });

    s_.setCentralWidget(central);
    setTabOrderChain();

    ui::dressRunSheet(&s_);
    // Rows a little closer than the style's default, so the sheet fits a 720-line
    // screen without scrolling.
    for (auto* g : s_.findChildren<QGroupBox*>())
        if (auto* grid = qobject_cast<QGridLayout*>(g->layout()))
            grid->setVerticalSpacing(3);
    fitWidestTexts();
    installKeyboardFlow();
    showDecorationWhereRoom();
    followFocus();
}

void SheetBuilder::buildToolbar() {
    s_.toolbar_ = new QToolBar(QStringLiteral("Toolbar"));
    s_.toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    s_.toolbar_->setMovable(false);
    s_.toolbar_->setFloatable(false);
    s_.toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    s_.toolbar_->setIconSize(QSize(28, 28));
    s_.addToolBar(Qt::TopToolBarArea, s_.toolbar_);

    auto key = [&s_ = s_](const QString& name, const QString& tip) {
        auto* a = new QAction(ui::toolbarIcon(name), tip, &s_);
        a->setObjectName(name);
        a->setToolTip(tip);
        s_.keys_.insert(name, a);
        return a;
    };
    auto menuKey = [this, &key](const QString& name, const QString& tip,
                                std::initializer_list<std::pair<const char*, const char*>> items) {
        QAction* face = key(name, tip);
        auto* menu = new QMenu(&s_);
        menu->setObjectName(name + QStringLiteral("menu"));
        for (auto& [text, entryKey] : items) {
            auto* e = menu->addAction(QString::fromLatin1(text));
            e->setObjectName(QString::fromLatin1(entryKey));
            s_.keys_.insert(e->objectName(), e);
        }
        auto* button = new QToolButton;
        button->setObjectName(name + QStringLiteral("button"));
        button->setDefaultAction(face);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // A key with a drop-down menu stays drawn pressed while its menu's command runs;
        // once done it looks like the other keys again.
        QObject::connect(menu, &QMenu::triggered, &s_, [toolbar = s_.toolbar_] {
            for (auto* b : toolbar->findChildren<QToolButton*>())
                if (b->menu())
                    b->setDown(false);
        });
        s_.toolbar_->addWidget(button);
    };

    s_.toolbar_->addAction(key(QStringLiteral("view"), QStringLiteral("View files")));
    s_.toolbar_->addAction(key(QStringLiteral("edit"), QStringLiteral("Edit files")));
    s_.toolbar_->addAction(key(QStringLiteral("add"), QStringLiteral("Add files")));
    s_.toolbar_->addSeparator();
    s_.toolbar_->addAction(key(QStringLiteral("query"), QStringLiteral("Query Database")));
    menuKey(QStringLiteral("print"), QStringLiteral("Print"),
            {{"Screen", "printscreen"}, {"Data", "printdata"}});
    s_.toolbar_->addAction(key(QStringLiteral("backup"), QStringLiteral("Back-up Data")));
    s_.toolbar_->addSeparator();
    s_.toolbar_->addAction(key(QStringLiteral("create"), QStringLiteral("Create new D/B")));
    s_.toolbar_->addAction(key(QStringLiteral("delete"), QStringLiteral("Delete a D/B")));
    s_.toolbar_->addSeparator();
    menuKey(QStringLiteral("export"), QStringLiteral("Export Data"),
            {{"All records in set", "all"},
             {"All Prior to Date of Current Record", "prior"},
             {"All Post Date of Current Record", "post"}});

    QObject::connect(s_.keys_[QStringLiteral("view")], &QAction::triggered, &s_,
                     &RunSheet::viewKey);
    QObject::connect(s_.keys_[QStringLiteral("edit")], &QAction::triggered, &s_,
                     &RunSheet::editKey);
    QObject::connect(s_.keys_[QStringLiteral("add")], &QAction::triggered, &s_, [&s_ = s_] {
        s_.addKey();
        s_.focusFirstField();
    });
    QObject::connect(s_.keys_[QStringLiteral("query")], &QAction::triggered, &s_,
                     [&s_ = s_] { QueryCommands::queryKey(s_); });
    const std::pair<const char*, ExportScope> exports[] = {{"export", ExportScope::Shown},
                                                           {"all", ExportScope::All},
                                                           {"prior", ExportScope::Prior},
                                                           {"post", ExportScope::Post}};
    for (const auto& entry : exports) {
        const ExportScope scope = entry.second;
        QObject::connect(s_.keys_[QString::fromLatin1(entry.first)], &QAction::triggered, &s_,
                         [&s_ = s_, scope] { emit s_.exportRequested(scope); });
    }
    PrintCommands::connectKeys(s_);
}

void SheetBuilder::buildMenus() {
    auto* file = s_.menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnufile"));
    s_.fileMenu_ = file;
    for (std::size_t i = 0; i < kTunerEntries.size(); ++i) {
        QAction* e = file->addAction(qs(kTunerEntries[i].text));
        e->setObjectName(qs(kTunerEntries[i].objectName));
        QObject::connect(e, &QAction::triggered, &s_, [&s_ = s_, i] { emit s_.tunerRequested(i); });
        s_.tunerEntries_.push_back(e);
    }
    s_.exitSeparator_ = file->addSeparator();
    auto* exitEntry = file->addAction(QStringLiteral("E&xit"));
    exitEntry->setObjectName(QStringLiteral("mnufileexit"));
    QObject::connect(exitEntry, &QAction::triggered, &s_, &RunSheet::exitProgram);

    s_.dbMenu_ = s_.menuBar()->addMenu(QStringLiteral("&Database"));
    s_.dbMenu_->setObjectName(QStringLiteral("mnudbase"));
    s_.dbMenuAction_ = s_.dbMenu_->menuAction();
    auto* inUse = new QActionGroup(&s_);
    inUse->setExclusive(true);
    for (int i = 0; i < store::kMenuEntries; ++i) {
        auto* e = s_.dbMenu_->addAction(QString());
        e->setCheckable(true); // the run database in use is marked
        inUse->addAction(e);
        e->setObjectName(QStringLiteral("mnudb(%1)").arg(i));
        e->setVisible(false);
        QObject::connect(e, &QAction::triggered, &s_, [&s_ = s_, i] { s_.databaseEntryChosen(i); });
        s_.dbEntries_.push_back(e);
    }

    auto* help = s_.menuBar()->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuhelp"));
    QObject::connect(help, &QAction::triggered, &s_, [&s_ = s_] { ui::sendHelpKey(&s_); });
}

void SheetBuilder::setTabOrderChain() {
    // The panels noted their controls in the order they laid them out.
    for (std::size_t i = 1; i < s_.tabChain_.size(); ++i)
        s_.setTabOrder(s_.tabChain_[i - 1], s_.tabChain_[i]);
}

// --- Catalogue and the Database menu -------------------------------------------------

void SheetBuilder::addWeatherLogButton(QGridLayout* grid, int row) {
    auto* button = new QPushButton(QStringLiteral("From Log..."));
    s_.weatherLogButton_ = button;
    button->setObjectName(QStringLiteral("weatherlog"));
    button->setAutoDefault(false);
    button->setToolTip(
        QStringLiteral("Fill the pressure, temperature and humidity from your weather "
                       "meter's log"));
    s_.controls_.insert(button->objectName(), button);
    grid->addWidget(button, row, 0, 1, 2);
    s_.tabChain_.push_back(button);
    QObject::connect(button, &QPushButton::clicked, &s_, &RunSheet::openWeatherLog);
}

} // namespace sheet
