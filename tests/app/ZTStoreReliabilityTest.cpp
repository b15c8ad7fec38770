/*
 * Checks how a company store behaves when its file is broken or the writing process dies in the
 * middle of a save. Files that are not a readable store are refused by the bootstrapper, reported
 * once, and left byte for byte as they were; an unnamed store fails a precondition. The crash test
 * relaunches this same test binary as a child that runs a disabled test. The child saves numbered
 * generations in a loop and announces readiness on standard output; the store path reaches it
 * through an environment variable. The parent kills the child after a random delay, then checks
 * integrity, counter monotonicity, and that exactly the newest twenty whole generations remain.
 */
#include "TestCompany.h"
#include "AppControllerFixture.h"

#include "platform/SqliteDatabase.h"
#include "platform/SqliteStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

namespace {

// A missing or unreadable file gives an empty array, so byte comparisons fail rather than throw.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using StoreReliability = AppControllerFixture;

// The child reads this same variable name as a literal, so both places must change together.
const QString kCrashStoreEnv = QStringLiteral("TOLVANA_CRASH_STORE");
// The child prints this only after its store is open, so the parent's kill delay starts past
// opening.
const char *const kReady = "TOLVANA-CRASH-CHILD-READY";
// Number of newest generations each save keeps; the save that adds a generation also deletes the
// one this many steps older.
constexpr int kKeptGenerations = 20;

// Line counts cycle from 1 to 7, so a partly written document shows as a wrong count. For example,
// generation 9 has 1 + 9 % 7 = 3 lines.
int linesOf(qlonglong generation)
{
    return 1 + int(generation % 7);
}

// The sequencer's lastValue holds the last committed generation. Null means nothing was saved yet,
// which both sides treat as generation 0.
ManagedObject *counterOf(ManagedObjectContext &context)
{
    const QList<ManagedObject *> found = context.fetch(FetchRequest(QStringLiteral("DocumentIDSequencer")));
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST_F(StoreReliability, AFileThatIsNotAStoreIsRefusedAndLeftAlone)
{
    const QString nip = QStringLiteral("1234567890");
    // A valid store with data, then damaged in its first page.
    const QString damagedPath = dir.filePath(QStringLiteral("damaged/Tolvana.store"));
    {
        auto store = openStore(damagedPath);
        for (int i = 0; i < 200; ++i)
            store->insertNewObject(QStringLiteral("Customer"))->setValue(QStringLiteral("name"), QString(200, QLatin1Char('k')));
        save(*store);
    }
    {
        // Checkpointed and closed: the whole store is in the main file now.
        Error e;
        SqliteDatabase db;
        ASSERT_TRUE(db.open(damagedPath, false, false, e));
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), e));
    }
    QByteArray damaged = readFile(damagedPath);
    // Requiring more than 8192 bytes keeps the damaged range inside the file, with data after it.
    ASSERT_GT(damaged.size(), 8192);
    // Overwrites bytes 100 to 3999 while leaving the leading header bytes as written.
    for (int i = 100; i < 4000; ++i)
        damaged[i] = char(0x5A);

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"text", QByteArray("To nie jest magazyn danych, tylko notatka.\n")},
        {"truncated SQLite header", QByteArray("SQLite format 3").append('\0').append(QByteArray(40, '\x01'))},
        {"damaged store", damaged},
    };
    // Each case writes its bytes where the company's store belongs and expects the same refusal.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = storePath(nip);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        log.clear();
        QStringList presented;
        ZTCoreDataBootstrapper bootstrapper(QStringLiteral("Tolvana"), QFileInfo(path).absolutePath());
        bootstrapper.setErrorPresenter([&](const Error &e) { presented.append(e.localizedDescription()); });

        EXPECT_EQ(bootstrapper.managedObjectContext(), nullptr);
        // The repeated call must not retry opening. The single presented error and single logged
        // migration error below confirm it.
        EXPECT_EQ(bootstrapper.managedObjectContext(), nullptr) << "no second attempt";
        const Error error = bootstrapper.openError();
        EXPECT_EQ(error.domain(), SqliteStore::errorDomain());
        // Either code is accepted for any of the three inputs; both belong to the store's error
        // domain.
        EXPECT_TRUE(error.code() == SqliteStore::NotAStore || error.code() == SqliteStore::Damaged) << error.code();
        EXPECT_TRUE(error.localizedDescription().contains(path)) << error.localizedDescription().toStdString();
        EXPECT_EQ(presented.size(), 1);
        EXPECT_EQ(log.filter(QStringLiteral("Migration error = ")).size(), 1);
        // Refusal must not repair, truncate or migrate the file in place.
        EXPECT_EQ(readFile(path), c.bytes) << "the file is left byte for byte as it was";
        // With no store open there is no model version to record, so this call is a precondition
        // failure.
        EXPECT_THROW(bootstrapper.storeCurrentModelVersion(), InternalConsistencyError);
    }
}

TEST_F(StoreReliability, StoreWithoutNameIsAPreconditionFailure)
{
    // An empty name fails on first use of the context, not at construction, and the exact
    // precondition text is checked.
    ZTCoreDataBootstrapper bootstrapper(QString(), dataDir);
    try {
        bootstrapper.managedObjectContext();
        FAIL() << "no failure raised";
    } catch (const InternalConsistencyError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("PRECONDITION [storeName != nil]"));
    }
}

// Run only as the child of the crash test: saves generations until it is killed. Each save
// inserts one document with its lines, moves the counter and drops the oldest kept
// generation, all in one save.
TEST(DISABLED_StoreCrashChild, SavesUntilKilled)
{
    const QString path = qEnvironmentVariable("TOLVANA_CRASH_STORE");
    // The DISABLED_ prefix keeps this test out of normal runs. Run without the variable, it skips.
    if (path.isEmpty())
        GTEST_SKIP() << "only run by the crash test";
    Error error;
    auto context = ofTestCompany(ManagedObjectContext::open(path, ztStoreModel(), StoreOpenOptions(), error));
    ASSERT_TRUE(context) << error.localizedDescription().toStdString();
    ManagedObject *counter = counterOf(*context);
    if (!counter)
        counter = context->insertNewObject(QStringLiteral("DocumentIDSequencer"));
    // Resuming from the counter makes each relaunched child continue after the last committed
    // generation.
    qlonglong generation = counter->value(QStringLiteral("lastValue")).toLongLong();
    // Flushed at once so the parent sees the marker through the pipe without waiting for buffered
    // output.
    std::printf("%s\n", kReady);
    std::fflush(stdout);
    for (;;) {
        ++generation;
        const QString tag = QString::number(generation);
        ManagedObject *document = context->insertNewObject(QStringLiteral("Document"));
        document->setValue(QStringLiteral("documentID"), tag);
        for (int i = 0; i < linesOf(generation); ++i) {
            ManagedObject *line = context->insertNewObject(QStringLiteral("DocumentItem"));
            line->setValue(QStringLiteral("name"), tag);
            line->setValue(QStringLiteral("position"), i);
            line->setRelatedObject(QStringLiteral("document"), document);
        }
        counter->setValue(QStringLiteral("lastValue"), generation);
        // Saving generation g deletes g - 20, so after any committed save exactly max(1, g - 19)
        // to g exist. For example, saving 25 removes 5 and leaves 6 to 25.
        const QString dropped = QString::number(generation - kKeptGenerations);
        for (ManagedObject *old : context->fetch(
                 FetchRequest(QStringLiteral("Document"), Predicate::equal(QStringLiteral("documentID"), dropped))))
            context->deleteObject(old);
        // One save commits the new document, its lines, the counter and the deletion together. A
        // kill before the commit must leave the previous state whole.
        ASSERT_TRUE(context->save(error)) << error.localizedDescription().toStdString();
    }
}

TEST_F(StoreReliability, KilledWhileSavingTheStoreKeepsWholeGenerations)
{
    const QString path = storePath(QStringLiteral("1234567890"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The seed goes into every failure trace so a failing kill timing can be replayed.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 40);
    SCOPED_TRACE("seed " + std::to_string(seed));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kCrashStoreEnv, path);
    qlonglong last = 0;
    int progressed = 0;
    constexpr int kKills = 200;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        child.setProcessEnvironment(environment);
        // Relaunches the running test binary, restricted to the child test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=DISABLED_StoreCrashChild.SavesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray output;
        // Reads until the ready marker arrives. Ten seconds with no output fails the test and
        // shows what was read so far.
        while (!output.contains(kReady)) {
            ASSERT_TRUE(child.waitForReadyRead(10000)) << output.toStdString();
            output += child.readAllStandardOutput();
        }
        // A delay of 0 to 40 ms lands the kill at varying points inside the save loop.
        QThread::msleep(delayMs(random));
        child.kill(); // SIGKILL: no handler, no cleanup
        ASSERT_TRUE(child.waitForFinished(10000));
        // A normal exit means the child's loop ended by itself, for example through a failed save
        // assertion.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child stopped on its own: "
                                                           << child.readAllStandardOutput().toStdString();

        Error error;
        {
            SqliteDatabase db;
            ASSERT_TRUE(db.open(path, false, false, error));
            // The file is checked on a raw SQLite connection before the store layer opens it.
            ASSERT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check"), {}, error).toString(), QStringLiteral("ok"))
                << "after kill " << kill;
        }
        auto context = ofTestCompany(ManagedObjectContext::open(path, ztStoreModel(), StoreOpenOptions(), error));
        ASSERT_TRUE(context) << error.localizedDescription().toStdString();
        ManagedObject *counter = counterOf(*context);
        const qlonglong generation = counter ? counter->value(QStringLiteral("lastValue")).toLongLong() : 0;
        // A value below the previous kill's means a commit that had already been reported was
        // lost.
        ASSERT_GE(generation, last) << "a committed generation was lost";
        progressed += generation > last ? 1 : 0;
        last = generation;

        // Exactly the last kept generations, each with all of its lines.
        QList<qlonglong> expected;
        // Expected ids start at 1 while fewer than twenty exist. For example, generation 5 expects
        // 1 to 5, and generation 30 expects 11 to 30.
        for (qlonglong g = std::max<qlonglong>(1, generation - kKeptGenerations + 1); g <= generation; ++g)
            expected.append(g);
        QList<qlonglong> seen;
        for (ManagedObject *document : context->fetch(FetchRequest(QStringLiteral("Document")))) {
            const qlonglong g = document->value(QStringLiteral("documentID")).toLongLong();
            seen.append(g);
            const QList<ManagedObject *> lines = document->relatedSet(QStringLiteral("items"));
            ASSERT_EQ(lines.size(), linesOf(g)) << "generation " << g << " after kill " << kill;
            for (ManagedObject *line : lines)
                ASSERT_EQ(line->value(QStringLiteral("name")).toLongLong(), g);
        }
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen, expected) << "after kill " << kill;
        // Total line rows must equal the sum of linesOf over the kept generations, so lines of
        // deleted documents must be gone too.
        EXPECT_EQ(context->count(FetchRequest(QStringLiteral("DocumentItem"))),
                  std::accumulate(expected.cbegin(), expected.cend(), qsizetype(0),
                                  [](qsizetype sum, qlonglong g) { return sum + linesOf(g); }))
            << "no line outlives its document";
    }
    // Most kills must land while saves were going on, or the test proved little.
    EXPECT_GT(progressed, kKills / 2) << "generations committed: " << last;
}
