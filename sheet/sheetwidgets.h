// The run sheet's widgets the window works with after building them: its toolbar keys
// and menus, the boxes that are no field of the run, the buttons, the notes, and the
// lists it walks (query boxes, the Tab chain, every control by objectName). The boxes
// showing the run's fields are reached through the form's binder.
#pragma once

#include <QHash>
#include <QString>

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolBar;
class QWidget;

namespace sheet {

class AirPanel;

struct SheetWidgets {
    QToolBar* toolbar_ = nullptr;
    QHash<QString, QAction*> keys_;
    QMenu* dbMenu_ = nullptr;
    QAction* dbMenuAction_ = nullptr;
    std::vector<QAction*> dbEntries_;
    QMenu* fileMenu_ = nullptr;
    QAction* exitSeparator_ = nullptr;   // File menu entries added later go before it
    std::vector<QAction*> tunerEntries_; // the File menu's tuner entries (kTunerEntries)
    QAction* undoEntry_ = nullptr;

    QScrollArea* scroll_ = nullptr; // the boxes, scrolling on small screens
    QLabel* runDatabaseName_ = nullptr;
    QLabel* recordCounter_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QWidget* sideColumn_ = nullptr;
    QFrame* navigator_ = nullptr;
    QComboBox* laneBox_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    QCheckBox* dateTick_ = nullptr;
    QPlainTextEdit* commentsBox_ = nullptr;
    QRadioButton* baselineOptions_[3] = {nullptr, nullptr, nullptr};
    QPushButton* calculateButton_ = nullptr;
    QPushButton* weatherLogButton_ = nullptr;
    QLabel* predtshint_ = nullptr;
    AirPanel* airPanel_ = nullptr; // the air figures of the last Calculate, never stored
    QLabel* resultsNote_ = nullptr;
    QLabel* rangeNote_ = nullptr;
    QPushButton* startQueryButton_ = nullptr;
    QPushButton* returnButton_ = nullptr;
    QPushButton* cancelEditsButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* quitAddButton_ = nullptr;

    std::vector<QLineEdit*> queryBoxes_;
    std::vector<QWidget*> queryCovered_;
    std::vector<QWidget*> tabChain_; // the order the Tab key follows, as laid out
    QHash<QString, QWidget*> controls_;
};

} // namespace sheet
