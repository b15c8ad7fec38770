/*
 * Times the phases of showing the 2025 folder of the generated 100 000-document store in the
 * document list model. These are the plain load, re-sorting by documentID and then by dueDate,
 * collecting the kinds present, gathering every row's document, and building the status line from
 * all of them. It prints each phase in milliseconds, for three rounds on a freshly opened context
 * each.
 */
#include "support/BenchStore.h"
#include "app/ZTFactoryDefaults.h"
#include "app/ZTDocumentListModel.h"
#include "app/ZTDocumentListSummary.h"
#include "model/ZTCompanyContext.h"
#include "model/ZTDocument.h"
#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ProcessSetup.h"
#include "platform/SettingsStore.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
using namespace BenchStore;
int main(int argc, char **argv)
{
    prepareProcessEnvironment();
    QCoreApplication app(argc, argv);
    QTemporaryDir configDir;
    SettingsStore::useConfigDirectory(configDir.path());
    registerFactoryDefaults(SettingsStore::standard());
    generateStore();
    // A fixed "now" keeps date-based results, such as what counts as overdue, the same in every
    // round and run.
    Clock::setFixedNow(benchNow());
    for (int round = 0; round < 3; ++round) {
        auto context = openContext();
        ZTCompanyContext::of(*context).setSettings(SettingsStore::standard());
        // The timer is restarted after each reading, so every figure covers only its own phase.
        QElapsedTimer t; t.start();
        ZTDocumentListModel model(*context);
        model.showIssuedIn(2025);
        const qint64 plain = t.nsecsElapsed(); t.restart();
        model.setSortDescriptors(ZTDocumentListModel::sortDescriptorsFor(QStringLiteral("documentID"), true));
        const qint64 numeric = t.nsecsElapsed(); t.restart();
        model.setSortDescriptors(ZTDocumentListModel::sortDescriptorsFor(QStringLiteral("dueDate"), true));
        const qint64 due = t.nsecsElapsed(); t.restart();
        const QList<int> kinds = model.presentKinds();
        const qint64 k = t.nsecsElapsed(); t.restart();
        QList<ZTDocument *> all;
        for (int r = 0; r < model.rowCount(); ++r) all << model.documentAt(r);
        const qint64 made = t.nsecsElapsed(); t.restart();
        const QString line = ZTDocumentListSummary::statusLine(all, all.size(), {}, all.size());
        const qint64 sum = t.nsecsElapsed();
        // Elapsed times are in nanoseconds; dividing by 1e6 prints milliseconds.
        std::printf("rows %d plain %.1f numeric %.1f due %.1f kinds %.1f (%lld) made %.1f sum %.1f ms\n", model.rowCount(), plain/1e6, numeric/1e6, due/1e6, k/1e6, (long long)kinds.size(), made/1e6, sum/1e6);
    }
}
