// Word wrapping for the multi-line text boxes that stays quick on any text.
#pragma once

#include <QString>
#include <QStringView>

class QPlainTextEdit;

namespace ui {

// A run of more characters than this without a space is never a word: a pasted link
// at most, or the text of a file written by another tool.
inline constexpr int kLongestWord = 500;

// True when `text` holds a run of more than `limit` characters (UTF-16 units) without
// white space a line may break at (a no-break space does not break it).
bool hasUnbrokenRun(QStringView text, int limit = kLongestWord);

// Makes `box` wrap at word boundaries (a word longer than the line breaks anywhere),
// except while its text holds an unbroken run longer than kLongestWord: then the whole
// box wraps anywhere. Qt lays out a run that must be broken inside a word in a time
// growing with the square of its length (a mebibyte without a space took over a
// minute); wrapping anywhere lays it out in a time growing with its length. The
// choice follows every change of the text, however it is made (typed, pasted, set
// by code), and is made before Qt lays the change out.
void wrapWordsQuickly(QPlainTextEdit* box);

// Puts `text` into a box prepared by wrapWordsQuickly as setPlainText does (nothing to
// undo, the cursor at the start), laying it out once instead of twice; an unchanged
// text is not laid out again.
void setBoxText(QPlainTextEdit* box, const QString& text);

// The text of a plain text box as it stands, paragraphs and line breaks as line feeds.
// QPlainTextEdit::toPlainText would also turn every no-break space into a space.
QString boxText(const QPlainTextEdit* box);

} // namespace ui
