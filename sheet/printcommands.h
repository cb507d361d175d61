// The print key's entries on the run sheet: "Screen" prints a picture of the window,
// "Data" the run shown as a page; on no printer or a failed job the racer may save a
// PDF instead.
#pragma once

#include <functional>

class QPainter;

namespace sheet {

class RunSheet;

namespace printing {
struct PageTexts;
} // namespace printing

struct PrintCommands {
    // Ties the print key's entries to the sheet.
    static void connectKeys(RunSheet& sheet);
    // The run shown as the printed page has it.
    static printing::PageTexts pageTexts(const RunSheet& sheet);
    // Prints once on the default printer; on failure offers a PDF of the same page.
    static void printOrOfferPdf(RunSheet& sheet, const std::function<void(QPainter&)>& paint,
                                bool hourglass);
};

} // namespace sheet
