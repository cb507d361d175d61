// The run both README pictures show being entered: weather typed, a baseline, the
// class index, then Calculate.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "sheet/runsheet.h"

namespace shot {

inline void setText(sheet::RunSheet& sheet, const char* name, const char* text) {
    sheet.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
}

inline void calculateEveningRun(sheet::RunSheet& sheet) {
    sheet.findChild<QAction*>(QStringLiteral("add"))->trigger();
    for (const auto& [name, text] : {std::pair{"pressmb", "1000"},
                                     {"presshg", "29.5297161362"},
                                     {"tempc", "20"},
                                     {"tempf", "68"},
                                     {"humid", "50"},
                                     {"prevhcf", "1.02"},
                                     {"prevet", "10.5"},
                                     {"prevts", "1.2"},
                                     {"class", "10.4"}})
        setText(sheet, name, text);
    sheet.findChild<QPushButton*>(QStringLiteral("calc"))->click();
}

} // namespace shot
