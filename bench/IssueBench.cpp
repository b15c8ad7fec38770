// Issuing 10 000 invoices in a row, each the way the form issues one: a new draft with its
// proposed number, a purchaser and a line, the issue checks, the number taken from the
// sequencer, the purchaser and the line kept in the registers, then the save. Afterwards the
// numbers must run 1..10 000 with no gap and no duplicate.
#include "app/ZTFactoryDefaults.h"
#include "model/ZTCompanyContext.h"
#include "numbering/ZTNumberingIssueHooks.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "numbering/ZTProgramStoreModel.h"
#include "model/ZTVatRateWithDescription.h"
#include "numbering/ZTDocumentSmartSequencer.h"

#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ProcessSetup.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Also the highest number expected: the check after the loop requires the numbers "1" to "10000",
// each exactly once.
constexpr int kDocuments = 10000;

// Ends the whole process with status 1, so a refused issue, a failed save or a gap stops the
// benchmark run instead of showing up as a timing.
[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "IssueBench: %s\n", what.toUtf8().constData());
    std::exit(1);
}

// Builds one invoice draft with seller, purchaser and a single line, then recalculates it so the
// line's amounts are set before issueDocument runs; n only varies the purchaser and the line name.
ZTDocument *validDraft(ManagedObjectContext &context, int n)
{
    ZTDocument *document = ZTDocument::newDraftOfKind(context, ZTDocument::kKindInvoice);
    document->setIssuedIn(QStringLiteral("Gdańsk"));
    document->setPaymentType(QStringLiteral("Przelew"));
    document->setCurrency(QStringLiteral("PLN"));
    ZTSeller *seller = document->seller();
    seller->setName(QStringLiteral("Tolvana sp. z o.o."));
    seller->setAddress(QStringLiteral("ul. Długa 1\n80-001 Gdańsk"));
    seller->setNip(QStringLiteral("5260250274"));
    seller->setIssuesIn(QStringLiteral("Gdańsk"));
    ZTPurchaser *purchaser = document->purchaser();
    // A few hundred customers, as in a real register.
    purchaser->setName(QStringLiteral("Klient %1 sp. z o.o.").arg(n % 300));
    // The street number is n % 300 + 1, so it runs 1..300 in step with the name: n = 301 gives
    // customer 1 at number 2, the same pair as n = 1.
    purchaser->setAddress(QStringLiteral("ul. Polna %1\n00-950 Warszawa").arg(n % 300 + 1));
    purchaser->setNip(QStringLiteral("1234563218"));
    ZTDocumentItem *line = document->addNewDocumentItem();
    // n % 50 gives 50 distinct line names, e.g. n = 73 gives "Usługa 23".
    line->setName(QStringLiteral("Usługa %1").arg(n % 50));
    line->setQuantity(Decimal(2));
    line->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QStringLiteral("23%")));
    line->setNetPriceWithGrossBaseMarker({Decimal::fromParts(12345, 2), true});
    // Must follow the line's quantity, rate and price, or the document's amounts would not include
    // them.
    document->recalculateAllItems();
    return document;
}

// Each iteration builds a fresh store with timing paused, times only the 10 000 issue-and-save
// steps, then pauses again to check the numbers and close the store.
void BM_Issue10000InARow(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        Error error;
        std::unique_ptr<ManagedObjectContext> context =
            ManagedObjectContext::open(dir.filePath(QStringLiteral("Tolvana.store")), ztStoreModel(), {}, error);
        if (!context)
            fail(error.localizedDescription());
        // The benchmark's company: its settings are the process's, its numbers the numbering's.
        ZTCompanyContext::of(*context).setSettings(SettingsStore::standard());
        ZTCompanyContext::of(*context).setIssueHooks(std::make_shared<ZTNumberingIssueHooks>());
        // The sequencers are saved before timing resumes, so the first timed issue finds them in
        // place; the check below expects that issue to get 1.
        ZTDocumentSmartSequencer::createInitialSequencers(*context);
        if (!context->save(error))
            fail(error.localizedDescription());
        state.ResumeTiming();

        for (int n = 0; n < kDocuments; ++n) {
            ZTDocument *document = validDraft(*context, n);
            // An issue failure can carry several messages; they are joined with "; " into one
            // line.
            if (!document->issueDocument(error))
                fail(error.messages().join(QStringLiteral("; ")));
            // Saving after every document, as the form does, commits each issued number before the
            // next draft asks the sequencer.
            if (!context->save(error))
                fail(error.messages().join(QStringLiteral("; ")));
        }

        state.PauseTiming();
        // Numbers are compared as the strings QString::number gives, so "1" matches but a padded
        // "0001" would not.
        QSet<QString> numbers;
        for (const ZTDocument *document : context->fetchAs<ZTDocument>(FetchRequest(QStringLiteral("Document"))))
            numbers.insert(document->documentID());
        for (int n = 1; n <= kDocuments; ++n) {
            if (!numbers.contains(QString::number(n)))
                fail(QStringLiteral("number %1 is missing").arg(n));
        }
        // The loop above catches gaps; this catches extra numbers, since with all 1..10000 present
        // any other number makes the set larger than 10000.
        if (numbers.size() != kDocuments)
            fail(QStringLiteral("%1 distinct numbers for %2 documents").arg(numbers.size()).arg(kDocuments));
        // Closes the store while timing is paused, and before the temporary folder holding its
        // file is removed at the end of the iteration.
        context.reset();
        state.ResumeTiming();
    }
    // kIsRate divides by the elapsed time: with one iteration of 10 000 issues in 2 s the counter
    // shows 5000 per second.
    state.counters[QStringLiteral("issues_per_second").toStdString()] =
        benchmark::Counter(double(kDocuments) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// A single long iteration timed by wall-clock rather than CPU time, so waits inside the saves
// count too.
BENCHMARK(BM_Issue10000InARow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    prepareProcessEnvironment();
    QCoreApplication app(argc, argv);
    // Static so the folder outlives the benchmark run; settings are pointed at it before the
    // factory defaults are registered, so the user's own settings are never read or written.
    static QTemporaryDir configDir;
    SettingsStore::useConfigDirectory(configDir.path());
    registerFactoryDefaults(SettingsStore::standard());
    // Runs after QCoreApplication has seen the arguments; Initialize removes the benchmark flags
    // from argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
