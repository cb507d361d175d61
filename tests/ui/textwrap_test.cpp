// The comment boxes' wrapping: words wrap at spaces, and a text holding a run too long
// to be a word wraps anywhere, however the text gets into the box. A run like that laid
// out at word boundaries took minutes; these cases would not finish in time without
// the choice.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "ui/textwrap.h"

namespace {

const QString kMebibyteUnbroken(1 << 20, QLatin1Char('x'));

TEST(UnbrokenRun, FoundOnlyPastTheLimit) {
    const QString limit(ui::kLongestWord, QLatin1Char('x'));
    struct Case {
        const char* what;
        QString text;
        bool unbroken;
    };
    const Case cases[] = {
        {"empty", QString(), false},
        {"a word at the limit", limit, false},
        {"one past the limit", limit + QLatin1Char('x'), true},
        {"two words at the limit", limit + QLatin1Char(' ') + limit, false},
        {"a tab breaks", limit + QLatin1Char('\t') + limit, false},
        {"a line break breaks", limit + QLatin1Char('\n') + limit, false},
        {"a no-break space joins", limit + QChar(0x00A0) + limit, true},
        {"a narrow no-break space joins", limit + QChar(0x202F) + limit, true},
        {"a long run after short words", QStringLiteral("Good launch ") + limit + limit, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::hasUnbrokenRun(c.text), c.unbroken) << c.what;
}

class CommentBox : public ::testing::Test {
protected:
    void SetUp() override {
        box_ = std::make_unique<QPlainTextEdit>();
        box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ui::wrapWordsQuickly(box_.get());
        box_->resize(300, 120);
        box_->show();
        QApplication::processEvents();
    }

    // The lines of every paragraph, laid out as the box shows them.
    std::vector<QString> lines() const {
        std::vector<QString> out;
        QTextDocument* doc = box_->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            doc->documentLayout()->blockBoundingRect(b); // laid out if it was not
            const QTextLayout* l = b.layout();
            const QString text = b.text();
            const int width = box_->viewport()->width();
            for (int i = 0; i < l->lineCount(); ++i) {
                const QTextLine line = l->lineAt(i);
                out.push_back(text.mid(line.textStart(), line.textLength()));
                if (line.naturalTextWidth() > width)
                    ADD_FAILURE() << "a line wider than the box: " << out.back().size()
                                  << " characters";
            }
        }
        return out;
    }
    // Every line but a paragraph's last ends with the space it was broken after.
    bool wrapsAtSpaces() const {
        const std::vector<QString> all = lines();
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if (!all[i].endsWith(QLatin1Char(' ')))
                return false;
        return all.size() > 1;
    }

    std::unique_ptr<QPlainTextEdit> box_;
};

QString words() {
    return QStringLiteral("Track hot, slight headwind, pulled left at the eighth. ").repeated(8);
}

TEST_F(CommentBox, WordsWrapAtSpacesAndAWordLongerThanTheLineBreaksAnywhere) {
    ui::setBoxText(box_.get(), words());
    EXPECT_TRUE(wrapsAtSpaces());

    // A pasted link longer than the line, but no longer than a link can be.
    const QString link = QStringLiteral("https://example.org/") + QString(200, QLatin1Char('a'));
    box_->setPlainText(words() + link);
    const std::vector<QString> all = lines();
    EXPECT_GT(all.size(), 5u);
    EXPECT_TRUE(all.front().endsWith(QLatin1Char(' '))) << "short words still break at spaces";
}

// However a mebibyte without a space gets in, the box holds it whole, on lines that fit
// the box; once it has gone, words wrap at spaces again.
TEST_F(CommentBox, AMebibyteWithoutASpaceWrapsAnywhereAndWordsWrapAgainAfter) {
    struct Way {
        const char* what;
        std::function<void(QPlainTextEdit*)> put;
        QString expected;
    };
    const Way ways[] = {
        {"setPlainText", [](QPlainTextEdit* b) { b->setPlainText(kMebibyteUnbroken); },
         kMebibyteUnbroken},
        {"setBoxText", [](QPlainTextEdit* b) { ui::setBoxText(b, kMebibyteUnbroken); },
         kMebibyteUnbroken},
        {"pasted into words",
         [](QPlainTextEdit* b) {
             ui::setBoxText(b, QStringLiteral("Good launch"));
             b->moveCursor(QTextCursor::End);
             b->insertPlainText(kMebibyteUnbroken);
         },
         QStringLiteral("Good launch") + kMebibyteUnbroken},
        {"a paragraph after words",
         [](QPlainTextEdit* b) {
             b->setPlainText(words() + QLatin1Char('\n') + kMebibyteUnbroken);
         },
         words() + QLatin1Char('\n') + kMebibyteUnbroken},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        way.put(box_.get());
        QApplication::processEvents(); // shown
        EXPECT_EQ(box_->toPlainText(), way.expected);
        EXPECT_GT(lines().size(), 1000u);

        ui::setBoxText(box_.get(), words());
        EXPECT_TRUE(wrapsAtSpaces());
    }
}

TEST_F(CommentBox, DeletingTheLongRunBringsWordWrappingBack) {
    box_->setPlainText(words() + kMebibyteUnbroken);
    QTextCursor c(box_->document());
    c.setPosition(int(words().size()));
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    EXPECT_EQ(box_->toPlainText(), words());
    EXPECT_TRUE(wrapsAtSpaces());
}

TEST_F(CommentBox, SetBoxTextLeavesNothingToUndoAndTheCursorAtTheStart) {
    box_->setPlainText(QStringLiteral("typed before"));
    ui::setBoxText(box_.get(), words());
    EXPECT_EQ(box_->toPlainText(), words());
    EXPECT_FALSE(box_->document()->isUndoAvailable());
    EXPECT_EQ(box_->textCursor().position(), 0);
    ui::setBoxText(box_.get(), QString());
    EXPECT_EQ(box_->toPlainText(), QString());
}

TEST_F(CommentBox, BoxTextKeepsNoBreakSpacesAndGivesLineFeeds) {
    box_->setPlainText(QStringLiteral("10\u00a0psi\nrear"));
    box_->moveCursor(QTextCursor::End);
    QTest::keyClick(box_.get(), Qt::Key_Return, Qt::ShiftModifier); // a line break in the paragraph
    QTest::keyClicks(box_.get(), QStringLiteral("ok"));
    EXPECT_EQ(ui::boxText(box_.get()), QStringLiteral("10\u00a0psi\nrear\nok"));
    ui::setBoxText(box_.get(), QString());
    EXPECT_EQ(ui::boxText(box_.get()), QString());
}

} // namespace
