// The printed run: a page model made only of the run sheet's texts, its option
// states and the date of printing, and a painter that puts that page (or a picture
// of the window) on any paint device: a printer, a PDF file, an image.
#pragma once

#include <QDate>
#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPaintDevice;
class QPainter;
class QPrinter;

namespace sheet::printing {

inline constexpr double kBodySize = 12.0;
inline constexpr double kSmallSize = 9.75; // the baseline choice lines

// What the page shows: the texts of the run sheet's controls at the time of printing.
struct PageTexts {
    QString dbname, run, lane;
    QString pressmb, presshg, tempc, tempf, humid;
    QString prevhcf, prevet, prevts, oldrun;
    bool option1 = false, option2 = false, option3 = false;
    QString classIndex, tsratio;
    QString relalt, hcf, predet, predts, tsused;
    QString reaction, sixty, threethirty, sixsixty, sixsixtymph, thousand, quarter, quartermph;
    QString comments;
    QDate printed;                      // the day of printing, not the run's date
    QLocale locale = QLocale::system(); // writes that day in its short form
};

// One item of a line: a column stop to `column` (columns count from 1; 0 means no
// stop) followed by `text`, printed where the stop leaves the line.
struct Item {
    int column = 0;
    QString text;
};
struct Line {
    double pointSize = kBodySize;
    std::vector<Item> items; // none: a blank line
};

// The page as the run sheet asks for it, before its column stops are resolved.
std::vector<Line> pageLines(const PageTexts& texts);

// The comment cut into printed pieces of at most 60 characters: each piece is
// broken after its last space, a run of 60 characters without one after the 60th,
// and a typed line break starts a new piece. An empty comment is one empty piece.
QStringList commentPieces(const QString& comments);

// Width of `text` in columns of the font at `pointSize` (a column is the font's
// average character width).
using Measure = std::function<double(const QString& text, double pointSize)>;
// One column per character: the page as a fixed-pitch font would print it.
double characterMeasure(const QString& text, double pointSize);

// A text at its place: `column` is the distance from the left edge in columns
// (column stop n puts text at n - 1).
struct Placed {
    double column = 0;
    QString text;
};
struct PlacedLine {
    double pointSize = kBodySize;
    std::vector<Placed> items;
};

// Resolves the column stops: a stop the line already reaches beyond continues at
// that column on a new line (of the same size).
std::vector<PlacedLine> layout(const std::vector<Line>& lines, const Measure& measure);

// Paints the page from 100 twips right of and below the device's origin (a
// printer's printable area), in `font` at the line's sizes; a paged device gets a
// new page when the next line would not fit.
void paintPage(QPainter& painter, const std::vector<Line>& lines, const QFont& font = {});
// Paints `image` at the same margin, as large as the device's area holds it
// (keeping its proportions).
void paintImage(QPainter& painter, const QImage& image);

// Where the print commands send a page: the system's default printer, or null when
// the system has none. Tests swap in their own source (empty restores the default).
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
std::unique_ptr<QPrinter> defaultPrinter();
void setPrinterSource(PrinterSource source);
std::unique_ptr<QPrinter> openPrinter();

// Writes a PDF file at `path` (a printer-like page of the locale's paper size)
// painted by `paint`. False when the file could not be written.
bool writePdf(const QString& path, const std::function<void(QPainter&)>& paint);

// A name for a PDF of the run that any file system accepts: "<database> run <n>.pdf".
QString pdfFileName(const QString& dbname, const QString& run);

} // namespace sheet::printing
