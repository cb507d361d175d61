#include "ui/style.h"

#include <QStringList>

namespace ui::style {

namespace {

using namespace colour;

QString hex(QRgb colour) {
    return QColor(colour).name();
}

// The open database's name above the navigator.
QString nameLabel(const char* objectName) {
    return QStringLiteral("QLabel#%1 { font-size: 18pt; font-weight: bold; color: %2; }")
        .arg(QLatin1String(objectName), hex(kInk));
}

QString counterLabel(const char* objectName) {
    return QStringLiteral("QLabel#%1 { font-weight: bold; }").arg(QLatin1String(objectName));
}

// A value the window worked out, read but not typed: bold on a light ground.
// `size` is the rule's font-size, or empty for the window's own.
QString valueLabels(const char* property, const char* size) {
    return QStringLiteral("QLabel[%1=\"true\"] { %2font-weight: bold; background: %3;"
                          " padding: 2px 6px; }")
        .arg(QLatin1String(property),
             *size ? QStringLiteral("font-size: %1; ").arg(QLatin1String(size)) : QString(),
             hex(kValueGround));
}

// A box the racer should look at again: a number field whose text is no number (framed),
// and a value changed where it is not stored (its ground only, so that a box filled
// with its widest text keeps every pixel of it).
QString marks() {
    return QStringLiteral(
               "QLineEdit[badNumber=\"true\"], QLabel[badNumber=\"true\"] {"
               " border: 2px solid %1; background: %2; }"
               "QLineEdit[notStored=\"true\"], QComboBox[notStored=\"true\"],"
               " QPlainTextEdit[notStored=\"true\"], QDateEdit[notStored=\"true\"] {"
               " background: %3; }"
               // A result no car can run, and results older than the readings.
               "QGroupBox QLabel[unrunnable=\"true\"] { color: %1;"
               " border: 2px solid %1; background: %2; }"
               "QGroupBox QLabel[outOfDate=\"true\"], QGroupBox QLineEdit[outOfDate=\"true\"]"
               " { color: %4; background: %5; }")
        .arg(hex(kRed), hex(kBadGround), hex(kNotStoredGround), hex(kStaleInk), hex(kStaleGround));
}

QString smallPrint() {
    return QStringLiteral("QLabel[small=\"true\"] { font-size: 8pt; color: %1; }")
        .arg(hex(kSmallInk));
}

// Framed, titled boxes with a bold title; what they hold (the `plain` classes) stays in
// normal weight but for the value labels.
QString groupBoxes(const QStringList& plain, const char* valueProperty) {
    QStringList inside;
    for (const QString& c : plain)
        inside << QStringLiteral("QGroupBox ") + c;
    return QStringLiteral("QGroupBox { font-weight: bold; border: 1px solid %2;"
                          " border-radius: 4px; margin-top: 1.2em; padding-top: 4px; }"
                          "QGroupBox::title { subcontrol-origin: margin; left: 8px;"
                          " padding: 0 3px; color: %1; }")
               .arg(hex(kInk), hex(kFrame)) +
           inside.join(QStringLiteral(", ")) + QStringLiteral(" { font-weight: normal; }") +
           QStringLiteral("QGroupBox QLabel[%1=\"true\"] { font-weight: bold; }")
               .arg(QLatin1String(valueProperty));
}

} // namespace

QString runSheet() {
    return nameLabel("dbname") +
           QStringLiteral("QLabel#status { font-size: 20pt; font-weight: bold; color: %1; "
                          "padding: 0px 6px; }")
               .arg(hex(kRed)) +
           valueLabels("result", "11pt") +
           QStringLiteral("QLabel[runNumber=\"true\"] { font-size: 13pt; }") +
           QStringLiteral("QLabel[maker=\"true\"] { font-size: 12pt; font-weight: bold; "
                          "font-style: italic; color: %1; }")
               .arg(hex(kInk)) +
           smallPrint() + counterLabel("recordcounter") +
           QStringLiteral("QLabel#rangenote { color: %1; font-weight: bold; }"
                          "QLabel#resultsnote { color: %1; font-weight: bold; }")
               .arg(hex(kRed)) +
           groupBoxes({"QLabel", "QRadioButton", "QLineEdit", "QComboBox", "QDateEdit",
                       "QPlainTextEdit", "QPushButton", "QCheckBox"},
                      "result") +
           // The sheet's boxes close under their titles: its height is for the boxes.
           QStringLiteral(
               "QGroupBox { padding-top: 0px; } QGroupBox#boxQuarter { margin-top: 0px; }") +
           QStringLiteral("QPushButton#calc { font-weight: bold; padding: 4px; }"
                          "QGroupBox QLineEdit[slip=\"true\"] { font-weight: bold; }"
                          // The two numbers read in the staging lanes: the largest on the
                          // sheet.
                          "QGroupBox QLabel[prediction=\"true\"] { font-size: 22pt; color: %1; }")
               .arg(hex(kInk)) +
           marks();
}

QString tunerWindow() {
    return nameLabel("dbnametuner") + counterLabel("recordcountertuner") +
           valueLabels("value", "") + smallPrint() +
           groupBoxes({"QLabel", "QLineEdit", "QPushButton"}, "value") +
           QStringLiteral("QLineEdit#ratiocalc { font-weight: bold; font-size: 12pt; }") + marks();
}

QString folderList() {
    return QStringLiteral("QTreeView::branch { image: none; border-image: none; }");
}

} // namespace ui::style
