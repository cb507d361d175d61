// The Run Log beside the run sheet, through the real windows: a row clicked shows its
// run (in VIEW only), the table follows saves, queries and Return to D/B, its keys work
// from inside every kind of box, the columns chosen are remembered, the filter and the
// sort, Undo Last Change on the File menu, and the printed log read back with pdftotext.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "app/runlog.h"
#include "fixture.h"
#include "sheet/printing.h"
#include "sheet/runlogwindow.h"
#include "ui/choosers.h"
#include "ui/messages.h"

namespace sheettest {
namespace {

class RunLogTest : public SheetTest {
protected:
    void TearDown() override {
        sheet::printing::setPrinterSource({});
        SheetTest::TearDown();
    }
    void openWith(int runs) {
        open({{"Runs", sampleRuns(runs)}});
        log_ = new app::RunLog(*sheet_);
    }
    sheet::RunLogWindow* openLog() {
        trigger("mnurunlog");
        settle();
        EXPECT_NE(log_->window(), nullptr);
        return log_->window();
    }
    QTableView* table() {
        return log_->window()->findChild<QTableView*>(QStringLiteral("runlogtable"));
    }
    // The sheet's signals reach the log once its own work is done.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QStringList runColumn() {
        QStringList runs;
        for (int r = 0; r < table()->model()->rowCount(); ++r)
            runs << table()->model()->index(r, 0).data().toString();
        return runs;
    }
    void clickRow(int row) {
        const QRect at = table()->visualRect(table()->model()->index(row, 0));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at.center());
    }
    // Focus in the box, then the key, as the desktop delivers it to the focused widget.
    void press(const char* box, const QKeySequence& key) {
        QWidget* b = w(box);
        // Back in the sheet after the log had the keyboard.
        sheet_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
        b->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        const QKeyCombination c = key[0];
        QTest::keyClick(QApplication::focusWidget(), c.key(), c.keyboardModifiers());
    }
    int runCount() { return std::stoi(*sql("SELECT COUNT(*) FROM Runs").front()[0]); }

    TestSettings settings_;
    app::RunLog* log_ = nullptr; // the sheet's child
};

TEST_F(RunLogTest, ARowClickedShowsItsRunOnTheSheetInViewOnly) {
    openWith(6);
    sheet::RunLogWindow* log = openLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->objectName(), QStringLiteral("Form13"));
    EXPECT_EQ(log->windowTitle(), QStringLiteral("Run Log"));
    // A window of the sheet's that stays above it, as a tuner does, and is not modal.
    EXPECT_TRUE(log->isWindow());
    EXPECT_EQ(log->windowType(), Qt::Dialog);
    EXPECT_FALSE(log->isModal());
    log->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log));
    EXPECT_EQ(runColumn(), (QStringList{"1", "2", "3", "4", "5", "6"}));
    auto* model = table()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Run #"));
    EXPECT_EQ(model->index(2, sheet::kMissColumn).data().toString(), QString()); // no prediction
    // The row of the run shown is marked, also after the navigator moves.
    EXPECT_EQ(table()->currentIndex().row(), 5);
    click("navfirst");
    settle();
    EXPECT_EQ(table()->currentIndex().row(), 0);
    clickRow(1);
    EXPECT_EQ(text("run"), QStringLiteral("2"));
    clickRow(4);
    EXPECT_EQ(text("run"), QStringLiteral("5"));

    // Outside VIEW the sheet stays where it is (the modes are the session's cases).
    trigger("edit");
    settle();
    clickRow(0);
    EXPECT_EQ(text("run"), QStringLiteral("5"));
    click("canceledits");
    settle();
    EXPECT_EQ(runCount(), 6);
}

TEST_F(RunLogTest, TheTableFollowsSavesAQueryAndReturnToDatabase) {
    openWith(12);
    openLog();
    ASSERT_EQ(table()->model()->rowCount(), 12);
    trigger("add");
    type("quarter", QStringLiteral("9.87"));
    click("updatebutt");
    click("quitbutt");
    settle();
    EXPECT_EQ(table()->model()->rowCount(), 13);
    EXPECT_EQ(table()->model()->index(12, 0).data().toString(), QStringLiteral("13"));

    trigger("query");
    settle();
    EXPECT_EQ(table()->model()->rowCount(), 0);
    type("runquery", QStringLiteral("1"));
    click("querybutt");
    settle();
    EXPECT_EQ(runColumn(), (QStringList{"1", "10", "11", "12", "13"}));
    click("retbutt");
    settle();
    EXPECT_EQ(table()->model()->rowCount(), 13);
}

TEST_F(RunLogTest, FilterSortAndTheColumnsChosenAreKept) {
    openWith(12);
    openLog();
    auto* filter = log_->window()->findChild<QLineEdit*>(QStringLiteral("runlogfilter"));
    ASSERT_NE(filter, nullptr);
    QTest::keyClicks(filter, QStringLiteral("r"));
    EXPECT_EQ(runColumn(), (QStringList{"2", "4", "6", "8", "10", "12"}));
    filter->clear();
    // A click on a header sorts by it: numbers as numbers, then the other way.
    table()->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    EXPECT_EQ(runColumn().mid(0, 4), (QStringList{"12", "11", "10", "9"}));

    log_->window()->setColumnShown(sheet::kMissColumn, false);
    log_->window()->setColumnShown(0, false); // the run number stays
    EXPECT_TRUE(table()->isColumnHidden(sheet::kMissColumn));
    EXPECT_FALSE(table()->isColumnHidden(0));
    log_->window()->close();
    settle();
    ASSERT_EQ(log_->window(), nullptr);
    openLog();
    EXPECT_TRUE(table()->isColumnHidden(sheet::kMissColumn));
    EXPECT_TRUE(table()->isColumnHidden(sheet::kCommentsColumn));
    EXPECT_FALSE(table()->isColumnHidden(1));
}

// Ctrl+L opens the log and F8 undoes, with the cursor in any kind of box.
TEST_F(RunLogTest, TheKeysWorkFromInsideEveryKindOfBox) {
    openWith(4);
    for (const char* box : {"pressmb", "combo1", "datepick", "comments"}) {
        SCOPED_TRACE(box);
        press(box, QKeySequence(Qt::CTRL | Qt::Key_L));
        EXPECT_TRUE(QTest::qWaitFor([&] { return log_->window() != nullptr; }, 1000));
        if (log_->window())
            log_->window()->close();
        settle();

        trigger("add");
        click("updatebutt");
        click("quitbutt");
        ASSERT_EQ(runCount(), 5);
        ui::takeCapturedMessages();
        ui::setNextAnswer(ui::Answer::Yes);
        press(box, QKeySequence(Qt::Key_F8));
        EXPECT_TRUE(QTest::qWaitFor([&] { return runCount() == 4; }, 1000));
        const auto asked = ui::takeCapturedMessages();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.front().text, QStringLiteral("Undo the Save of run 5?"));
    }
}

TEST_F(RunLogTest, UndoLastChangeAsksFirstAndOnlyInView) {
    openWith(5);
    openLog();
    auto quarterShown = [this] {
        return table()->model()->index(4, 12 /* 1/4 ET */).data().toString();
    };
    QAction* undo = action("mnuundo");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Last Change"));
    EXPECT_FALSE(undo->isEnabled()); // nothing changed yet
    trigger("edit");
    type("quarter", QStringLiteral("8.76"));
    click("updatebutt");
    ASSERT_EQ(*sql("SELECT quarter FROM Runs WHERE run = 5")[0][0], "8.76");
    settle();
    EXPECT_EQ(quarterShown(), QStringLiteral("8.76"));
    EXPECT_TRUE(undo->isEnabled());
    // No: nothing changes.
    ui::setNextAnswer(ui::Answer::No);
    trigger("mnuundo");
    EXPECT_EQ(*sql("SELECT quarter FROM Runs WHERE run = 5")[0][0], "8.76");
    trigger("edit");
    EXPECT_FALSE(undo->isEnabled());
    click("canceledits");
    EXPECT_TRUE(undo->isEnabled());
    ui::takeCapturedMessages();
    ui::setNextAnswer(ui::Answer::Yes);
    trigger("mnuundo");
    const auto asked = ui::takeCapturedMessages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().text, QStringLiteral("Undo the Save of run 5?"));
    EXPECT_EQ(*sql("SELECT quarter FROM Runs WHERE run = 5")[0][0], "10.55");
    EXPECT_EQ(text("quarter"), QStringLiteral("10.55"));
    settle();
    EXPECT_EQ(quarterShown(), QStringLiteral("10.55")); // the log follows the undo
    EXPECT_FALSE(undo->isEnabled());
}

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext did not finish";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(RunLogTest, TheLogPrintsADozenRunsAPageInTheColumnsChosen) {
    // Poppler's pdftotext is a Linux program: under Wine the pages are not read.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "no pdftotext here: what the PDF holds is not read";
    openWith(26);
    openLog();
    const QString pdf = dir_.filePath(QStringLiteral("log.pdf"));
    sheet::printing::setPrinterSource([pdf] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    log_->window()->setColumnShown(sheet::kMissColumn, false);
    QTest::mouseClick(log_->window()->findChild<QWidget*>(QStringLiteral("runlogprint")),
                      Qt::LeftButton);
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    auto rowsOf = [](const QString& page) {
        QStringList runs;
        // A run's row: its number, then its date (of May 2026).
        static const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+\\S.*2026"));
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (const auto m = row.match(line);
                m.hasMatch() && !line.contains(QStringLiteral("Date")))
                runs << m.captured(1);
        return runs;
    };
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QString& page = pages[p];
        EXPECT_TRUE(page.contains(QStringLiteral("Database Name"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Runs")));
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of 3").arg(p + 1)));
        EXPECT_TRUE(page.contains(QStringLiteral("Run #")));
        EXPECT_TRUE(page.contains(QStringLiteral("1/4 ET")));
        EXPECT_FALSE(page.contains(QStringLiteral("Miss")));
        QStringList want;
        for (int r = p * 12 + 1; r <= std::min(26, p * 12 + 12); ++r)
            want << QString::number(r);
        EXPECT_EQ(rowsOf(page), want) << page.toStdString();
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("10.51")));
    // Every cell stands apart from the next, however wide its text prints.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("May 2026\\s+L\\s+1001"))))
        << pages[0].toStdString();
}

} // namespace
} // namespace sheettest
