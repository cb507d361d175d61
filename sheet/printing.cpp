/*
 * Turns the run sheet's texts into a printed page in three steps: pageLines builds lines of items
 * with column stops, layout resolves the stops into positions, and paintPage draws those on the
 * painter's device. Positions stay in columns until they are drawn, so the same lines suit a
 * printer, a PDF or an image. Printers are obtained through a replaceable source held in one
 * static object, while writePdf sets up its own device and hands the painter to the caller's
 * function.
 */
#include "sheet/printing.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace sheet::printing {

namespace {

constexpr int kPieceWidth = 60;
// About 0.069 inch: at 600 dots per inch roughly 42 dots.
constexpr double kMarginInches = 100.0 / 1440.0; // 100 twips
constexpr QChar kDegree(0x00B0);                 // a QChar: nothing is built before main

QString mark(bool selected) {
    return selected ? QStringLiteral("X") : QStringLiteral(" ");
}

// Length of the next wrapped piece of `text` from `p`: up to and with the last
// space of the next 60 characters, or all 60 when they hold no space (never
// splitting a surrogate pair).
qsizetype wrappedLength(const QString& text, qsizetype p) {
    const QString window = text.mid(p, kPieceWidth);
    const qsizetype space = window.lastIndexOf(QLatin1Char(' '));
    // The space stays with the piece it ends, so joining the pieces gives the paragraph back. Even
    // a space in first place yields length 1, so the callers' loops advance.
    if (space >= 0)
        return space + 1;
    qsizetype len = window.size();
    // If the 60th unit is the first half of a pair, the piece ends at 59 and the whole pair opens
    // the next one.
    if (len > 1 && window.at(len - 1).isHighSurrogate())
        --len;
    return len;
}

void appendParagraphPieces(const QString& text, QStringList& pieces) {
    const qsizetype length = text.size();
    qsizetype p = 0;
    auto wrapped = [&] {
        const qsizetype len = wrappedLength(text, p);
        pieces << text.mid(p, len);
        p += len;
    };
    // One cut for each full 60 characters of the paragraph, even when a cut leaves a short rest.
    // Each takes at most 60, so a full window remains before every cut here. With 130 characters,
    // cuts of 55 and 58 leave 17 for the last piece.
    for (qsizetype i = 0; i < length / kPieceWidth; ++i)
        wrapped();
    // Early spaces make short pieces: 170 characters cut twice at 31 still leave 108, which needs
    // further cuts.
    while (length - p > kPieceWidth)
        wrapped();
    pieces << text.mid(p);
}

qreal marginX(const QPaintDevice& d) {
    return kMarginInches * d.logicalDpiX();
}
qreal marginY(const QPaintDevice& d) {
    return kMarginInches * d.logicalDpiY();
}

// Created at the first call and shared by setPrinterSource and openPrinter. An empty function
// stands for the default printer.
PrinterSource& printerSource() {
    static PrinterSource source;
    return source;
}

} // namespace

QStringList commentPieces(const QString& comments) {
    QString text = comments;
    // Pairs go first; otherwise the next replacement would turn each "\r\n" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList pieces;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        appendParagraphPieces(paragraph, pieces);
    return pieces;
}

std::vector<Line> pageLines(const PageTexts& t) {
    std::vector<Line> page;
    auto line = [&page](double size, std::vector<Item> items) {
        page.push_back({size, std::move(items)});
    };
    // Labels start at column 5 in body size; the values that follow bring their own stops.
    auto row = [&line](const QString& label, std::vector<Item> rest = {}) {
        std::vector<Item> items{{5, label}};
        items.insert(items.end(), rest.begin(), rest.end());
        line(kBodySize, std::move(items));
    };
    auto blank = [&line] { line(kBodySize, {}); };
    auto lit = [](const char* s) { return QString::fromUtf8(s); };

    row(lit("Database Name "), {{30, t.dbname}});
    row(lit("Run # "), {{30, t.run}});
    row(lit("Date "), {{30, t.locale.toString(t.printed, QLocale::ShortFormat)}});
    row(lit("Lane"), {{30, t.lane}});
    blank();
    // Items with column 0 follow the text before them directly. The InHg value is cut or padded to
    // six characters, "29.9213" to "29.921" and "29.9" to "29.9" plus two spaces, to hold the
    // unit's place.
    row(lit("Pressure "), {{30, t.pressmb},
                           {0, lit(" mbar")},
                           {50, t.presshg.left(6).leftJustified(6, QLatin1Char(' '))},
                           {0, lit(" InHg")}});
    row(lit("Temperature "),
        {{30, t.tempc}, {0, kDegree + lit("C")}, {50, t.tempf}, {0, kDegree + lit("F")}});
    row(lit("Humidity "), {{30, t.humid}, {0, lit(" %")}});
    blank();
    row(lit("Baseline HCF "), {{30, t.prevhcf}});
    row(lit("Baseline ET"), {{30, t.prevet}});
    row(lit("Previous TS Setting"), {{30, t.prevts}});
    // Stops count in columns of the line's own size, so at 9.75 points column 35 lies further left
    // than it does in a body line.
    line(kSmallSize, {{6, lit("Previous run ")},
                      {0, mark(t.option1)},
                      {35, lit("Using run # ")},
                      {0, mark(t.option2)},
                      {60, lit("User Defined ")},
                      {0, mark(t.option3)}});
    line(kSmallSize, {{40, t.oldrun}});
    blank();
    row(lit("Class Index "), {{30, t.classIndex}});
    row(lit("Throttle Stop Ratio"), {{30, t.tsratio}});
    blank();
    row(lit("Relative Altitude"), {{30, t.relalt}, {0, lit(" (feet)")}});
    // The first half of a two-line label; its value stands on the second line.
    row(lit("Horsepower"));
    row(lit("Correction Factor"), {{30, t.hcf}});
    row(lit("Predicted ET"), {{30, t.predet}});
    row(lit("Predicted TS Setting"), {{30, t.predts}});
    row(lit("TS Setting Used"), {{30, t.tsused}});
    blank();
    row(lit("Reaction time"), {{30, t.reaction}, {50, lit("60 Feet")}, {65, t.sixty}});
    blank();
    row(lit("330 Feet"), {{30, t.threethirty}, {50, lit("1/8 mile")}, {65, t.sixsixty}});
    blank();
    row(lit("1/8 mph"), {{30, t.sixsixtymph}, {50, lit("1000 Feet")}, {65, t.thousand}});
    blank();
    row(lit("1/4 mile"), {{30, t.quarter}, {50, lit("1/4 mph")}, {65, t.quartermph}});
    blank();
    row(lit("Comments"));
    for (const QString& piece : commentPieces(t.comments))
        row(piece);
    blank();
    return page;
}

double characterMeasure(const QString& text, double) {
    return double(text.size());
}

std::vector<PlacedLine> layout(const std::vector<Line>& lines, const Measure& measure) {
    constexpr double kSlack = 1e-9; // a text ending exactly at a stop does not pass it
    std::vector<PlacedLine> out;
    for (const Line& line : lines) {
        out.push_back({line.pointSize, {}});
        double at = 0;
        for (const Item& item : line.items) {
            if (item.column > 0) {
                const double stop = item.column - 1;
                // With one column per character, 25 characters at stop 30 run from 29 to 54. A
                // following stop 50 means 49, already passed, so its text goes to a new line at
                // 49.
                if (at > stop + kSlack)
                    out.push_back({line.pointSize, {}});
                at = stop;
            }
            out.back().items.push_back({at, item.text});
            at += measure(item.text, line.pointSize);
        }
    }
    return out;
}

// The painter must already be active on its device. Text is measured with that device's metrics,
// so layout and drawing agree at its resolution.
void paintPage(QPainter& painter, const std::vector<Line>& lines, const QFont& font) {
    QPaintDevice& device = *painter.device();
    QHash<double, QFont> fonts;
    auto fontAt = [&](double size) -> const QFont& {
        auto it = fonts.find(size);
        if (it == fonts.end()) {
            QFont f = font;
            f.setPointSizeF(size);
            // Plain glyphs: no ligatures, so a PDF of the page reads back as typed.
            f.setStyleStrategy(QFont::PreferNoShaping);
            it = fonts.insert(size, f);
        }
        // The reference points into the hash, where a later insert may move entries; callers use
        // it only until their next fontAt call.
        return *it;
    };
    auto measure = [&](const QString& text, double size) {
        const QFontMetricsF fm(fontAt(size), &device);
        return fm.horizontalAdvance(text) / fm.averageCharWidth();
    };

    // Null for a device without pages, such as an image; the page-break test is then skipped.
    auto* paged = dynamic_cast<QPagedPaintDevice*>(&device);
    const qreal left = marginX(device);
    const qreal top = marginY(device);
    qreal y = top;
    for (const PlacedLine& line : layout(lines, measure)) {
        const QFont& f = fontAt(line.pointSize);
        const QFontMetricsF fm(f, &device);
        // The check on y keeps a line taller than the page from starting another page before
        // anything is drawn.
        if (paged && y > top && y + fm.lineSpacing() > device.height()) {
            paged->newPage();
            y = top;
        }
        painter.setFont(f);
        // drawText takes the baseline, so the ascent is added to the line's top.
        for (const Placed& item : line.items)
            painter.drawText(QPointF(left + item.column * fm.averageCharWidth(), y + fm.ascent()),
                             item.text);
        y += fm.lineSpacing();
    }
}

void paintImage(QPainter& painter, const QImage& image) {
    QPaintDevice& device = *painter.device();
    const QRectF room(marginX(device), marginY(device), device.width() - 2 * marginX(device),
                      device.height() - 2 * marginY(device));
    // A printer's dots are far finer than the screen's: scale the picture to the
    // page, keeping the window's proportions.
    const QSizeF size = QSizeF(image.size()).scaled(room.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture sits at the top left: 1000 by 800 in a room of 4800 by 6600 becomes 4800 by
    // 3840, with the rest blank below.
    painter.drawImage(QRectF(room.topLeft(), size), image);
}

std::unique_ptr<QPrinter> defaultPrinter() {
    if (QPrinterInfo::availablePrinters().isEmpty())
        return nullptr;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

void setPrinterSource(PrinterSource source) {
    printerSource() = std::move(source);
}

std::unique_ptr<QPrinter> openPrinter() {
    // Null from either source is passed on, and printOnce reports it as no printer.
    return printerSource() ? printerSource()() : defaultPrinter();
}

bool writePdf(const QString& path, const std::function<void(QPainter&)>& paint) {
    QPdfWriter writer(path);
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    // Size and margins are set before begin so that the first page already has them.
    writer.setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
    // A printer's printable area starts a little inside the paper's edge.
    writer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
    writer.setCreator(QStringLiteral("Dravlin Database"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    paint(painter);
    return painter.end();
}

QString pdfFileName(const QString& dbname, const QString& run) {
    QString name = dbname.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Run");
    if (!run.trimmed().isEmpty())
        name += QStringLiteral(" run ") + run.trimmed();
    // Characters some file systems refuse, and control characters, become '_'.
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    // Run and database name are both covered: "club/2" with run "14" gives "club_2 run 14.pdf",
    // and two blank texts give "Run.pdf".
    for (QChar& c : name)
        if (refused.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return name + QStringLiteral(".pdf");
}

} // namespace sheet::printing
