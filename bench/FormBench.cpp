// The document form over a 100-line VAT invoice against a bare QTableView of 100 × 10 cells
// made in the same run: the time from nothing to the window made, laid out and painted; and
// the time from one changed quantity to the new totals painted (recalculation, save, refresh
// and repaint). The ratio of the form's opening to the bare table's is printed at the end and
// kept as the form's counter ratio_to_bare.
//
// "Painted" is the moment the table's viewport has had its first paint event: the whole
// window is dirty when it is first shown, so by then everything in it is painted. Both run on
// the offscreen platform (unless QT_QPA_PLATFORM says otherwise), in a window of the same size,
// and each is opened once untimed before measuring, so that neither pays for the process's
// first fonts and styles.
//
// All data and settings go to a temporary folder.
//
//   cmake --preset release && cmake --build --preset release --target FormBench
//   QT_QPA_PLATFORM=offscreen build/release/bench/FormBench
#include "support/PaintCounter.h"

#include "app/ZTAppController.h"
#include "app/ZTDocumentActions.h"
#include "app/ZTDocumentItemTableModel.h"
#include "app/ZTFactoryDefaults.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTVatRateWithDescription.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ProcessSetup.h"
#include "platform/SettingsStore.h"
#include "ui/form/ZTDocumentFormItemTableController.h"
#include "ui/form/ZTDocumentFormView.h"
#include "ui/form/ZTDocumentItemTableView.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kLines = 100;
constexpr int kColumns = 10;
const QSize kWindowSize(1000, 760);
const QString kNip = QStringLiteral("5260250274");

using Clock = std::chrono::steady_clock;

// A line's texts as an invoice would have them.
struct LineText
{
    QString name;
    QString unit;
    int quantity;
    qint64 netPriceGrosze;
    int ratePercent; // 23, 8, 5 or 0
};

LineText lineText(int index)
{
    static const char *names[] = {"Montaż instalacji elektrycznej", "Przewód YDYp 3x2,5 mm²", "Puszka podtynkowa fi 60",
                                  "Gniazdo podwójne z uziemieniem", "Roboczogodzina elektryka", "Rozdzielnica natynkowa 24 moduły",
                                  "Wyłącznik różnicowoprądowy 40A", "Transport materiałów", "Pomiary odbiorcze instalacji",
                                  "Kabel sieciowy kat. 6 (mb)"};
    static const char *units[] = {"usł.", "m", "szt.", "szt.", "godz.", "szt.", "szt.", "km", "usł.", "m"};
    static const int rates[] = {23, 23, 23, 8, 23, 5, 23, 23, 0, 23};
    const int k = index % 10;
    return {QStringLiteral("%1 — etap %2").arg(QString::fromUtf8(names[k])).arg(index / 10 + 1), QString::fromUtf8(units[k]),
            1 + (index * 7) % 40, 1250 + (index * 3917) % 250000, rates[k]};
}

// --- the bare table

// The cells of the bare table, made once: position, name, unit, quantity, net price, rate, net
// value, VAT, gross value, note.
const QList<QStringList> &bareTexts()
{
    static const QList<QStringList> rows = [] {
        const QLocale polish(QLocale::Polish, QLocale::Poland);
        QList<QStringList> result;
        for (int i = 0; i < kLines; ++i) {
            const LineText line = lineText(i);
            const double price = double(line.netPriceGrosze) / 100.0;
            const double net = price * line.quantity;
            const double vat = net * line.ratePercent / 100.0;
            result << QStringList{QString::number(i + 1), line.name, line.unit, QString::number(line.quantity),
                                  polish.toString(price, 'f', 2), QStringLiteral("%1%").arg(line.ratePercent),
                                  polish.toString(net, 'f', 2), polish.toString(vat, 'f', 2),
                                  polish.toString(net + vat, 'f', 2), QStringLiteral("zamówienie %1/2026").arg(100 + i)};
        }
        return result;
    }();
    return rows;
}

struct BareTable
{
    QStandardItemModel model;
    QTableView view;
};

// Made, shown and painted; null when no paint came.
std::unique_ptr<BareTable> openBareTable()
{
    auto table = std::make_unique<BareTable>();
    table->model.setRowCount(kLines);
    table->model.setColumnCount(kColumns);
    table->model.setHorizontalHeaderLabels({QStringLiteral("Lp."), QStringLiteral("Nazwa"), QStringLiteral("J.m."),
                                            QStringLiteral("Ilość"), QStringLiteral("Cena netto"), QStringLiteral("VAT"),
                                            QStringLiteral("Wartość netto"), QStringLiteral("Kwota VAT"),
                                            QStringLiteral("Wartość brutto"), QStringLiteral("Uwagi")});
    const QList<QStringList> &texts = bareTexts();
    for (int row = 0; row < kLines; ++row)
        for (int column = 0; column < kColumns; ++column)
            table->model.setItem(row, column, new QStandardItem(texts.at(row).at(column)));
    table->view.setModel(&table->model);
    const PaintCounter *painted = new PaintCounter(table->view.viewport());
    table->view.resize(kWindowSize);
    table->view.show();
    if (!processUntilPainted(*painted, 0))
        return nullptr;
    return table;
}

// Mean opening times in this run; 0 until measured.
double g_bareSeconds = 0;
double g_formSeconds = 0;

void BM_BareTableView100x10(benchmark::State &state)
{
    if (!openBareTable()) {
        state.SkipWithError("the bare table was never painted");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<BareTable> table = openBareTable();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!table) {
            state.SkipWithError("the bare table was never painted");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        table.reset();
        QApplication::processEvents();
    }
    g_bareSeconds = total / double(state.iterations());
}

// --- the form

// A company in a temporary data folder whose VAT invoice draft has 100 lines, saved.
struct Company
{
    std::unique_ptr<ZTAppController> app;
    std::unique_ptr<ZTDocumentActions> actions;
    ZTDocument *draft = nullptr;

    Company()
    {
        app = std::make_unique<ZTAppController>();
        ZTAppController::setInstance(app.get());
        app->start(kNip);
        if (!app->managedObjectContext()) {
            std::fprintf(stderr, "the company's store did not open\n");
            std::abort();
        }
        actions = std::make_unique<ZTDocumentActions>(*app);
        draft = actions->newDraft(1);
        const QDateTime issued(QDate(2026, 3, 10), QTime(12, 0));
        draft->setIssueDate(issued);
        draft->setSellDate(issued);
        draft->setDueDate(issued.addDays(14));
        draft->setPaymentType(QStringLiteral("Przelew"));
        draft->setIssuedIn(QStringLiteral("Warszawa"));
        draft->seller()->setName(QStringLiteral("Instalacje Elektryczne Jan Nowak"));
        draft->seller()->setAddress(QStringLiteral("ul. Krótka 2, 00-001 Warszawa"));
        draft->seller()->setNip(kNip);
        draft->purchaser()->setName(QStringLiteral("Hurtownia Budowlana Zenit Sp. z o.o."));
        draft->purchaser()->setAddress(QStringLiteral("ul. Piotrkowska 10, 90-001 Łódź"));
        draft->purchaser()->setNip(QStringLiteral("7740001454"));
        for (int i = 0; i < kLines; ++i) {
            const LineText text = lineText(i);
            ZTDocumentItem *line = draft->addNewDocumentItem();
            line->setName(text.name);
            line->setUnitName(text.unit);
            line->setQuantity(Decimal(text.quantity));
            line->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QStringLiteral("%1%").arg(text.ratePercent)));
            line->setNetPriceWithGrossBaseMarker({Decimal::fromParts(text.netPriceGrosze, 2), true});
        }
        draft->recalculateAllItems();
        const ZTActionOutcome saved = actions->save(draft);
        if (!saved.done()) {
            std::fprintf(stderr, "the draft was not saved: %s\n", qPrintable(saved.error.localizedDescription()));
            std::abort();
        }
    }

    ~Company()
    {
        actions.reset();
        if (app->coreData())
            app->saveBeforeQuit();
        ZTAppController::setInstance(nullptr);
    }
};

// Made on first use; let go in main while the application and the temporary folder are there.
std::unique_ptr<Company> g_company;

Company &company()
{
    if (!g_company)
        g_company = std::make_unique<Company>();
    return *g_company;
}

struct OpenForm
{
    std::unique_ptr<ZTDocumentFormView> view;
    PaintCounter *tablePaints = nullptr;
};

// Made, shown and painted; an empty view when no paint came.
OpenForm openForm(Company &c)
{
    OpenForm form;
    form.view = std::make_unique<ZTDocumentFormView>(*c.app, *c.actions, c.draft);
    form.tablePaints = new PaintCounter(form.view->itemTableController().table()->viewport());
    form.view->resize(kWindowSize);
    form.view->show();
    if (!processUntilPainted(*form.tablePaints, 0))
        form.view.reset();
    return form;
}

void BM_OpenFormWith100Lines(benchmark::State &state)
{
    Company &c = company();
    if (!openForm(c).view) {
        state.SkipWithError("the form was never painted");
        return;
    }
    QApplication::processEvents();
    if (c.draft->availableItems().size() != kLines) {
        state.SkipWithError("the draft does not have its 100 lines");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        OpenForm form = openForm(c);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!form.view) {
            state.SkipWithError("the form was never painted");
            return;
        }
        if (form.view->itemTableController().itemModel()->rowCount() != kLines) {
            state.SkipWithError("the form's table does not show 100 lines");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        form.view.reset();
        QApplication::processEvents();
    }
    g_formSeconds = total / double(state.iterations());
    if (g_bareSeconds > 0)
        state.counters["ratio_to_bare"] = g_formSeconds / g_bareSeconds;
}

// One quantity changed through the table's model each iteration (alternating so that it
// changes every time): the line recalculates, the document is saved, the form refreshes its
// totals. Arg 0: the event loop runs until the totals label has repainted, as the window would;
// arg 1: the whole form is painted again into a picture (grab), the upper bound.
void BM_ChangeOneQuantity(benchmark::State &state)
{
    const bool wholeForm = state.range(0) == 1;
    state.SetLabel(wholeForm ? "whole form grabbed" : "repaint of what changed");
    Company &c = company();
    OpenForm form = openForm(c);
    if (!form.view) {
        state.SkipWithError("the form was never painted");
        return;
    }
    QApplication::processEvents();
    ZTDocumentItemTableModel &model = *form.view->itemTableController().itemModel();
    const int row = kLines / 2;
    const QModelIndex quantity = model.index(row, model.columnOf(ZTDocumentItemTableModel::Column::Quantity));
    auto *gross = form.view->findChild<QLabel *>(QStringLiteral("oTotalGross"));
    if (!quantity.isValid() || !gross) {
        state.SkipWithError("no quantity cell or no gross total in the form");
        return;
    }
    const PaintCounter *grossPaints = new PaintCounter(gross);
    // Two quantities no line starts with, taken in turn, so that every step changes the totals
    // (also in a later call of this function, on the same document).
    const ZTDocumentItem *line = model.documentItemAtRowIndex(row);
    for (auto _ : state) {
        const QString before = gross->text();
        const int paintsBefore = grossPaints->count;
        const auto start = Clock::now();
        if (!model.setData(quantity, QVariant::fromValue(Decimal(line->quantity() == Decimal(997) ? 998 : 997)))) {
            state.SkipWithError("the quantity was not taken");
            return;
        }
        if (gross->text() == before) {
            state.SkipWithError("the gross total did not change");
            return;
        }
        if (wholeForm) {
            const QPixmap picture = form.view->grab();
            benchmark::DoNotOptimize(picture.cacheKey());
        } else if (!processUntilPainted(*grossPaints, paintsBefore)) {
            state.SkipWithError("the gross total was never repainted");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (c.app->managedObjectContext()->hasChanges())
        state.SkipWithError("an edit was left unsaved");
}

} // namespace

BENCHMARK(BM_BareTableView100x10)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenFormWith100Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ChangeOneQuantity)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    prepareProcessEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing of the run reaches the user's own folders.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    for (const auto &[variable, name] :
         {std::pair{"TOLVANA_DATA_DIR", "data"}, std::pair{"TOLVANA_CONFIG_DIR", "config"}, std::pair{"XDG_DATA_HOME", "xdg-data"},
          std::pair{"XDG_CONFIG_HOME", "xdg-config"}, std::pair{"XDG_RUNTIME_DIR", "xdg-runtime"}}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    }
    // The offscreen platform says at every window that it cannot propagate size hints; the
    // table of results stays readable without it.
    static const QtMessageHandler standardHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            standardHandler(type, context, message);
    });
    QApplication app(argc, argv);
    registerFactoryDefaults(SettingsStore::standard());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bareSeconds > 0 && g_formSeconds > 0)
        std::printf("form / bare table: %.2f ms / %.2f ms = %.2f\n", 1000 * g_formSeconds, 1000 * g_bareSeconds,
                    g_formSeconds / g_bareSeconds);
    g_company.reset();
    return 0;
}
