// The run sheet (Form1): the main window showing one run of the current run database.
#pragma once

#include <QMainWindow>

namespace store {
class Database;
}

namespace sheet {

class RunSheet : public QMainWindow {
    Q_OBJECT
public:
    explicit RunSheet(store::Database& db, QWidget* parent = nullptr);
    ~RunSheet() override;

    // Builds the catalogue and binds the first run database (last run shown, VIEW).
    // False when the file holds no run database it can bind; the racer has been told.
    bool load();

signals:
    // E&xit was chosen: the program ends at once, nothing pending is stored.
    void exitRequested();
};

} // namespace sheet
