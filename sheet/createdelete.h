// Making and removing run databases: Form4 (a name for the new run database), Form9
// (where its tuning constants come from) and Form5 (the name of one to delete).
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

#include "sheet/session.h"

class QComboBox;
class QLineEdit;

namespace sheet {

// Form9: the seed constants of the next creation, "<Default>" or those of an existing
// run database's first record. Closing it by its close box chooses nothing.
class SeedChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit SeedChoiceDialog(Session& session, QWidget* parent = nullptr);

    // What OK chose; none until then, and none after the close box.
    std::optional<SeedConstants> chosen() const { return chosen_; }

private:
    void choose();

    Session& session_;
    QComboBox* selector_;
    std::optional<SeedConstants> chosen_;
};

// Form4: "Create New Database". Create asks Form9 first, then makes the run database
// (table, index and first record in one transaction), last in the catalogue.
// `seeds` are the constants Form9 chose last, used when it is closed without a choice.
class CreateDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateDatabaseDialog(Session& session, QWidget* parent = nullptr,
                                  SeedConstants seeds = {});

    // The seed constants after Form9 (chosen there, or those given when it chose
    // nothing); kept for the next creation whether or not this one was made.
    SeedConstants seeds() const { return seeds_; }

signals:
    // The run database `name` was made (the Database menu shows it).
    void created(const QString& name);

private:
    void create();

    Session& session_;
    QLineEdit* newname_;
    SeedConstants seeds_;
};

// Form5: "Delete Database". Delete drops the run database, empties a tuner fed from
// it (one transaction); the Database menu is then rebuilt.
class DeleteDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeleteDatabaseDialog(Session& session, QWidget* parent = nullptr);

signals:
    // A run database was deleted, before the racer is told so.
    void deleted();

private:
    void remove();

    Session& session_;
    QLineEdit* dbdel_;
};

} // namespace sheet
