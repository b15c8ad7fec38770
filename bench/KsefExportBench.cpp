// Writing the FA(3) e-invoices of 1 000 issued invoices (12 lines each) in one run of
// `tolvana-cli export ksef`, against the PDF export of the same documents (`export pdf`) in the
// same run of this program. Both go through the whole CLI: opening the company, reading the
// documents, and writing one file per document into a fresh folder.
//
// The company and its invoices are made once, through the CLI, in a temporary folder.
// TOLVANA_BENCH_DOCS changes the count.
#include "support/CliBenchCompany.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

namespace {

QString g_cli;
std::map<std::string, std::vector<double>> g_rates; // every round's rate

int documentCount()
{
    return benchDocumentCount(1000);
}

// A company with the invoices issued; made on first use.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    bool ok = false;
    CliBenchCompany company{g_cli};

private:
    Fixture() { ok = company.issueInvoices(documentCount()); }
};

void report(benchmark::State &state, const char *name, int documents, double seconds)
{
    const double rate = seconds > 0 ? documents / seconds : 0;
    g_rates[name].push_back(rate);
    state.counters["documents"] = documents;
    state.counters["documents_per_second"] = rate;
}

// One run of "export <what> --folder … --year 2024" into a fresh folder, timed from outside.
void exportAll(benchmark::State &state, const char *name, const QString &what, const QString &suffix)
{
    Fixture &fixture = Fixture::instance();
    if (!fixture.ok) {
        state.SkipWithError("the invoices could not be made");
        return;
    }
    // A fresh folder for every round of every repetition.
    static int round = 0;
    for (auto _ : state) {
        const QString folder = fixture.company.dir.filePath(QStringLiteral("%1-%2").arg(what).arg(++round));
        QElapsedTimer timer;
        timer.start();
        const BenchRun exported = fixture.company.cli({QStringLiteral("export"), what, QStringLiteral("--folder"), folder,
                                          QStringLiteral("--year"), QStringLiteral("2024")});
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        const int written = static_cast<int>(QDir(folder).entryList({QStringLiteral("*") + suffix}).size());
        if (exported.exitCode != 0 || written != documentCount()) {
            std::fprintf(stderr, "%s: %s\n", name, exported.out.left(400).constData());
            state.SkipWithError("export failed");
            return;
        }
        report(state, name, written, seconds);
    }
}

// The first round also records each document's file digest (one save); the later ones only write.
void BM_KsefExport(benchmark::State &state)
{
    exportAll(state, "ksef", QStringLiteral("ksef"), QStringLiteral(".xml"));
}

void BM_PdfExport(benchmark::State &state)
{
    exportAll(state, "pdf", QStringLiteral("pdf"), QStringLiteral(".pdf"));
}

BENCHMARK(BM_KsefExport)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_PdfExport)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // The CLI beside this program's build folder, unless named.
    g_cli = benchCliPath(argv[0]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto median = [](std::vector<double> rates) {
        if (rates.empty())
            return 0.0;
        std::sort(rates.begin(), rates.end());
        return rates[rates.size() / 2];
    };
    const double ksef = median(g_rates["ksef"]);
    const double pdf = median(g_rates["pdf"]);
    std::printf("\nFA(3) %.1f documents/s (median of %zu rounds); PDF %.1f documents/s", ksef, g_rates["ksef"].size(), pdf);
    if (pdf > 0)
        std::printf("; FA(3) %.1f times as fast", ksef / pdf);
    std::printf("\n");
    return 0;
}
