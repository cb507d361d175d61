// The sheet's shortcuts work wherever the cursor is: in a text box, the lane's combo
// box, the date box or the comments box, none of which may keep a key for itself.
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <functional>

#include "fixture.h"

namespace sheettest {
namespace {

class ShortcutTest : public SheetTest {
protected:
    // Focus in the box, then the key, as the desktop delivers it to the focused widget.
    void press(const char* box, const QKeySequence& key) {
        // Focus is set and events are processed before the key is sent, because a key goes to the
        // widget that has the focus at that moment.
        QWidget* b = w(box);
        b->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // A compound box may pass the focus to an inner editor, so a focused child counts as well.
        // The key then goes to that child, the widget with the first chance to keep it for itself.
        ASSERT_TRUE(b->hasFocus() || b->isAncestorOf(QApplication::focusWidget())) << box;
        // Only the first combination of the sequence is sent, so a shortcut made of two key
        // presses in a row cannot be tested through this helper.
        const QKeyCombination c = key[0];
        QTest::keyClick(QApplication::focusWidget(), c.key(), c.keyboardModifiers());
    }
    // Waits up to a second and returns false when the condition never comes true, so the caller's
    // expectation reports which key failed.
    static bool settles(const std::function<bool()>& done) { return QTest::qWaitFor(done, 1000); }
};

// The boxes a racer's cursor sits in: a line edit, the combo box, the date box and
// the comments box.
const char* const kBoxes[] = {"pressmb", "combo1", "datepick", "comments"};

TEST_F(ShortcutTest, EveryKeyWorksFromInsideEveryKindOfBox) {
    open({{"Runs", sampleRuns(4)}});
    // F5 is pressed while the sheet is already in VIEW, so the mode cannot show that the key
    // arrived and the action's signal is counted instead. The spies live through all the boxes,
    // hence each check compares with the count just before its key.
    QSignalSpy viewKey(action("view"), &QAction::triggered);
    QSignalSpy calculated(w<QPushButton>("calc"), &QPushButton::clicked);
    QSignalSpy saved(w<QPushButton>("updatebutt"), &QPushButton::clicked);
    for (const char* box : kBoxes) {
        SCOPED_TRACE(box);
        ASSERT_EQ(sheet_->mode(), sheet::Mode::View);
        const int views = int(viewKey.count());
        press(box, QKeySequence(Qt::Key_F5));
        EXPECT_TRUE(settles([&] { return viewKey.count() == views + 1; })) << "F5";

        // The navigator.
        const std::pair<QKeySequence, const char*> moves[] = {
            {QKeySequence(Qt::ALT | Qt::Key_End), "4"},
            {QKeySequence(Qt::ALT | Qt::Key_Home), "1"},
            {QKeySequence(Qt::CTRL | Qt::Key_PageDown), "2"},
            {QKeySequence(Qt::CTRL | Qt::Key_PageUp), "1"},
        };
        // From the second key on, each one leads to another run than the key before it: 4, 1, 2,
        // 1. A key that a box swallowed would leave the old run on show and fail.
        for (const auto& [key, run] : moves) {
            press(box, key);
            EXPECT_TRUE(settles([&] { return text("run") == QLatin1String(run); }))
                << key.toString().toStdString() << " shows run " << text("run").toStdString();
        }

        press(box, QKeySequence(Qt::Key_F2));
        EXPECT_TRUE(settles([&] { return sheet_->mode() == sheet::Mode::Edit; })) << "F2";
        const int calcs = int(calculated.count());
        press(box, QKeySequence(Qt::Key_F9));
        EXPECT_TRUE(settles([&] { return calculated.count() == calcs + 1; })) << "F9";
        const int saves = int(saved.count());
        press(box, QKeySequence(Qt::CTRL | Qt::Key_S));
        EXPECT_TRUE(settles([&] { return saved.count() == saves + 1; })) << "Ctrl+S";
        // Esc in EDIT is tested next, so the sheet is put back into EDIT if saving has left it.
        if (sheet_->mode() != sheet::Mode::Edit)
            trigger("edit");
        press(box, QKeySequence(Qt::Key_Escape));
        EXPECT_TRUE(settles([&] { return sheet_->mode() == sheet::Mode::View; })) << "Esc in EDIT";

        press(box, QKeySequence(Qt::CTRL | Qt::Key_N));
        EXPECT_TRUE(settles([&] { return sheet_->mode() == sheet::Mode::Add; })) << "Ctrl+N";
        press(box, QKeySequence(Qt::Key_Escape));
        EXPECT_TRUE(settles([&] { return sheet_->mode() == sheet::Mode::View; })) << "Esc in ADD";

        press(box, QKeySequence(Qt::CTRL | Qt::Key_F));
        EXPECT_TRUE(settles([&] { return sheet_->mode() == sheet::Mode::Query; })) << "Ctrl+F";
        // QUERY is left with its button. The assertion after it is a hard stop, because the next
        // box has to start from VIEW.
        click("retbutt");
        ASSERT_TRUE(settles([&] { return sheet_->mode() == sheet::Mode::View; }));
    }
}

// Keys Qt's text boxes keep for themselves on one of the desktops racers use: Linux's
// Emacs-style line keys, the clipboard and undo keys everywhere, the word and line
// moves (on macOS Qt's Ctrl is the Command key, and these are its Command keys).
TEST_F(ShortcutTest, NoKeyIsOneATextBoxKeepsForItself) {
    open({{"Runs", sampleRuns(2)}});
    QList<QKeySequence> kept;
    for (const char* k :
         {"Ctrl+A",     "Ctrl+E",  "Ctrl+B",      "Ctrl+D",       "Ctrl+H",       "Ctrl+K",
          "Ctrl+U",     "Ctrl+W",  "Ctrl+Y",      "Ctrl+Z",       "Ctrl+Shift+Z", "Ctrl+C",
          "Ctrl+V",     "Ctrl+X",  "Ctrl+Insert", "Shift+Insert", "Shift+Del",    "Ctrl+Left",
          "Ctrl+Right", "Ctrl+Up", "Ctrl+Down",   "Ctrl+Home",    "Ctrl+End",     "Ctrl+Backspace",
          "Ctrl+Del",   "Home",    "End",         "PgUp",         "PgDown",       "F4",
          "Alt+Up",     "Alt+Down"})
        kept << QKeySequence(QString::fromLatin1(k));
    // And whatever this desktop's own key bindings give a text box.
    using K = QKeySequence;
    for (K::StandardKey k : {K::Undo,
                             K::Redo,
                             K::Cut,
                             K::Copy,
                             K::Paste,
                             K::SelectAll,
                             K::Deselect,
                             K::Delete,
                             K::Backspace,
                             K::DeleteStartOfWord,
                             K::DeleteEndOfWord,
                             K::DeleteEndOfLine,
                             K::DeleteCompleteLine,
                             K::MoveToNextChar,
                             K::MoveToPreviousChar,
                             K::MoveToNextWord,
                             K::MoveToPreviousWord,
                             K::MoveToNextLine,
                             K::MoveToPreviousLine,
                             K::MoveToNextPage,
                             K::MoveToPreviousPage,
                             K::MoveToStartOfLine,
                             K::MoveToEndOfLine,
                             K::MoveToStartOfBlock,
                             K::MoveToEndOfBlock,
                             K::MoveToStartOfDocument,
                             K::MoveToEndOfDocument,
                             K::SelectNextChar,
                             K::SelectPreviousChar,
                             K::SelectNextWord,
                             K::SelectPreviousWord,
                             K::SelectStartOfLine,
                             K::SelectEndOfLine,
                             K::SelectStartOfDocument,
                             K::SelectEndOfDocument,
                             K::InsertParagraphSeparator,
                             K::InsertLineSeparator})
        kept << K::keyBindings(k);
    QList<std::pair<QString, QKeySequence>> keys;
    for (const char* a : {"view", "edit", "add", "query"})
        keys.append({QString::fromLatin1(a), action(a)->shortcut()});
    // Esc leaves EDIT and ADD through the sheet's own key, which asks first.
    keys.append({QStringLiteral("escapekey"),
                 sheet_->findChild<QShortcut*>(QStringLiteral("escapekey"))->key()});
    for (const char* b : {"updatebutt", "calc"})
        keys.append({QString::fromLatin1(b), w<QAbstractButton>(b)->shortcut()});
    for (const char* n : {"navfirst", "navprev", "navnext", "navlast"})
        keys.append({QString::fromLatin1(n), w<QAbstractButton>(n)->shortcut()});
    keys.append({QStringLiteral("mnuundo"), action("mnuundo")->shortcut()});
    // The Run Log's key, which the program adds to the File menu beside the sheet's.
    keys.append({QStringLiteral("mnurunlog"), QKeySequence(Qt::CTRL | Qt::Key_L)});
    for (const auto& [name, key] : keys) {
        EXPECT_FALSE(key.isEmpty()) << name.toStdString();
        EXPECT_FALSE(kept.contains(key))
            << name.toStdString() << " has " << key.toString().toStdString();
    }
}

TEST_F(ShortcutTest, EachTooltipNamesItsKey) {
    open({{"Runs", sampleRuns(2)}});
    // An action has no area of its own to point at. The tooltip is asked of the button the tool
    // bar made for it, which is where the key has to appear.
    auto* bar = w<QToolBar>("Toolbar1");
    const std::pair<QWidget*, const char*> tips[] = {
        {bar->widgetForAction(action("view")), "View files (F5)"},
        {bar->widgetForAction(action("edit")), "Edit files (F2)"},
        {bar->widgetForAction(action("add")), "Add files (Ctrl+N)"},
        {bar->widgetForAction(action("query")), "Query Database (Ctrl+F)"},
        {w("updatebutt"), "Save (Ctrl+S)"},
        {w("calc"), "Calculate (F9)"},
        {w("navlast"), "(Alt+End)"},
    };
    for (const auto& [widget, tip] : tips) {
        ASSERT_NE(widget, nullptr) << tip;
        // The help event is sent directly, aimed at the middle of the widget, so the test needs
        // neither a real pointer nor the hover delay.
        QHelpEvent e(QEvent::ToolTip, widget->rect().center(),
                     widget->mapToGlobal(widget->rect().center()));
        QApplication::sendEvent(widget, &e);
        // Only the end of the text is compared, so for navlast "(Alt+End)" is enough, whatever
        // wording stands before it.
        EXPECT_TRUE(QToolTip::text().endsWith(QString::fromLatin1(tip)))
            << QToolTip::text().toStdString() << " for " << tip;
        QToolTip::hideText();
    }
    // The command's own tooltip stays as it is.
    EXPECT_EQ(action("edit")->toolTip(), QStringLiteral("Edit files"));
}

} // namespace
} // namespace sheettest
