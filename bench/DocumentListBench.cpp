// The document list on the 100 000-document company: one year's folder (about 10 000
// documents) shown, from nothing to the first screen of rows painted, against a bare QListView
// over a QStringListModel of the same number of three-line texts painted in the same run; each
// keystroke in the search field re-filtering the folder; and each screen painted while the list
// scrolls a page at a time. The ratio of the folder's showing to the bare list's is printed at
// the end.
//
// "Painted" is the moment the list's viewport has had its first paint event. Both run on the
// offscreen platform (unless QT_QPA_PLATFORM says otherwise) in a view of the same size, and
// each is shown once untimed first, so that neither pays for the process's first fonts.
//
//   cmake --preset release && cmake --build --preset release --target DocumentListBench
//   QT_QPA_PLATFORM=offscreen build/release/bench/DocumentListBench
#include "support/BenchStore.h"
#include "support/PaintCounter.h"

#include "app/ZTFactoryDefaults.h"
#include "app/ZTSidebarTree.h"
#include "model/ZTCompanyContext.h"
#include "numbering/ZTProgramStoreModel.h"
#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ProcessSetup.h"
#include "platform/SettingsStore.h"
#include "ui/lists/DocumentListViewController.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace BenchStore;
using SteadyClock = std::chrono::steady_clock;
const QSize kViewSize(1000, 700);

ZTTreeNode yearFolder()
{
    ZTTreeNode node;
    node.nodeTitle = QStringLiteral("2025");
    node.managerName = QStringLiteral("document");
    node.managerMessage = QStringLiteral("documentsIssuedInYear");
    node.managerMessageArgs = {2025};
    node.headerTitlePart = QStringLiteral("wystawionych w roku 2025");
    return node;
}

// The bench store's folder and the settings the list keeps its sort in.
struct Folder
{
    std::unique_ptr<ManagedObjectContext> context;
    QTemporaryDir settingsDir;
    std::unique_ptr<SettingsStore> settings;

    Folder()
    {
        context = openContext();
        ZTCompanyContext::of(*context).setSettings(SettingsStore::standard());
        settings = std::make_unique<SettingsStore>(settingsDir.filePath(QStringLiteral("list.plist")));
    }
};

// The folder's rows as three-line texts, made once.
const QStringList &bareTexts(int rows)
{
    static QStringList texts;
    if (texts.size() != rows) {
        texts.clear();
        for (int i = 0; i < rows; ++i)
            texts << QStringLiteral("Kontrahent %1 Sp. z o.o. ul. Długa %2, 00-001 Warszawa\nFV/%1/2025\n"
                                    "Płatność: 12 mar 2025 Netto: 1 234,50 zł Brutto: 1 518,44 zł")
                         .arg(i + 1)
                         .arg(i % 200);
    }
    return texts;
}

int g_rows = 0;
double g_bareSeconds = 0;
double g_listSeconds = 0;
double g_warmSeconds = 0;

double showBareList(int rows)
{
    const auto start = SteadyClock::now();
    QStringListModel model(bareTexts(rows));
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    const PaintCounter *painted = new PaintCounter(view.viewport());
    view.resize(kViewSize);
    view.show();
    if (!processUntilPainted(*painted, 0))
        return -1;
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

double showFolder(Folder &folder)
{
    const ZTTreeNode node = yearFolder();
    const auto start = SteadyClock::now();
    DocumentListViewController list(*folder.context, *folder.settings);
    list.updateDocumentListViewFromSidebarNode(&node);
    const PaintCounter *painted = new PaintCounter(list.tableView()->viewport());
    list.view()->resize(kViewSize);
    list.view()->show();
    if (!processUntilPainted(*painted, 0))
        return -1;
    g_rows = list.arrangedCount();
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

void BM_BareListViewFolder(benchmark::State &state)
{
    generateStore();
    Clock::setFixedNow(benchNow());
    {
        Folder folder;
        showFolder(folder); // the number of rows to match
    }
    showBareList(g_rows);
    double total = 0;
    for (auto _ : state) {
        const double seconds = showBareList(g_rows);
        if (seconds < 0) {
            state.SkipWithError("the bare list was never painted");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        QApplication::processEvents();
    }
    g_bareSeconds = total / double(state.iterations());
    state.counters["rows"] = g_rows;
}

// Arg 0: the company's store opened anew for each showing (the first folder after a start);
// arg 1: one open store, as the running window switches between folders.
void BM_DocumentListFolder(benchmark::State &state)
{
    generateStore();
    Clock::setFixedNow(benchNow());
    const bool warm = state.range(0) == 1;
    auto open = std::make_unique<Folder>();
    showFolder(*open);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm)
            open = std::make_unique<Folder>();
        state.ResumeTiming();
        const double seconds = showFolder(*open);
        if (seconds < 0) {
            state.SkipWithError("the list was never painted");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (!warm)
        g_listSeconds = total / double(state.iterations());
    else
        g_warmSeconds = total / double(state.iterations());
    if (g_bareSeconds > 0)
        state.counters["ratio_to_bare"] = total / double(state.iterations()) / g_bareSeconds;
    state.counters["rows"] = g_rows;
}

// The year's folder shown in a list of the benchmark's size, settled (its totals summed).
std::unique_ptr<DocumentListViewController> shownFolder(Folder &folder)
{
    generateStore();
    Clock::setFixedNow(benchNow());
    const ZTTreeNode node = yearFolder();
    auto list = std::make_unique<DocumentListViewController>(*folder.context, *folder.settings);
    list->updateDocumentListViewFromSidebarNode(&node);
    list->view()->resize(kViewSize);
    list->view()->show();
    while (list->totalsPending())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    return list;
}

// Each iteration types one more letter of a customer's name (and, after the whole name, starts
// again), up to the rows filtered and the status line worked out for them.
void BM_SearchKeystroke(benchmark::State &state)
{
    Folder folder;
    auto list = shownFolder(folder);
    // Each row's search text read once, as the first letter does in the window.
    list->searchField()->setText(QStringLiteral("x"));
    list->searchField()->clear();
    QApplication::processEvents();
    const QString name = QStringLiteral("klient 12");
    int typed = 0;
    for (auto _ : state) {
        typed = typed % name.size() + 1;
        list->searchField()->setText(name.left(typed));
        QApplication::processEvents();
        benchmark::DoNotOptimize(list->arrangedCount());
    }
    state.counters["rows"] = list->model()->rowCount();
}

// A page down and its paint, one screen per iteration, from the top again at the end.
void BM_ScrollScreen(benchmark::State &state)
{
    Folder folder;
    auto list = shownFolder(folder);
    QListView *view = list->tableView();
    QScrollBar *bar = view->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        view->viewport()->repaint();
    }
    state.counters["rows"] = list->arrangedCount();
}

} // namespace

BENCHMARK(BM_BareListViewFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DocumentListFolder)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollScreen)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    prepareProcessEnvironment();
    QApplication app(argc, argv);
    QTemporaryDir configDir;
    SettingsStore::useConfigDirectory(configDir.path());
    registerFactoryDefaults(SettingsStore::standard());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_bareSeconds > 0 && g_listSeconds > 0)
        std::printf("folder of %d documents shown: %.2f ms from a store opened anew, %.2f ms from the open store; "
                    "bare list %.2f ms; ratios %.2f and %.2f\n",
                    g_rows, g_listSeconds * 1000, g_warmSeconds * 1000, g_bareSeconds * 1000, g_listSeconds / g_bareSeconds,
                    g_warmSeconds / g_bareSeconds);
    benchmark::Shutdown();
    return 0;
}
