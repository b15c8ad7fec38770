// From process start to the main window shown with the sidebar filled and the drafts list
// painted, on the 100 000-document company, against a bare Qt Widgets program (a main window
// with a tree view) started the same way in the same run; with each process's peak memory.
// Both programs, started with TOLVANA_EXIT_WHEN_SHOWN, write "shown" on their standard output
// at that moment and then end: the time measured is to that line; the time to the process's
// end (its tear-down included) is the counter exit_ms.
//
// Both run with the display of the environment, or offscreen when there is none.

#include "support/BenchStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run
{
    double shownSeconds = 0; // to the "shown" line; 0 when it never came
    double exitSeconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// Starts the program with the extra environment, reads its standard output until "shown",
// then waits for it to end; both times and its peak resident memory.
Run runProgram(const char *program, const std::vector<std::string> &environment)
{
    int output[2];
    if (::pipe(output) != 0)
        return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        for (const std::string &setting : environment)
            ::putenv(const_cast<char *>(setting.c_str()));
        ::execl(program, program, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    Run run;
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(output[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, size_t(n));
        if (run.shownSeconds == 0 && text.find("shown\n") != std::string::npos)
            run.shownSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ::close(output[0]);
    struct rusage usage {};
    ::wait4(pid, &run.status, 0, &usage);
    run.exitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return run;
}

std::vector<std::string> displayEnvironment()
{
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return {};
    return {"QT_QPA_PLATFORM=offscreen"};
}

// A data folder whose one company is the benchmarks' 100 000-document store.
struct Company
{
    QTemporaryDir folder;
    std::vector<std::string> environment;

    Company()
    {
        BenchStore::generateStore();
        const QString data = folder.filePath(QStringLiteral("data"));
        const QString company = data + QStringLiteral("/5260250274");
        QDir().mkpath(company);
        QDir().mkpath(folder.filePath(QStringLiteral("config")));
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFile::exists(BenchStore::storePath() + suffix))
                QFile::copy(BenchStore::storePath() + suffix, company + QStringLiteral("/Tolvana.store") + suffix);
        }
        environment = displayEnvironment();
        environment.push_back("TOLVANA_EXIT_WHEN_SHOWN=1");
        environment.push_back("TOLVANA_DATA_DIR=" + data.toStdString());
        environment.push_back("TOLVANA_CONFIG_DIR=" + folder.filePath(QStringLiteral("config")).toStdString());
        // The first start settles the data (one-time migrations, the numbering's repairs);
        // what is measured is every start after it.
        runProgram(TOLVANA_PROGRAM_PATH, environment);
    }
};

void measure(benchmark::State &state, const char *program, const std::vector<std::string> &environment)
{
    Run last;
    double exitSeconds = 0;
    for (auto _ : state) {
        last = runProgram(program, environment);
        if (!WIFEXITED(last.status) || WEXITSTATUS(last.status) != 0 || last.shownSeconds == 0) {
            state.SkipWithError("the program did not show its window and end by itself");
            return;
        }
        state.SetIterationTime(last.shownSeconds);
        exitSeconds += last.exitSeconds;
    }
    state.counters["peak_rss_MB"] = last.peakMegabytes;
    state.counters["exit_ms"] = 1000.0 * exitSeconds / double(state.iterations());
}

void BM_BareQtWidgetsWindow(benchmark::State &state)
{
    measure(state, BARE_WINDOW_PATH, displayEnvironment());
}

void BM_TolvanaMainWindow(benchmark::State &state)
{
    static Company company;
    measure(state, TOLVANA_PROGRAM_PATH, company.environment);
}

} // namespace

BENCHMARK(BM_BareQtWidgetsWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TolvanaMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
