// The Run Log printed: the rows shown, a dozen to a page, in the columns chosen, each
// page headed by the run database's name and its page number, painted through the
// same page layer as the printed run (sheet/printing.h) on any paint device.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

#include "sheet/printing.h"

class QPainter;

namespace sheet::runlogprint {

inline constexpr int kRowsPerPage = 12;
// A cell printed longer than this is cut (a long comment), ending in "...".
inline constexpr int kWidestCell = 40;

struct LogTexts {
    QString dbname;
    QStringList headers;           // the columns chosen, in order
    std::vector<QStringList> rows; // one text per column chosen
    QDate printed;
    QLocale locale = QLocale::system();
};

int pageCount(const LogTexts& log);
// The lines of page `page` (from 1), before the column stops are resolved: the
// heading ("Database Name", the name, "Page n of m"), the day printed, a blank line,
// the headers and the page's rows at `tableSize` points, each column as wide as its
// widest text by `measure`.
std::vector<printing::Line>
pageLines(const LogTexts& log, int page, double tableSize,
          const printing::Measure& measure = printing::characterMeasure);

// Every page, a new one for each dozen rows; the table's size is made small enough
// for its widest line to fit the device's width.
void paintLog(QPainter& painter, const LogTexts& log);

} // namespace sheet::runlogprint
