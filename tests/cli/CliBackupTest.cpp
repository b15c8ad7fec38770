/*
 * Runs the command-line program's backup, backup verify and restore commands in child processes
 * and checks their JSON replies and the files they leave behind. The fixture points the children's
 * temporary folder at a folder inside the test folder, so the restore marker can be looked for
 * there. One test backs up two companies, verifies one bundle and restores it over a changed file.
 * Another spoils a bundle's settings file and expects both verify and restore to refuse it. The
 * last holds a company's lock file itself and expects every command to stop until the lock is let
 * go.
 */
#include "CliTestFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLockFile>

namespace {

class CliBackupTest : public CliTestFixture
{
protected:
    void SetUp() override
    {
        // The restore marker lives in the temporary folder, which the child process inherits.
        tmp = dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(tmp);
        // Set in this process's environment, so each child run by cli inherits it; TearDown
        // removes it again so later tests see the usual temporary folder.
        qputenv("TMPDIR", tmp.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("TMPDIR"); }

    // The company's notes file inside its data folder; the tests use its bytes to tell whether a
    // restore has put the backed-up contents back.
    QString notesPath(const QString &nip) const { return dataDir() + QLatin1Char('/') + nip + QStringLiteral("/notes.txt"); }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // ASSERT_TRUE can only return from a void function, which is why write is static void; a
        // failed open ends the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // An unreadable or missing file reads as an empty array, so a comparison fails instead of
        // the test stopping.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString tmp;
};

TEST_F(CliBackupTest, BackupVerifyAndRestore)
{
    for (const QString &nip : {QStringLiteral("1111111111"), QStringLiteral("2222222222")}) {
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), nip}).exitCode, 0);
        write(notesPath(nip), "backed up");
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    // One bundle is expected for each company added above, so two.
    const CliRun backup = cli({QStringLiteral("backup"), QStringLiteral("--to"), out});
    ASSERT_EQ(backup.exitCode, 0) << backup.out.toStdString() << backup.err.toStdString();
    const QJsonArray bundles = backup.object()[QStringLiteral("bundles")].toArray();
    ASSERT_EQ(bundles.size(), 2);
    for (const QJsonValue &b : bundles) {
        EXPECT_TRUE(QFileInfo(b.toString()).isDir());
        EXPECT_TRUE(b.toString().endsWith(QStringLiteral(".tolvana-backup")));
    }
    const QString first = bundles[0].toString();
    // The NIP is taken as the second space-separated field of the bundle folder's name; verify and
    // restore must both report it back.
    const QString nip = QFileInfo(first).fileName().section(QLatin1Char(' '), 1, 1);

    const CliRun verified = cli({QStringLiteral("backup"), QStringLiteral("verify"), first});
    EXPECT_EQ(verified.exitCode, 0);
    EXPECT_TRUE(verified.object()[QStringLiteral("consistent")].toBool());
    EXPECT_EQ(verified.object()[QStringLiteral("nip")].toString(), nip);

    // Changing the file after the backup is what lets the restore be seen putting back "backed
    // up".
    write(notesPath(nip), "changed later");
    const CliRun restored = cli({QStringLiteral("restore"), first});
    ASSERT_EQ(restored.exitCode, 0) << restored.out.toStdString();
    EXPECT_EQ(restored.object()[QStringLiteral("restored")].toString(), nip);
    EXPECT_EQ(read(notesPath(nip)), "backed up");
    // Restore reports two safety backups, as many as there are companies here, and also keeps the
    // earlier data as the Tolvana.old folder.
    EXPECT_EQ(restored.object()[QStringLiteral("safetyBackups")].toArray().size(), 2);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Tolvana.old"))).isDir());
    // The marker the restore leaves in the temporary folder while it works must be gone once it
    // has finished.
    EXPECT_FALSE(QFileInfo::exists(tmp + QStringLiteral("/tolvana-restore-from.tmp")));
}

TEST_F(CliBackupTest, DamagedBundleIsReportedAndNeverRestored)
{
    ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("1111111111")}).exitCode, 0);
    write(notesPath(QStringLiteral("1111111111")), "live");
    const QString out = dir.filePath(QStringLiteral("out"));
    const CliRun backup = cli({QStringLiteral("backup"), QStringLiteral("--to"), out});
    const QString bundle = backup.object()[QStringLiteral("bundles")].toArray()[0].toString();
    // Overwriting the bundle's settings file is the damage that verify must detect.
    write(bundle + QStringLiteral("/Prefs/pl.tolvana.Tolvana.plist"), "<plist/>");

    const CliRun verified = cli({QStringLiteral("backup"), QStringLiteral("verify"), bundle});
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_EQ(verified.json[QStringLiteral("error")][QStringLiteral("code")].toInt(), 2);
    EXPECT_TRUE(verified.firstMessage().contains(QStringLiteral("settings file does not match"))) << verified.out.toStdString();

    write(notesPath(QStringLiteral("1111111111")), "after");
    const CliRun restored = cli({QStringLiteral("restore"), bundle});
    EXPECT_EQ(restored.exitCode, 1);
    EXPECT_EQ(restored.firstMessage(), QStringLiteral("Kopia zapasowa wygląda na uszkodzoną, dane nie zostaną odtworzone."));
    // A refused restore leaves the live file as it was and makes no Tolvana.old folder.
    EXPECT_EQ(read(notesPath(QStringLiteral("1111111111"))), "after");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Tolvana.old"))));

    // Without --to the backup command ends with exit code 2, unlike the code 1 of the refusals
    // above.
    EXPECT_EQ(cli({QStringLiteral("backup")}).exitCode, 2);
}

} // namespace

TEST_F(CliBackupTest, ACompanyHeldByTheWindowProgramIsNeitherBackedUpRestoredNorChanged)
{
    const QString nip = QStringLiteral("5260250274");
    ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), nip}).exitCode, 0);
    const QString out = dir.filePath(QStringLiteral("out"));
    const CliRun backup = cli({QStringLiteral("backup"), QStringLiteral("--to"), out});
    ASSERT_EQ(backup.exitCode, 0);
    const QString bundle = backup.object()[QStringLiteral("bundles")].toArray().at(0).toString();
    const QString later = dir.filePath(QStringLiteral("later"));
    const QList<QStringList> commands = {
        {QStringLiteral("backup"), QStringLiteral("--to"), later},
        {QStringLiteral("restore"), bundle},
        {QStringLiteral("customer"), QStringLiteral("add"), QStringLiteral("--json"), writeJson(R"({"name": "Nowy"})")},
    };
    {
        // As the window program holds the folder of the company it shows (this process stands in).
        QLockFile held(dataDir() + QLatin1Char('/') + nip + QStringLiteral("/Tolvana.lock"));
        // A stale time of 0 together with tryLock(0) takes the lock at once or fails at once, so
        // the test never waits.
        held.setStaleLockTime(0);
        ASSERT_TRUE(held.tryLock(0));
        for (const QStringList &command : commands) {
            SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
            const CliRun run = cli(command);
            // Each command is refused in turn while the lock is held: a second backup, the restore
            // and even adding a customer.
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.firstMessage().startsWith(QStringLiteral("Dane firmy 5260250274 są otwarte w programie Tolvana")))
                << run.out.toStdString() << run.err.toStdString();
        }
        // No refused backup creates its target folder, and no refused restore leaves a marker
        // behind.
        EXPECT_FALSE(QFileInfo::exists(later));
        EXPECT_FALSE(QFileInfo::exists(tmp + QStringLiteral("/tolvana-restore-from.tmp")));
    }
    // Once the program has let go, the same commands run.
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        const CliRun run = cli(command);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    }
}
