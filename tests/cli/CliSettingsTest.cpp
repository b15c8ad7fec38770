/*
 * Exercises the settings command of the CLI against the fixture's configuration directory. When
 * nothing is set, factory values are read back; user values are written to the settings file and
 * read by later calls; null removes them. It also pins down exit codes: 0 for success, 1 with a
 * JSON error object for a refused value, and 2 with usage text on stderr and empty stdout for a
 * command line that cannot be used. A corrupt settings file is moved aside under a name containing
 * "unreadable" rather than overwritten. Commands that only read leave the file's bytes and
 * modification time unchanged.
 */
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "CliTestFixture.h"

#include <gtest/gtest.h>

namespace {

using CliSettings = CliTestFixture;

} // namespace

// Walks one key through its factory value, a user value and removal, checking the JSON "value"
// field each time, so the order of steps matters: the removal only shows the factory value 14
// because the set to 30 came first and was stored.
TEST_F(CliSettings, FactoryValuesUserValuesAndRemoval)
{
    CliRun r = cli({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("ZTDefaultPaymentMethod")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.object().value(QStringLiteral("value")).toString(), QStringLiteral("Przelew"));

    r = cli({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("ZTVatRates")});
    // ZTVatRates answers with an array of objects, and the first entry must be the 23% rate
    // flagged as the default.
    const QJsonArray rates = r.object().value(QStringLiteral("value")).toArray();
    ASSERT_FALSE(rates.isEmpty());
    EXPECT_EQ(rates.first().toObject().value(QStringLiteral("rate")).toString(), QStringLiteral("23%"));
    EXPECT_TRUE(rates.first().toObject().value(QStringLiteral("isDefault")).toBool());

    r = cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTDueDateIntervalValue"),
             QStringLiteral("30")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.object().value(QStringLiteral("value")).toInt(), 30);
    // The successful set must leave a settings file at the fixture's path.
    ASSERT_TRUE(QFile::exists(settingsFile()));

    r = cli({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("ZTDueDateIntervalValue")});
    // A fresh cli() call reads 30 back, so the value was kept in the file and not only in the
    // reply to the set.
    EXPECT_EQ(r.object().value(QStringLiteral("value")).toInt(), 30);

    // null removes the user's value: the factory value shows again.
    r = cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTDueDateIntervalValue"),
             QStringLiteral("null")});
    ASSERT_EQ(r.exitCode, 0);
    // The reply to the removing set already carries the factory value, 14, not null.
    EXPECT_EQ(r.object().value(QStringLiteral("value")).toInt(), 14);

    // Structured values and Polish text survive the file.
    r = cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTUnitNames2"),
             QStringLiteral("[\"szt.\", \"usł.\"]")});
    ASSERT_EQ(r.exitCode, 0);
    r = cli({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("ZTUnitNames2")});
    EXPECT_EQ(r.object().value(QStringLiteral("value")).toArray(),
              (QJsonArray{QStringLiteral("szt."), QStringLiteral("usł.")}));

    // A key nobody set reads as null.
    r = cli({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("ZTNoSuchKey")});
    EXPECT_EQ(r.exitCode, 0);
    // An unknown key is not an error: it exits 0 with a JSON null value, unlike the usage failures
    // below, which exit 2.
    EXPECT_TRUE(r.object().value(QStringLiteral("value")).isNull());
}

// Separates the two failure classes by exit code: 1 for a value the command refused, with a
// structured error, and 2 for a command line it cannot use, with only usage text.
TEST_F(CliSettings, FailuresAndBadUsage)
{
    CliRun r = cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTPrintCopiesCount"),
                 QStringLiteral("{oops")});
    // "{oops" is not valid JSON, so the value is refused, and the reply carries an error object
    // with the application's error domain and exactly one message.
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject error = r.object().value(QStringLiteral("error")).toObject();
    EXPECT_EQ(error.value(QStringLiteral("domain")).toString(), QStringLiteral("pl.tolvana.Tolvana.ErrorDomain"));
    ASSERT_EQ(error.value(QStringLiteral("messages")).toArray().size(), 1);
    EXPECT_FALSE(QFile::exists(settingsFile())) << "a refused value must not be written";

    // The bad command lines are an unknown command, settings get without a key, an unaccepted
    // --now value and no arguments at all. Each must exit 2, print the usage line on stderr and
    // leave stdout empty, so that nothing on stdout can be mistaken for a JSON answer.
    for (const QStringList &bad : {QStringList{QStringLiteral("frobnicate")},
                                   QStringList{QStringLiteral("settings"), QStringLiteral("get")},
                                   QStringList{QStringLiteral("--now"), QStringLiteral("yesterday"),
                                               QStringLiteral("settings"), QStringLiteral("get"),
                                               QStringLiteral("X")},
                                   QStringList{}}) {
        r = cli(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains("usage: tolvana-cli")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }

    // --version succeeds and answers in JSON, with the program name in "name".
    r = cli({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.object().value(QStringLiteral("name")).toString(), QStringLiteral("Tolvana"));
}

// Writes a truncated plist into the settings path before any run. The get must still succeed with
// the factory value 1, and exactly one file whose name contains "unreadable" must hold the broken
// bytes unchanged.
TEST_F(CliSettings, UnreadableSettingsFileIsKeptAsideNotOverwritten)
{
    QDir().mkpath(configDir());
    QFile broken(settingsFile());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\"?><plist><dict><key>ZTPrint");
    broken.close();

    CliRun r = cli({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("ZTPrintOriginalsCount")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.object().value(QStringLiteral("value")).toInt(), 1); // the factory value

    // filter() matches a substring anywhere in a file name, so only that marker is fixed, not the
    // full name of the kept-aside file.
    const QStringList aside = QDir(configDir()).entryList(QDir::Files).filter(QStringLiteral("unreadable"));
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(configDir()).filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("<?xml version=\"1.0\"?><plist><dict><key>ZTPrint"));
}

// A command that only reads leaves the settings file as it found it: no launch is counted and
// nothing is written (nor synced to disk) on its behalf.
TEST_F(CliSettings, ReadingCommandsLeaveTheSettingsFileAlone)
{
    // The company add and the first document list may write to the settings file, so the snapshot
    // is taken only after them, and only the later reading commands are held to leaving it alone.
    ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode, 0);
    // The company's first opening settles it once (its settings, the version it was opened by).
    ASSERT_EQ(cli({QStringLiteral("document"), QStringLiteral("list")}).exitCode, 0);
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The modification time is read after close(). A rewrite with identical bytes would pass the
    // content comparison but still change this time.
    const QDateTime modified = QFileInfo(file).lastModified();
    for (const QStringList &command : {QStringList{QStringLiteral("document"), QStringLiteral("list")},
                                       QStringList{QStringLiteral("settings"), QStringLiteral("get"),
                                                   QStringLiteral("ZTDefaultPaymentMethod")},
                                       QStringList{QStringLiteral("customer"), QStringLiteral("list")}}) {
        const CliRun r = cli(command);
        ASSERT_EQ(r.exitCode, 0) << command.join(QLatin1Char(' ')).toStdString() << r.err.toStdString();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    // The launch-counter key is absent, so no earlier run counted launches into this file either.
    EXPECT_FALSE(before.contains("ZTApplicationRunNumber"));
}
