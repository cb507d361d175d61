// Where the database file goes: beside the program when that folder can be written,
// else in the racer's application data folder.
#include "app/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class Exe { Writable, ReadOnly, Missing, IsAFile };
enum class Expect { ExeFolder, Fallback };

struct FolderCase {
    const char* what;
    Exe exe;
    bool fallbackExists;
    Expect expect;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.what;
}

class DataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolder, PicksTheFolderThatCanBeWritten) {
    const FolderCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString exe = root.filePath(QStringLiteral("program"));
    const QString fallback =
        root.filePath(QStringLiteral("home/.local/share/Brenholm Racing/Dravlin"));
    switch (c.exe) {
    case Exe::Writable:
    case Exe::ReadOnly:
        ASSERT_TRUE(QDir().mkpath(exe));
        break;
    case Exe::Missing:
        break;
    case Exe::IsAFile: {
        QFile f(exe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        break;
    }
    }
    if (c.exe == Exe::ReadOnly) {
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (app::isWritableFolder(exe)) {
            QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "this user can write into a read-only folder (root)";
        }
    }
    if (c.fallbackExists) {
        ASSERT_TRUE(QDir().mkpath(fallback));
    }

    const QString got = app::dataFolder(exe, fallback);

    if (c.exe == Exe::ReadOnly)
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString want = c.expect == Expect::ExeFolder ? exe : fallback;
    EXPECT_EQ(got, QDir::cleanPath(want));
    EXPECT_TRUE(QFileInfo(got).isDir());
    if (c.exe == Exe::Writable) {
        EXPECT_TRUE(QDir(exe).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << "the write probe must not leave a file behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolder,
    ::testing::Values(FolderCase{"writable", Exe::Writable, false, Expect::ExeFolder},
                      FolderCase{"read-only", Exe::ReadOnly, false, Expect::Fallback},
                      FolderCase{"read-only, fallback there", Exe::ReadOnly, true,
                                 Expect::Fallback},
                      FolderCase{"missing", Exe::Missing, false, Expect::Fallback},
                      FolderCase{"a file, not a folder", Exe::IsAFile, true, Expect::Fallback}),
    [](const auto& info) {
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
    QTemporaryDir root;
    const QString fallback = root.filePath(QStringLiteral("Dravlin"));
    EXPECT_EQ(app::dataFolder(QStringLiteral("/proc"), fallback), fallback);
}

TEST(DataFolderFallback, EmptyWhenNeitherFolderCanBeUsed) {
    QTemporaryDir root;
    const QString blocker = root.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Neither a missing program folder nor a fallback below a plain file will do.
    EXPECT_TRUE(
        app::dataFolder(root.filePath(QStringLiteral("gone")), blocker + QStringLiteral("/Dravlin"))
            .isEmpty());
}

TEST(ProgramFiles, DatabaseAndManualLieBesideTheProgram) {
    // The test program lands in the same folder as dravlin, which that folder can
    // be written to in a build tree.
    const QString exeDir = QCoreApplication::applicationDirPath();
    EXPECT_EQ(app::databaseFilePath(), QDir(exeDir).filePath(QStringLiteral("drvldbse.mdb")));
    EXPECT_EQ(app::helpFolder(), QDir(exeDir).filePath(QStringLiteral("help")));
    EXPECT_TRUE(QFileInfo::exists(QDir(app::helpFolder()).filePath(QStringLiteral("index.html"))))
        << "the build copies the manual beside the programs";
}

} // namespace
