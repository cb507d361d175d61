// One program per database file, with real programs: a copy of the program in a
// folder of its own (a build tree, so its file lies beside it), started twice.
#include "app/filelock.h"
#include "store/database.h"
#include "ui/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The program copied into a folder of its own, with the build tree's marker.
class ProgramCopy {
public:
    ProgramCopy() {
        EXPECT_TRUE(dir_.isValid());
        exe_ = dir_.filePath(QFileInfo(QStringLiteral(DRAVLIN_EXE)).fileName());
        EXPECT_TRUE(QFile::copy(QStringLiteral(DRAVLIN_EXE), exe_));
        QFile marker(dir_.filePath(QStringLiteral("dravlin-build-tree")));
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
        EXPECT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("home")));
    }
    QString database() const { return dir_.filePath(QStringLiteral("drvldbse.mdb")); }
    QString settingsFile() const {
        return dir_.filePath(QStringLiteral("home/Brenholm Racing/Dravlin.conf"));
    }

    // Started as the racer starts it; `checkOnly` ends it once it is up or has refused,
    // its messages on standard error.
    void start(QProcess& p, bool checkOnly) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The libraries and plugins stay beside the program built (Windows looks for
        // DLLs on the PATH, Qt for plugins on QT_PLUGIN_PATH; Linux's are found anyway).
        const QString built = QFileInfo(QStringLiteral(DRAVLIN_EXE)).absolutePath();
        env.insert(QStringLiteral("PATH"), QDir::toNativeSeparators(built) + QDir::listSeparator() +
                                               env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), built);
        env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("home")));
        if (checkOnly)
            env.insert(QStringLiteral("DRAVLIN_QUIT_AFTER_START"), QStringLiteral("1"));
        else
            env.remove(QStringLiteral("DRAVLIN_QUIT_AFTER_START"));
        p.setProcessEnvironment(env);
        p.start(exe_, {});
        EXPECT_TRUE(p.waitForStarted(10000));
    }

private:
    QTemporaryDir dir_;
    QString exe_;
};

TEST(OneProgramPerFile, ASecondStartOnTheSameFileSaysSoAndLeavesItAlone) {
    ProgramCopy here;
    ProgramCopy elsewhere;
    QProcess first;
    here.start(first, false);
    // Up once its file is made (after the splash).
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(here.database()); }, 15000));
    QTest::qWait(500);
    ASSERT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(app::DatabaseLock::lockPath(here.database())));
    const QByteArray before = fileHash(here.database());
    const auto mtime = QFileInfo(here.database()).lastModified();

    QProcess second;
    QProcess other; // another build folder: its own file
    here.start(second, true);
    elsewhere.start(other, true);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_NE(second.exitCode(), 0);
    // Its messages, one a line (the system may add notes of its own; Windows ends a
    // line with "\r\n").
    const QStringList said =
        QString::fromUtf8(second.readAllStandardError()).remove(u'\r').split(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("Dravlin is already open on this database file "
                                             "(process %1).")
                                  .arg(first.processId())))
        << said.join(u'\n').toStdString();
    EXPECT_EQ(fileHash(here.database()), before);
    EXPECT_EQ(QFileInfo(here.database()).lastModified(), mtime);
    EXPECT_FALSE(QFile::exists(here.database() + QStringLiteral("-journal")));

    ASSERT_TRUE(other.waitForFinished(15000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(elsewhere.database()));

    // Killed: its lock is left behind, and the next start takes it over.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_TRUE(QFile::exists(app::DatabaseLock::lockPath(here.database())));
    QProcess next;
    here.start(next, true);
    ASSERT_TRUE(next.waitForFinished(15000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(app::DatabaseLock::lockPath(here.database())))
        << "the lock goes with the program that held it";
}

// The program ends without taking its windows down: what it wrote must be on the disk
// all the same, the file closed whole and its lock given back.
TEST(OneProgramPerFile, AStartThatEndsLeavesItsFileWholeAndItsSettingsWritten) {
    ProgramCopy here;
    QProcess p;
    here.start(p, true);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError())
                    .contains(QStringLiteral("A new database file was created at")));
    EXPECT_FALSE(QFile::exists(app::DatabaseLock::lockPath(here.database())));
    EXPECT_FALSE(QFile::exists(here.database() + QStringLiteral("-journal")));
    EXPECT_NO_THROW({
        const auto db = store::Database::open(ui::toPath(here.database()));
        EXPECT_NE(db, nullptr);
    });
#ifndef Q_OS_WIN // the settings are in the registry there
    const QSettings settings(here.settingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(settings.value(QStringLiteral("Windows/Form1/geometry")).toRect().isValid())
        << here.settingsFile().toStdString();
#endif
}

} // namespace
