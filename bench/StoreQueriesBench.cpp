// A company with 100 000 documents of 10 lines each (10 years, every status): opening the store
// and the queries the window runs at start, against the same queries written directly in SQL
// on the same file.
#include "support/BenchStore.h"

#include "model/ZTCustomer.h"
#include "model/ZTDecimalHelpers.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTDocumentManager.h"
#include "model/ZTPartyManagers.h"
#include "model/ZTPurchaser.h"
#include "numbering/ZTDocumentSmartSequencer.h"
#include "numbering/ZTProgramStoreModel.h"
#include "numbering/ZTSequencerFormat.h"

#include "platform/AttributeValue.h"
#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ProcessSetup.h"
#include "platform/SqliteDatabase.h"
#include "platform/ZTExtensions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace {

using namespace BenchStore;

// Peak resident size of the whole process so far, store generation included; ru_maxrss is in
// kilobytes on Linux, so dividing by 1024 gives megabytes there.
long maxRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Looks the customer up by exact name; value(0) gives the first match, or a null pointer when
// nothing matches.
ManagedObject *someCustomer(ManagedObjectContext &ctx)
{
    return ctx.fetch(FetchRequest(QStringLiteral("Customer"),
                                  Predicate::equal(QStringLiteral("name"), QStringLiteral("Klient 7 Sp. z o.o."))))
        .value(0);
}

// --- Tolvana's side

void BM_OpenAndStartQueries(benchmark::State &state)
{
    generateStore();
    Clock::setFixedNow(benchNow());
    for (auto _ : state) {
        // Opening is inside the timed loop, so each iteration measures a cold open plus the four
        // start queries together.
        auto ctx = openContext();
        // The manager reaches the context through this lambda, which captures ctx by reference, so
        // ctx must outlive every call on documents.
        ZTDocumentManager documents([&] { return ctx.get(); });
        benchmark::DoNotOptimize(documents.overdueDocumentCount());
        benchmark::DoNotOptimize(documents.documentsIssuedInYear(2026, 12).size());
        benchmark::DoNotOptimize(documents.yearsWithIssuedDocuments().size());
        // dynamic_cast gives null if the fetched object is not a ZTCustomer.
        benchmark::DoNotOptimize(documents.documentsForCustomer(dynamic_cast<ZTCustomer *>(someCustomer(*ctx))).size());
    }
    state.counters["maxrss_MB"] = static_cast<double>(maxRssMegabytes());
}

// Opening the context and finding the customer are left out of the timing, so only the query on a
// freshly opened context, with nothing cached yet, is measured.
template <typename Work> void runOnFreshContext(benchmark::State &state, Work work)
{
    generateStore();
    Clock::setFixedNow(benchNow());
    for (auto _ : state) {
        state.PauseTiming();
        auto ctx = openContext();
        ZTDocumentManager documents([&] { return ctx.get(); });
        ManagedObject *customer = someCustomer(*ctx);
        state.ResumeTiming();
        benchmark::DoNotOptimize(work(documents, customer));
    }
}

// The returned context is a temporary destroyed within the iteration, so each timing covers both
// opening and closing the store.
void BM_Tolvana_OpenStore(benchmark::State &state)
{
    generateStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(openContext());
}
void BM_Tolvana_OverdueCount(benchmark::State &s)
{
    runOnFreshContext(s, [](ZTDocumentManager &d, ManagedObject *) { return d.overdueDocumentCount(); });
}
void BM_Tolvana_CurrentMonth(benchmark::State &s)
{
    // Year 2026, month 12: the same range the SQL version bounds by 1 December 2026 and 1 January
    // 2027.
    runOnFreshContext(s, [](ZTDocumentManager &d, ManagedObject *) { return d.documentsIssuedInYear(2026, 12).size(); });
}
void BM_Tolvana_YearsMap(benchmark::State &s)
{
    runOnFreshContext(s, [](ZTDocumentManager &d, ManagedObject *) { return d.yearsWithIssuedDocuments().size(); });
}
void BM_Tolvana_CustomerDocuments(benchmark::State &s)
{
    runOnFreshContext(s, [](ZTDocumentManager &d, ManagedObject *c) {
        return d.documentsForCustomer(dynamic_cast<ZTCustomer *>(c)).size();
    });
}

// --- the same queries in plain SQL, reading every column of the rows as the store does

struct Sql
{
    sqlite3 *db = nullptr;
    Sql()
    {
        generateStore();
        reopen();
    }
    // Closing is needed because every reopen leaves a live connection in db.
    ~Sql() { sqlite3_close(db); }
    // A fresh connection with an empty page cache, as the store has after opening.
    void reopen()
    {
        if (db)
            sqlite3_close(db);
        // Read-only, so the plain-SQL queries can never change the shared store file.
        sqlite3_open_v2(storePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    // Runs the statement and reads every column of every row; returns the row count.
    long long run(const char *sql, std::initializer_list<long long> bindings)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        int i = 1;
        for (long long b : bindings)
            sqlite3_bind_int64(st, i++, b);
        long long rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
        return rows;
    }
};

// Dates are compared as milliseconds since the epoch, which is how the SQL below treats issueDate
// and dueDate (dividing by 1000 for seconds).
long long ms(const QDateTime &d)
{
    return d.toMSecsSinceEpoch();
}

void BM_Sql_OpenStore(benchmark::State &state)
{
    generateStore();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(storePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // Each iteration pays for opening, setting the journal mode and reading the schema, then
        // closing.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; SELECT * FROM sqlite_master;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
void BM_Sql_OverdueCount(benchmark::State &state)
{
    Sql sql;
    for (auto _ : state) {
        state.PauseTiming();
        sql.reopen();
        state.ResumeTiming();
        // COUNT returns a single row; the bound value is the start of benchNow's day, so a
        // document due earlier that day counts as overdue.
        sql.run("SELECT COUNT(*) FROM Document WHERE _entity = 'Document' AND status = 'ISSUED' AND dueDate < ?",
                {ms(startOfDay(benchNow()))});
    }
}
void BM_Sql_CurrentMonth(benchmark::State &state)
{
    Sql sql;
    for (auto _ : state) {
        state.PauseTiming();
        sql.reopen();
        state.ResumeTiming();
        // Half-open range: 1 December 2026 is included and 1 January 2027 is not; drafts are
        // excluded and rows come sorted by issue date.
        sql.run("SELECT * FROM Document WHERE _entity = 'Document' AND issueDate >= ? AND issueDate < ? "
                "AND status <> 'DRAFT' ORDER BY issueDate",
                {ms(dateWithYear(2026, 12, 1)), ms(dateWithYear(2027, 1, 1))});
    }
}
void BM_Sql_YearsMap(benchmark::State &state)
{
    Sql sql;
    for (auto _ : state) {
        state.PauseTiming();
        sql.reopen();
        state.ResumeTiming();
        // issueDate / 1000 turns milliseconds into seconds for 'unixepoch'; 'localtime' makes the
        // year-month follow the local zone, so a document issued just after midnight on 1 January
        // local time falls in January.
        sql.run("SELECT DISTINCT strftime('%Y-%m', issueDate / 1000, 'unixepoch', 'localtime') FROM Document "
                "WHERE _entity = 'Document' AND status <> 'DRAFT'",
                {});
    }
}
void BM_Sql_CustomerDocuments(benchmark::State &state)
{
    Sql sql;
    sqlite3_stmt *st = nullptr;
    // The customer's key is found once, before the loop and outside the timing.
    sqlite3_prepare_v2(sql.db, "SELECT _pk FROM Person WHERE _entity = 'Customer' AND name = 'Klient 7 Sp. z o.o.'", -1,
                       &st, nullptr);
    sqlite3_step(st);
    const long long customer = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    for (auto _ : state) {
        state.PauseTiming();
        sql.reopen();
        state.ResumeTiming();
        // Documents are reached through purchasers whose baseCustomer_id points at that customer.
        sql.run("SELECT * FROM Document WHERE _entity = 'Document' AND purchaser_id IN "
                "(SELECT _pk FROM Person WHERE _entity = 'Purchaser' AND baseCustomer_id = ?)",
                {customer});
    }
}

} // namespace

// Each store benchmark is registered next to its SQL counterpart, so the two appear side by side
// in the output.
BENCHMARK(BM_OpenAndStartQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tolvana_OpenStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_OpenStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tolvana_OverdueCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_OverdueCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tolvana_CurrentMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_CurrentMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tolvana_YearsMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_YearsMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tolvana_CustomerDocuments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_CustomerDocuments)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    prepareProcessEnvironment();
    QCoreApplication app(argc, argv);
    // The benchmark never touches the user's own settings.
    qputenv("TOLVANA_CONFIG_DIR", (QDir::tempPath() + QStringLiteral("/tolvana-bench-config")).toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
