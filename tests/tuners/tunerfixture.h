// The run sheet fixture with the tuners beside it: the controller made as the program
// makes it, the tuner windows found by objectName, runs imported through the export key.
#pragma once

#include <QLabel>
#include <QLineEdit>

#include "app/tunercontroller.h"
#include "fixture.h"
#include "ui/messages.h"

namespace tunertest {

using sheettest::RunDatabaseSpec;
using sheettest::RunFields;

class TunerTest : public sheettest::SheetTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void openWith(const std::vector<RunDatabaseSpec>& dbs);

    // Opens a tuner from the File menu; the window opened (or brought to the front).
    QWidget* openTs();
    QWidget* openPred();
    QWidget* tsWindow() const;
    QWidget* predWindow() const;

    // A control of a tuner window, by objectName.
    template <typename T = QWidget> T* in(QWidget* window, const char* name) const {
        T* found = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }
    QString textIn(QWidget* window, const char* name) const;
    void clickIn(QWidget* window, const char* name);
    void typeIn(QWidget* window, const char* name, const QString& text);

    // Messages shown since the last call.
    QList<ui::ShownMessage> messages() { return ui::takeCapturedMessages(); }
    static ui::ShownMessage plain(const QString& t) { return {t, ui::MessageIcon::Plain}; }
    static ui::ShownMessage warning(const QString& t) { return {t, ui::MessageIcon::Warning}; }
    static const QString kIncomplete;

    // Rows of a tuner table in its own order, the given fields.
    std::vector<sheettest::Row> tunerRows(const std::string& table, const std::string& fields);
    int tunerCount(const std::string& table);

    app::TunerController* controller_ = nullptr;
};

// A run with the fields the tuners read (texts as typed), dated `date` ('YYYY-MM-DD').
RunFields tunerRun(int run, const char* date, const char* quarter, const char* hcf,
                   const char* tsused);

} // namespace tunertest
