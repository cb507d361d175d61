// Printing a run: the page model as tables of cases, the page painted to a PDF and
// read back, and the print key's entries on the real window without a printer.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "fixture.h"
#include "sheet/printing.h"
#include "ui/choosers.h"
#include "ui/help.h"
#include "ui/messages.h"

namespace {

using namespace sheet::printing;

// The page as a fixed-pitch font prints it: one string per printed line.
QStringList pageText(const PageTexts& t) {
    // Runs the real page model and layout with a measure that counts characters, so the tests see
    // columns as plain string positions, with no font or printer involved.
    QStringList out;
    for (const PlacedLine& line : layout(pageLines(t), characterMeasure)) {
        QString s;
        // A placed column counts from 0, so an item at stop 30 has column 29 and gets 29
        // characters before it. leftJustified pads but does not cut, so an overlapping item would
        // shift to the right and fail the comparison.
        for (const Placed& item : line.items)
            s = s.leftJustified(int(item.column), QLatin1Char(' ')) + item.text;
        out << s;
    }
    return out;
}

// A line with texts starting at the given columns (1 = the left edge).
QString at(std::initializer_list<std::pair<int, QString>> cells) {
    // Columns here count from 1 as in the page model, hence the minus one: {5, "Run # "} gives
    // four spaces and then the text.
    QString s;
    for (const auto& [column, text] : cells)
        s = s.leftJustified(column - 1, QLatin1Char(' ')) + text;
    return s;
}

const QString kDeg(QChar(0x00B0));

// One run with the shown texts filled in, from which the tests change a field or two. The printing
// day and the locale are set here, so the expected page does not depend on the computer's clock or
// language.
PageTexts sampleTexts() {
    PageTexts t;
    t.dbname = "Summer 2026";
    t.run = "12";
    t.lane = "L";
    t.pressmb = "1013.2";
    t.presshg = "29.912617813965";
    t.tempc = "21.5";
    // The sample has the option for a run number chosen, so the X belongs behind "Using run #" and
    // 11 on the line below it.
    t.tempf = "70.7";
    t.humid = "48";
    t.prevhcf = "1.0123";
    t.prevet = "10.512";
    t.prevts = "1.25";
    t.oldrun = "11";
    t.option2 = true;
    t.classIndex = "10.40";
    t.tsratio = "0.03";
    t.relalt = "1234";
    t.hcf = "0.9876";
    t.predet = "10.47";
    t.predts = "1.31";
    t.tsused = "1.30";
    t.reaction = "0.512";
    t.sixty = "1.401";
    t.threethirty = "4.012";
    t.sixsixty = "6.301";
    t.sixsixtymph = "101.5";
    t.thousand = "8.402";
    t.quarter = "10.455";
    t.quartermph = "128.9";
    t.comments = "Good launch";
    t.printed = QDate(2026, 12, 15);
    t.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return t;
}

TEST(PrintPage, WholePageLineByLine) {
    // Blanks at the end of a text count, as the lines are compared exactly: "Previous run  " is
    // the label, a space and the empty place of its mark. Other tests address lines by index, so a
    // line added or removed here moves their numbers as well.
    const QStringList want = {
        at({{5, "Database Name "}, {30, "Summer 2026"}}),
        at({{5, "Run # "}, {30, "12"}}),
        at({{5, "Date "}, {30, "12/15/26"}}),
        at({{5, "Lane"}, {30, "L"}}),
        "",
        at({{5, "Pressure "}, {30, "1013.2 mbar"}, {50, "29.912 InHg"}}),
        at({{5, "Temperature "}, {30, "21.5" + kDeg + "C"}, {50, "70.7" + kDeg + "F"}}),
        at({{5, "Humidity "}, {30, "48 %"}}),
        "",
        at({{5, "Baseline HCF "}, {30, "1.0123"}}),
        at({{5, "Baseline ET"}, {30, "10.512"}}),
        at({{5, "Previous TS Setting"}, {30, "1.25"}}),
        at({{6, "Previous run  "}, {35, "Using run # X"}, {60, "User Defined  "}}),
        at({{40, "11"}}),
        "",
        at({{5, "Class Index "}, {30, "10.40"}}),
        at({{5, "Throttle Stop Ratio"}, {30, "0.03"}}),
        "",
        at({{5, "Relative Altitude"}, {30, "1234 (feet)"}}),
        at({{5, "Horsepower"}}),
        at({{5, "Correction Factor"}, {30, "0.9876"}}),
        at({{5, "Predicted ET"}, {30, "10.47"}}),
        at({{5, "Predicted TS Setting"}, {30, "1.31"}}),
        at({{5, "TS Setting Used"}, {30, "1.30"}}),
        "",
        at({{5, "Reaction time"}, {30, "0.512"}, {50, "60 Feet"}, {65, "1.401"}}),
        "",
        at({{5, "330 Feet"}, {30, "4.012"}, {50, "1/8 mile"}, {65, "6.301"}}),
        "",
        at({{5, "1/8 mph"}, {30, "101.5"}, {50, "1000 Feet"}, {65, "8.402"}}),
        "",
        at({{5, "1/4 mile"}, {30, "10.455"}, {50, "1/4 mph"}, {65, "128.9"}}),
        "",
        at({{5, "Comments"}}),
        at({{5, "Good launch"}}),
        "",
    };
    EXPECT_EQ(pageText(sampleTexts()), want);
}

TEST(PrintPage, BaselineLinesAreSmallerTheRestTwelvePoints) {
    const auto lines = pageLines(sampleTexts());
    // 33 lines come before "Comments"; that heading, one line of comment and the closing blank
    // line make 36.
    ASSERT_EQ(lines.size(), 36u);
    // Indexes 12 and 13 are the option marks and the old run's number below them. Their size
    // matters for placing too, since a column's width follows the font size.
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].pointSize, (i == 12 || i == 13) ? 9.75 : 12.0) << "line " << i + 1;
}

TEST(PrintPage, PressureInHgIsCutOrFilledToSixCharacters) {
    // The text is cut, not rounded: 29.912617813965 gives 29.912, where rounding would give
    // 29.913. Shorter texts are filled with spaces, so "30" gets four of them before " InHg" and
    // the unit keeps its place; an empty text leaves seven spaces in front of the unit.
    const std::pair<QString, QString> cases[] = {
        {"29.912617813965", "29.912 InHg"}, {"30", "30     InHg"},
        {"29.92", "29.92  InHg"},           {"", "       InHg"},
        {"123456", "123456 InHg"},
    };
    for (const auto& [shown, printed] : cases) {
        PageTexts t = sampleTexts();
        t.presshg = shown;
        EXPECT_EQ(pageText(t)[5], at({{5, "Pressure "}, {30, "1013.2 mbar"}, {50, printed}}))
            << shown.toStdString();
    }
}

TEST(PrintPage, LongPressureMbMovesInHgToColumn50OfTheNextLine) {
    // A pressure and the page lines it has to produce, one or two.
    struct Case {
        QString pressmb;
        QStringList lines; // lines 6 on, up to "Temperature"
    };
    // The pressure starts after 29 characters. With 15 characters and the five of " mbar" it ends
    // at 49, just where stop 50 begins, so InHg still fits. One character more ends at 50, and
    // InHg goes to the next line.
    const Case cases[] = {
        // 15 characters and " mbar" end exactly at column 50: still one line.
        {"1013.2500000000",
         {at({{5, "Pressure "}, {30, "1013.2500000000 mbar"}, {50, "29.912 InHg"}})}},
        {"1013.25000000000",
         {at({{5, "Pressure "}, {30, "1013.25000000000 mbar"}}), at({{50, "29.912 InHg"}})}},
        {QString(60, QLatin1Char('9')),
         {at({{5, "Pressure "}, {30, QString(60, QLatin1Char('9')) + " mbar"}}),
          at({{50, "29.912 InHg"}})}},
    };
    for (const Case& c : cases) {
        PageTexts t = sampleTexts();
        t.pressmb = c.pressmb;
        const QStringList page = pageText(t);
        EXPECT_EQ(page.mid(5, c.lines.size()), c.lines) << c.pressmb.toStdString();
        EXPECT_TRUE(page.at(5 + c.lines.size()).startsWith("    Temperature "));
        // A pressure that wraps makes the page one line longer, 37 instead of 36, and whatever
        // follows moves down by one.
        EXPECT_EQ(page.size(), 36 + c.lines.size() - 1);
    }
}

TEST(PrintPage, OptionMarksAndOldRunAtColumn40) {
    // The three option flags, the old run's text and the marks expected from them.
    struct Case {
        bool o1, o2, o3;
        QString oldrun;
        QString marks; // the three marks in order
    };
    // The number of the old run does not depend on the marks: in the last case 7 prints although
    // no option is chosen.
    const Case cases[] = {
        {false, true, false, "12", " X "}, {true, false, false, "", "X  "},
        {false, false, true, "", "  X"},   {false, false, false, "", "   "},
        {false, false, false, "7", "   "},
    };
    for (const Case& c : cases) {
        PageTexts t = sampleTexts();
        t.option1 = c.o1;
        t.option2 = c.o2;
        t.option3 = c.o3;
        t.oldrun = c.oldrun;
        const QStringList page = pageText(t);
        // Each mark is the single character after its label, an X or a space, so the line keeps
        // its length whichever option is set.
        EXPECT_EQ(page[12], at({{6, "Previous run " + c.marks.mid(0, 1)},
                                {35, "Using run # " + c.marks.mid(1, 1)},
                                {60, "User Defined " + c.marks.mid(2, 1)}}))
            << c.marks.toStdString();
        // Without an old run the line stays on the page, as 39 spaces: the empty text is still
        // placed at column 40.
        EXPECT_EQ(page[13],
                  c.oldrun.isEmpty() ? QString(39, QLatin1Char(' ')) : at({{40, c.oldrun}}));
    }
}

// A text of `length` characters with spaces at the given positions (counted from 1).
QString withSpaces(int length, std::initializer_list<int> spaces) {
    // Neighbouring letters differ, so a piece that begins or ends one character off does not
    // compare equal.
    QString s;
    for (int i = 1; i <= length; ++i)
        s += QLatin1Char('a' + (i % 26));
    for (int p : spaces)
        s[p - 1] = QLatin1Char(' ');
    return s;
}

TEST(PrintPage, CommentPieces) {
    struct Case {
        const char* label;
        QString comment;
        // Both ends are included: {56, 112} is 57 characters long, and the space a piece is cut at
        // stays as its last character.
        std::vector<std::pair<int, int>> pieces; // from, to (counted from 1); 0,0: empty
    };
    const QString c130 = withSpaces(130, {55, 112});
    const QString c60 = withSpaces(60, {30});
    // A text under 60 characters stays whole. From 60 on, a piece ends after the last space among
    // its first 60 characters, or after the 60th if there is none. With spaces at 55 and 112, the
    // first piece is 1 to 55; the next 60 characters are 56 to 115, so the second ends at 112 and
    // 18 characters remain. Exactly 60 without a space leaves an empty rest, which is a piece too.
    const Case cases[] = {
        {"130 with spaces at 55 and 112", c130, {{1, 55}, {56, 112}, {113, 130}}},
        {"fewer than 60, no space", withSpaces(59, {}), {{1, 59}}},
        {"fewer than 60, spaces", withSpaces(40, {10, 20}), {{1, 40}}},
        {"exactly 60, space at 30", c60, {{1, 30}, {31, 60}}},
        {"empty", QString(), {{0, 0}}},
        // The rest after the k pieces is still longer than 60: more pieces follow.
        {"121 with spaces at 10, 70", withSpaces(121, {10, 70}), {{1, 10}, {11, 70}, {71, 121}}},
        {"150 without a space", withSpaces(150, {}), {{1, 60}, {61, 120}, {121, 150}}},
        {"exactly 60 without a space", withSpaces(60, {}), {{1, 60}, {0, 0}}},
        {"space as the 60th character", withSpaces(70, {60}), {{1, 60}, {61, 70}}},
        {"space as the 61st character", withSpaces(70, {61}), {{1, 60}, {61, 70}}},
    };
    for (const Case& c : cases) {
        QStringList want;
        for (auto [from, to] : c.pieces)
            want << (from == 0 ? QString() : c.comment.mid(from - 1, to - from + 1));
        EXPECT_EQ(commentPieces(c.comment), want) << c.label;
    }
}

TEST(PrintPage, TypedLineBreaksStartNewPieces) {
    const QString long70 = withSpaces(70, {50});
    // A line feed, a carriage return or the two together count as one break, and the break itself
    // is not kept. Two breaks in a row give an empty piece. Length is counted afresh for each
    // typed line: the 70 characters are cut after the space at 50, and "next" starts its own
    // piece.
    const std::pair<QString, QStringList> cases[] = {
        {"Soft track\nSpun at the hit", {"Soft track", "Spun at the hit"}},
        {"one\r\ntwo\rthree", {"one", "two", "three"}},
        {"before\n\nafter", {"before", "", "after"}},
        {long70 + "\nnext", {long70.left(50), long70.mid(50), "next"}},
    };
    for (const auto& [comment, want] : cases)
        EXPECT_EQ(commentPieces(comment), want) << comment.toStdString();
}

TEST(PrintPage, CommentPiecesPrintAtColumn5ThenOneBlankLine) {
    PageTexts t = sampleTexts();
    t.comments = withSpaces(130, {55, 112});
    const QStringList page = pageText(t);
    // Three pieces instead of one add two lines to the usual 36.
    ASSERT_EQ(page.size(), 38);
    EXPECT_EQ(page.mid(33),
              (QStringList{at({{5, "Comments"}}), at({{5, t.comments.mid(0, 55)}}),
                           at({{5, t.comments.mid(55, 57)}}), at({{5, t.comments.mid(112)}}), ""}));

    t.comments.clear(); // one empty line, then the blank line
    EXPECT_EQ(pageText(t).mid(33), (QStringList{at({{5, "Comments"}}), "    ", ""}));
}

TEST(PrintPage, DateIsTheDayOfPrintingInTheShortForm) {
    // The expected texts follow Qt's own locale data: no leading zeros in the American form, two
    // digits throughout in the German one, and a four-digit year in the British one.
    const std::tuple<QLocale, QDate, QString> cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QDate(2026, 3, 4), "3/4/26"},
        {QLocale(QLocale::German, QLocale::Germany), QDate(2026, 3, 4), "04.03.26"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDate(2026, 12, 15), "15/12/2026"},
    };
    for (const auto& [locale, day, shown] : cases) {
        PageTexts t = sampleTexts();
        t.locale = locale;
        t.printed = day;
        EXPECT_EQ(pageText(t)[2], at({{5, "Date "}, {30, shown}})) << shown.toStdString();
    }
}

TEST(PrintPage, StopsResolveWithProportionalWidths) {
    // Texts measured by a font where 'W' is three columns wide and the rest half one.
    const Measure measure = [](const QString& text, double) {
        // The point size is ignored, so the widths in the cases can be added up by hand.
        double w = 0;
        for (QChar c : text)
            w += c == QLatin1Char('W') ? 3.0 : 0.5;
        return w;
    };
    const std::vector<Line> lines = {
        {12, {{5, "WWWWWWWW"}, {30, "x"}}},  // 4 + 24 = 28: reaches column 29, stays
        {12, {{5, "WWWWWWWWW"}, {30, "x"}}}, // 4 + 27 = 31: beyond column 30, next line
    };
    const auto placed = layout(lines, measure);
    // The first line stays whole and the second is split in two, which makes three. placed[1]
    // holds the row of W's, and placed[2] the "x" that did not fit.
    ASSERT_EQ(placed.size(), 3u);
    ASSERT_EQ(placed[0].items.size(), 2u);
    // Stop 30 is 29 column widths from the left edge. The item lands on the stop itself, not where
    // the text before it ended, at 28.
    EXPECT_EQ(placed[0].items[1].column, 29.0);
    ASSERT_EQ(placed[2].items.size(), 1u);
    EXPECT_EQ(placed[2].items[0].column, 29.0);
    EXPECT_EQ(placed[2].items[0].text, "x");
}

TEST(PrintPage, FileNameOfThePdf) {
    // The slash, the colon and the quotation marks become underscores, while spaces are kept.
    // Without a run number the " run " part goes as well, and with neither text the name falls
    // back to "Run", so there is always something before the suffix.
    EXPECT_EQ(pdfFileName("Summer 2026", "12"), "Summer 2026 run 12.pdf");
    EXPECT_EQ(pdfFileName("Cars/Bikes: \"A\"", "3"), "Cars_Bikes_ _A_ run 3.pdf");
    EXPECT_EQ(pdfFileName("Summer", ""), "Summer.pdf");
    EXPECT_EQ(pdfFileName("", ""), "Run.pdf");
}

// The PDF readers (poppler-utils) are Linux programs; where they cannot run (the
// Windows build under Wine) what a PDF holds is not read, all else a test checks is.
bool havePdfReaders() {
    // Looks for pdftotext alone and takes it that pdfinfo and pdfimages, from the same package,
    // are there with it.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}
// A macro and not a function, because GTEST_SKIP returns from the function it stands in: from a
// helper it would not end the test. Checks placed before it still run where the readers are
// absent.
#define SKIP_WITHOUT_PDF_READERS()                                                                 \
    if (!havePdfReaders())                                                                         \
    GTEST_SKIP() << "no pdftotext here: what the PDF holds is not read"

// Text of a PDF as `pdftotext -layout` reads it, line by line.
QStringList pdfText(const QString& path) {
    QProcess p;
    // -layout keeps texts that stand side by side on one line of output, and the final "-" sends
    // the result to standard output instead of a file.
    p.start("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext did not finish";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n');
}

// Horizontal place (in points) of each word of a PDF, as `pdftotext -bbox` finds it.
std::vector<std::pair<QString, double>> pdfWords(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-bbox", path, "-"});
    EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext did not finish";
    std::vector<std::pair<QString, double>> words;
    // Takes xMin, the word's left edge, and the text between the tags. Entities such as &amp; are
    // not decoded, so a word looked up this way should contain no such characters.
    static const QRegularExpression word(R"re(<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        words.emplace_back(m.captured(2), m.captured(1).toDouble());
    }
    return words;
}

TEST(PrintPage, PaintedPdfHasItsItemsAtTheirColumns) {
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    PageTexts t = sampleTexts();
    t.pressmb = "1013.25000000000"; // pushes InHg on to the next line
    const auto lines = pageLines(t);
    const QFont font;
    // Filled in while the page is being painted, because the widths of a font depend on the device
    // it is measured on and the painter exists only inside the callback.
    double column12 = 0, column975 = 0, left = 0; // points
    ASSERT_TRUE(writePdf(path, [&](QPainter& p) {
        paintPage(p, lines, font);
        // A point is 1/72 inch, so this factor turns the device's units into the points that
        // pdftotext reports.
        const double toPoints = 72.0 / p.device()->logicalDpiX();
        auto width = [&](double size) {
            QFont f = font;
            f.setPointSizeF(size);
            return QFontMetricsF(f, p.device()).averageCharWidth() * toPoints;
        };
        column12 = width(12);
        column975 = width(9.75);
        // The resolution cancels out: 100/1440 of an inch is 5 points on a device of whatever
        // resolution.
        left = p.device()->logicalDpiX() * 100.0 / 1440.0 * toPoints;
    }));

    // The texts on their lines, in order.
    SKIP_WITHOUT_PDF_READERS();
    const QStringList text = pdfText(path);
    // The first line containing the text, with each run of blanks reduced to one, so the checks
    // below are about which texts share a line and in what order. Their exact places are checked
    // further down. An empty string means that no line matched.
    auto lineWith = [&](const QString& s) {
        for (const QString& l : text)
            if (l.contains(s))
                return l.simplified().toStdString();
        return std::string();
    };
    EXPECT_EQ(lineWith("Database Name"), "Database Name Summer 2026");
    EXPECT_EQ(lineWith("Pressure"), "Pressure 1013.25000000000 mbar");
    // The long pressure has pushed InHg off its line, so the first line containing "InHg" holds
    // nothing else.
    EXPECT_EQ(lineWith("InHg"), "29.912 InHg");
    EXPECT_EQ(lineWith("Using run"), "Previous run Using run # X User Defined");
    EXPECT_EQ(lineWith("Reaction"), "Reaction time 0.512 60 Feet 1.401");
    EXPECT_EQ(lineWith("1/4 mile"), "1/4 mile 10.455 1/4 mph 128.9");

    // Column n begins (n - 1) average character widths right of the margin; the
    // printable area itself starts 6.35 mm (18 points) inside the paper.
    const double origin = 18.0 + left;
    // The left edge of the first word that equals the text as a whole. A missing word is recorded
    // as a failure and gives -1, so the remaining words are still checked.
    auto xOf = [&](const QString& w) {
        for (const auto& [word, x] : pdfWords(path))
            if (word == w)
                return x;
        ADD_FAILURE() << "no word " << w.toStdString();
        return -1.0;
    };
    const std::tuple<QString, int, double> places[] = {
        {"Database", 5, column12},   {"Summer", 30, column12}, {"29.912", 50, column12},
        {"60", 50, column12},        {"1.401", 65, column12},  {"Previous", 6, column975},
        {"Using", 35, column975},    {"User", 60, column975},  {"11", 40, column975},
        {"Correction", 5, column12}, {"0.9876", 30, column12},
    };
    // For example, "29.912" at column 50 should begin 49 average widths of the 12-point font right
    // of the origin, which is 18 + 5 = 23 points from the paper's edge. The tolerance is 0.6
    // points.
    for (const auto& [word, column, width] : places)
        EXPECT_NEAR(xOf(word), origin + (column - 1) * width, 0.6) << word.toStdString();
}

TEST(PrintPage, ALongCommentGoesOnToANewPage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.pdf");
    PageTexts t = sampleTexts();
    QStringList notes;
    // Each note becomes a piece of its own. 33 lines, the heading, 120 notes and the closing blank
    // line make 155.
    for (int i = 1; i <= 120; ++i)
        notes << QStringLiteral("note %1").arg(i);
    t.comments = notes.join('\n');
    const auto lines = pageLines(t);
    ASSERT_TRUE(writePdf(path, [&](QPainter& p) { paintPage(p, lines); }));

    SKIP_WITHOUT_PDF_READERS();
    QProcess info;
    info.start("pdfinfo", {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const auto pages = QRegularExpression("Pages: +([0-9]+)")
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(pages.hasMatch());
    EXPECT_GE(pages.captured(1).toInt(), 2); // 155 lines do not fit on one sheet
    const QString text = pdfText(path).join('\n');
    // The line feed after each number is part of the search: without it, "note 1" would also be
    // found in "note 10" and the first note could be missing unnoticed.
    for (const char* note : {"note 1\n", "note 60\n", "note 120\n"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(note))) << note;
}

} // namespace

// The print key on the real window.
namespace sheettest {
namespace {

// The sheet on the database "Summer 2026" at run 3, with the printer replaced by a function the
// test supplies. That function counts how often a printer is asked for and notes the cursor at
// that moment; messages and file choosers are answered ahead and read back afterwards.
class PrintKeys : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        ASSERT_TRUE(out_.isValid());
        auto runs = sampleRuns(3);
        runs[2]["comments"] = "Windy";
        open({{"Summer 2026", runs}});
        // Throws away requests recorded so far, so the counts in a test start from nothing.
        ui::takeChooserRequests();
    }
    void TearDown() override {
        // The sources set below hold a pointer to this fixture, so they have to be gone before it
        // is destroyed.
        setPrinterSource({});
        SheetTest::TearDown();
    }
    // The "printer" is a PDF file; `fails` makes it refuse the job.
    void printerToFile(const QString& path) {
        // A path in a folder that does not exist gives a printer that cannot start its job, which
        // is how the failing case is made.
        setPrinterSource([this, path] {
            ++opened_;
            // Read here, while the job is on its way, because the hourglass is already gone when
            // trigger returns. With no override cursor the pointer is null, and the arrow is
            // noted.
            cursorWhilePrinting_ = QApplication::overrideCursor()
                                       ? QApplication::overrideCursor()->shape()
                                       : Qt::ArrowCursor;
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(path);
            return p;
        });
    }
    void noPrinter() {
        // A null printer stands for a computer that has none.
        setPrinterSource([this] {
            ++opened_;
            return std::unique_ptr<QPrinter>();
        });
    }

    QTemporaryDir out_;
    int opened_ = 0;
    Qt::CursorShape cursorWhilePrinting_ = Qt::ArrowCursor;
};

const QString kNoPrinter = "No printer is set up on this computer, so nothing was printed.\n\n"
                           "Save the page as a PDF file instead?";
const QString kPrintFailed = "The printer could not print the page.\n\n"
                             "Save the page as a PDF file instead?";

TEST_F(PrintKeys, DataPrintsOneJobSilentlyWithTheHourglass) {
    const QString printed = out_.filePath("printer.pdf");
    printerToFile(printed);
    trigger("printdata");
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(cursorWhilePrinting_, Qt::WaitCursor);
    // A null pointer means the hourglass was taken off again; left in place, it would cover the
    // whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    ASSERT_TRUE(QFile::exists(printed));
    SKIP_WITHOUT_PDF_READERS();
    // The day of printing, not the run's day (2026-05-03).
    const QString today = QLocale::system().toString(kToday, QLocale::ShortFormat);
    const QStringList text = pdfText(printed);
    // The date is escaped because some locales write it with dots, and an unescaped dot would
    // match any character.
    EXPECT_TRUE(
        text.join('\n').contains(QRegularExpression("Date +" + QRegularExpression::escape(today))));
    // The word boundary keeps a run such as 30 from passing for run 3.
    EXPECT_TRUE(text.join('\n').contains(QRegularExpression("Run # +3\\b")));
    EXPECT_TRUE(text.join('\n').contains("Windy"));
}

TEST_F(PrintKeys, UnsavedTextsPrintAsShown) {
    const QString printed = out_.filePath("printer.pdf");
    printerToFile(printed);
    trigger("edit");
    type("reaction", "0.499");
    trigger("printdata");
    // The column is still NULL, so printing has not saved the edit. The 0.499 on the page can
    // therefore have come only from the sheet.
    EXPECT_EQ(sql("SELECT reaction FROM \"Summer 2026\" WHERE run=3"),
              std::vector<Row>{Row{std::nullopt}});
    SKIP_WITHOUT_PDF_READERS();
    EXPECT_TRUE(pdfText(printed).join('\n').contains(QRegularExpression("Reaction time +0.499")));
}

TEST_F(PrintKeys, ScreenPrintsAPictureOfTheWindow) {
    const QString printed = out_.filePath("screen.pdf");
    printerToFile(printed);
    trigger("printscreen");
    EXPECT_EQ(opened_, 1);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    ASSERT_TRUE(QFile::exists(printed));
    SKIP_WITHOUT_PDF_READERS();
    QProcess p;
    p.start("pdfimages", {"-list", printed});
    ASSERT_TRUE(p.waitForFinished(30000));
    // A header of two lines, then one line per image.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n').size(), 3);
}

TEST_F(PrintKeys, TheKeysFaceDoesNothing) {
    // With no printer behind it, an attempt to print would show itself twice: in the count and as
    // a message.
    noPrinter();
    auto* button = w<QToolButton>("printbutton");
    ASSERT_NE(button, nullptr);
    // Four pixels from the left edge and halfway down, on the key's face.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    trigger("print");
    EXPECT_EQ(opened_, 0);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(button->isChecked());
}

TEST_F(PrintKeys, NoPrinterOffersAPdfAndTheSheetStaysUsable) {
    const char* keys[] = {"printdata", "printscreen"};
    for (const char* key : keys) {
        noPrinter();
        const QString pdf = out_.filePath(QString::fromLatin1(key) + ".pdf");
        // The answer and the path have to be in place before trigger, which asks both questions
        // before it returns.
        ui::setNextAnswer(ui::Answer::Yes);
        ui::setNextPath(pdf);
        trigger(key);
        EXPECT_EQ(ui::takeCapturedMessages(),
                  (QList<ui::ShownMessage>{{kNoPrinter, ui::MessageIcon::Question}}))
            << key;
        // Taking the requests also clears them, so the second key is again expected to have made
        // exactly one.
        const auto asked = ui::takeChooserRequests();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].caption, "Save as PDF");
        EXPECT_EQ(QFileInfo(asked[0].suggested).fileName(), "Summer 2026 run 3.pdf");
        ASSERT_TRUE(QFile::exists(pdf)) << key;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // A plain condition instead of the skip macro, which would leave out the checks on the sheet
    // that follow. The text is looked for in the data page alone, as printscreen prints a picture.
    if (havePdfReaders()) {
        EXPECT_TRUE(pdfText(out_.filePath("printdata.pdf")).join('\n').contains("Database Name"));
    }

    // Still the run sheet it was: navigate and edit.
    EXPECT_EQ(text("status"), "VIEW");
    click("navfirst");
    EXPECT_EQ(text("run"), "1");
    trigger("edit");
    EXPECT_EQ(text("status"), "EDIT");
}

TEST_F(PrintKeys, DecliningThePdfOrCancellingItsDialogWritesNothing) {
    noPrinter();
    ui::setNextAnswer(ui::Answer::No);
    trigger("printdata");
    EXPECT_EQ(ui::takeCapturedMessages().size(), 1);
    // After No the file chooser must not come up at all.
    EXPECT_TRUE(ui::takeChooserRequests().isEmpty());

    ui::setNextAnswer(ui::Answer::Yes);
    // An empty path plays the part of a dialog the racer cancelled.
    ui::setNextPath(QString());
    trigger("printdata");
    EXPECT_EQ(ui::takeChooserRequests().size(), 1);
    // The folder is empty after both ways of declining, so not even an unfinished file is left
    // behind.
    EXPECT_TRUE(QDir(out_.path()).isEmpty());
}

TEST_F(PrintKeys, AFailedJobOffersAPdf) {
    // The printer cannot take the job (its output cannot be opened).
    printerToFile(out_.filePath("no such folder/printer.pdf"));
    // Given without a suffix: the file has to appear as "instead.pdf".
    const QString pdf = out_.filePath("instead");
    ui::setNextAnswer(ui::Answer::Yes);
    ui::setNextPath(pdf);
    trigger("printdata");
    EXPECT_EQ(ui::takeCapturedMessages(),
              (QList<ui::ShownMessage>{{kPrintFailed, ui::MessageIcon::Question}}));
    EXPECT_TRUE(QFile::exists(pdf + ".pdf")); // the suffix added when none was typed
}

TEST_F(PrintKeys, APdfThatCannotBeWrittenIsReported) {
    noPrinter();
    const QString pdf = out_.filePath("no such folder/run.pdf");
    ui::setNextAnswer(ui::Answer::Yes);
    ui::setNextPath(pdf);
    trigger("printdata");
    const auto shown = ui::takeCapturedMessages();
    // First the question whether to save a PDF, which is answered Yes, then the warning that it
    // could not be written. Only the second is compared in full.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], (ui::ShownMessage{"The PDF file could not be written:\n" +
                                              QDir::toNativeSeparators(pdf) +
                                              "\n\nChoose a folder you may save files in.",
                                          ui::MessageIcon::Warning}));
}

TEST_F(PrintKeys, F1InThePdfDialogOpensThePrintingPage) {
    noPrinter();
    ui::setNextAnswer(ui::Answer::Yes);
    // Copied out inside the callback, since the dialog need not exist any more once trigger has
    // returned.
    QString topic;
    QString caption;
    // No path is set in this test, so the real file dialog opens. The callback has to be
    // registered first, because trigger waits inside the dialog until the callback's reject closes
    // it.
    onNextModal([&](QWidget* dialog) {
        topic = ui::helpTopic(dialog);
        caption = dialog->windowTitle();
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(QFileInfo(files->selectedFiles().value(0)).fileName(), "Summer 2026 run 3.pdf");
        files->reject();
    });
    trigger("printdata");
    EXPECT_EQ(topic, "printing");
    EXPECT_EQ(caption, "Save as PDF");
}

} // namespace
} // namespace sheettest
