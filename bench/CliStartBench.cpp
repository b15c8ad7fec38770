// How fast tolvana-cli starts for the commands that do not render, against a plain QtCore
// program started the same way (fork, exec, wait) in the same run: `--version`, and
// `document list` on a company with a few issued invoices. Each round's wall time is timed by
// hand; the child's peak memory comes from the kernel's account of it. BM_CliAgainstBare runs
// them in turn with a second yardstick, the least program that lists the same documents (one
// query on the store, no settings, no object store), and gives the ratios of their medians.
#include "support/CliBenchCompany.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

QString g_cli;
QString g_bare;
QString g_floor;
CliBenchCompany *g_company = nullptr;

// Runs the program with its output thrown away; the wall time in seconds and the peak memory.
struct Spawned
{
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
};

Spawned spawnAndWait(const QString &program, const QStringList &args)
{
    QList<QByteArray> storage{QFile::encodeName(program)};
    for (const QString &a : args)
        storage << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Spawned result;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        struct rusage usage = {};
        wait4(pid, &result.status, 0, &usage);
        result.maxRssKb = usage.ru_maxrss;
    }
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

void run(benchmark::State &state, const QString &program, const QStringList &args)
{
    long peak = 0;
    for (auto _ : state) {
        const Spawned s = spawnAndWait(program, args);
        if (!WIFEXITED(s.status) || WEXITSTATUS(s.status) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(s.seconds);
        peak = std::max(peak, s.maxRssKb);
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
}

QString companyStore()
{
    return g_company->dir.filePath(QStringLiteral("data/5260250274/Tolvana.store"));
}

QStringList companyArgs(const QStringList &command)
{
    return QStringList{QStringLiteral("--data-dir"), g_company->dir.filePath(QStringLiteral("data")),
                       QStringLiteral("--config-dir"), g_company->dir.filePath(QStringLiteral("config"))} +
           command;
}

void BM_BareQtProgram(benchmark::State &state)
{
    run(state, g_bare, {});
}

void BM_CliVersion(benchmark::State &state)
{
    run(state, g_cli, {QStringLiteral("--version")});
}

void BM_CliDocumentList(benchmark::State &state)
{
    run(state, g_cli, companyArgs({QStringLiteral("document"), QStringLiteral("list")}));
}

// The yardstick must do the command's work: the same rows with the same fields, but for the kind's
// name, which it does not look up.
bool sameListing(const QByteArray &cliJson, const QByteArray &floorJson)
{
    QJsonArray cliRows = QJsonDocument::fromJson(cliJson).array();
    const QJsonArray floorRows = QJsonDocument::fromJson(floorJson).array();
    for (qsizetype i = 0; i < cliRows.size(); ++i) {
        QJsonObject row = cliRows.at(i).toObject();
        row.remove(QStringLiteral("kindName"));
        cliRows.replace(i, row);
    }
    return !cliRows.isEmpty() && cliRows == floorRows;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// All four in turn in every round, so that a slower spell of the machine weighs on all of them
// alike: the ratios of the medians are the figures to read.
void BM_CliAgainstBare(benchmark::State &state)
{
    const QStringList version{QStringLiteral("--version")};
    const QStringList list = companyArgs({QStringLiteral("document"), QStringLiteral("list")});
    const QStringList store{companyStore()};
    std::vector<double> bare, cliVersion, cliList, floor;
    for (auto _ : state) {
        const Spawned spawned[] = {spawnAndWait(g_bare, {}), spawnAndWait(g_cli, version), spawnAndWait(g_cli, list),
                                   spawnAndWait(g_floor, store)};
        for (const Spawned &s : spawned) {
            if (!WIFEXITED(s.status) || WEXITSTATUS(s.status) != 0) {
                state.SkipWithError("a program failed");
                return;
            }
        }
        bare.push_back(spawned[0].seconds * 1000);
        cliVersion.push_back(spawned[1].seconds * 1000);
        cliList.push_back(spawned[2].seconds * 1000);
        floor.push_back(spawned[3].seconds * 1000);
        state.SetIterationTime(spawned[0].seconds + spawned[1].seconds + spawned[2].seconds + spawned[3].seconds);
    }
    state.counters["bare_ms"] = median(bare);
    state.counters["version_ms"] = median(cliVersion);
    state.counters["list_ms"] = median(cliList);
    state.counters["version_x"] = median(cliVersion) / median(bare);
    state.counters["list_x"] = median(cliList) / median(bare);
    state.counters["floor_ms"] = median(floor);
    state.counters["floor_x"] = median(floor) / median(bare);
    state.counters["list_over_floor"] = median(cliList) / median(floor);
}

BENCHMARK(BM_BareQtProgram)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliVersion)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliDocumentList)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliAgainstBare)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    g_cli = benchCliPath(argv[0]);
    const QDir benchDir = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteDir();
    g_bare = benchDir.filePath(QStringLiteral("BareQtProgram"));
    g_floor = benchDir.filePath(QStringLiteral("ListFloorProgram"));
    CliBenchCompany company(g_cli);
    if (!company.issueInvoices(5)) {
        std::fprintf(stderr, "making the company through the CLI failed\n");
        return 1;
    }
    g_company = &company;
    // The company as a user opens it, not a moment after its last change: a store written within
    // the file system's last clock step is checked whole at every open, and the first open after
    // that marks it sound.
    QThread::sleep(3);
    const BenchRun listed = runProgram(g_cli, companyArgs({QStringLiteral("document"), QStringLiteral("list")}));
    if (listed.exitCode != 0) {
        std::fprintf(stderr, "listing the company's documents failed\n");
        return 1;
    }
    if (!sameListing(listed.out, runProgram(g_floor, {companyStore()}).out)) {
        std::fprintf(stderr, "the least listing program does not list what the CLI lists\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
