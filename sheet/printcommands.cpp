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
    return QStringLiteral("No printer is set up on this computer, so nothing was printed.\n\n"
                          "Save the page as a PDF file instead?");
}
QString printFailedText() {
    return QStringLiteral("The printer could not print the page.\n\n"
                          "Save the page as a PDF file instead?");
}
QString pdfFailedText() {
    return QStringLiteral("The PDF file could not be written:\n%1\n\n"
                          "Choose a folder you may save files in.");
}

// The hourglass over the program while a page is made and sent.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Sends one job to the printer. Empty when it went; otherwise what went wrong.
QString printOnce(const std::function<void(QPainter&)>& paint) {
    const std::unique_ptr<QPrinter> printer = printing::openPrinter();
    if (!printer)
        return noPrinterText();
    QPainter painter;
    if (!painter.begin(printer.get()))
        return printFailedText();
    paint(painter);
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        return printFailedText();
    return {};
}

} // namespace

void RunSheet::connectPrintKeys() {
    connect(keys_.value(QStringLiteral("printscreen")), &QAction::triggered, this, [this] {
        const QImage image = grab().toImage();
        printOrOfferPdf([&image](QPainter& p) { printing::paintImage(p, image); }, false);
    });
    connect(keys_.value(QStringLiteral("printdata")), &QAction::triggered, this, [this] {
        const auto lines = printing::pageLines(pageTexts());
        printOrOfferPdf([&lines](QPainter& p) { printing::paintPage(p, lines); }, true);
    });
}

printing::PageTexts RunSheet::pageTexts() const {
    printing::PageTexts t;
    t.dbname = currentRunDatabase();
    t.run = controlText(controlOf("run"));
    t.lane = form_.value(fieldOf("lane"));
    t.pressmb = controlText(controlOf("pressuremb"));
    t.presshg = controlText(controlOf("pressurehg"));
    t.tempc = controlText(controlOf("tempc"));
    t.tempf = controlText(controlOf("tempf"));
    t.humid = controlText(controlOf("humidity"));
    t.prevhcf = controlText(controlOf("prevhcf"));
    t.prevet = controlText(controlOf("prevet"));
    t.prevts = controlText(controlOf("prevts"));
    t.oldrun = controlText(controlOf("oldrun"));
    t.option1 = baselineOptions_[0]->isChecked();
    t.option2 = baselineOptions_[1]->isChecked();
    t.option3 = baselineOptions_[2]->isChecked();
    t.classIndex = controlText(controlOf("class"));
    t.tsratio = controlText(controlOf("tsratio"));
    t.relalt = controlText(controlOf("relalt"));
    t.hcf = controlText(controlOf("hcf"));
    t.predet = controlText(controlOf("predet"));
    t.predts = controlText(controlOf("predts"));
    t.tsused = controlText(controlOf("tsused"));
    t.reaction = controlText(controlOf("reaction"));
    t.sixty = controlText(controlOf("sixty"));
    t.threethirty = controlText(controlOf("threethirty"));
    t.sixsixty = controlText(controlOf("sixsixty"));
    t.sixsixtymph = controlText(controlOf("sixsixtymph"));
    t.thousand = controlText(controlOf("thousand"));
    t.quarter = controlText(controlOf("quarter"));
    t.quartermph = controlText(controlOf("quartermph"));
    t.comments = controlText(controlOf("comments"));
    t.printed = clock_.today();
    return t;
}

void RunSheet::printOrOfferPdf(const std::function<void(QPainter&)>& paint, bool hourglass) {
    QString problem;
    {
        std::optional<WaitCursor> wait;
        if (hourglass)
            wait.emplace();
        problem = printOnce(paint);
    }
    if (problem.isEmpty())
        return;
    if (ui::askQuestion(this, problem) != ui::Answer::Yes)
        return;
    const QString suggested =
        ui::proposedPath(ui::FileKind::Pdf, printing::pdfFileName(currentRunDatabase(),
                                                                  controlText(controlOf("run"))));
    QString path =
        ui::chooseSaveFile(this, QStringLiteral("Save as PDF"), suggested,
                           QStringLiteral("PDF files (*.pdf)"), QStringLiteral("printing"));
    if (path.isEmpty())
        return;
    ui::rememberFolder(ui::FileKind::Pdf, path);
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
        ui::showMessage(this, pdfFailedText().arg(QDir::toNativeSeparators(path)),
                        ui::MessageIcon::Warning);
}

} // namespace sheet
