// Where the database file goes: beside the program when it runs from its build tree
// and that folder can be written, else (always, once installed) in the racer's
// application data folder. Where the manual is found, built and installed.
#include "app/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds small folder trees in temporary directories and compares the paths the app functions
// return with the ones expected. A FolderCase row says what stands at the program's path, whether
// it carries the build marker and whether the fallback is there beforehand. The parameterised test
// sets that up, asks app::dataFolder and compares, while the later tests cover /proc, an unusable
// fallback, the manual and the running program's own folder. Order matters in the setup: the
// marker goes in while the folder can still be written, and write permission comes back before the
// temporary directory is removed.
enum class Exe { Writable, ReadOnly, Missing, IsAFile };
enum class Layout { BuildTree, Installed };
enum class Expect { ExeFolder, Fallback };

struct FolderCase {
    const char* what;
    Exe exe;
    Layout layout;
    bool fallbackExists;
    Expect expect;
};

// Marks `folder` as a build tree's program folder, as the build does.
void markBuildTree(const QString& folder) {
    // The marker stays empty, as its presence is what the tests use. A failed ASSERT here returns
    // from this helper alone, so the caller runs on with the failure recorded.
    QFile marker(QDir(folder).filePath(app::kBuildTreeMarker));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
}

// GoogleTest finds this through the argument's namespace and prints the text instead of the
// struct's raw bytes, so it has to stay beside FolderCase.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.what;
}

class DataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolder, PicksTheFolderThatCanBeWritten) {
    const FolderCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString exe = root.filePath(QStringLiteral("program"));
    // Several levels deep on purpose: in rows where the fallback is not there yet, its parents are
    // missing too, and dataFolder has to make the whole path.
    const QString fallback =
        root.filePath(QStringLiteral("home/.local/share/Brenholm Racing/Dravlin"));
    switch (c.exe) {
    case Exe::Writable:
    case Exe::ReadOnly:
        ASSERT_TRUE(QDir().mkpath(exe));
        if (c.layout == Layout::BuildTree)
            markBuildTree(exe);
        break;
    case Exe::Missing:
        break;
    // The scope closes the file, leaving an empty plain file under the name where a folder would
    // be.
    case Exe::IsAFile: {
        QFile f(exe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        break;
    }
    }
    if (c.exe == Exe::ReadOnly) {
        // Read and execute without write: the folder can still be entered and listed, but an
        // ordinary user cannot create a file in it.
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // Root is not held back by permission bits, so the row would prove nothing. The
        // permissions are restored first because GTEST_SKIP returns from the test at once.
        if (app::isWritableFolder(exe)) {
            QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "this user can write into a read-only folder (root)";
        }
    }
    if (c.fallbackExists) {
        ASSERT_TRUE(QDir().mkpath(fallback));
    }

    const QString got = app::dataFolder(exe, fallback);

    // Restored before the checks, since deleting the marker inside needs write permission on its
    // folder when root cleans up.
    if (c.exe == Exe::ReadOnly)
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString want = c.expect == Expect::ExeFolder ? exe : fallback;
    EXPECT_EQ(got, QDir::cleanPath(want));
    // For rows with fallbackExists false this shows that dataFolder created the folder and did not
    // just name it.
    EXPECT_TRUE(QFileInfo(got).isDir());
    if (c.exe == Exe::Writable) {
        // Hidden entries are listed too, so a leftover trial file with a leading dot would be
        // seen. A build tree row leaves just the marker, an installed one an empty list.
        const QStringList left =
            QDir(exe).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty() || left == QStringList{app::kBuildTreeMarker})
            << "nothing may be left behind in the program's folder: "
            << left.join(QLatin1Char(' ')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolder,
    ::testing::Values(FolderCase{"build tree, writable", Exe::Writable, Layout::BuildTree, false,
                                 Expect::ExeFolder},
                      FolderCase{"build tree, read-only", Exe::ReadOnly, Layout::BuildTree, false,
                                 Expect::Fallback},
                      FolderCase{"build tree, read-only, fallback there", Exe::ReadOnly,
                                 Layout::BuildTree, true, Expect::Fallback},
                      // An installation is never written to, even by a user who could (root).
                      FolderCase{"installed, writable", Exe::Writable, Layout::Installed, false,
                                 Expect::Fallback},
                      FolderCase{"installed, writable, fallback there", Exe::Writable,
                                 Layout::Installed, true, Expect::Fallback},
                      FolderCase{"installed, read-only", Exe::ReadOnly, Layout::Installed, false,
                                 Expect::Fallback},
                      FolderCase{"missing", Exe::Missing, Layout::Installed, false,
                                 Expect::Fallback},
                      FolderCase{"a file, not a folder", Exe::IsAFile, Layout::Installed, true,
                                 Expect::Fallback}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so "build tree, writable"
        // becomes "build_tree__writable". Two rows must not end up with the same name. The cast
        // keeps isalnum defined for negative char values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(DataFolderFallback, AFolderNobodyCanWriteIsPassedOver) {
    // /proc takes no new files even from root, so this runs where the read-only
    // cases above are skipped.
    if (!QFileInfo(QStringLiteral("/proc")).isDir())
        GTEST_SKIP() << "no /proc here";
    EXPECT_FALSE(app::isWritableFolder(QStringLiteral("/proc")));
    QTemporaryDir root;
    const QString fallback = root.filePath(QStringLiteral("Dravlin"));
    EXPECT_EQ(app::dataFolder(QStringLiteral("/proc"), fallback), fallback);
}

TEST(DataFolderFallback, EmptyWhenNeitherFolderCanBeUsed) {
    QTemporaryDir root;
    // A plain file cannot have a folder below it, whoever runs the test, so this fallback fails
    // for root as well.
    const QString blocker = root.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Neither a missing program folder nor a fallback below a plain file will do.
    EXPECT_TRUE(
        app::dataFolder(root.filePath(QStringLiteral("gone")), blocker + QStringLiteral("/Dravlin"))
            .isEmpty());
}

TEST(ProgramFiles, ABuildTreeMarkerThatIsNoFileDoesNotCount) {
    QTemporaryDir root;
    // A folder bearing the marker's name: isBuildTree must ask for a file, not merely for
    // something that exists.
    ASSERT_TRUE(QDir(root.path()).mkdir(app::kBuildTreeMarker));
    EXPECT_FALSE(app::isBuildTree(root.path()));
    // An empty QDir path means the current directory, so an empty folder name must be refused and
    // not looked up there.
    EXPECT_FALSE(app::isBuildTree(QString()));
}

TEST(ProgramFiles, ManualLiesBesideABuildTreesProgramAndInTheInstallationsDataFolder) {
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
#ifdef Q_OS_WIN
    // Installed on Windows, the manual lies in the program's own folder.
    EXPECT_EQ(app::helpFolder(bin), QDir(bin).filePath(QStringLiteral("help")));
#else
    EXPECT_EQ(app::helpFolder(bin), root.filePath(QStringLiteral("usr/share/dravlin/help")));
#endif
    markBuildTree(bin);
    EXPECT_EQ(app::helpFolder(bin), QDir(bin).filePath(QStringLiteral("help")));
}

TEST(ProgramFiles, DatabaseAndManualLieBesideTheProgram) {
    // The test program lands in the same folder as dravlin, which that folder can
    // be written to in a build tree.
    const QString exeDir = QCoreApplication::applicationDirPath();
    // The real program folder is used here, not a temporary one. The expectations below hold just
    // because it carries the marker.
    EXPECT_TRUE(app::isBuildTree(exeDir)) << "the build marks its program folder";
    EXPECT_EQ(app::databaseFilePath(), QDir(exeDir).filePath(QStringLiteral("drvldbse.mdb")));
    EXPECT_EQ(app::helpFolder(), QDir(exeDir).filePath(QStringLiteral("help")));
    EXPECT_TRUE(QFileInfo::exists(QDir(app::helpFolder()).filePath(QStringLiteral("index.html"))))
        << "the build copies the manual beside the programs";
}

} // namespace

namespace {

// A build tree that cannot be written: the message of the new file says why the
// program folder was passed over, and whether a file there was.
TEST(PassedOver, AReadOnlyBuildTreeIsNamedWithWhy) {
    QTemporaryDir root;
    const QString exe = root.filePath(QStringLiteral("program"));
    const QString fallback = root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(exe));
    markBuildTree(exe);
    EXPECT_EQ(app::passedOverNote(exe, fallback), QString()) << "writable: nothing to say";
    {
        QFile old(QDir(exe).filePath(app::kDatabaseFileName));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner);
    const bool rootWrites = app::isWritableFolder(exe);
    const QString note = app::passedOverNote(exe, fallback);
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (rootWrites)
        GTEST_SKIP() << "this user can write into a read-only folder (root)";
    EXPECT_EQ(note, QStringLiteral("The folder %1 cannot be written, so the database file "
                                   "drvldbse.mdb in it was not used (the program could not save "
                                   "a run there). ")
                        .arg(QDir::toNativeSeparators(exe)));
    EXPECT_EQ(
        app::passedOverNote(QDir(root.path()).filePath(QStringLiteral("installed")), fallback),
        QString());
}

} // namespace
