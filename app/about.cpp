/*
 * Builds the window that shows the program's name, version, database path and licence, and ties it
 * to a menu-bar entry. The constructor fills the widgets once, from the path it is given and the
 * two text functions, and nothing refreshes them later. The menu handler makes the window on
 * demand and keeps a QPointer to it. Closing deletes the window and so clears that pointer, and
 * the next trigger builds a new one.
 */
#include "app/about.h"

#include "ui/artwork.h"
#include "ui/help.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

// DRAVLIN_VERSION must be a quoted string literal when this is compiled, as QStringLiteral takes
// nothing else.
QString versionText() {
    return QStringLiteral(DRAVLIN_VERSION);
}

// Reads the text from the resources built into the program, not from the disk. An empty string
// comes back when the resource cannot be opened, and the licence box is then blank.
QString licenceText() {
    QFile f(QStringLiteral(":/dravlin/LICENSE"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

AboutWindow::AboutWindow(const QString& databaseFile, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Dravlin Database"));
    // Closing deletes the object, so it must be made with new. addAboutEntry relies on this to
    // have its pointer cleared.
    setAttribute(Qt::WA_DeleteOnClose);
    // The page that tells where the data lives and how to keep it safe.
    ui::setHelpTopic(this, QStringLiteral("databases#data-file"));

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("icon"));
    // Asks for the real pixels behind 96 logical ones, so the logo stays sharp: at a device ratio
    // of 2 that is 192 by 192, scaled into the 96 by 96 label.
    logo->setPixmap(ui::logo(QSize(96, 96) * devicePixelRatioF()));
    logo->setFixedSize(96, 96);
    logo->setScaledContents(true);

    auto* product = new QLabel(QStringLiteral("Dravlin Database"));
    product->setObjectName(QStringLiteral("lblProductName"));
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    big.setItalic(true);
    product->setFont(big);
    auto* version = new QLabel(QStringLiteral("Version %1").arg(versionText()));
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* company = new QLabel(QStringLiteral("Brenholm Racing Ltd"));
    company->setObjectName(QStringLiteral("lblCompanyProduct"));

    auto* names = new QVBoxLayout;
    names->addStretch();
    names->addWidget(product);
    names->addWidget(version);
    names->addWidget(company);
    names->addStretch();
    auto* head = new QHBoxLayout;
    head->setSpacing(18);
    head->addWidget(logo);
    head->addLayout(names, 1);

    auto* fileLabel = new QLabel(QStringLiteral("Your runs are kept in this file:"));
    auto* file =
        new QLineEdit(QDir::toNativeSeparators(QFileInfo(databaseFile).absoluteFilePath()));
    file->setObjectName(QStringLiteral("dbfile"));
    file->setReadOnly(true);
    file->setCursorPosition(0);
    // Measured from the text just set, so the whole path fits; the extra 16 pixels leave room for
    // the field's frame and margins.
    file->setMinimumWidth(file->fontMetrics().horizontalAdvance(file->text()) + 16);
    fileLabel->setBuddy(file);
    auto* copy = new QPushButton(QStringLiteral("&Copy Path"));
    copy->setObjectName(QStringLiteral("copypath"));
    // Push buttons in a dialog are auto-default; without this, Enter could press Copy Path when
    // the racer did not choose it.
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this,
            [file] { QGuiApplication::clipboard()->setText(file->text()); });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file, 1);
    fileRow->addWidget(copy);

    auto* licenceLabel = new QLabel(QStringLiteral("Licence:"));
    auto* licence = new QPlainTextEdit(licenceText());
    licence->setObjectName(QStringLiteral("licence"));
    licence->setReadOnly(true);
    licence->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Wide enough for the licence's own lines, so it reads without scrolling sideways.
    int widest = 0;
    for (const QString& line : licence->toPlainText().split(QLatin1Char('\n')))
        widest = std::max(widest, licence->fontMetrics().horizontalAdvance(line));
    // What the text area loses to its surroundings: frame and document margin on both sides, the
    // vertical scroll bar, and 8 pixels to spare. With a frame of 1, a margin of 4 and a bar of 16
    // this is 2 * 5 + 16 + 8 = 34.
    const int chrome =
        2 * (licence->frameWidth() + static_cast<int>(licence->document()->documentMargin())) +
        style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    licence->setMinimumWidth(widest + chrome);
    licence->setMinimumHeight(licence->fontMetrics().lineSpacing() * 12);
    licenceLabel->setBuddy(licence);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdclose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(head);
    layout->addSpacing(12);
    layout->addWidget(fileLabel);
    layout->addLayout(fileRow);
    layout->addSpacing(6);
    layout->addWidget(licenceLabel);
    layout->addWidget(licence, 1);
    layout->addWidget(buttons);
}

QAction* addAboutEntry(QMainWindow& window, const QString& databaseFile) {
    auto* entry = window.menuBar()->addAction(QStringLiteral("&About"));
    entry->setObjectName(QStringLiteral("mnuabout"));
    // The handler runs long after this function has returned, so it holds its own copy of the
    // path. `window` can be held by reference because it is also the connection's context: the
    // connection ends when it is destroyed. The lambda is mutable because it assigns to `open`.
    QObject::connect(entry, &QAction::triggered, &window,
                     [&window, databaseFile, open = QPointer<AboutWindow>()]() mutable {
                         // Null on the first trigger and again after the window was closed;
                         // otherwise the window already open is just brought to the front.
                         if (!open) {
                             open = new AboutWindow(databaseFile, &window);
                             open->setWindowModality(Qt::ApplicationModal);
                         }
                         open->show();
                         open->raise();
                         open->activateWindow();
                     });
    return entry;
}

} // namespace app
