/*
 * Shows the manual's pages in a text browser beside a list of their titles. The list, Home and
 * outside callers go through showTopic, which turns a topic into a file and falls back to the
 * index or a built-in note. Links, Back and Forward move the browser directly, so the list is
 * brought into step from the browser's sourceChanged signal and not from showTopic. The list is
 * filled once, in the constructor, from the files found then.
 */
#include "app/helpwindow.h"

#include "ui/artwork.h"
#include "ui/help.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace app {

namespace {

QString pageFile(const QString& folder, const QString& topic) {
    return QDir(folder).filePath(topic + QStringLiteral(".html"));
}

// The page's own <title>, so the contents list reads as the pages do.
QString pageTitle(const QString& file, const QString& fallback) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fallback;
    static const QRegularExpression re(QStringLiteral("<title>([^<]*)</title>"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Only the first 4096 bytes are read, so a title further down is not found and the topic name
    // is shown instead. The pages are taken as UTF-8.
    const auto m = re.match(QString::fromUtf8(f.read(4096)));
    if (!m.hasMatch())
        return fallback;
    QString title = m.captured(1).trimmed();
    // Titles read "Topic - Dravlin Database Help"; the list shows the topic part.
    const qsizetype dash = title.indexOf(QStringLiteral(" - "));
    // The first separator counts: in "Weather - Dravlin Database Help" it stands at 7, which
    // leaves "Weather". Without one indexOf gives -1 and the title stays whole.
    if (dash > 0)
        title.truncate(dash);
    return title;
}

} // namespace

// Each name is a page's file name without ".html", and the order here is the order of the contents
// list. A new page needs an entry here to be listed, though showTopic can open it without one.
const QStringList& HelpWindow::topics() {
    static const QStringList list = {
        QStringLiteral("index"),     QStringLiteral("run-sheet"),
        QStringLiteral("weather"),   QStringLiteral("calculate"),
        QStringLiteral("baseline"),  QStringLiteral("adding-editing"),
        QStringLiteral("comments"),  QStringLiteral("delete-record"),
        QStringLiteral("databases"), QStringLiteral("tuners"),
        QStringLiteral("ts-tuner"),  QStringLiteral("pred-tuner"),
        QStringLiteral("query"),     QStringLiteral("printing"),
        QStringLiteral("backup"),    QStringLiteral("create-delete"),
        QStringLiteral("csv"),       QStringLiteral("report-card"),
        QStringLiteral("run-log"),
    };
    return list;
}

HelpWindow::HelpWindow(const QString& helpFolder, QWidget* parent)
    : QMainWindow(parent), folder_(helpFolder) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Dravlin Database Help"));
    setWindowIcon(ui::logoIcon());
    // F1 inside the manual goes back to its first page.
    ui::setHelpTopic(this, QStringLiteral("index"));

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // Links to outside addresses are not handed to the desktop's own browser.
    browser_->setOpenExternalLinks(false);
    browser_->setSearchPaths({folder_});
    browser_->document()->setDocumentMargin(18);

    contents_ = new QListWidget;
    contents_->setObjectName(QStringLiteral("helpContents"));
    contents_->setMinimumWidth(160);
    contents_->setWordWrap(true);
    contents_->setSpacing(2);
    fillContents();
    // Activation covers the keyboard, the click below the mouse; both read the topic stored with
    // the item, not its title.
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });

    // The browser and the list are made without a parent; the splitter takes ownership of both,
    // and the window of the splitter.
    auto* split = new QSplitter;
    split->addWidget(contents_);
    split->addWidget(browser_);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 620});
    setCentralWidget(split);

    auto* bar = addToolBar(QStringLiteral("Help"));
    bar->setObjectName(QStringLiteral("helpToolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* contentsAct =
        bar->addAction(ui::toolbarIcon(QStringLiteral("contents")), QStringLiteral("Contents"));
    contentsAct->setObjectName(QStringLiteral("helpContentsAction"));
    contentsAct->setCheckable(true);
    contentsAct->setChecked(true);
    connect(contentsAct, &QAction::toggled, contents_, &QWidget::setVisible);
    bar->addSeparator();
    auto* back = bar->addAction(ui::toolbarIcon(QStringLiteral("back")), QStringLiteral("Back"),
                                browser_, &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("helpBack"));
    // Nothing has been visited yet; from here on the browser's signal switches the button as its
    // history changes.
    back->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    auto* forward = bar->addAction(ui::toolbarIcon(QStringLiteral("forward")),
                                   QStringLiteral("Forward"), browser_, &QTextBrowser::forward);
    forward->setObjectName(QStringLiteral("helpForward"));
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    auto* home = bar->addAction(ui::toolbarIcon(QStringLiteral("home")), QStringLiteral("Home"),
                                this, [this] { showTopic(QStringLiteral("index")); });
    home->setObjectName(QStringLiteral("helpHome"));

    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::sourceChanged);

    resize(880, 660);
    // Moves the top left corner so that the two centres meet: for a free area of 1920 by 1080 at
    // the origin, (959, 539) less (439, 329) gives (520, 210).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void HelpWindow::fillContents() {
    for (const QString& topic : topics()) {
        const QString file = pageFile(folder_, topic);
        // A page that is not in the folder gets no entry, so rows need not match positions in
        // topics(). That is why the topic is kept in the item's data.
        if (!QFileInfo::exists(file))
            continue;
        auto* item = new QListWidgetItem(pageTitle(file, topic), contents_);
        item->setData(Qt::UserRole, topic);
    }
}

void HelpWindow::showTopic(const QString& topic) {
    // A topic may carry an anchor: "run-sheet#keys" gives the page "run-sheet" and the anchor
    // "keys". An empty page name means the index.
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    QString file = pageFile(folder_, page.isEmpty() ? QStringLiteral("index") : page);
    if (!QFileInfo::exists(file))
        file = pageFile(folder_, QStringLiteral("index"));
    if (!QFileInfo::exists(file)) {
        browser_->clear();
        // The folder's name goes into HTML, so it is escaped; an "&" or "<" in it would otherwise
        // be read as markup.
        browser_->setHtml(
            QStringLiteral("<h2>The manual is missing</h2>"
                           "<p>The help pages should be in the folder <b>%1</b>, but they "
                           "were not found there. Reinstalling the program puts them back.</p>")
                .arg(QDir::toNativeSeparators(folder_).toHtmlEscaped()));
        return;
    }
    QUrl url = QUrl::fromLocalFile(file);
    // The anchor belongs to the page asked for. When the index has taken the place of a missing
    // page the names differ and the anchor is dropped.
    if (!anchor.isEmpty() && QFileInfo(file).completeBaseName() == page)
        url.setFragment(anchor);
    browser_->setSource(url);
    if (anchor.isEmpty())
        browser_->verticalScrollBar()->setValue(0); // the same page again starts at its top
}

QString HelpWindow::currentTopic() const {
    const QUrl src = browser_->source();
    if (src.isEmpty())
        return {};
    // toLocalFile leaves out the anchor, so "run-sheet.html#keys" still gives "run-sheet".
    return QFileInfo(src.toLocalFile()).completeBaseName();
}

// Selecting a row here emits neither of the list signals connected to showTopic, so the page is
// not loaded a second time. A page that is not in the list leaves the selection as it was.
void HelpWindow::sourceChanged(const QUrl& url) {
    const QString topic = QFileInfo(url.toLocalFile()).completeBaseName();
    for (int i = 0; i < contents_->count(); ++i) {
        if (contents_->item(i)->data(Qt::UserRole).toString() == topic) {
            contents_->setCurrentRow(i);
            break;
        }
    }
}

} // namespace app
