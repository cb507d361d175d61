// Making and removing run databases: Form4 (a name for the new run database), Form9
// (where its tuning constants come from) and Form5 (the name of one to delete).
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

#include "sheet/runsheet.h"

class QComboBox;
class QLineEdit;

namespace store {
class Database;
}

namespace sheet {

// Form9: the seed constants of the next creation, "<Default>" or those of an existing
// run database's first record. Closing it by its close box chooses nothing.
class SeedChoiceDialog : public QDialog {
    Q_OBJECT
public:
    SeedChoiceDialog(RunSheet& sheet, store::Database& db, QWidget* parent = nullptr);

    // What OK chose; none until then, and none after the close box.
    std::optional<SeedConstants> chosen() const { return chosen_; }

private:
    void choose();

    RunSheet& sheet_;
    store::Database& db_;
    QComboBox* selector_;
    std::optional<SeedConstants> chosen_;
};

// Form4: "Create New Database". Create asks Form9 first, then makes the run database
// (table, index and first record in one transaction) and adds it to the Database menu.
// `seeds` are the constants Form9 chose last, used when it is closed without a choice.
class CreateDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    CreateDatabaseDialog(RunSheet& sheet, store::Database& db, QWidget* parent = nullptr,
                         SeedConstants seeds = {});

    // The seed constants after Form9 (chosen there, or those given when it chose
    // nothing); kept for the next creation whether or not this one was made.
    SeedConstants seeds() const { return seeds_; }

private:
    void create();

    RunSheet& sheet_;
    store::Database& db_;
    QLineEdit* newname_;
    SeedConstants seeds_;
};

// Form5: "Delete Database". Delete drops the run database, empties a tuner fed from
// it (one transaction) and rebuilds the Database menu.
class DeleteDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    DeleteDatabaseDialog(RunSheet& sheet, store::Database& db, QWidget* parent = nullptr);

private:
    void remove();

    RunSheet& sheet_;
    store::Database& db_;
    QLineEdit* dbdel_;
};

} // namespace sheet
