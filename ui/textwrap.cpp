#include "ui/textwrap.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace ui {

namespace {

constexpr QTextOption::WrapMode kWords = QTextOption::WrapAtWordBoundaryOrAnywhere;
constexpr QTextOption::WrapMode kAnywhere = QTextOption::WrapAnywhere;

// White space a line may break at: the no-break spaces join words as letters do.
bool breaksLine(QChar c) {
    return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F);
}

// Whether any paragraph from `first` to `last` (both included) holds a long run.
bool blocksHoldUnbrokenRun(const QTextBlock& first, const QTextBlock& last) {
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (hasUnbrokenRun(b.text()))
            return true;
        if (b == last)
            break;
    }
    return false;
}

// The box's layout, which chooses the wrapping before it lays out a paragraph. Qt
// lays a paragraph out at several points: when a change is made (after the document
// has told its listeners), and whenever one is asked for and not yet laid out, which
// QPlainTextEdit::setPlainText does in the middle of its change, before anybody is
// told of it. Both are covered here.
class QuickWrapLayout final : public QPlainTextDocumentLayout {
public:
    QuickWrapLayout(QTextDocument* doc, QPlainTextEdit* box)
        : QPlainTextDocumentLayout(doc), box_(box) {
        // A direct connection: the document tells its listeners before its layout.
        connect(
            doc, &QTextDocument::contentsChange, this,
            [this](int from, int, int charsAdded) { followChange(from, charsAdded); },
            Qt::DirectConnection);
    }

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        if (block.isValid() && block.layout()->lineCount() == 0 && box_->wordWrapMode() == kWords &&
            hasUnbrokenRun(block.text()))
            const_cast<QuickWrapLayout*>(this)->switchTo(kAnywhere);
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        if (!switching_)
            QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }

private:
    void followChange(int from, int charsAdded) {
        QTextDocument* doc = document();
        if (box_->wordWrapMode() == kWords) {
            // Only the paragraphs the change touched can have gained a long run.
            const QTextBlock last = doc->findBlock(from + charsAdded);
            if (blocksHoldUnbrokenRun(doc->findBlock(from),
                                      last.isValid() ? last : doc->lastBlock()))
                switchTo(kAnywhere);
        } else if (!blocksHoldUnbrokenRun(doc->begin(), doc->lastBlock())) {
            switchTo(kWords);
        }
    }

    // The document's layout is told of the new wrapping by a change of the whole
    // text, which would lay the current paragraph out at once; instead every
    // paragraph is marked to be laid out again when it is next needed.
    void switchTo(QTextOption::WrapMode mode) {
        switching_ = true;
        box_->setWordWrapMode(mode);
        switching_ = false;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            b.clearLayout();
        requestUpdate();
    }

    QPlainTextEdit* box_;
    bool switching_ = false;
};

} // namespace

bool hasUnbrokenRun(QStringView text, int limit) {
    int run = 0;
    for (const QChar c : text) {
        if (breaksLine(c))
            run = 0;
        else if (++run > limit)
            return true;
    }
    return false;
}

void wrapWordsQuickly(QPlainTextEdit* box) {
    auto* doc = new QTextDocument(box);
    doc->setDocumentLayout(new QuickWrapLayout(doc, box));
    doc->setDefaultFont(box->font());
    box->setWordWrapMode(kWords);
    box->setDocument(doc);
}

QString boxText(const QPlainTextEdit* box) {
    QString text = box->document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

void setBoxText(QPlainTextEdit* box, const QString& text) {
    QTextDocument* doc = box->document();
    if (doc->characterCount() == text.size() + 1 && boxText(box) == text)
        return; // laying a long text out again would show nothing new
    box->clear();
    if (text.isEmpty())
        return;
    // Chosen while the box is empty, so nothing is laid out twice.
    box->setWordWrapMode(hasUnbrokenRun(text) ? kAnywhere : kWords);
    // Put in through a cursor of our own: QPlainTextEdit::setPlainText lays the text
    // out in the middle of its change and again when the change is done. Nothing to
    // undo, as with setPlainText.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor(doc).insertText(text);
    doc->setUndoRedoEnabled(undo);
    box->moveCursor(QTextCursor::Start);
}

} // namespace ui
