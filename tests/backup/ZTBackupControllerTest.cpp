/*
 * Tests the backup controller and its progress window against a fixture that supplies settings,
 * per-company defaults, companies with customers, a temporary folder and the list `presented` of
 * errors shown to the user. `makeBackup` swaps the folder chooser, relauncher and quit handler for
 * closures that only record their calls, so no dialog opens and nothing restarts. A restore runs
 * over two starts: `restoreData` takes a safety backup and writes a marker, and the next `start()`
 * (`startWithBackup`) consumes the marker and deploys the bundle. The other tests cover
 * version-change backups, chooser start folders, failure paths and each progress phase.
 */
#include "BackupFixture.h"

#include <QDirIterator>

namespace {

class BackupControllerTest : public BackupFixture
{
protected:
    // Builds a controller over the fixture's current `controller`, so call it again after
    // `startWithBackup` replaces that controller.
    std::unique_ptr<ZTBackupController> makeBackup()
    {
        auto backup = std::make_unique<ZTBackupController>(*controller);
        // Records each start folder offered and always answers `outDir`, which stands for the user
        // picking that folder; tests that need a cancel install their own chooser.
        backup->setBackupFolderChooser([this](const QString &start) {
            startFolders.append(start);
            return std::optional<QString>(outDir);
        });
        // Only counts restarts and reports success, so a test can check whether and when a
        // relaunch was asked for without the process ending.
        backup->setRelauncher([this] {
            ++relaunches;
            return true;
        });
        // Counted separately from relaunches, so a test can tell the program quitting on its own
        // from the relaunch path.
        backup->progressWindowController().setQuitHandler([this] { ++quits; });
        return backup;
    }

    // A start of the program with the backup controller installed, as the window does it.
    void startWithBackup()
    {
        // Settings are read afresh, so the new controller sees what the previous one or the test
        // wrote, such as the restore marker's effects or the last running version.
        reopenSettings();
        controller = std::make_unique<ZTAppController>(*settings, *defaults);
        // Routes every error the start reports into `presented`, which the tests count and
        // inspect.
        controller->setErrorPresenter([this](const Error &e) { presented.append(e); });
        auto backup = makeBackup();
        // The raw pointer must be taken before the move below hands ownership to the app
        // controller; it stays valid only while that controller lives.
        lastBackup = backup.get();
        controller->setBackupController(std::move(backup));
        // Marker handling and the new-release backup both happen during this call, as the tests
        // below observe.
        controller->start();
    }

    // Returns bundle folders found at any depth below `folder`, as paths relative to it, so a test
    // can check both their count and where they were placed.
    static QStringList bundlesUnder(const QString &folder)
    {
        QStringList found;
        QDirIterator it(folder, {QStringLiteral("*.tolvana-backup")}, QDir::Dirs, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QDir(folder).relativeFilePath(it.next()));
        // Sorted so comparisons do not depend on the order in which the file system lists entries.
        found.sort();
        return found;
    }

    // Counts of relauncher and quit handler calls from `makeBackup`; the fixture is recreated for
    // each test, so both start at zero.
    int relaunches = 0;
    int quits = 0;
    // Every start folder offered to the backup-folder chooser, in order.
    QStringList startFolders;
    ZTBackupController *lastBackup = nullptr; // the one startWithBackup() installed
};

TEST_F(BackupControllerTest, BackupWritesOneBundlePerCompanyInTheOrderTheyWereAdded)
{
    // The 20 ms pauses give each company folder a distinct creation time, so the expected order is
    // 3333…, 1111…, 2222… rather than sorted order.
    for (const char *nip : {"3333333333", "1111111111", "2222222222"}) {
        addCompany(QString::fromLatin1(nip), 1);
        QThread::msleep(20);
    }
    auto backup = makeBackup();
    // With no destination given, the chooser supplies `outDir`; the returned list holds one path
    // per bundle written.
    const QStringList written = backup->backupDataInDestination(std::nullopt);
    QStringList nips;
    for (const QString &path : written) {
        EXPECT_TRUE(consistent(path));
        // The NIP is the second space-separated word of the bundle name, so "Tolvana 3333333333 …"
        // yields "3333333333".
        nips.append(QFileInfo(path).fileName().section(QLatin1Char(' '), 1, 1));
    }
    QStringList added{QStringLiteral("3333333333"), QStringLiteral("1111111111"), QStringLiteral("2222222222")};
    if (!QFileInfo(companyFolder(QStringLiteral("1111111111"))).birthTime().isValid())
        added.sort(); // a file system without creation times falls back to the NIPs' order
    EXPECT_EQ(nips, added);
    EXPECT_EQ(bundlesUnder(outDir).size(), 3);
    const auto &progress = backup->progressWindowController();
    // Without an error, the window ends in the finished state with OK enabled and no shutdown
    // pending.
    EXPECT_EQ(progress.statusText(), QStringLiteral("Kopia zapasowa została utworzona."));
    EXPECT_TRUE(progress.okEnabled());
    EXPECT_FALSE(progress.willTerminate());
}

TEST_F(BackupControllerTest, CancelledDialoguesDoNothing)
{
    addCompany(QStringLiteral("1111111111"), 1);
    auto backup = makeBackup();
    // Both choosers cancel, so neither the backup nor the restore may touch anything.
    backup->setBackupFolderChooser([](const QString &) { return std::nullopt; });
    backup->setBackupSourceChooser([](const QString &) { return std::nullopt; });
    EXPECT_TRUE(backup->backupDataInDestination(std::nullopt).isEmpty());
    backup->restoreData();
    EXPECT_FALSE(backup->progressWindowController().isVisible());
    EXPECT_TRUE(presented.isEmpty());
    EXPECT_EQ(relaunches, 0);
    // Searches the whole temporary folder, so a bundle written anywhere would fail the test.
    EXPECT_TRUE(bundlesUnder(dir.path()).isEmpty());
}

TEST_F(BackupControllerTest, DamagedBundleIsRefusedBeforeAnythingChanges)
{
    addCompany(QStringLiteral("1111111111"), 2);
    const QString path = writeBundle(QStringLiteral("1111111111"));
    // Deleting the bundle's preferences file makes it inconsistent while the bundle folder still
    // exists.
    QFile::remove(ZTBackupBundle(*controller, path).backedupPrefsPath());
    // Captured before the restore so the store can be compared byte for byte afterwards.
    const QByteArray store = readFile(storePath(QStringLiteral("1111111111")));

    auto backup = makeBackup();
    backup->setBackupSourceChooser([path](const QString &) { return std::optional<QString>(path); });
    backup->restoreData();

    // Error code 2 in the application domain is the damaged-bundle refusal; no marker, no safety
    // backup and an untouched store show the refusal came before any step that changes data.
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].code(), 2);
    EXPECT_EQ(presented[0].domain(), Error::applicationDomain());
    EXPECT_EQ(presented[0].localizedDescription(),
              QStringLiteral("Kopia zapasowa wygląda na uszkodzoną, dane nie zostaną odtworzone."));
    EXPECT_EQ(relaunches, 0);
    EXPECT_FALSE(QFileInfo::exists(ZTBackupController::restoreMarkerPath()));
    EXPECT_FALSE(QFileInfo::exists(ZTBackupController::safetyBackupFolder()));
    EXPECT_EQ(readFile(storePath(QStringLiteral("1111111111"))), store);
}

TEST_F(BackupControllerTest, RestoreTakesASafetyBackupRelaunchesAndTheNextStartDeploys)
{
    // Company 1111111111 holds 2 customers and notes "at backup" when bundled; afterwards it grows
    // to 6 customers and the notes change, so the restore's effect can be measured.
    addCompany(QStringLiteral("1111111111"), 2, "at backup");
    addCompany(QStringLiteral("2222222222"), 1);
    const QString path = writeBundle(QStringLiteral("1111111111"));
    addCustomers(QStringLiteral("1111111111"), 4);
    writeFile(QDir(companyFolder(QStringLiteral("1111111111"))).filePath(QStringLiteral("notes.txt")), "later");

    auto backup = makeBackup();
    backup->setBackupSourceChooser([path](const QString &) { return std::optional<QString>(path); });
    backup->restoreData();
    EXPECT_TRUE(presented.isEmpty());
    // The safety backup goes to a fixed folder beside the data and holds one bundle per company, 2
    // here, not just the company being restored.
    EXPECT_EQ(ZTBackupController::safetyBackupFolder(), dir.filePath(QStringLiteral("Tolvana.old")));
    EXPECT_EQ(bundlesUnder(ZTBackupController::safetyBackupFolder()).size(), 2);
    // The marker file holds the chosen bundle's path as UTF-8, and that is what the next start
    // restores from.
    EXPECT_EQ(readFile(ZTBackupController::restoreMarkerPath()), path.toUtf8());
    // "Tolvana zostanie uruchomiona ponownie" waits for its OK; the restart comes with it.
    auto &progress = backup->progressWindowController();
    EXPECT_EQ(progress.statusText(), QStringLiteral("Tolvana zostanie uruchomiona ponownie"));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.willTerminate());
    EXPECT_EQ(relaunches, 0);
    // Closing the window is what triggers the relaunch; until then the count stays at zero.
    progress.closeProgressView();
    EXPECT_EQ(relaunches, 1);
    EXPECT_EQ(quits, 0) << "the relaunch quits the program itself";
    // Nothing was restored yet: that is the next start's work.
    EXPECT_EQ(customers(QStringLiteral("1111111111")), 6);

    // A fresh start with the marker present performs the deployment: customers return to 2 and the
    // notes to "at backup", while company 2222222222 keeps its single customer.
    startWithBackup();
    EXPECT_TRUE(presented.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ZTBackupController::restoreMarkerPath()));
    // The restore's last word stays until the user has read it.
    const auto &restored = lastBackup->progressWindowController();
    EXPECT_TRUE(restored.isVisible());
    EXPECT_EQ(restored.statusText(), QStringLiteral("Dane zostały odtworzone"));
    EXPECT_TRUE(restored.okEnabled());
    EXPECT_FALSE(restored.willTerminate());
    EXPECT_EQ(customers(QStringLiteral("1111111111")), 2);
    EXPECT_EQ(readFile(QDir(companyFolder(QStringLiteral("1111111111"))).filePath(QStringLiteral("notes.txt"))), "at backup");
    EXPECT_EQ(customers(QStringLiteral("2222222222")), 1);
    // After deploying, the controller must still have a working data context.
    EXPECT_TRUE(controller->managedObjectContext());
}

TEST_F(BackupControllerTest, MarkerOfADeletedBundleIsConsumedAndTheOldDataStays)
{
    addCompany(QStringLiteral("1111111111"), 3);
    const QString path = writeBundle(QStringLiteral("1111111111"));
    auto backup = makeBackup();
    // Writes a marker pointing at the bundle; the bundle is then deleted and one customer is added
    // (3 + 1 = 4), so a restore would be visible as a drop back to 3.
    ASSERT_TRUE(backup->createTemporaryFileForSource(path));
    QDir(path).removeRecursively();
    addCustomers(QStringLiteral("1111111111"), 1);

    startWithBackup();
    // The start reports code 2 with the aborted-restore wording and removes the marker, and the
    // data stays at 4 customers.
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].code(), 2);
    EXPECT_EQ(presented[0].localizedDescription(),
              QStringLiteral("Kopia zapasowa wygląda na uszkodzoną, odtwarzanie danych zostanie przerwane."));
    EXPECT_FALSE(QFileInfo::exists(ZTBackupController::restoreMarkerPath()));
    EXPECT_EQ(customers(QStringLiteral("1111111111")), 4);

    // The marker is gone: the next start restores nothing and says nothing.
    presented.clear();
    // Shows the marker was consumed on the failed start rather than only skipped.
    startWithBackup();
    EXPECT_TRUE(presented.isEmpty());
}

TEST_F(BackupControllerTest, MarkerThatIsAFolderIsNotARestore)
{
    auto backup = makeBackup();
    // A folder at the marker path does not count as a restore request.
    QDir().mkpath(ZTBackupController::restoreMarkerPath());
    EXPECT_FALSE(backup->needsRestore());
    QDir(ZTBackupController::restoreMarkerPath()).removeRecursively();
    EXPECT_FALSE(backup->needsRestore());
    // `needsRestore` looks only at the marker file: "/x" names no bundle, yet the marker alone
    // makes it true.
    ASSERT_TRUE(backup->createTemporaryFileForSource(QStringLiteral("/x")));
    EXPECT_TRUE(backup->needsRestore());
}

TEST_F(BackupControllerTest, FirstStartOfANewReleaseBacksUpEveryCompanyOnce)
{
    addCompany(QStringLiteral("1111111111"), 1);
    addCompany(QStringLiteral("2222222222"), 1);
    // Two legacy backup folders inside the company folder, one with each capitalisation, which the
    // start must move rather than delete.
    writeFile(QDir(companyFolder(QStringLiteral("1111111111"))).filePath(QStringLiteral("Backup-r0ld/x.txt")), "old");
    writeFile(QDir(companyFolder(QStringLiteral("1111111111"))).filePath(QStringLiteral("backup-rlower/y.txt")), "old");
    // A last running version different from the build version is what makes the next start back up
    // every company.
    settings->setValue(ZTBackupController::kLastRunningVersionKey, QStringLiteral("abc1234"));
    settings->synchronize();

    startWithBackup();
    for (const QString &nip : {QStringLiteral("1111111111"), QStringLiteral("2222222222")}) {
        SCOPED_TRACE(nip.toStdString());
        const QStringList found = bundlesUnder(ZTBackupController::backupsFolderFor(nip));
        ASSERT_EQ(found.size(), 1);
        // Each company gets exactly one bundle, inside a folder named after the previous version
        // and with the bundle name starting "Tolvana <nip>".
        EXPECT_TRUE(found[0].startsWith(QStringLiteral("Backup-rabc1234/Tolvana ") + nip));
        EXPECT_TRUE(consistent(QDir(ZTBackupController::backupsFolderFor(nip)).filePath(found[0])));
    }
    const QDir backups1(ZTBackupController::backupsFolderFor(QStringLiteral("1111111111")));
    // Both legacy folders turn up with their contents in the company's backups folder, and
    // `Backup-r0ld` is no longer in the company folder.
    EXPECT_EQ(readFile(backups1.filePath(QStringLiteral("Backup-r0ld/x.txt"))), "old");
    EXPECT_EQ(readFile(backups1.filePath(QStringLiteral("backup-rlower/y.txt"))), "old");
    EXPECT_FALSE(QFileInfo::exists(QDir(companyFolder(QStringLiteral("1111111111"))).filePath(QStringLiteral("Backup-r0ld"))));

    // A second start at another moment adds no second bundle.
    Clock::setFixedNow(localTime(2026, 3, 10, 11, 0));
    startWithBackup();
    EXPECT_EQ(bundlesUnder(ZTBackupController::backupsFolderFor(QStringLiteral("1111111111"))).size(), 1);
}

TEST_F(BackupControllerTest, ChoosersOpenInTheFolderUsedLastForTheCompanyElseTheHomeFolder)
{
    addCompany(QStringLiteral("1111111111"), 1);
    auto backup = makeBackup();
    QStringList sourceStarts;
    const QString bundle = writeBundle(QStringLiteral("1111111111"), dir.filePath(QStringLiteral("kopie")));
    backup->setBackupSourceChooser([&sourceStarts](const QString &start) {
        sourceStarts.append(start);
        return std::nullopt;
    });

    backup->backupDataInDestination(std::nullopt); // chooses outDir
    backup->backupDataInDestination(std::nullopt);
    backup->restoreData();
    // The first chooser opens in the home folder because nothing has been used yet; the second
    // opens in `outDir`, which the first backup stored.
    EXPECT_EQ(startFolders, (QStringList{QDir::homePath(), outDir}));
    // The restore chooser opens in the folder last used for backups too.
    EXPECT_EQ(sourceStarts, QStringList{outDir});
    EXPECT_EQ(settings->stringValue(ZTBackupController::kLastBackupDirectoryKey), outDir);

    // The folder a bundle was restored from counts too; a folder since removed does not.
    backup->setBackupSourceChooser([bundle](const QString &) { return std::optional<QString>(bundle); });
    backup->setBackupFolderChooser([this](const QString &start) {
        startFolders.append(start);
        return std::nullopt;
    });
    // Points the stored folder at one that does not exist, so the getter falls back to the home
    // folder.
    settings->setValue(ZTBackupController::kLastBackupDirectoryKey, dir.filePath(QStringLiteral("nie-ma")));
    EXPECT_EQ(backup->lastBackupDirectory(), QDir::homePath());
    backup->restoreData();
    // After restoring from `dir/kopie/<bundle>`, the bundle's parent folder becomes the last
    // folder.
    EXPECT_EQ(backup->lastBackupDirectory(), dir.filePath(QStringLiteral("kopie")));
    // Kept with the company's own settings.
    EXPECT_TRUE(defaults->keysPerNip().contains(ZTBackupController::kLastBackupDirectoryKey));
}

TEST_F(BackupControllerTest, RestoreStopsWhenItsSafetyBackupOrMarkerCannotBeWritten)
{
    addCompany(QStringLiteral("1111111111"), 2);
    const QString path = writeBundle(QStringLiteral("1111111111"));
    const QByteArray store = readFile(storePath(QStringLiteral("1111111111")));
    // Each case blocks one step of the restore: a plain file where the safety-backup folder must
    // be made gives code 4; a folder where the marker file must be written gives code 1.
    const struct
    {
        const char *name;
        QString blocked; // a file standing where the flow must make a folder or write
        int code;
    } cases[] = {
        {"safety backup", ZTBackupController::safetyBackupFolder(), 4},
        {"marker", ZTBackupController::restoreMarkerPath() + QStringLiteral("/"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        presented.clear();
        // Each pass starts with no safety folder, because the marker case gets past the safety
        // backup before it fails.
        QDir(ZTBackupController::safetyBackupFolder()).removeRecursively();
        auto backup = makeBackup();
        backup->setBackupSourceChooser([path](const QString &) { return std::optional<QString>(path); });
        if (c.code == 4)
            writeFile(c.blocked, "in the way");
        else
            QDir().mkpath(c.blocked); // a folder where the marker file goes
        backup->restoreData();
        // Both removals run for every case, since the blocker is a file in one case and a folder
        // in the other.
        QFile::remove(c.blocked);
        QDir(c.blocked).removeRecursively();

        // `last()` is checked because the failure may be reported after other errors in the same
        // pass.
        ASSERT_FALSE(presented.isEmpty());
        EXPECT_EQ(presented.last().code(), c.code);
        auto &progress = backup->progressWindowController();
        EXPECT_FALSE(progress.isVisible());
        EXPECT_FALSE(progress.willTerminate());
        EXPECT_EQ(quits, 0) << "the program stays";
        EXPECT_EQ(relaunches, 0);
        // A failed restore leaves no marker behind, so the next start does not attempt a
        // deployment.
        EXPECT_FALSE(backup->needsRestore());
        EXPECT_EQ(readFile(storePath(QStringLiteral("1111111111"))), store);
    }
}

TEST_F(BackupControllerTest, VersionFolderWithoutALastVersionIsAnError)
{
    auto backup = makeBackup();
    // Without a last running version, no backup is required, and asking for the version folder
    // throws `ZTBackupImpossibleException`.
    settings->removeValue(ZTBackupController::kLastRunningVersionKey);
    EXPECT_FALSE(backup->requiresBackup());
    try {
        backup->versionBackupFolderFor(QStringLiteral("1111111111"));
        FAIL() << "no exception";
    } catch (const NamedException &e) {
        EXPECT_EQ(e.name(), QStringLiteral("ZTBackupImpossibleException"));
        EXPECT_EQ(e.reason(), QStringLiteral("backup requested, but no lastRunningVersion key"));
    }
    // An integer unequal to the build version also counts as a version change; only equality with
    // `kBuildVersion` turns the backup off.
    settings->setValue(ZTBackupController::kLastRunningVersionKey, 1292);
    EXPECT_TRUE(backup->requiresBackup());
    settings->setValue(ZTBackupController::kLastRunningVersionKey, ZTAppController::kBuildVersion);
    EXPECT_FALSE(backup->requiresBackup());
}

TEST(BackupProgressControllerTest, EachPhaseShowsItsTextButtonAndBar)
{
    using P = ZTBackupProgressController;
    // One row per phase in call order, each naming the method that enters the phase and what the
    // window must show afterwards.
    const struct
    {
        const char *name;
        // Pointer to member, called on `progress` below via `.*`.
        void (P::*step)();
        P::Presentation presentation;
        QString status;
        bool okEnabled;
        bool indeterminate;
        bool willTerminate;
    } steps[] = {
        {"backup", &P::showBackupProgress, P::Presentation::Sheet, P::kBackupStartText, false, true, false},
        {"backup done", &P::updateBackupProgress, P::Presentation::Window,
         QStringLiteral("Kopia zapasowa została utworzona."), true, false, false},
        {"safety backup", &P::showPreRestoreBackupProgress, P::Presentation::Sheet,
         QStringLiteral("Przygotowuję Tolvanę do odtworzenia danych..."), false, true, false},
        {"safety backup done", &P::updatePreRestoreBackupProgress, P::Presentation::Sheet,
         QStringLiteral("Tolvana zostanie uruchomiona ponownie"), true, false, true},
        {"restore", &P::showRestoreProgress, P::Presentation::Window, QStringLiteral("Trwa odtwarzanie danych..."),
         false, true, false},
        {"restore done", &P::updateRestoreProgress, P::Presentation::Window, QStringLiteral("Dane zostały odtworzone"),
         true, false, false},
    };
    P progress;
    int changes = 0;
    int quits = 0;
    progress.setChangeHandler([&changes] { ++changes; });
    progress.setQuitHandler([&quits] { ++quits; });
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        const int before = changes;
        (progress.*s.step)();
        // Every phase must notify the change handler at least once.
        EXPECT_GT(changes, before);
        EXPECT_EQ(progress.presentation(), s.presentation);
        EXPECT_EQ(progress.statusText(), s.status);
        EXPECT_EQ(progress.okEnabled(), s.okEnabled);
        // OK is the default button exactly when it is enabled.
        EXPECT_EQ(progress.okIsDefault(), s.okEnabled);
        EXPECT_EQ(progress.progressIndeterminate(), s.indeterminate);
        // The bar reads 0 while it is indeterminate and 1 once a phase has finished.
        EXPECT_EQ(progress.progressValue(), s.indeterminate ? 0.0 : 1.0);
        EXPECT_EQ(progress.willTerminate(), s.willTerminate);
    }
    // The last phase, restore finished, does not terminate, so closing only hides the window.
    progress.closeProgressView();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(quits, 0);
    // Entering the safety-backup-finished state sets `willTerminate`, and closing then calls the
    // quit handler exactly once.
    progress.showPreRestoreBackupProgress();
    progress.updatePreRestoreBackupProgress();
    progress.closeProgressView();
    EXPECT_EQ(quits, 1);
}

} // namespace
