// Where the file choosers start, on a home folder with no Documents folder (a fresh
// account) and on one with it: the folder last used for that kind of file, else
// Documents, else home; the name offered always lies in a folder that is there.
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include "fixture.h"
#include "sheet/printing.h"
#include "ui/choosers.h"
#include "ui/messages.h"
#include "ui/startfolders.h"

using namespace sheettest;

namespace {

// A home folder of its own for the test, the environment put back afterwards.
class OwnHome {
public:
    OwnHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir_.path().toLocal8Bit());
        // No user-dirs.dirs: Documents is the home's own, where it exists.
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral(".config")).toLocal8Bit());
    }
    ~OwnHome() {
        qputenv("HOME", home_);
        if (config_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_);
    }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;
    QString path() const { return QDir(dir_.path()).canonicalPath(); }
    // True where HOME decides the Documents folder (Linux); Windows takes it from the
    // system's own list of known folders, whatever the environment says.
    bool decidesDocuments() const {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) ==
               QDir(dir_.path()).filePath(QStringLiteral("Documents"));
    }

private:
    QTemporaryDir dir_;
    QByteArray home_, config_;
};

QString folderOf(const QString& path) {
    return QFileInfo(path).absoluteDir().canonicalPath();
}

class StartFoldersTest : public SheetTest {
protected:
    void SetUp() override {
        if (!home_.decidesDocuments())
            GTEST_SKIP() << "the Documents folder is the system's, not the test's home's";
        SheetTest::SetUp();
        open({{"Runs", sampleRuns(4)}});
        ui::captureMessages(true);
        ui::takeChooserRequests();
        sheet::printing::setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    }
    void TearDown() override {
        sheet::printing::setPrinterSource({});
        ui::takeChooserRequests();
        ui::takeCapturedMessages();
        SheetTest::TearDown();
    }

    // What the chooser opened by `key` was asked, the racer cancelling it.
    ui::ChooserRequest askedBy(const char* key) {
        if (QLatin1String(key) == QLatin1String("printdata"))
            ui::setNextAnswer(ui::Answer::Yes); // no printer: save as PDF instead
        ui::setNextPath(QString());
        trigger(key);
        const auto asked = ui::takeChooserRequests();
        EXPECT_EQ(asked.size(), 1) << key;
        ui::takeCapturedMessages();
        return asked.value(0);
    }

    OwnHome home_;
    TestSettings settings_;
};

struct Chooser {
    const char* key;
    bool save;        // offers a file name
    const char* name; // the name offered
};
const Chooser kChoosers[] = {
    {"printdata", true, "Runs run 4.pdf"},
    {"mnuexportcsv", true, "Runs.csv"},
    {"mnuimportcsv", false, ""},
    {"mnurestore", false, ""},
};

TEST_F(StartFoldersTest, WithoutDocumentsEveryChooserStartsAtHome) {
    ASSERT_FALSE(QFileInfo::exists(QDir(home_.path()).filePath(QStringLiteral("Documents"))));
    for (const auto& c : kChoosers) {
        const ui::ChooserRequest r = askedBy(c.key);
        if (c.save) {
            EXPECT_EQ(QFileInfo(r.suggested).fileName(), QLatin1String(c.name)) << c.key;
            EXPECT_EQ(folderOf(r.suggested), home_.path()) << c.key;
        } else {
            EXPECT_EQ(QDir(r.suggested).canonicalPath(), home_.path()) << c.key;
        }
    }
}

TEST_F(StartFoldersTest, DocumentsWhereItExists) {
    ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("Documents")));
    const QString documents = QDir(home_.path()).filePath(QStringLiteral("Documents"));
    for (const auto& c : kChoosers) {
        const ui::ChooserRequest r = askedBy(c.key);
        EXPECT_EQ(c.save ? folderOf(r.suggested) : QDir(r.suggested).canonicalPath(), documents)
            << c.key;
    }
}

TEST_F(StartFoldersTest, EachKindStartsWhereItWasLastChosen) {
    QDir home(home_.path());
    ASSERT_TRUE(home.mkpath(QStringLiteral("slips")));
    ASSERT_TRUE(home.mkpath(QStringLiteral("sheets")));
    // A PDF saved into "slips", a CSV file written into "sheets".
    ui::setNextAnswer(ui::Answer::Yes);
    ui::setNextPath(home.filePath(QStringLiteral("slips/run.pdf")));
    trigger("printdata");
    ui::setNextPath(home.filePath(QStringLiteral("sheets/runs.csv")));
    trigger("mnuexportcsv");
    ui::takeChooserRequests();
    ui::takeCapturedMessages();

    EXPECT_EQ(folderOf(askedBy("printdata").suggested), home.filePath(QStringLiteral("slips")));
    EXPECT_EQ(folderOf(askedBy("mnuexportcsv").suggested), home.filePath(QStringLiteral("sheets")));
    EXPECT_EQ(askedBy("mnuimportcsv").suggested, home.filePath(QStringLiteral("sheets")))
        << "import and export are one kind";
    EXPECT_EQ(QDir(askedBy("mnurestore").suggested).canonicalPath(), home_.path())
        << "back-ups are a kind of their own";

    // A folder gone since is not offered again.
    ASSERT_TRUE(QDir(home.filePath(QStringLiteral("slips"))).removeRecursively());
    EXPECT_EQ(folderOf(askedBy("printdata").suggested), home_.path());
}

} // namespace
