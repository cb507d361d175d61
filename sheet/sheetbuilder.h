// Builds the run sheet's window from the layout tables (fields.h): the toolbar and
// menus, the panels and their columns, the time slip's band, the query boxes over the
// boxes, the buttons and the Tab chain, and ties every box to the form's binder. It
// works once, while the sheet is made, and keeps nothing.
#pragma once

#include <vector>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace sheet {

class RunSheet;
struct SheetControl;
struct SheetPanel;

class SheetBuilder {
public:
    explicit SheetBuilder(RunSheet& sheet) : s_(sheet) {}
    void buildUi();

private:
    void buildToolbar();
    void buildMenus();
    // The panels and their columns, made from the table of controls (fields.h).
    QWidget* buildColumn(int column);
    QGroupBox* buildPanel(const SheetPanel& panel);
    QWidget* makeControl(const SheetControl& c);
    QWidget* makeCaption(const SheetControl& c, QWidget* control);
    QWidget* makeCell(const SheetControl& c, QWidget* control);
    QWidget* makeDateRow();
    QWidget* buildSideColumn();
    QGroupBox* buildSlipBand(QGroupBox* b, const std::vector<const SheetControl*>& rows);
    QWidget* buildModeStrip();
    QLineEdit* makeEdit(const QString& name, int width = 90);
    QLabel* makeResultLabel(const QString& name);
    QLineEdit* makeQueryBox(const QString& name, const QString& field);
    // "From Log...", under the pressure boxes.
    void addWeatherLogButton(QGridLayout* grid, int row);
    void setTabOrderChain();
    // Fitting the screen and the keyboard flow (sheetlayout.cpp): every box as wide as
    // its widest text, the logo only where there is room, the box with the cursor
    // scrolled into view, the command keys and buttons that press once.
    void fitWidestTexts();
    void installKeyboardFlow();
    void showDecorationWhereRoom();
    void followFocus();

    RunSheet& s_;
};

} // namespace sheet
