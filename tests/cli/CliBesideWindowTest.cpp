// tolvana-cli while the window program has the company open: what only reads works beside it and
// gives what it gives alone, what changes is refused before anything is read, and nothing a
// reading command does reaches the store or keeps the window from saving.
#include "CliCompanyFixture.h"
#include "PdfFiles.h"

#include "platform/SqliteDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

const QString kNip = QStringLiteral("5260250274");

// Read by another process: closing a file of the store here would let go of every lock this
// process's connection holds on it, as POSIX locks go. A missing file counts as empty: a reader
// may find the store's journal missing and leave it made, empty.
QByteArray digestOf(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex();
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    EXPECT_TRUE(sum.waitForFinished(30000));
    return sum.readAllStandardOutput().split(' ').first();
}

class CliBesideWindow : public CliCompanyFixture
{
protected:
    void SetUp() override
    {
        CliCompanyFixture::SetUp();
        // An invoice whose e-invoice file was written, one whose file never was, a draft and a
        // customer.
        m_exported = issuedInvoice("Stół dębowy");
        m_exportedID = shown(m_exported)[QStringLiteral("documentID")].toString();
        ASSERT_FALSE(m_exportedID.isEmpty());
        m_notExported = issuedInvoice("Krzesło");
        const CliRun written = document({QStringLiteral("ksef"), m_exported, QStringLiteral("-o"),
                                         dir.filePath(QStringLiteral("first.xml"))});
        ASSERT_EQ(written.exitCode, 0) << written.out.toStdString();
        const CliRun draft = create(R"({"kind": 1, "items": [{"name": "Szafa", "netPrice": "900", "vatRate": "23%"}]})");
        ASSERT_EQ(draft.exitCode, 0) << draft.out.toStdString();
        m_draft = refOf(draft);
        const CliRun customer = cli({QStringLiteral("customer"), QStringLiteral("add"), QStringLiteral("--json"),
                                     writeJson(R"({"name": "Piekarnia", "address": "Rynek 1, Kraków"})")});
        ASSERT_EQ(customer.exitCode, 0) << customer.out.toStdString();
    }

    QString issuedInvoice(const char *item) const
    {
        const CliRun made = create(QByteArray(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-16",
            "dueDate": "2026-03-02", "paymentType": "Przelew",
            "purchaser": {"name": "ACME sp. z o.o.", "nip": "526-025-02-74", "address": "ul. Długa 1\n80-001 Gdańsk"},
            "items": [{"name": ")") + item + R"(", "quantity": "2", "netPrice": "500", "vatRate": "23%"}]})");
        EXPECT_EQ(made.exitCode, 0) << made.out.toStdString();
        const CliRun issued = issue(refOf(made));
        EXPECT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        return refOf(made);
    }

    QString companyFolder() const { return dataDir() + QLatin1Char('/') + kNip; }
    QString storePath() const { return companyFolder() + QStringLiteral("/Tolvana.store"); }

    // The company's folder held as the window program holds it while it shows the company; this
    // process stands in for the window.
    std::unique_ptr<QLockFile> holdAsTheWindow() const
    {
        auto lock = std::make_unique<QLockFile>(companyFolder() + QStringLiteral("/Tolvana.lock"));
        lock->setStaleLockTime(0);
        EXPECT_TRUE(lock->tryLock(0));
        return lock;
    }

    // What a run printed and the files it wrote into its own folder (PDFs as their text), with
    // that folder written as %OUT%, so that two runs can be compared.
    struct Outcome
    {
        int exitCode = -1;
        QString out;
        QStringList files;
    };

    Outcome runInto(const QStringList &args, const QString &folderName) const
    {
        const QString folder = dir.filePath(folderName);
        EXPECT_TRUE(QDir().mkpath(folder));
        QStringList real;
        for (const QString &arg : args)
            real << QString(arg).replace(QStringLiteral("%OUT%"), folder);
        const CliRun run = cli(real);
        Outcome outcome{run.exitCode, QString::fromUtf8(run.out).replace(folder, QStringLiteral("%OUT%")), {}};
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
            QFile in(file.filePath());
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            outcome.files << file.fileName() + QStringLiteral(": ") +
                                 (file.suffix() == QStringLiteral("pdf") ? PdfFiles::text(file.filePath())
                                                                         : QString::fromUtf8(in.readAll()));
        }
        return outcome;
    }

    // The refusal the window's lock gives, naming this process.
    void expectRefused(const CliRun &run) const
    {
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.json[QStringLiteral("error")][QStringLiteral("code")].toInt(), 21) << run.out.toStdString();
        EXPECT_EQ(run.firstMessage(), QStringLiteral("Dane firmy %1 są otwarte w programie Tolvana (proces %2). Zamknij "
                                                     "program i spróbuj ponownie.")
                                          .arg(kNip)
                                          .arg(QCoreApplication::applicationPid()))
            << run.out.toStdString();
    }

    // The store as saved: its file and its journal.
    QByteArray storeDigest() const { return digestOf(storePath()) + digestOf(storePath() + QStringLiteral("-wal")); }

    QString m_exported;
    QString m_exportedID;
    QString m_notExported;
    QString m_draft;
};

TEST_F(CliBesideWindow, ReadingCommandsWorkBesideTheWindowAndGiveWhatTheyGiveAlone)
{
    const QList<QStringList> commands = {
        {QStringLiteral("document"), QStringLiteral("list")},
        {QStringLiteral("document"), QStringLiteral("list"), QStringLiteral("--year"), QStringLiteral("2026")},
        {QStringLiteral("document"), QStringLiteral("show"), m_exported},
        {QStringLiteral("document"), QStringLiteral("show"), m_draft},
        {QStringLiteral("document"), QStringLiteral("pdf"), m_exported, QStringLiteral("--version"),
         QStringLiteral("both"), QStringLiteral("-o"), QStringLiteral("%OUT%/faktura.pdf")},
        {QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"), QStringLiteral("%OUT%"),
         QStringLiteral("--year"), QStringLiteral("2026")},
        // The invoice's file was written before: the same bytes again, nothing to store.
        {QStringLiteral("document"), QStringLiteral("ksef"), m_exported, QStringLiteral("-o"),
         QStringLiteral("%OUT%/e-faktura.xml")},
        {QStringLiteral("customer"), QStringLiteral("list")},
        {QStringLiteral("seller"), QStringLiteral("list")},
        {QStringLiteral("numbering"), QStringLiteral("list")},
        {QStringLiteral("open-url"), QStringLiteral("faktura://") + m_exportedID},
    };
    QList<Outcome> alone;
    for (const QStringList &command : commands)
        alone << runInto(command, QStringLiteral("alone%1").arg(alone.size()));

    const auto window = holdAsTheWindow();
    for (qsizetype i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands.at(i).join(QLatin1Char(' ')).toStdString());
        const Outcome beside = runInto(commands.at(i), QStringLiteral("beside%1").arg(i));
        ASSERT_EQ(alone.at(i).exitCode, 0) << alone.at(i).out.toStdString();
        EXPECT_EQ(beside.exitCode, 0) << beside.out.toStdString();
        EXPECT_EQ(beside.out, alone.at(i).out);
        EXPECT_EQ(beside.files, alone.at(i).files);
        // The commands that write files wrote them, so that the two runs' files are compared.
        EXPECT_EQ(beside.files.isEmpty(), !commands.at(i).join(QLatin1Char(' ')).contains(QStringLiteral("%OUT%")));
    }
}

TEST_F(CliBesideWindow, ChangingCommandsAreRefusedBeforeAnythingIsReadAndTheStoreStaysAsItWas)
{
    const QString refusedFile = dir.filePath(QStringLiteral("refused.xml"));
    const QString backupFolder = dir.filePath(QStringLiteral("backups"));
    // The first file of an invoice stores its moment and digest with it.
    const QStringList firstKsefFile{QStringLiteral("document"), QStringLiteral("ksef"), m_notExported,
                                    QStringLiteral("-o"), refusedFile};
    const QList<QStringList> commands = {
        {QStringLiteral("document"), QStringLiteral("issue"), m_draft},
        {QStringLiteral("document"), QStringLiteral("mark"), m_exported, QStringLiteral("paid")},
        {QStringLiteral("document"), QStringLiteral("set"), m_draft, QStringLiteral("--json"),
         writeJson(R"({"remarks": "Zmieniona"})")},
        {QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"), writeJson(R"({"kind": 1})")},
        {QStringLiteral("document"), QStringLiteral("derive"), m_exported, QStringLiteral("--as"), QStringLiteral("copy")},
        {QStringLiteral("document"), QStringLiteral("delete"), m_draft},
        {QStringLiteral("customer"), QStringLiteral("add"), QStringLiteral("--json"), writeJson(R"({"name": "Nowy"})")},
        firstKsefFile,
        {QStringLiteral("backup"), QStringLiteral("--to"), backupFolder},
    };
    const QByteArray documentsBefore = document({QStringLiteral("list")}).out;
    const QByteArray before = storeDigest();
    {
        const auto window = holdAsTheWindow();
        for (const QStringList &command : commands) {
            SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
            expectRefused(cli(command));
        }
        EXPECT_EQ(storeDigest(), before);
        EXPECT_FALSE(QFileInfo::exists(refusedFile));
        EXPECT_FALSE(QFileInfo::exists(backupFolder));
    }
    EXPECT_EQ(document({QStringLiteral("list")}).out, documentsBefore);
    // Once the window has let go, the invoice's first file is written and stored.
    EXPECT_EQ(cli(firstKsefFile).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(refusedFile));
}

// The window keeps its connection to the store open and saves through it; the reading commands
// run beside it. They see what it saved, write nothing, take no lock of the store that would
// keep its next save waiting, and leave the journal to the window even when they are the last
// to read it.
TEST_F(CliBesideWindow, ReadingBesideTheWindowWritesNothingAndLeavesTheWindowFreeToSave)
{
    const auto lock = holdAsTheWindow();
    auto window = std::make_unique<SqliteDatabase>();
    Error error;
    ASSERT_TRUE(window->open(storePath(), false, false, error)) << error.localizedDescription().toStdString();
    // A lock left behind by a reader would make a save fail at once instead of waiting for it.
    sqlite3_busy_timeout(window->handle(), 0);
    ASSERT_EQ(window->scalar(QStringLiteral("PRAGMA journal_mode=WAL"), {}, error).toString(), QStringLiteral("wal"));
    // What the window leaves in the journal stays there when it closes, as after a crash.
    ASSERT_EQ(sqlite3_db_config(window->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    const auto rename = [&](const QString &from, const QString &to) {
        Error failed;
        EXPECT_TRUE(window->run(QStringLiteral("UPDATE Person SET name = ? WHERE _entity = 'Customer' AND name = ?"),
                                {to, from}, failed))
            << failed.localizedDescription().toStdString();
        EXPECT_EQ(sqlite3_changes(window->handle()), 1);
    };
    // The bakery's name as customer list prints it.
    const auto customerName = [&] {
        const CliRun run = cli({QStringLiteral("customer"), QStringLiteral("list")});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        for (const QJsonValue &customer : run.json.toArray()) {
            if (customer[QStringLiteral("name")].toString().startsWith(QStringLiteral("Piekarnia")))
                return customer[QStringLiteral("name")].toString();
        }
        return QString();
    };
    rename(QStringLiteral("Piekarnia"), QStringLiteral("Piekarnia Złoty Kłos"));

    const QString settings = settingsFile();
    const QString lockFile = companyFolder() + QStringLiteral("/Tolvana.lock");
    const QByteArray store = storeDigest();
    const QByteArray settingsBefore = digestOf(settings);
    const QByteArray lockBefore = digestOf(lockFile);
    EXPECT_EQ(customerName(), QStringLiteral("Piekarnia Złoty Kłos"));
    for (const QStringList &command :
         QList<QStringList>{{QStringLiteral("document"), QStringLiteral("list")},
                            {QStringLiteral("document"), QStringLiteral("show"), m_draft},
                            {QStringLiteral("document"), QStringLiteral("pdf"), m_exported, QStringLiteral("--version"),
                             QStringLiteral("original"), QStringLiteral("-o"), dir.filePath(QStringLiteral("f.pdf"))},
                            {QStringLiteral("numbering"), QStringLiteral("list")}}) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        const CliRun run = cli(command);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    }
    EXPECT_EQ(storeDigest(), store);
    EXPECT_EQ(digestOf(settings), settingsBefore);
    EXPECT_EQ(digestOf(lockFile), lockBefore);

    // A save the window has begun keeps no reader waiting, and a reader keeps it from nothing.
    ASSERT_TRUE(window->exec(QStringLiteral("BEGIN IMMEDIATE"), error)) << error.localizedDescription().toStdString();
    rename(QStringLiteral("Piekarnia Złoty Kłos"), QStringLiteral("Piekarnia pod Wawelem"));
    EXPECT_EQ(customerName(), QStringLiteral("Piekarnia Złoty Kłos"));
    ASSERT_TRUE(window->exec(QStringLiteral("COMMIT"), error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(customerName(), QStringLiteral("Piekarnia pod Wawelem"));

    // The window's connection closes without copying its journal into the store; a reader left
    // alone with the store copies nothing of it either.
    window.reset();
    const QByteArray journalled = storeDigest();
    EXPECT_EQ(customerName(), QStringLiteral("Piekarnia pod Wawelem"));
    EXPECT_EQ(storeDigest(), journalled);

    SqliteDatabase next;
    ASSERT_TRUE(next.open(storePath(), false, false, error)) << error.localizedDescription().toStdString();
    sqlite3_busy_timeout(next.handle(), 0);
    EXPECT_TRUE(next.run(QStringLiteral("UPDATE Person SET name = 'Piekarnia' WHERE name = 'Piekarnia pod Wawelem'"), {},
                         error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(sqlite3_changes(next.handle()), 1);
}

// Bringing a company's data up to date after an update of the program is the start's work, and
// the window's while it has the company open: a reading command beside it that would need that
// start is refused and changes nothing; alone, it runs the start and reads.
TEST_F(CliBesideWindow, AReadingCommandThatWouldFirstBringTheDataUpToDateIsRefused)
{
    const auto run = [this](const QString &sql) {
        SqliteDatabase db;
        Error error;
        ASSERT_TRUE(db.open(storePath(), false, false, error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(db.exec(sql, error)) << error.localizedDescription().toStdString();
    };
    const struct
    {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"settings last written by another build",
         [this] {
             ASSERT_EQ(cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTLastRunningVersion"),
                            QStringLiteral("\"e6ee337\"")})
                           .exitCode,
                       0);
         }},
        {"a store of the model version before this build's",
         [&] {
             run(QStringLiteral("UPDATE _metadata SET value = CAST(value AS INTEGER) - 1 "
                                "WHERE key = 'NSStoreModelVersionHashesVersion'"));
         }},
    };
    const QByteArray documents = document({QStringLiteral("list")}).out;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const QByteArray settings = digestOf(settingsFile());
        const QByteArray store = storeDigest();
        {
            const auto window = holdAsTheWindow();
            expectRefused(document({QStringLiteral("list")}));
            EXPECT_EQ(digestOf(settingsFile()), settings);
            EXPECT_EQ(storeDigest(), store);
        }
        const CliRun alone = document({QStringLiteral("list")});
        EXPECT_EQ(alone.exitCode, 0) << alone.out.toStdString();
        EXPECT_EQ(alone.out, documents);
    }
}

} // namespace
