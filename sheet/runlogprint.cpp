/*
 * Lays a log out as pages of positioned lines and paints them in turn. Painting first measures the
 * whole table at the body size, settles one point size from that, then builds each page with that
 * size and the same measure. Widths and stops are counted in columns, one being the font's average
 * character width, and become device pixels only when compared with the room on the paper. No
 * state is kept between calls.
 */
#include "sheet/runlogprint.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sheet::runlogprint {

namespace {

constexpr int kGap = 2; // columns between two cells

// A newline becomes one space, so the length stays the same: 40 characters remain whole, 41 become
// the first 37 and three dots. Measuring and printing must both use this, or columns would not
// match their text.
QString cut(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.size() > kWidestCell ? t.left(kWidestCell - 3) + QStringLiteral("...") : t;
}

// Where each column starts (column stops, from 1), from the widest text it holds.
std::vector<int> stops(const LogTexts& log, const printing::Measure& measure, double size) {
    std::vector<int> widths(static_cast<std::size_t>(log.headers.size()), 0);
    auto widen = [&](const QStringList& texts) {
        for (qsizetype c = 0; c < texts.size() && c < log.headers.size(); ++c)
            widths[static_cast<std::size_t>(c)] = std::max(
                widths[static_cast<std::size_t>(c)], int(std::ceil(measure(cut(texts[c]), size))));
    };
    widen(log.headers);
    for (const auto& row : log.rows)
        widen(row);
    std::vector<int> at;
    int next = 1;
    for (const int w : widths) {
        at.push_back(next);
        // Widths of 6, 10 and 8 give the stops 1, 9 and 21.
        next += w + kGap;
    }
    return at;
}

// The widest line of the table, in columns.
double lineWidth(const LogTexts& log, const printing::Measure& measure, double size) {
    const auto at = stops(log, measure, size);
    if (at.empty())
        return 0;
    // The last stop already accounts for the earlier columns, so only the last one is measured
    // here: stop 21 and a widest text of 9.5 make 29.5 columns.
    const auto c = static_cast<qsizetype>(at.size() - 1);
    double widest = measure(cut(log.headers.value(c)), size);
    for (const auto& row : log.rows)
        widest = std::max(widest, measure(cut(row.value(c)), size));
    return at.back() - 1 + widest;
}

} // namespace

int pageCount(const LogTexts& log) {
    // Rounds up: 12 rows fill one page, 13 need two. An empty log still gets one, with its
    // headings.
    return std::max(1, int((log.rows.size() + kRowsPerPage - 1) / kRowsPerPage));
}

std::vector<printing::Line> pageLines(const LogTexts& log, int page, double tableSize,
                                      const printing::Measure& measure) {
    using printing::Item;
    using printing::Line;
    std::vector<Line> lines;
    lines.push_back({printing::kBodySize,
                     {Item{5, QStringLiteral("Database Name ")}, Item{30, log.dbname},
                      Item{65, QStringLiteral("Page %1 of %2").arg(page).arg(pageCount(log))}}});
    lines.push_back({printing::kBodySize,
                     {Item{5, QStringLiteral("Date ")},
                      Item{30, log.locale.toString(log.printed, QLocale::ShortFormat)}}});
    lines.push_back({printing::kBodySize, {}});
    // Measured over the whole log, not just this page's rows, so the columns stand in the same
    // place on every page.
    const auto at = stops(log, measure, tableSize);
    auto row = [&](const QStringList& texts) {
        Line l{tableSize, {}};
        for (std::size_t c = 0; c < at.size(); ++c)
            l.items.push_back({at[c], cut(texts.value(static_cast<qsizetype>(c)))});
        return l;
    };
    lines.push_back(row(log.headers));
    // Page 2 starts at row index 12 and ends at 23 or at the last row.
    const std::size_t first = static_cast<std::size_t>(page - 1) * kRowsPerPage;
    for (std::size_t r = first; r < log.rows.size() && r < first + kRowsPerPage; ++r) {
        lines.push_back(row(log.rows[r]));
    }
    lines.push_back({tableSize, {}});
    return lines;
}

void paintLog(QPainter& painter, const LogTexts& log) {
    // The painter must already have begun on a device.
    QPaintDevice& device = *painter.device();
    // Measured as the page layer measures (columns of the font's average character).
    auto fontAt = [&](double size) {
        QFont f;
        f.setPointSizeF(size);
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    };
    const printing::Measure measure = [&](const QString& text, double size) {
        const QFontMetricsF fm(fontAt(size), &device);
        return fm.horizontalAdvance(text) / fm.averageCharWidth();
    };
    // The table at the body size when it fits the width, else smaller (never below 5 pt).
    double size = printing::kBodySize;
    const double columns = lineWidth(log, measure, size);
    if (columns > 0) {
        const QFontMetricsF fm(fontAt(size), &device);
        // The margin of the page layer on both sides: 100 twips each.
        const double room = device.width() - 2.0 * device.logicalDpiX() * 100.0 / 1440.0;
        const double wants = (columns + 1) * fm.averageCharWidth();
        // Text width grows roughly with point size, so a table wanting 5000 pixels where 4000 are
        // free gets four fifths of the body size.
        if (wants > room)
            size = std::max(5.0, printing::kBodySize * room / wants);
    }
    auto* paged = dynamic_cast<QPagedPaintDevice*>(&device);
    const int pages = pageCount(log);
    for (int p = 1; p <= pages; ++p) {
        // A paged device starts with its first page open, so a new one is asked for only between
        // pages.
        if (p > 1 && paged)
            paged->newPage();
        printing::paintPage(painter, pageLines(log, p, size, measure));
    }
}

} // namespace sheet::runlogprint
