// The print key's entries: "Screen" prints a picture of the window, "Data" the run
// as a page. Both go to the system's default printer without a word when it works;
// when there is no printer or the job fails the racer may save a PDF instead.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QStandardPaths>

#include <optional>

#include "sheet/fields.h"
#include "sheet/printcommands.h"
#include "sheet/printing.h"
#include "sheet/runsheet.h"
#include "ui/choosers.h"
#include "ui/messages.h"
#include "ui/startfolders.h"

namespace sheet {

namespace {

// Functions, not globals: a QString built before main could throw where nothing
// catches it.
QString noPrinterText() {
    // The text serves twice: printOnce returns it as the reason for failure, and printOrOfferPdf
    // puts it to the racer as the question. So it must never be empty and must read as something
    // Yes or No can answer; the same holds for the next text.
    return QStringLiteral("No printer is set up on this computer, so nothing was printed.\n\n"
                          "Save the page as a PDF file instead?");
}
QString printFailedText() {
    return QStringLiteral("The printer could not print the page.\n\n"
                          "Save the page as a PDF file instead?");
}
// %1 takes the path that was tried. This one is only a message, since no further attempt follows
// it.
QString pdfFailedText() {
    return QStringLiteral("The PDF file could not be written:\n%1\n\n"
                          "Choose a folder you may save files in.");
}

// The hourglass over the program while a page is made and sent.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; tying the pair
    // to a scope keeps that true on early returns and exceptions.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time and take off a cursor it never set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Sends one job to the printer. Empty when it went; otherwise what went wrong.
QString printOnce(const std::function<void(QPainter&)>& paint) {
    // Declared before the painter so that it is destroyed after it: a painter must not outlive the
    // device it paints on.
    const std::unique_ptr<QPrinter> printer = printing::openPrinter();
    if (!printer)
        return noPrinterText();
    QPainter painter;
    if (!painter.begin(printer.get()))
        return printFailedText();
    paint(painter);
    // end() comes first because it finishes the job; the printer's state is read only after that,
    // so an error raised while finishing is caught too.
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        return printFailedText();
    return {};
}

} // namespace

void PrintCommands::connectKeys(RunSheet& sheet) {
    QObject::connect(sheet.keys_.value(QStringLiteral("printscreen")), &QAction::triggered, &sheet,
                     [s = &sheet] {
                         // The picture is taken before any question box opens. The lambda may hold
                         // it by reference because printOrOfferPdf returns only when printing and
                         // any PDF are done.
                         const QImage image = s->grab().toImage();
                         printOrOfferPdf(
                             *s, [&image](QPainter& p) { printing::paintImage(p, image); }, false);
                     });
    QObject::connect(sheet.keys_.value(QStringLiteral("printdata")), &QAction::triggered, &sheet,
                     [s = &sheet] {
                         // The texts are read once per key press, so a PDF saved after a failed
                         // print shows the same run texts as the failed page.
                         const auto lines = printing::pageLines(pageTexts(*s));
                         printOrOfferPdf(
                             *s, [&lines](QPainter& p) { printing::paintPage(p, lines); }, true);
                     });
}

printing::PageTexts PrintCommands::pageTexts(const RunSheet& s) {
    printing::PageTexts t;
    t.dbname = s.currentRunDatabase();
    t.run = s.controlText(controlOf("run"));
    // Lane comes from the form, not from its box: a lane typed but not yet taken is not printed.
    t.lane = s.form_.value(fieldOf("lane"));
    t.pressmb = s.controlText(controlOf("pressuremb"));
    t.presshg = s.controlText(controlOf("pressurehg"));
    t.tempc = s.controlText(controlOf("tempc"));
    t.tempf = s.controlText(controlOf("tempf"));
    t.humid = s.controlText(controlOf("humidity"));
    t.prevhcf = s.controlText(controlOf("prevhcf"));
    t.prevet = s.controlText(controlOf("prevet"));
    t.prevts = s.controlText(controlOf("prevts"));
    t.oldrun = s.controlText(controlOf("oldrun"));
    t.option1 = s.baselineOptions_[0]->isChecked();
    t.option2 = s.baselineOptions_[1]->isChecked();
    t.option3 = s.baselineOptions_[2]->isChecked();
    t.classIndex = s.controlText(controlOf("class"));
    t.tsratio = s.controlText(controlOf("tsratio"));
    t.relalt = s.controlText(controlOf("relalt"));
    t.hcf = s.controlText(controlOf("hcf"));
    t.predet = s.controlText(controlOf("predet"));
    t.predts = s.controlText(controlOf("predts"));
    t.tsused = s.controlText(controlOf("tsused"));
    t.reaction = s.controlText(controlOf("reaction"));
    t.sixty = s.controlText(controlOf("sixty"));
    t.threethirty = s.controlText(controlOf("threethirty"));
    t.sixsixty = s.controlText(controlOf("sixsixty"));
    t.sixsixtymph = s.controlText(controlOf("sixsixtymph"));
    t.thousand = s.controlText(controlOf("thousand"));
    t.quarter = s.controlText(controlOf("quarter"));
    t.quartermph = s.controlText(controlOf("quartermph"));
    t.comments = s.controlText(controlOf("comments"));
    t.printed = s.clock_.today();
    return t;
}

// Tries the printer, then asks, then writes the PDF. `paint` can run twice, on two different
// devices, so it must draw the whole page each time and keep nothing from the first run.
void PrintCommands::printOrOfferPdf(RunSheet& s, const std::function<void(QPainter&)>& paint,
                                    bool hourglass) {
    QString problem;
    {
        // The inner block ends the hourglass before the question appears; without it the racer
        // would answer under a wait cursor.
        std::optional<WaitCursor> wait;
        if (hourglass)
            wait.emplace();
        problem = printOnce(paint);
    }
    if (problem.isEmpty())
        return;
    if (ui::askQuestion(&s, problem) != ui::Answer::Yes)
        return;
    const QString suggested =
        ui::proposedPath(ui::FileKind::Pdf, printing::pdfFileName(s.currentRunDatabase(),
                                                                  s.controlText(controlOf("run"))));
    QString path =
        ui::chooseSaveFile(&s, QStringLiteral("Save as PDF"), suggested,
                           QStringLiteral("PDF files (*.pdf)"), QStringLiteral("printing"));
    // Leaving the chooser without a name ends the command quietly, with nothing printed or saved.
    if (path.isEmpty())
        return;
    ui::rememberFolder(ui::FileKind::Pdf, path);
    // "run 12" becomes "run 12.pdf", while "run.txt" has a suffix and keeps the name as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    bool written = false;
    {
        std::optional<WaitCursor> wait;
        if (hourglass)
            wait.emplace();
        written = printing::writePdf(path, paint);
    }
    if (!written)
        ui::showMessage(&s, pdfFailedText().arg(QDir::toNativeSeparators(path)),
                        ui::MessageIcon::Warning);
}

} // namespace sheet
