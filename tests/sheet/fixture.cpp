/*
 * Builds a run file through the store's own record set, opens the sheet on it and drives the
 * widgets with synthetic keys, clicks and focus changes. A test calls open after SetUp has chosen
 * the path, acts on widgets by name, then reads the file back through a separate SQLite
 * connection. Steps for modal windows must be set beforehand, because an opening dialog may block
 * the caller; a timer runs them from inside the dialog's event loop. TearDown reports the steps
 * that never ran and releases the sheet before the database it refers to.
 */
#include "fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include <sqlite3.h>

#include <charconv>

#include "store/paths.h"
#include "store/recordset.h"
#include "ui/messages.h"
#include "ui/paths.h"

namespace sheettest {

// Shared by the polling timer and modalSteps_, so TearDown can still read the flags after the
// timer is gone. `ran` is set as the step starts, `over` once polling has finished, whether by
// success or timeout.
struct SheetTest::ModalStep {
    std::function<void(QWidget*)> step;
    QElapsedTimer since; // since set, then since the step ran
    QPointer<QWidget> window;
    bool ran = false;
    bool over = false;
};

namespace {
// Nine significant digits are enough for a float to survive the trip through text: 0.05f becomes
// "0.0500000007", which reads back as the same float.
std::string exact(float v) {
    char buf[32];
    auto r =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 9);
    return std::string(buf, r.ptr);
}
} // namespace

// `dbs` must not be empty, since the first entry names the run database the file is created with;
// the others are added to it afterwards.
std::unique_ptr<store::Database> makeDatabase(const std::string& path,
                                              const std::vector<RunDatabaseSpec>& dbs) {
    auto db = store::Database::create(path, dbs.front().name);
    for (size_t i = 1; i < dbs.size(); ++i)
        db->createRunDatabase(dbs[i].name, dbs[i].tscalcd, dbs[i].predcalcd);
    store::RecordSet rs(*db);
    for (const auto& want : dbs) {
        rs.setSource(want.name);
        rs.setReadOnly(false);
        rs.reload();
        rs.moveFirst();
        // The constants are set on the record moveFirst lands on and saved by the first update,
        // together with the first run's fields; addNew is called only from the second run on.
        rs.setValue("tscalcd", exact(want.tscalcd));
        rs.setValue("predcalcd", exact(want.predcalcd));
        for (size_t r = 0; r < want.runs.size(); ++r) {
            if (r > 0)
                rs.addNew();
            for (const auto& [field, text] : want.runs[r])
                rs.setValue(field, text);
            rs.update();
        }
        // Without runs the loop above never calls update, so the constants are saved here.
        if (want.runs.empty())
            rs.update();
    }
    rs.close();
    return db;
}

// Being a separate connection, it sees only committed data, so changes inside the sheet's open
// transaction don't appear. Failure to open or prepare fails the test but doesn't stop it, and
// gives no rows.
std::vector<Row> query(const std::string& path, const std::string& sql) {
    sqlite3* c = nullptr;
    std::vector<Row> rows;
    if (sqlite3_open_v2(path.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(c);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(c) << " in " << sql;
        sqlite3_close(c);
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // A Null cell's text is a null pointer, from which no string may be built, so the type
            // is checked first.
            if (sqlite3_column_type(st, i) == SQLITE_NULL)
                row.push_back(std::nullopt);
            else
                row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(c);
    return rows;
}

void SheetTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    path_ = store::utf8Path(ui::toPath(dir_.filePath(QStringLiteral("drvldbse.mdb"))));
    ui::captureMessages(true);
}

TestSettings::TestSettings()
    : oldOrganisation_(QCoreApplication::organizationName()),
      oldApplication_(QCoreApplication::applicationName()) {
    QCoreApplication::setOrganizationName(QStringLiteral("Brenholm Racing"));
    QCoreApplication::setApplicationName(QStringLiteral("Dravlin"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    // Where the system's own settings are no file (the registry on Windows), a file in
    // the test's folder instead: the racer's own settings stay untouched.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    // The file name shows whether the native format really landed in the test's folder; if not,
    // default-constructed settings switch to the INI format. This must precede the clear below,
    // which would otherwise empty the real settings.
    if (!QSettings().fileName().startsWith(dir_.path()))
        QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings().clear();
}

TestSettings::~TestSettings() {
    QCoreApplication::setOrganizationName(oldOrganisation_);
    QCoreApplication::setApplicationName(oldApplication_);
}

void SheetTest::TearDown() {
    for (const auto& m : modalSteps_) {
        // A step that timed out has `over` set and was already reported, so it isn't reported
        // twice.
        if (!m->ran && !m->over)
            ADD_FAILURE() << "a step set for a modal window never ran: no window opened";
    }
    // The sheet was built on a reference to *db_, so it goes first; any polling timers are its
    // children and go with it.
    sheet_.reset();
    db_.reset();
    ui::captureMessages(false);
}

void SheetTest::open(const std::vector<RunDatabaseSpec>& dbs) {
    db_ = makeDatabase(path_, dbs);
    sheet_ = std::make_unique<sheet::RunSheet>(*db_, ui::Clock::fixedDay(kToday));
    ASSERT_TRUE(sheet_->load());
    sheet_->show();
    sheet_->activateWindow();
    QApplication::setActiveWindow(sheet_.get());
    // Focus and key handling depend on the window being active, so tests begin only after that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
}

QAction* SheetTest::action(const char* name) const {
    auto* a = sheet_->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << "no action " << name;
    return a;
}

QString SheetTest::text(const char* name) const {
    QWidget* x = w(name);
    if (auto* e = qobject_cast<QLineEdit*>(x))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(x))
        return l->text();
    if (auto* c = qobject_cast<QComboBox*>(x))
        return c->currentText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(x))
        return p->toPlainText();
    // The earliest date the box allows counts as empty.
    if (auto* d = qobject_cast<QDateEdit*>(x))
        return d->date() == d->minimumDate() ? QString() : d->date().toString(Qt::ISODate);
    return {};
}

void SheetTest::type(const char* name, const QString& t) {
    QWidget* x = w(name);
    x->setFocus(Qt::TabFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(x)) {
        e->selectAll();
        // Typing an empty text would send no keys and leave the old content, so the selection is
        // deleted instead.
        if (t.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, t);
    } else if (auto* c = qobject_cast<QComboBox*>(x)) {
        // The keys go to the inner line edit, which exists only when the combo box is editable.
        c->lineEdit()->selectAll();
        QTest::keyClicks(c->lineEdit(), t);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(x)) {
        p->selectAll();
        QTest::keyClicks(p, t);
    }
}

void SheetTest::enter(const char* name) {
    QWidget* x = w(name);
    x->setFocus(Qt::TabFocusReason);
    QTest::keyClick(x, Qt::Key_Return);
}

void SheetTest::leave(const char* name) {
    QWidget* x = w(name);
    x->setFocus(Qt::TabFocusReason);
    // Focus goes on to a plain field that has no rule of its own.
    QWidget* other = w(std::string_view(name) == "reaction" ? "sixty" : "reaction");
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void SheetTest::click(const char* name) {
    auto* b = w<QAbstractButton>(name);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

void SheetTest::trigger(const char* name) {
    QAction* a = action(name);
    ASSERT_NE(a, nullptr);
    a->trigger();
}

void SheetTest::doubleClick(const char* name) {
    auto* b = w<QAbstractButton>(name);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::mouseDClick(b, Qt::LeftButton);
}

// Call it after open and before the action that opens the dialog. The timer polls every 10 ms,
// first for an active modal window and then for that window to close; each phase has its own
// `timeoutMs`. With 5000, a dialog found after 4000 ms still gets 5000 more from the start of its
// step.
void SheetTest::onNextModal(std::function<void(QWidget*)> step, int timeoutMs) {
    auto pending = std::make_shared<ModalStep>();
    pending->step = std::move(step);
    pending->since.start();
    modalSteps_.push_back(pending);
    auto* timer = new QTimer(sheet_.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pending, timeoutMs] {
        auto finish = [&] {
            pending->over = true;
            timer->stop();
            timer->deleteLater();
        };
        if (!pending->ran) {
            if (QWidget* m = QApplication::activeModalWidget()) {
                // Marked before the step is called, so the step can't be started a second time
                // even if it runs events itself.
                pending->ran = true;
                pending->window = m;
                pending->since.restart();
                pending->step(m);
            } else if (pending->since.elapsed() > timeoutMs) {
                ADD_FAILURE() << "no modal window opened within " << timeoutMs << " ms";
                finish();
            }
            return;
        }
        // A dialog may be hidden or destroyed when it closes; the QPointer turns null in the
        // second case, and both count as closed.
        if (!pending->window || !pending->window->isVisible()) {
            finish();
        } else if (pending->since.elapsed() > timeoutMs) {
            ADD_FAILURE() << "the modal window " << pending->window->objectName().toStdString()
                          << " was still open " << timeoutMs << " ms after its step";
            pending->window->close();
            finish();
        }
    });
    timer->start();
}

} // namespace sheettest
