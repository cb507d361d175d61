// The run both README pictures show being entered: weather typed, a baseline, the
// class index, then Calculate.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "sheet/runsheet.h"
#include "store/database.h"
#include "store/recordset.h"
#include "ui/paths.h"

namespace shot {

// A new database file in `dir` holding the run database "Super Pro 2026", whose runs
// `fill` writes: it gets the record set open on the first record (run 1, Throttle Stop
// Ratio 0.03), writable, and calls addNew()/update() itself.
inline std::unique_ptr<store::Database>
seasonFile(const QTemporaryDir& dir, const std::function<void(store::RecordSet&)>& fill) {
    auto db = store::Database::create(ui::toPath(dir.filePath(QStringLiteral("drvldbse.mdb"))),
                                      "Super Pro 2026");
    store::RecordSet rs(*db);
    rs.setSource("Super Pro 2026");
    rs.setReadOnly(false);
    rs.reload();
    rs.moveFirst();
    rs.setValue("tscalcd", "0.03");
    fill(rs);
    return db;
}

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
