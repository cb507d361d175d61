// The navigator bar the run sheet and the tuner windows share, over a real record set
// in a temporary database file.
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "store/database.h"
#include "store/recordset.h"
#include "ui/navigatorbar.h"

namespace {

// The keys and the caption left to right, by objectName.
QStringList order(const ui::NavigatorBar& bar) {
    QStringList names;
    // Each layout item must hold a widget: widget() gives null for a spacer or nested layout, so
    // adding either breaks this walk.
    for (int i = 0; i < bar.layout()->count(); ++i)
        names << bar.layout()->itemAt(i)->widget()->objectName();
    return names;
}

TEST(NavigatorBar, KeysAroundTheCaptionSayWhatTheyMoveTo) {
    struct Case {
        const char* name;
        const char* caption;
        const char* item;
    };
    for (const Case& c : {Case{"Data1", "Dravlin Database", "run"},
                          Case{"tsData1", "Throttle Stop Tuner", "record"}}) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString item = QString::fromLatin1(c.item);
        ui::NavigatorBar bar(name, QString::fromLatin1(c.caption), item);
        EXPECT_EQ(bar.objectName(), name);
        EXPECT_EQ(order(bar),
                  (QStringList{"navfirst", "navprev", name + "caption", "navnext", "navlast"}));
        EXPECT_EQ(bar.caption()->text(), QString::fromLatin1(c.caption));
        EXPECT_GE(bar.caption()->minimumWidth(), 130);
        const std::pair<store::Step, QString> keys[] = {
            {store::Step::First, QStringLiteral("|\u25C0 First ")},
            {store::Step::Previous, QStringLiteral("\u25C0 Previous ")},
            {store::Step::Next, QStringLiteral("\u25B6 Next ")},
            {store::Step::Last, QStringLiteral("\u25B6| Last ")}};
        for (const auto& [step, face] : keys) {
            const QToolButton* key = bar.key(step);
            // Text and tooltip are compared as one string joined by a blank, so the First key must
            // end in "First run" on the Data1 bar and in "First record" on the tsData1 bar.
            EXPECT_EQ(key->text() + QLatin1Char(' ') + key->toolTip(), face + item);
        }
    }
}

// Clicking the keys walks a three-record set; a step off either end stays on it.
TEST(NavigatorBar, StepsStayOnTheEndsOfARecordSet) {
    // Declared first so that it is destroyed last: the record set and the database go before the
    // folder and the file in it are removed.
    QTemporaryDir dir;
    auto db =
        store::Database::create(dir.filePath(QStringLiteral("nav.mdb")).toStdString(), "Bracket");
    store::RecordSet rs(*db);
    rs.setSource("Bracket");
    rs.setReadOnly(false);
    rs.reload();
    rs.moveFirst();
    // Only two records are added: pass 1 writes run 1 into the record the new database already
    // holds, passes 2 and 3 add their own, which makes the three asserted below.
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            rs.addNew();
        rs.setValue("run", std::to_string(i));
        rs.update();
    }
    rs.reload();
    ASSERT_EQ(rs.recordCount(), 3);

    ui::NavigatorBar bar(QStringLiteral("Data1"), QStringLiteral("Dravlin Database"),
                         QStringLiteral("run"));
    // The bar is given no record set and only signals the step wanted; this connection does the
    // moving. rs is captured by reference and outlives the bar, being declared before it.
    QObject::connect(&bar, &ui::NavigatorBar::stepRequested, [&](store::Step s) { rs.step(s); });
    // Positions count from 0, so 2 is the last of three. Starting with Last makes the walk
    // independent of where reload left the set.
    const std::pair<store::Step, int> walk[] = {
        {store::Step::Last, 2},  {store::Step::Next, 2},     {store::Step::Previous, 1},
        {store::Step::First, 0}, {store::Step::Previous, 0}, {store::Step::Next, 1},
        {store::Step::Next, 2},  {store::Step::Next, 2},     {store::Step::First, 0},
    };
    for (const auto& [step, position] : walk) {
        bar.key(step)->click();
        EXPECT_EQ(rs.position(), position) << bar.key(step)->objectName().toStdString();
        EXPECT_TRUE(rs.hasCurrent());
    }
}

} // namespace
