/*
 * Three fixed-size windows take a name or a choice from the racer and hand it to the session,
 * which does the storage work; the windows turn its results and store errors into messages.
 * Pressing Create in Form4 runs Form9 first, copies any choice made there into seeds_, then passes
 * the typed name and those constants on. A refused entry closes Form4 and Form5, while Form9 stays
 * open for another try. The created and deleted signals go out only after the session reports
 * success, and before the window closes.
 */
#include "sheet/createdelete.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstddef>

#include "sheet/dialogs.h"
#include "store/catalogue.h"
#include "store/error.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/storestep.h"

namespace sheet {

namespace {

// Plain text stops Qt from guessing the format, so a text with tags in it would show them
// literally. The label has no parent here; the dialog owns it once it joins the layout.
QLabel* wrappedLabel(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A name field and two buttons under a line of text: the layout Form4 and Form5 share.
QLineEdit* buildNameWindow(QDialog* d, const QString& text, const char* field, QPushButton* ok,
                           QPushButton* cancel) {
    // Building the layout on the dialog makes every widget added below a child of it, including
    // the two buttons, which arrive without a parent. The dialog then deletes them all.
    auto* v = new QVBoxLayout(d);
    v->addWidget(wrappedLabel(text));
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(field));
    edit->setMinimumWidth(420);
    v->addWidget(edit);
    auto* h = new QHBoxLayout;
    // The stretch takes the spare width, which pushes both buttons to the right edge.
    h->addStretch(1);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);
    ok->setDefault(true);
    // Only Cancel is connected here, as it means the same in both windows; each constructor
    // connects its own action button.
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return edit;
}

} // namespace

// --- Form9 -----------------------------------------------------------------------------

SeedChoiceDialog::SeedChoiceDialog(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Dravlin Database"));
    setModal(true);
    // A fixed dialog with a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ui::setHelpTopic(this, QStringLiteral("create-delete"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(wrappedLabel(
        QStringLiteral("The Throttle Stop Ratio and ET Prediction values can be set from an "
                       "existing database. Select a database or choose 'default'.")));
    selector_ = new QComboBox;
    selector_->setObjectName(QStringLiteral("selector"));
    selector_->setEditable(true);
    // Typing chooses; it never adds to the list.
    selector_->setInsertPolicy(QComboBox::NoInsert);
    // Completion offers a listed name only for text typed in its own letter case, as
    // the name must match exactly.
    selector_->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // The run databases the Database menu shows, in its order.
    const auto& names = session_.runDatabaseNames();
    // Two bounds apply: the names there are and the entries the menu has room for, so a longer
    // catalogue is cut off at the menu's length. The box stays editable for typing any other name.
    for (std::size_t i = 0; i < names.size() && i < std::size_t{store::kMenuEntries}; ++i)
        selector_->addItem(QString::fromStdString(names[i]));
    // This must follow the loop: the first item added to an empty combo box becomes current and
    // puts its own text in the edit field, which would replace the default choice.
    selector_->setEditText(Session::defaultSeedChoice());
    v->addWidget(selector_);
    auto* ok = button(QStringLiteral("&OK"), "Command1");
    ok->setDefault(true);
    v->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &SeedChoiceDialog::choose);
    selector_->setMinimumWidth(420);
    // The size hint covers the whole content only once the last widget is in the layout, so fixing
    // the size and centring come last.
    setFixedSize(sizeHint());
    centreOnScreen(this);
}

void SeedChoiceDialog::choose() {
    // In an editable combo box this is the text in the edit field, so a typed name and a picked
    // one take the same path.
    const QString text = selector_->currentText();
    try {
        const auto seeds = session_.seedConstants(text);
        if (!seeds) {
            // A typed name that is no run database would seed from nothing: say so and
            // let the racer choose again.
            ui::showMessage(this,
                            QStringLiteral("There is no run database named '%1'. Select one "
                                           "from the list or choose '<Default>'.")
                                .arg(text),
                            ui::MessageIcon::Warning);
            // Returning without accept keeps the window open and chosen_ empty.
            return;
        }
        // Set only on the way to accept, so chosen_ holds a value exactly when OK succeeded.
        chosen_ = *seeds;
    } catch (const store::Error& e) {
        ui::showMessage(this, QString::fromStdString(e.what()), ui::MessageIcon::Warning);
        return;
    }
    accept();
}

// --- Form4 -----------------------------------------------------------------------------

CreateDatabaseDialog::CreateDatabaseDialog(Session& session, QWidget* parent, SeedConstants seeds)
    : QDialog(parent), session_(session), seeds_(seeds) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Create New Database"));
    setModal(true);
    // A fixed dialog without a close box, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::setHelpTopic(this, QStringLiteral("create-delete"));
    auto* create = button(QStringLiteral("C&reate"), "Command1");
    newname_ = buildNameWindow(
        this, QStringLiteral("Enter a name for the new database below and click 'Create'"),
        "newname", create, button(QStringLiteral("&Cancel"), "Command2"));
    connect(create, &QPushButton::clicked, this, &CreateDatabaseDialog::create);
    setFixedSize(sizeHint());
    centreOnScreen(this);
}

void CreateDatabaseDialog::create() {
    // The choice of seed constants comes first, whatever the name box holds.
    {
        SeedChoiceDialog choice(session_, this);
        choice.exec();
        // The result of exec is not needed: after the close box chosen() is empty, and seeds_
        // keeps the constants given to the constructor.
        if (const auto chosen = choice.chosen())
            seeds_ = *chosen;
    }
    const QString name = newname_->text();
    // Each refusal shows its message and then closes Form4 as rejected. seeds_ is left alone, so
    // the caller can still read the choice made in Form9.
    auto refuse = [this](const QString& text) {
        ui::showMessage(this, text, ui::MessageIcon::Warning);
        reject();
    };
    try {
        switch (session_.createRunDatabase(name, seeds_)) {
        case Session::Creation::NoName:
            return refuse(QStringLiteral("You must enter a valid name for the new database"));
        case Session::Creation::TooMany:
            return refuse(QStringLiteral("Max number of databases = 8 !!"));
        case Session::Creation::Created:
            break;
        }
    } catch (const store::NameError&) {
        // Handlers are tried from top to bottom, so a name already taken is matched here before
        // the general store error below.
        return refuse(QStringLiteral("Database name already exists - cannot create new database"));
    } catch (const store::Error& e) {
        // Not the name: the racer is told what did fail, not sent to choose another.
        const QString disk = ui::diskFaultWords(e);
        // Empty words mean the error is no disk fault; the error's own text is then shown on a
        // second line.
        if (!disk.isEmpty())
            return refuse(QStringLiteral("The database could not be created: %1.").arg(disk));
        return refuse(QStringLiteral("The database could not be created.\n%1")
                          .arg(QString::fromStdString(e.what())));
    }
    // Reached only after Created, since every other outcome has returned through refuse.
    emit created(name);
    accept();
}

// --- Form5 -----------------------------------------------------------------------------

DeleteDatabaseDialog::DeleteDatabaseDialog(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Delete Database"));
    setModal(true);
    // No close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::setHelpTopic(this, QStringLiteral("create-delete"));
    auto* del = button(QStringLiteral("&Delete"), "Command1");
    dbdel_ = buildNameWindow(
        this, QStringLiteral("Enter the name of the database below and click 'Delete'"), "dbdel",
        del, button(QStringLiteral("&Cancel"), "Command2"));
    connect(del, &QPushButton::clicked, this, &DeleteDatabaseDialog::remove);
    setFixedSize(sizeHint());
    centreOnScreen(this);
}

void DeleteDatabaseDialog::remove() {
    const QString name = dbdel_->text();
    // Every outcome ends in accept, even a refused name, so the dialog's result does not tell
    // whether anything was deleted; only the deleted signal does.
    auto finish = [this](const QString& text) {
        ui::showMessage(this, text, ui::MessageIcon::Warning);
        accept();
    };
    switch (session_.deleteRunDatabase(name)) {
    case Session::Deletion::NoName:
        return finish(QStringLiteral("No database name specified"));
    case Session::Deletion::Refused:
        return finish(QStringLiteral("You must specify a valid Database name"));
    case Session::Deletion::Deleted:
        break;
    }
    // Sent before finish, so directly connected receivers have already run when the message
    // appears. For the name Test it reads "Database 'Test' deleted".
    emit deleted();
    finish(QStringLiteral("Database '%1' deleted").arg(name));
}

} // namespace sheet
