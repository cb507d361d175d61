// Shared fixture for run sheet tests: a temporary database file made with the store,
// the real window opened offscreen, widgets found by objectName, and plain SQL to
// check what the file holds.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sampleruns.h"
#include "tests/print.h"

#include "sheet/runsheet.h"
#include "store/database.h"
#include "ui/messages.h"

namespace sheettest {

// The day the sheet's clock reads in every test.
inline const QDate kToday(2026, 12, 15);

// Inside a test body `Run` names the test's own member: use RunFields there.
using Run = RunFields;

struct RunDatabaseSpec {
    std::string name;
    std::vector<RunFields> runs; // the first run also takes the tuning constants
    float tscalcd = 0.05f;
    float predcalcd = 0.2f;
};

// A file with the tuner tables and the given run databases, in order.
std::unique_ptr<store::Database> makeDatabase(const std::string& path,
                                              const std::vector<RunDatabaseSpec>& dbs);

// Plain SQL against the file through a connection of its own: each row's cells as
// texts, Null as no value.
using Row = std::vector<std::optional<std::string>>;
std::vector<Row> query(const std::string& path, const std::string& sql);

// The per-user settings (window places, folders last used) kept in a folder of this
// test's own under the program's names while it lives, empty at the start.
class TestSettings {
public:
    TestSettings();
    ~TestSettings();
    TestSettings(const TestSettings&) = delete;
    TestSettings& operator=(const TestSettings&) = delete;

private:
    QTemporaryDir dir_;
    QString oldOrganisation_, oldApplication_;
};

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the run sheet on the file made by makeDatabase.
    void open(const std::vector<RunDatabaseSpec>& dbs);
    std::string dbPath() const { return path_; }

    template <typename T = QWidget> T* w(const char* name) const {
        auto* found = sheet_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no widget " << name;
        return found;
    }
    QAction* action(const char* name) const;
    QString text(const char* name) const;             // text of a line edit, label, combo, ...
    void type(const char* name, const QString& text); // replace the text as typed
    void enter(const char* name);                     // Enter key in a field
    void leave(const char* name);                     // focus moves on to another field
    void click(const char* name);                     // a button
    void trigger(const char* name);                   // a toolbar key or menu entry
    void doubleClick(const char* name);               // an option button
    // Runs `step` on the next modal window that opens (a dialog), then returns. The
    // test fails when no modal window opens within `timeoutMs`, when the window is
    // still open `timeoutMs` after the step (it is then closed, so nothing hangs), or
    // when the step is still waiting at the end of the test (it never ran).
    void onNextModal(std::function<void(QWidget*)> step, int timeoutMs = kModalTimeoutMs);
    static constexpr int kModalTimeoutMs = 5000;

    std::vector<Row> sql(const std::string& s) const { return query(path_, s); }

    struct ModalStep;
    std::vector<std::shared_ptr<ModalStep>> modalSteps_;

    QTemporaryDir dir_;
    std::string path_;
    std::unique_ptr<store::Database> db_;
    std::unique_ptr<sheet::RunSheet> sheet_;
};

} // namespace sheettest
