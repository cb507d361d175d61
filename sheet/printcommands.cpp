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

#include "sheet/printing.h"
#include "sheet/runsheet.h"
#include "ui/choosers.h"
#include "ui/messages.h"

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
    auto text = [this](const char* name) { return controlText(QString::fromLatin1(name)); };
    t.dbname = currentRunDatabase();
    t.run = text("run");
    t.lane = text("lane");
    t.pressmb = text("pressmb");
    t.presshg = text("presshg");
    t.tempc = text("tempc");
    t.tempf = text("tempf");
    t.humid = text("humid");
    t.prevhcf = text("prevhcf");
    t.prevet = text("prevet");
    t.prevts = text("prevts");
    t.oldrun = text("oldrun");
    t.option1 = baselineOptions_[0]->isChecked();
    t.option2 = baselineOptions_[1]->isChecked();
    t.option3 = baselineOptions_[2]->isChecked();
    t.classIndex = text("class");
    t.tsratio = text("tsratio");
    t.relalt = text("relalt");
    t.hcf = text("hcf");
    t.predet = text("predet");
    t.predts = text("predts");
    t.tsused = text("tsused");
    t.reaction = text("reaction");
    t.sixty = text("sixty");
    t.threethirty = text("threethirty");
    t.sixsixty = text("sixsixty");
    t.sixsixtymph = text("sixsixtymph");
    t.thousand = text("thousand");
    t.quarter = text("quarter");
    t.quartermph = text("quartermph");
    t.comments = text("comments");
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
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString suggested =
        folder.filePath(printing::pdfFileName(currentRunDatabase(), controlText("run")));
    QString path =
        ui::chooseSaveFile(this, QStringLiteral("Save as PDF"), suggested,
                           QStringLiteral("PDF files (*.pdf)"), QStringLiteral("printing"));
    if (path.isEmpty())
        return;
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
