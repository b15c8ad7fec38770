// PDF export of 100 issued invoices (12 lines each, one page) into a folder in one run of
// `tolvana-cli export pdf`, against the same 100 merged HTML files laid out by weasyprint and by
// wkhtmltopdf, one process per file as those programs are used. Targets: at least 30 documents
// per second for Tolvana, at least 15 times weasyprint's rate and 8 times wkhtmltopdf's.
//
// The company and its invoices are made once, through the CLI, in a temporary folder; the
// merged HTML comes from `tolvana-cli document html`. TOLVANA_BENCH_DOCS changes the count.
// With TOLVANA_EXPORT_TIMING=1 the export also tells where its time went, stage by stage.
//
// Also one document's PDF from a cold `tolvana-cli document pdf`, as a user asks for a single
// file, against wkhtmltopdf on the same merged HTML. Target: no slower.
#include "support/CliBenchCompany.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

QString g_cli;
std::map<std::string, double> g_rates;

int documentCount()
{
    return benchDocumentCount(100);
}

// A company with the invoices issued, and their merged HTML; made on first use.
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
    QTemporaryDir &dir = company.dir;
    QStringList htmlFiles;
    QStringList refs;

    BenchRun cli(const QStringList &args) const { return company.cli(args); }

private:
    Fixture()
    {
        const QDir html(dir.filePath(QStringLiteral("html")));
        QDir().mkpath(html.path());
        ok = company.issueInvoices(documentCount(), [&](const QString &ref, int i) {
            const QString path = html.filePath(QStringLiteral("%1.html").arg(i));
            if (cli({QStringLiteral("document"), QStringLiteral("html"), ref, QStringLiteral("--version"),
                     QStringLiteral("original"), QStringLiteral("-o"), path})
                    .exitCode != 0)
                return false;
            htmlFiles << path;
            refs << ref;
            return true;
        });
    }
};

std::map<std::string, double> g_onePdfSeconds;

// The mean time of one PDF written by a fresh process of `run`.
void onePdf(benchmark::State &state, const char *name, const std::function<bool(const QString &pdf)> &run)
{
    Fixture &fixture = Fixture::instance();
    if (!fixture.ok) {
        state.SkipWithError("the invoices could not be made");
        return;
    }
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        const QString pdf = fixture.dir.filePath(QStringLiteral("one-%1-%2.pdf").arg(QString::fromLatin1(name)).arg(++round));
        QElapsedTimer timer;
        timer.start();
        const bool ok = run(pdf);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!ok || !QFileInfo(pdf).size()) {
            state.SkipWithError("no PDF written");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_onePdfSeconds[name] = total / round;
}

void BM_TolvanaOnePdf(benchmark::State &state)
{
    onePdf(state, "tolvana", [](const QString &pdf) {
        const Fixture &fixture = Fixture::instance();
        return fixture.cli({QStringLiteral("document"), QStringLiteral("pdf"), fixture.refs.value(0),
                            QStringLiteral("--version"), QStringLiteral("original"), QStringLiteral("-o"), pdf})
                   .exitCode == 0;
    });
}

void BM_WkhtmltopdfOnePdf(benchmark::State &state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("wkhtmltopdf")).isEmpty()) {
        state.SkipWithError("not available");
        return;
    }
    onePdf(state, "wkhtmltopdf", [](const QString &pdf) {
        return runProgram(QStringLiteral("wkhtmltopdf"),
                          {QStringLiteral("-q"), QStringLiteral("--enable-local-file-access"), QStringLiteral("-s"),
                           QStringLiteral("A4"), Fixture::instance().htmlFiles.value(0), pdf})
                   .exitCode == 0;
    });
}

void report(benchmark::State &state, const char *name, int documents, double seconds)
{
    const double rate = seconds > 0 ? documents / seconds : 0;
    g_rates[name] = rate;
    state.counters["documents"] = documents;
    state.counters["documents_per_second"] = rate;
}

void BM_TolvanaExport(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    if (!fixture.ok) {
        state.SkipWithError("the invoices could not be made");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const QString folder = fixture.dir.filePath(QStringLiteral("export%1").arg(++round));
        QElapsedTimer timer;
        timer.start();
        const BenchRun exported = fixture.cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"),
                                          folder, QStringLiteral("--year"), QStringLiteral("2024")});
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        const int written = static_cast<int>(QDir(folder).entryList({QStringLiteral("*.pdf")}).size());
        if (exported.exitCode != 0 || written != documentCount()) {
            state.SkipWithError("export failed");
            return;
        }
        report(state, "tolvana", written, seconds);
        const qsizetype timing = exported.err.indexOf("wall ");
        if (timing >= 0)
            std::fprintf(stderr, "%s", exported.err.mid(timing).constData());
    }
}

// One process per file, as the tool is used from a script.
void htmlToPdf(benchmark::State &state, const char *name, const QString &program, const QStringList &options)
{
    Fixture &fixture = Fixture::instance();
    if (!fixture.ok || QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError("not available");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const QDir folder(fixture.dir.filePath(QStringLiteral("%1-%2").arg(QString::fromLatin1(name)).arg(++round)));
        QDir().mkpath(folder.path());
        QElapsedTimer timer;
        timer.start();
        int written = 0;
        for (const QString &html : std::as_const(fixture.htmlFiles)) {
            const QString pdf = folder.filePath(QFileInfo(html).completeBaseName() + QStringLiteral(".pdf"));
            if (runProgram(program, options + QStringList{html, pdf}).exitCode == 0)
                ++written;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        report(state, name, written, seconds);
    }
}

void BM_Weasyprint(benchmark::State &state)
{
    htmlToPdf(state, "weasyprint", QStringLiteral("weasyprint"), {QStringLiteral("-q")});
}

void BM_Wkhtmltopdf(benchmark::State &state)
{
    htmlToPdf(state, "wkhtmltopdf", QStringLiteral("wkhtmltopdf"),
              {QStringLiteral("-q"), QStringLiteral("--enable-local-file-access"), QStringLiteral("-s"), QStringLiteral("A4")});
}

BENCHMARK(BM_TolvanaExport)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Weasyprint)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Wkhtmltopdf)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TolvanaOnePdf)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WkhtmltopdfOnePdf)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The CLI beside this program's build folder, unless named.
    g_cli = benchCliPath(argv[0]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIntValue("TOLVANA_EXPORT_TIMING") == 1)
        qputenv("QT_LOGGING_RULES", "tolvana.output.timing.debug=true");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double tolvana = g_rates["tolvana"];
    std::printf("\nTolvana %.1f documents/s (target 30)", tolvana);
    for (const auto &[name, target] : {std::pair<std::string, double>{"weasyprint", 15}, {"wkhtmltopdf", 8}}) {
        const double rate = g_rates[name];
        if (rate > 0)
            std::printf("; %s %.2f documents/s, Tolvana %.1f times as fast (target %.0f)", name.c_str(), rate,
                        tolvana / rate, target);
    }
    std::printf("\n");
    const double coldTolvana = g_onePdfSeconds["tolvana"];
    const double coldWkhtmltopdf = g_onePdfSeconds["wkhtmltopdf"];
    if (coldTolvana > 0 && coldWkhtmltopdf > 0)
        std::printf("One cold PDF: Tolvana %.3f s, wkhtmltopdf %.3f s (target: no slower)\n", coldTolvana,
                    coldWkhtmltopdf);
    return 0;
}
