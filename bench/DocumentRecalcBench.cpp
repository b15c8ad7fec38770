// Recalculating a document of 100 lines: every line's values from its prices, then the VAT
// summary and totals once; and the cost of one edited line, which recomputes that line and the
// whole summary. Both directions, mixed rates with and without labels.
#include "app/ZTFactoryDefaults.h"
#include "model/ZTCompanyContext.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "numbering/ZTProgramStoreModel.h"

#include "platform/ManagedObjectContext.h"
#include "platform/ProcessSetup.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

// Each of the two fixtures is one document of kLines lines in its own temporary SQLite store:
// net-priced for BM_EditOneLine and for BM_RecalculateAllLines arg 0, gross-priced for arg 1. Each
// fixture is built on first request and reused by every later run. main must set the config
// directory and register defaults before any benchmark runs, because building a fixture hands the
// process's standard settings to its company.
constexpr int kLines = 100;

// Members are destroyed in reverse order, so the context closes before dir removes the folder that
// holds its store.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<ManagedObjectContext> context;
    ZTDocument *document = nullptr;
};

// Built lazily: the first call fills the chosen static, and later calls find its context set and
// return at once.
Fixture &fixture(bool grossBased)
{
    static Fixture net;
    static Fixture gross;
    Fixture &f = grossBased ? gross : net;
    if (f.context)
        return f;
    Error error;
    f.context = ManagedObjectContext::open(f.dir.filePath(QStringLiteral("Tolvana.sqlite")), ztStoreModel(), {}, error);
    if (!f.context) {
        std::fprintf(stderr, "cannot open store: %s\n", qPrintable(error.localizedDescription()));
        std::abort();
    }
    // The benchmark's company: its settings are the process's.
    ZTCompanyContext::of(*f.context).setSettings(SettingsStore::standard());
    f.document = f.context->insertNewObject<ZTDocument>(QStringLiteral("Document"));
    f.document->setDocumentKind(1);
    const char *rates[] = {"23%", "8%", "5%", "0%", "zw", "23% budowlana"};
    // Each fixture seeds its own generator with 11, so both documents get the same rates,
    // quantities, discounts and price figures, differing only in whether the price is net or
    // gross.
    std::mt19937 random(11);
    for (int i = 0; i < kLines; ++i) {
        ZTDocumentItem *line = f.document->addNewDocumentItem();
        line->setVatRateWithDescriptionString(QString::fromUtf8(rates[random() % 6]));
        line->setQuantity(Decimal::fromParts(1 + random() % 99999, 3));
        line->setDiscount(Decimal::fromParts(random() % 300, 3));
        const Decimal price = Decimal::fromParts(1 + random() % 100000000, 2);
        if (grossBased)
            line->setGrossPriceWithGrossBaseMarker({price, true});
        else
            line->setNetPriceWithGrossBaseMarker({price, true});
    }
    return f;
}

void BM_RecalculateAllLines(benchmark::State &state)
{
    Fixture &f = fixture(state.range(0) == 1);
    for (auto _ : state) {
        f.document->recalculateAllItems();
        benchmark::DoNotOptimize(f.document->totalGrossValue());
    }
    state.SetLabel(state.range(0) == 1 ? "gross-based" : "net-based");
}
BENCHMARK(BM_RecalculateAllLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EditOneLine(benchmark::State &state)
{
    Fixture &f = fixture(false);
    // The middle line, index 50, is the one edited.
    ZTDocumentItem *line = f.document->availableItems().value(kLines / 2);
    int step = 0;
    for (auto _ : state) {
        // ++step % 7 + 1 gives the sequence 2, 3, …, 7, 1, 2, so each iteration sets a different
        // quantity from the one before.
        line->setQuantity(Decimal(1 + (++step % 7)));
        benchmark::DoNotOptimize(f.document->totalGrossValue());
    }
}
BENCHMARK(BM_EditOneLine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    prepareProcessEnvironment();
    QCoreApplication app(argc, argv);
    // Static, so it outlives the static fixtures, which are built later and therefore destroyed
    // first.
    static QTemporaryDir configDir;
    SettingsStore::useConfigDirectory(configDir.path());
    registerFactoryDefaults(SettingsStore::standard());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
