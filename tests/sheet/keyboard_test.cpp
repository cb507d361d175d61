// Keyboard flow at the strip: where the focus goes after a command, the shortcuts, a
// double click that must not store twice, the menu mark on the run database in use.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "fixture.h"

namespace sheettest {
namespace {

class KeyboardTest : public SheetTest {
protected:
    // A button's shortcut presses it the way a click does, shown for a moment first:
    // the press lands a little later. True once `done` holds; false after a second.
    static bool settles(const std::function<bool()>& done) { return QTest::qWaitFor(done, 1000); }

    int runCount() { return std::stoi(*sql("SELECT COUNT(*) FROM Runs").front()[0]); }

    // A double click as the desktop delivers it: press, release, then a second press,
    // the double-click event and a release, all within the double-click time.
    void realDoubleClick(QWidget* b) {
        const QPoint at = b->rect().center();
        const QPointF global = b->mapToGlobal(at);
        ulong t = 1'000'000 + ++clicks_ * 10'000;
        auto send = [&](QEvent::Type type, Qt::MouseButtons down) {
            QMouseEvent e(type, at, global, Qt::LeftButton, down, Qt::NoModifier);
            e.setTimestamp(t);
            t += 40;
            QApplication::sendEvent(b, &e);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    int clicks_ = 0;
};

TEST_F(KeyboardTest, AddThenSaveLeavesTheFocusInThePressureForTheNextRun) {
    open({{"Runs", sampleRuns(3)}});
    trigger("add");
    EXPECT_EQ(QApplication::focusWidget(), w("pressmb"));
    QTest::keyClicks(QApplication::focusWidget(), "1000");
    click("updatebutt");
    ASSERT_EQ(sheet_->mode(), sheet::Mode::Add);
    EXPECT_EQ(QApplication::focusWidget(), w("pressmb"));
    QTest::keyClicks(QApplication::focusWidget(), "1011");
    EXPECT_EQ(text("pressmb"), QStringLiteral("1011"));
    click("updatebutt");
    const auto rows = sql("SELECT run, pressuremb FROM Runs WHERE run > 3 ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(*rows[0][1], "1000");
    EXPECT_EQ(*rows[1][1], "1011");
}

TEST_F(KeyboardTest, ADoubleClickOnSaveStoresOneRun) {
    open({{"Runs", sampleRuns(3)}});
    trigger("add");
    realDoubleClick(w("updatebutt"));
    EXPECT_EQ(runCount(), 4);
    EXPECT_EQ(text("run"), QStringLiteral("5"));
    // Two separate clicks are two saves.
    click("updatebutt");
    click("updatebutt");
    EXPECT_EQ(runCount(), 6);
}

TEST_F(KeyboardTest, AClickedButtonDoesNotKeepTheFocus) {
    open({{"Runs", sampleRuns(3)}});
    trigger("add");
    click("calc");
    click("updatebutt");
    for (const char* name : {"calc", "updatebutt", "quitbutt", "canceledits", "deletebutt"})
        EXPECT_NE(QApplication::focusWidget(), w(name)) << name;
    const int before = runCount();
    // A stray Space lands in the pressure field, not on Save.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(runCount(), before);
}

TEST_F(KeyboardTest, ShortcutsWorkWhileTypingInAField) {
    open({{"Runs", sampleRuns(3)}});
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers with;
        sheet::Mode after;
        const char* counter = nullptr; // the record counter afterwards, where it changes
    };
    w("pressmb")->setFocus();
    const Step steps[] = {
        {Qt::Key_N, Qt::ControlModifier, sheet::Mode::Add},
        {Qt::Key_S, Qt::ControlModifier, sheet::Mode::Add, "4"}, // stores the run
        {Qt::Key_Escape, Qt::NoModifier, sheet::Mode::View},
        {Qt::Key_E, Qt::ControlModifier, sheet::Mode::Edit},
        {Qt::Key_Escape, Qt::NoModifier, sheet::Mode::View},
        {Qt::Key_F, Qt::ControlModifier, sheet::Mode::Query},
        {Qt::Key_F5, Qt::NoModifier, sheet::Mode::Query}, // the view key only works in VIEW
    };
    for (const auto& s : steps) {
        QTest::keyClick(QApplication::focusWidget(), s.key, s.with);
        settles([&] {
            return sheet_->mode() == s.after &&
                   (!s.counter || text("recordcounter") == QLatin1String(s.counter));
        });
        EXPECT_EQ(sheet_->mode(), s.after) << QKeySequence(s.key | s.with).toString().toStdString();
    }
    EXPECT_EQ(runCount(), 4); // the one Ctrl+S in ADD
}

TEST_F(KeyboardTest, TheNavigatorMovesFromTheKeyboard) {
    open({{"Runs", sampleRuns(4)}});
    w("pressmb")->setFocus();
    struct Move {
        Qt::Key key;
        Qt::KeyboardModifiers with;
        const char* run;
    };
    const Move moves[] = {
        {Qt::Key_Home, Qt::AltModifier, "1"},
        {Qt::Key_PageDown, Qt::ControlModifier, "2"},
        {Qt::Key_End, Qt::AltModifier, "4"},
        {Qt::Key_PageUp, Qt::ControlModifier, "3"},
    };
    for (const auto& m : moves) {
        QTest::keyClick(QApplication::focusWidget(), m.key, m.with);
        settles([&] { return text("run") == QString::fromLatin1(m.run); });
        EXPECT_EQ(text("run"), QString::fromLatin1(m.run))
            << QKeySequence(m.key | m.with).toString().toStdString();
    }
}

TEST_F(KeyboardTest, TheDatabaseMenuMarksTheRunDatabaseInUse) {
    open({{"Club", sampleRuns(2)}, {"Test & tune", sampleRuns(1)}});
    auto checked = [&] {
        QStringList out;
        for (int i = 0; i < 9; ++i) {
            QAction* a = action(QStringLiteral("mnudb(%1)").arg(i).toLatin1().constData());
            if (a->isChecked())
                out << a->data().toString();
        }
        return out;
    };
    EXPECT_EQ(checked(), QStringList{QStringLiteral("Club")});
    trigger("mnudb(1)");
    EXPECT_EQ(checked(), QStringList{QStringLiteral("Test & tune")});
}

TEST_F(KeyboardTest, SmallWindowsHaveTheirTitleBarBoxes) {
    open({{"Runs", sampleRuns(2)}});
    struct Case {
        const char* opener;
        const char* window;
        bool closeBox;
    };
    // The comments window closes by its close box (storing nothing); the question
    // before a run is deleted has none. Neither has a minimise or maximise box.
    trigger("edit");
    const Case cases[] = {{"Command4", "Form2", true}, {"deletebutt", "Form3", false}};
    for (const auto& c : cases) {
        bool seen = false;
        onNextModal([&](QWidget* m) {
            seen = true;
            EXPECT_EQ(m->objectName(), QLatin1String(c.window));
            const auto f = m->windowFlags();
            EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.closeBox) << c.window;
            EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint) << c.window;
            EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint) << c.window;
            m->close();
        });
        click(c.opener);
        EXPECT_TRUE(seen) << c.window;
    }
}

} // namespace
} // namespace sheettest
