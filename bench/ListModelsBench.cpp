// The item models the window binds to, on the 100 000-document company: one year's folder
// (about 10 000 documents) loaded into the document list's model, and its rows read; a save that changes one
// document of that folder taken in by the open model; and one 100-line document's lines for
// the item table.
#include "support/BenchStore.h"

#include "app/ZTDocumentLinesModel.h"
#include "app/ZTDocumentListModel.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTVatRateWithDescription.h"
#include "numbering/ZTNumberingIssueHooks.h"
#include "model/ZTCompanyContext.h"
#include "app/ZTFactoryDefaults.h"
#include "numbering/ZTProgramStoreModel.h"
#include "platform/Clock.h"
#include "platform/ProcessSetup.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace BenchStore;

// The benchmarks that save work on a copy, so that the shared store stays as it was made.
struct StoreCopy
{
    QTemporaryDir dir;
    std::unique_ptr<ManagedObjectContext> context;
    StoreCopy()
    {
        generateStore();
        const QString path = dir.filePath(QStringLiteral("Tolvana.store"));
        Error error;
        if (!QFile::copy(storePath(), path) ||
            !(context = ManagedObjectContext::open(path, ztStoreModel(), {}, error))) {
            std::fprintf(stderr, "cannot copy the store: %s\n", qPrintable(error.localizedDescription()));
            std::abort();
        }
        // The benchmark's company: its settings are the process's.
        ZTCompanyContext::of(*context).setSettings(SettingsStore::standard());
    }
};

void BM_YearFolderModelLoad(benchmark::State &state)
{
    generateStore();
    Clock::setFixedNow(benchNow());
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto context = openContext();
        state.ResumeTiming();
        ZTDocumentListModel model(*context);
        model.showIssuedIn(2025);
        rows = model.rowCount();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

// The rows of the open year's folder as the window reads them: the first screenful (40 rows'
// display lines), and every row's search text, which the search field filters the whole
// folder by.
void BM_YearFolderRows(benchmark::State &state)
{
    generateStore();
    Clock::setFixedNow(benchNow());
    const bool everyRow = state.range(0) == 1;
    qsizetype read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto context = openContext();
        ZTDocumentListModel model(*context);
        model.showIssuedIn(2025);
        state.ResumeTiming();
        const int rows = everyRow ? model.rowCount() : std::min(model.rowCount(), 40);
        const int role = everyRow ? int(ZTDocumentListModel::SearchTextRole) : int(Qt::DisplayRole);
        for (int row = 0; row < rows; ++row)
            read += model.data(model.index(row, 0), role).toString().size();
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(read);
}

// One document of the open year's folder changed and saved: only the model's part is timed
// (the save's batch reaching the model and the row it touches), by timing the save with and
// without the model listening.
void BM_SaveUpdatesYearFolderModel(benchmark::State &state)
{
    Clock::setFixedNow(benchNow());
    StoreCopy copy;
    ManagedObjectContext *context = copy.context.get();
    const bool withModel = state.range(0) == 1;
    ZTDocumentListModel model(*context);
    if (withModel)
        model.showIssuedIn(2025);
    else
        model.showIssuedIn(1990); // empty: the model listens, but nothing of it is in the batch
    ZTDocumentListModel source(*context);
    source.showIssuedIn(2025);
    ZTDocument *document = source.documentAt(source.rowCount() / 2);
    // The generated documents name no seller: the checks of an issued document would refuse the
    // save, and they are not what is measured here.
    document->setValidationPreventsSave(false);
    int round = 0;
    for (auto _ : state) {
        document->setRemarks(QStringLiteral("Uwaga %1").arg(++round));
        Error error;
        if (!context->save(error)) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(error.localizedDescription()));
            std::abort();
        }
    }
    state.counters["rows"] = double(model.rowCount());
}

void BM_HundredLineModel(benchmark::State &state)
{
    Clock::setFixedNow(benchNow());
    StoreCopy copy;
    ManagedObjectContext *context = copy.context.get();
    ZTCompanyContext::of(*context).setIssueHooks(std::make_shared<ZTNumberingIssueHooks>());
    ZTDocument *document = ZTDocument::newDraftOfKind(*context, ZTDocument::kKindInvoice);
    const char *rates[] = {"23%", "8%", "5%", "zw"};
    for (int i = 0; i < 100; ++i) {
        ZTDocumentItem *line = document->addNewDocumentItem();
        line->setName(QStringLiteral("Pozycja %1").arg(i + 1));
        line->setQuantity(Decimal(1 + i % 3));
        line->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QString::fromLatin1(rates[i % 4])));
        line->setNetPriceWithGrossBaseMarker({Decimal::fromParts(1999 + i * 37, 2), true});
    }
    Error error;
    if (!context->save(error))
        std::abort();
    for (auto _ : state) {
        ZTDocumentLinesModel lines(*context, document);
        // Every cell a view paints on first show.
        for (int row = 0; row < lines.rowCount(); ++row)
            for (int column = 0; column < lines.columnCount(); ++column)
                benchmark::DoNotOptimize(lines.data(lines.index(row, column)));
    }
}

} // namespace

BENCHMARK(BM_YearFolderModelLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearFolderRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUpdatesYearFolderModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredLineModel)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    prepareProcessEnvironment();
    QCoreApplication app(argc, argv);
    // New lines read the factory rates; the user's own settings are never touched.
    QTemporaryDir configDir;
    SettingsStore::useConfigDirectory(configDir.path());
    registerFactoryDefaults(SettingsStore::standard());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
