#include "ui/sheetstyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVariant>

#include <QtMath>

#include "ui/style.h"

namespace ui {

namespace {

// The look's colours (ui::style::colour): names and titles, what the racer must see,
// the frames, and the grounds of a calculated value and of the marks.
const QColor kInk(style::colour::kInk);
const QColor kRed(style::colour::kRed);
const QColor kFrame(style::colour::kFrame);
const QColor kSmallInk(style::colour::kSmallInk);
const QColor kValueGround(style::colour::kValueGround);
const QColor kBadGround(style::colour::kBadGround);
const QColor kNotStoredGround(style::colour::kNotStoredGround);
const QColor kStaleInk(style::colour::kStaleInk);
const QColor kStaleGround(style::colour::kStaleGround);

// A group box's title stands this far in from its left edge, with this much room each
// side; the frame is this round at its corners. A marked box's frame is this thick.
constexpr int kTitleLeft = 8;
constexpr int kTitlePadding = 3;
constexpr qreal kFrameRadius = 4;
constexpr int kMarkFrame = 2;
// The room around a calculated value's text (sides, top and bottom), and the mode word's.
constexpr int kValuePadX = 6;
constexpr int kValuePadY = 2;
constexpr int kModePadX = 6;
// Above and below the date picker's text box, beside what the window's style gives it.
constexpr int kDatePickerRoom = 3;
// Around the Calculate button's text.
constexpr int kCalcPadding = 4;

// The looks and marks are properties set on the widget: most widgets have none, and
// a look-up by name searches every property of the class first.
bool flag(const QWidget* w, const char* property) {
    return w && w->dynamicPropertyNames().contains(property) && w->property(property).toBool();
}

bool named(const QWidget* w, const char* name) {
    return w && w->objectName() == QLatin1String(name);
}

bool inGroupBox(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QGroupBox*>(p))
            return true;
    return false;
}

// A group box's title is bold; the box itself keeps the window's font, so that what
// it holds does not take the bold.
QFont titleFont(const QWidget* w) {
    QFont f = w ? w->font() : QApplication::font();
    f.setWeight(QFont::Bold);
    return f;
}

// A group box's frame starts this far below its top, under its title; the time slip's
// own box has no title and closes right at its top.
int frameTop(const QWidget* w, const QFontMetrics& title) {
    if (named(w, "boxQuarter"))
        return 0;
    return qRound(1.2 * title.height());
}

// The marks a number box or a result shows with a red frame.
bool redFramed(const QWidget* w) {
    return flag(w, "badNumber") || flag(w, "unrunnable");
}

// The room between a label's frame and its text.
QMargins padding(const QWidget* w) {
    if (flag(w, "result"))
        return {kValuePadX, kValuePadY, kValuePadX, kValuePadY};
    if (named(w, "status"))
        return {kModePadX, 0, kModePadX, 0};
    return {};
}

// The faces of the sheet: the window's own font, and every size and weight the look
// names, made once and shared by every widget that shows them.
struct Faces {
    explicit Faces(const QFont& base) : plain(base), bold(base) {
        plain.setWeight(QFont::Normal);
        bold.setWeight(QFont::Bold);
        small = plain;
        small.setPointSizeF(8);
        value = sized(11);
        runNumber = sized(13);
        maker = sized(12);
        maker.setItalic(true);
        name = sized(18);
        mode = sized(20);
        prediction = sized(22);
    }
    QFont sized(qreal points) const {
        QFont f = bold;
        f.setPointSizeF(points);
        return f;
    }
    QFont plain, bold, small, value, runNumber, maker, name, mode, prediction;
};

// The face a widget of the sheet shows, or none where it keeps what its parent shows.
const QFont* faceOf(const QWidget* w, const Faces& f) {
    const bool inBox = inGroupBox(w);
    const bool label = w->inherits("QLabel");
    const QFont* face = nullptr;
    if (label) {
        if (flag(w, "result"))
            face = &f.value;
        if (flag(w, "runNumber"))
            face = &f.runNumber;
        if (flag(w, "maker"))
            face = &f.maker;
        if (flag(w, "small"))
            face = &f.small;
        if (inBox && flag(w, "prediction"))
            face = &f.prediction;
        if (named(w, "recordcounter") || named(w, "rangenote") || named(w, "resultsnote"))
            face = &f.bold;
        if (named(w, "dbname"))
            face = &f.name;
        if (named(w, "status"))
            face = &f.mode;
    }
    if (named(w, "calc") && w->inherits("QPushButton"))
        face = &f.bold;
    if (inBox && flag(w, "slip") && w->inherits("QLineEdit"))
        face = &f.bold;
    return face;
}

// The ink and the ground a widget shows, by what it is and the marks it carries.
struct Colours {
    QColor ink;
    QColor ground;
};

Colours coloursOf(const QWidget* w) {
    Colours c;
    if (w->inherits("QLabel")) {
        if (named(w, "dbname") || flag(w, "maker") || flag(w, "prediction"))
            c.ink = kInk;
        if (named(w, "status") || named(w, "rangenote") || named(w, "resultsnote"))
            c.ink = kRed;
        if (flag(w, "small"))
            c.ink = kSmallInk;
        if (flag(w, "result"))
            c.ground = kValueGround;
        if (flag(w, "badNumber"))
            c.ground = kBadGround;
        if (flag(w, "unrunnable")) {
            c.ink = kRed;
            c.ground = kBadGround;
        }
    } else if (w->inherits("QLineEdit")) {
        if (flag(w, "badNumber"))
            c.ground = kBadGround;
    }
    if (flag(w, "notStored"))
        c.ground = kNotStoredGround;
    if (flag(w, "outOfDate")) {
        c.ink = kStaleInk;
        c.ground = kStaleGround;
    }
    return c;
}

// Sets the colours as a style sheet's `color` and `background` set them: the ground on
// the widget's own ground and the window's (with the shades a frame is drawn in), the
// ink on its own text and the window's.
void applyColours(QWidget* w, const Colours& c) {
    if (!c.ink.isValid() && !c.ground.isValid() && !w->testAttribute(Qt::WA_SetPalette))
        return;
    QPalette p;
    if (c.ground.isValid()) {
        for (auto role : {w->backgroundRole(), QPalette::Window, QPalette::Base, QPalette::Button})
            p.setColor(role, c.ground);
        p.setColor(QPalette::Light, c.ground.lighter(115));
        p.setColor(QPalette::Midlight, c.ground.lighter(107));
        p.setColor(QPalette::Dark, c.ground.darker(150));
        p.setColor(QPalette::Shadow, c.ground.darker(300));
    }
    if (c.ink.isValid())
        for (auto role : {w->foregroundRole(), QPalette::WindowText, QPalette::Text})
            p.setColor(role, c.ink);
    w->setPalette(p);
    // A text box's ground is behind its text: its scroll bars keep the window's colours.
    if (w->inherits("QAbstractScrollArea"))
        for (QScrollBar* bar : w->findChildren<QScrollBar*>()) {
            if (!c.ground.isValid() && !bar->testAttribute(Qt::WA_SetPalette))
                continue;
            QPalette own;
            const QPalette window = QApplication::palette(bar);
            for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Light,
                              QPalette::Midlight, QPalette::Dark, QPalette::Shadow})
                own.setBrush(role, window.brush(role));
            bar->setPalette(own);
        }
    if (qobject_cast<QLabel*>(w))
        w->setAutoFillBackground(c.ground.isValid());
}

// Whether the sheet style draws something of `w` that its own style would draw otherwise.
bool needsSheetStyle(const QWidget* w) {
    if (qobject_cast<const QGroupBox*>(w))
        return true;
    if (w->inherits("QLabel"))
        return flag(w, "result") || named(w, "status");
    if (w->inherits("QPushButton"))
        return named(w, "calc");
    // The date picker and its text box: the text box as high as its text, the picker
    // with the room around it that the sheet's rows were laid out with.
    if (w->inherits("QDateEdit") ||
        (w->inherits("QLineEdit") && qobject_cast<const QAbstractSpinBox*>(w->parentWidget())))
        return true;
    // A number box takes it when a mark first frames it (showSheetMarks).
    return false;
}

void dress(QWidget* w, const Faces& faces, QStyle* style) {
    if (const QFont* face = faceOf(w, faces))
        w->setFont(*face);
    applyColours(w, coloursOf(w));
    if (style && needsSheetStyle(w))
        w->setStyle(style);
}

constexpr const char* kTookRules = "sheetRules";

// A window opened with the run sheet as its parent (the report card, a dialog) had the
// sheet's rules through the sheet's style sheet: it keeps them in a style sheet of its
// own, taken as it is first shown, long after the start. A window with a style sheet of
// its own (the tuners) has every rule it shows in it already.
class ChildWindowRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildPolished) {
            auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
            if (w && w->isWindow() && !qobject_cast<QMenu*>(w) && w->styleSheet().isEmpty() &&
                !w->property(kTookRules).toBool()) {
                w->setProperty(kTookRules, true);
                w->setStyleSheet(style::runSheet());
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

SheetStyle::SheetStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

const QFontMetrics& SheetStyle::titleMetrics(const QWidget* w) const {
    // Every box of a window has the same font: its metrics are looked up once, not on
    // every layout pass.
    const QFont font = titleFont(w);
    if (!titleMetrics_ || font != titleMetricsFont_) {
        titleMetricsFont_ = font;
        titleMetrics_.emplace(font);
    }
    return *titleMetrics_;
}

QRect SheetStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                 const QWidget* w) const {
    if (cc != CC_GroupBox)
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
    const QFontMetrics& title = titleMetrics(w);
    const QRect frame = opt->rect.adjusted(0, frameTop(w, title), 0, 0);
    switch (sc) {
    case SC_GroupBoxFrame:
        return frame;
    case SC_GroupBoxContents:
        return frame.adjusted(1, 1, -1, -1);
    case SC_GroupBoxLabel: {
        if (!box || box->text.isEmpty())
            return {};
        return {opt->rect.x() + kTitleLeft, opt->rect.y(),
                title.horizontalAdvance(box->text) + pixelMetric(PM_CheckBoxLabelSpacing, opt, w) +
                    2 * kTitlePadding,
                title.height()};
    }
    default:
        return {};
    }
}

void SheetStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                    const QWidget* w) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
    if (cc != CC_GroupBox || !box) {
        QProxyStyle::drawComplexControl(cc, opt, p, w);
        return;
    }
    // The straight edges filled, the corners smoothed arcs: the rounded border of the
    // style-sheet engine, pixel for pixel at 100 % but for the corners' smoothing.
    const QRectF frame = subControlRect(cc, opt, SC_GroupBoxFrame, w);
    const qreal r = kFrameRadius;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(QRectF(frame.left() + r, frame.top(), frame.width() - 2 * r, 1), kFrame);
    p->fillRect(QRectF(frame.left() + r, frame.bottom() - 1, frame.width() - 2 * r, 1), kFrame);
    p->fillRect(QRectF(frame.left(), frame.top() + r, 1, frame.height() - 2 * r), kFrame);
    p->fillRect(QRectF(frame.right() - 1, frame.top() + r, 1, frame.height() - 2 * r), kFrame);
    p->setPen(QPen(kFrame, 1, Qt::SolidLine, Qt::FlatCap));
    p->setBrush(Qt::NoBrush);
    const qreal d = 2 * r - 1;
    p->drawArc(QRectF(frame.left() + 0.5, frame.top() + 0.5, d, d), 90 * 16, 90 * 16);
    p->drawArc(QRectF(frame.right() - 0.5 - d, frame.top() + 0.5, d, d), 0, 90 * 16);
    p->drawArc(QRectF(frame.left() + 0.5, frame.bottom() - 0.5 - d, d, d), 180 * 16, 90 * 16);
    p->drawArc(QRectF(frame.right() - 0.5 - d, frame.bottom() - 0.5 - d, d, d), 270 * 16, 90 * 16);
    p->restore();
    if (!box->text.isEmpty()) {
        QPalette pal = opt->palette;
        pal.setColor(QPalette::WindowText, kInk);
        const QRect title = subControlRect(cc, opt, SC_GroupBoxLabel, w)
                                .adjusted(kTitlePadding, 0, -kTitlePadding, 0);
        // Centred in the room the title has beside a check box's spacing, its last
        // pixel column left out: where the titles always stood.
        p->save();
        p->setFont(titleFont(w));
        drawItemText(p, title.adjusted(0, 0, -1, 0),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, pal,
                     (opt->state & State_Enabled) != 0, box->text, QPalette::WindowText);
        p->restore();
    }
}

QSize SheetStyle::sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                                   const QWidget* w) const {
    switch (ct) {
    case CT_GroupBox: {
        // The title's room in its own bold, as the box measured it in its plain font.
        QSize title = size;
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(opt)) {
            const QFontMetrics& bold = titleMetrics(w);
            title = {bold.horizontalAdvance(box->text) + bold.horizontalAdvance(QLatin1Char(' ')),
                     bold.height()};
        }
        return title + QSize(2, frameTop(w, titleMetrics(w)) + 2);
    }
    case CT_PushButton:
        if (named(w, "calc"))
            return size + QSize(2 * kCalcPadding + 2, 2 * kCalcPadding + 2);
        break;
    case CT_SpinBox:
        if (w && w->inherits("QDateEdit"))
            return QProxyStyle::sizeFromContents(ct, opt, size, w) + QSize(0, kDatePickerRoom);
        break;
    case CT_LineEdit:
        if (w && qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            return size;
        if (redFramed(w))
            return size + QSize(2 * kMarkFrame, 2 * kMarkFrame);
        break;
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(ct, opt, size, w);
}

QRect SheetStyle::subElementRect(SubElement se, const QStyleOption* opt, const QWidget* w) const {
    if (se == SE_ShapedFrameContents && w && w->inherits("QLabel")) {
        // A mark's thicker frame lies over the padding: the text never moves.
        return QProxyStyle::subElementRect(se, opt, w) - padding(w);
    }
    if (se == SE_LineEditContents && redFramed(w))
        return opt->rect.adjusted(kMarkFrame, kMarkFrame, -kMarkFrame, -kMarkFrame);
    return QProxyStyle::subElementRect(se, opt, w);
}

namespace {

// Smoothed, so that at a scale of 125 % its 2.5 screen pixels show as they always did.
void drawRedFrame(QPainter* p, const QRectF& r) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(QRectF(r.x(), r.y(), r.width(), kMarkFrame), kRed);
    p->fillRect(QRectF(r.x(), r.bottom() - kMarkFrame, r.width(), kMarkFrame), kRed);
    p->fillRect(QRectF(r.x(), r.y(), kMarkFrame, r.height()), kRed);
    p->fillRect(QRectF(r.right() - kMarkFrame, r.y(), kMarkFrame, r.height()), kRed);
    p->restore();
}

} // namespace

void SheetStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                             const QWidget* w) const {
    if (ce == CE_ShapedFrame && w && w->inherits("QLabel") && redFramed(w)) {
        drawRedFrame(p, opt->rect);
        return;
    }
    QProxyStyle::drawControl(ce, opt, p, w);
}

void SheetStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                               const QWidget* w) const {
    if (pe == PE_PanelLineEdit && redFramed(w)) {
        p->fillRect(opt->rect, opt->palette.base());
        drawRedFrame(p, opt->rect);
        return;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
}

namespace {

// One style for every sheet, kept by the application: it outlives every widget that
// draws with it, whichever goes first.
SheetStyle* sharedStyle() {
    static QPointer<SheetStyle> style;
    if (!style) {
        style = new SheetStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void dressRunSheet(QWidget* sheet) {
    SheetStyle* style = sharedStyle();
    const Faces faces(sheet->font());
    for (QWidget* w : sheet->findChildren<QWidget*>())
        if (!w->isWindow())
            dress(w, faces, style);
    sheet->installEventFilter(new ChildWindowRules(sheet));
}

void dressSheetWidget(QWidget* w) {
    dress(w, Faces(w->window()->font()), sharedStyle());
}

void showSheetMarks(QWidget* w) {
    applyColours(w, coloursOf(w));
    if (w->inherits("QLineEdit") && redFramed(w) && !dynamic_cast<const SheetStyle*>(w->style()))
        w->setStyle(sharedStyle());
    if (dynamic_cast<const SheetStyle*>(w->style()) && w->inherits("QLineEdit"))
        w->updateGeometry(); // a red frame is thicker than the plain one
    w->update();
}

} // namespace ui
