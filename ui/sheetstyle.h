// The run sheet's look without a style sheet: its fonts are shared QFont objects set on
// the widgets, its colours palettes, and a small proxy style draws what a palette cannot
// (the group boxes' rounded frame and title, the value labels' padding, the red frame of
// a mark). A style sheet makes every widget of a window go through the style-sheet engine
// at start; this dresses the same widgets once, for the same pixels.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QProxyStyle>

#include <optional>

namespace ui {

class SheetStyle : public QProxyStyle {
public:
    SheetStyle();

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override;
    QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                           const QWidget* w) const override;
    QRect subElementRect(SubElement se, const QStyleOption* opt, const QWidget* w) const override;
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override;

private:
    // The metrics of a group box's bold title.
    const QFontMetrics& titleMetrics(const QWidget* w) const;
    mutable QFont titleMetricsFont_;
    mutable std::optional<QFontMetrics> titleMetrics_;
};

// Dresses the run sheet `sheet` and everything in it as built: fonts, colours and the
// sheet style where it draws. Windows later opened with the sheet as their parent keep
// the rules they always had (ui::style::runSheet), in a style sheet of their own.
void dressRunSheet(QWidget* sheet);

// Dresses one widget added to a dressed sheet after it was built.
void dressSheetWidget(QWidget* w);

// Takes the marks of `w` (its properties `badNumber`, `notStored`, `unrunnable`,
// `outOfDate`) into its colours and frame and repaints it: on the run sheet a change of
// a mark needs no style sheet's polish.
void showSheetMarks(QWidget* w);

} // namespace ui
