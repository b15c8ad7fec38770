/*
 * Runs the application's start-up and owns the store of the active company. It picks the company
 * by NIP, opens that company's store through a ZTCoreDataBootstrapper, and runs one-time
 * migrations keyed on the last running version and revcount kept in settings, then records the
 * current build so they are not repeated. The entity managers are created lazily and ask a
 * provider for the context on each query, so closeStore resets them together with the store when
 * companies switch. Saves run either at once or queued on this thread's event loop, and a
 * repeating timer plus a thread-pool count keep the overdue document count posted to the
 * notification center.
 */
#include "ZTAppController.h"

#include "model/ZTPerson.h"
#include "model/ZTSellerTemplate.h"
#include "numbering/ZTNumberingManager.h"

#include "ZTDefaultsManager.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

const QString ZTAppController::kBuildVersion = QStringLiteral("e6ee338");
const QString ZTAppController::kBuildRevcount = QStringLiteral("1292");
const QString ZTAppController::kActiveCompanyNipKey = QStringLiteral("ZTActiveCompanyNip");
const QString ZTAppController::kCustomTemplatesFolderName = QStringLiteral("CustomTemplates");
const QString ZTAppController::kOverdueCountChangedNotification = QStringLiteral("ZTOverdueDocumentCountChanged");
const QString ZTAppController::kSaveQueueLabel = QStringLiteral("pl.tolvana.Tolvana.CoreDataSaveQueue");
const QString ZTAppController::kRelaunchHelperName = QStringLiteral("tolvana-relaunch");

namespace {

// Set only through setInstance, and cleared by the destructor only while it still points at the
// controller being destroyed, so instance() may return null.
ZTAppController *g_instance = nullptr;

const QString kLastRunningVersion = QStringLiteral("ZTLastRunningVersion");
const QString kLastRunningRevcount = QStringLiteral("ZTLastRunningRevcount");
const QString kRunNumber = QStringLiteral("ZTApplicationRunNumber");
const QString kInstallDate = QStringLiteral("ZTTolvana1_6InstallDate");
const QString kSellerNip = QStringLiteral("ZTSellerNip");
const QString kOlderSellerNip = QStringLiteral("ZTPrivateKeySellerNip");

// Formats the map in key order for the save-failure log, e.g. {a: 1, b: x} becomes {a = 1; b = x}.
QString describe(const QVariantMap &map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(it.key() + QStringLiteral(" = ") + it.value().toString());
    return QStringLiteral("{") + parts.join(QStringLiteral("; ")) + QStringLiteral("}");
}

// Only the five integer and floating metatypes listed count; a string of digits, a bool or an
// invalid variant gives false.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Older builds wrote a number as the version; one kept as text of digits counts the same.
bool isNumericVersion(const QVariant &value)
{
    if (isNumber(value))
        return true;
    if (value.typeId() != QMetaType::QString)
        return false;
    bool ok = false;
    // ok is set only when the whole trimmed text parses as a number: " 42 " counts, "12x" does
    // not.
    value.toString().trimmed().toDouble(&ok);
    return ok;
}

QVariant settingOrEmpty(const SettingsStore &settings, const QString &key)
{
    const QString text = settings.stringValue(key);
    // A null string from stringValue becomes an invalid variant, so the attribute is left empty
    // instead of being set to empty text.
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

ZTAppController::ZTAppController() : ZTAppController(SettingsStore::standard(), ZTDefaultsManager::sharedInstance())
{
}

// The numbering manager's provider calls managedObjectContext, which asserts that a store was
// bootstrapped, so numbering may ask for the context only after bootstrapCoreData.
ZTAppController::ZTAppController(SettingsStore &settings, ZTDefaultsManager &defaults)
    : m_settings(settings), m_defaults(defaults), m_backup(std::make_unique<ZTBackupControlling>()),
      m_numbering(std::make_unique<ZTNumberingManager>([this] { return managedObjectContext(); })),
      m_currentNip(settings.stringValue(kActiveCompanyNipKey))
{
    // A repeating timer; closeStore stops it, and startMainWindow starts it again only when
    // overdue tracking is on.
    m_overdueTimer.setInterval(kOverdueIntervalMs);
    m_overdueTimer.setSingleShot(false);
    connect(&m_overdueTimer, &QTimer::timeout, this, [this] { ztRunGuarded([this] { updateOverdueDocumentCount(); }); });
    // Termination commits what is still unsaved.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ZTAppController::saveBeforeQuit);
}

// A second controller's destruction leaves the registered one in place, because the pointer is
// compared first.
ZTAppController::~ZTAppController()
{
    if (g_instance == this)
        g_instance = nullptr;
}

ZTAppController *ZTAppController::instance()
{
    return g_instance;
}

void ZTAppController::setInstance(ZTAppController *controller)
{
    g_instance = controller;
}

void ZTAppController::setBackupController(std::unique_ptr<ZTBackupControlling> backup)
{
    // A null argument puts back a default ZTBackupControlling, so m_backup is never null and start
    // can call it without checks.
    m_backup = backup ? std::move(backup) : std::make_unique<ZTBackupControlling>();
}

void ZTAppController::setNumberingStartup(std::unique_ptr<ZTNumberingStartup> numbering)
{
    // As with the backup, null restores a ZTNumberingManager bound to this controller's context,
    // so m_numbering is never null.
    m_numbering = numbering ? std::move(numbering)
                            : std::make_unique<ZTNumberingManager>([this] { return managedObjectContext(); });
}

void ZTAppController::setErrorPresenter(ZTCoreDataBootstrapper::ErrorPresenter presenter)
{
    m_presenter = std::move(presenter);
    // A store that is already open gets its presenter routed through presentError, which now
    // reaches the new presenter; bootstrapCoreData sets up the same route for later stores.
    if (m_coreData)
        m_coreData->setErrorPresenter([this](const Error &e) { presentError(e); });
}

void ZTAppController::presentError(const Error &error) const
{
    if (m_presenter) {
        m_presenter(error);
        return;
    }
    // No window yet: the log is the only place the user's error can go.
    ZTLOG(QStringLiteral("error for the user: %1 (%2 %3)")
              .arg(error.localizedDescription(), error.domain())
              .arg(error.code()));
}

// ---------------------------------------------------------------- start

void ZTAppController::start(const QString &requestedNip)
{
    // The save queue is the event loop of this thread: nothing to create.
    m_windowClosed = true;

    // The restore runs before the launch counter, the former-version backup and the store opening
    // below, so all of them work on the restored data.
    if (m_backup->needsRestore())
        m_backup->deployDataFromBackup();

    if (m_countsLaunches)
        updateLaunchCounter();

    // Decimal arithmetic already rounds every result to 4 places, half away from zero, and
    // treats overflow and division by zero as errors (Rounding::standard()); nothing to set.

    // The description value transformer belongs to the views; they register it themselves.

    if (m_backup->requiresBackup())
        m_backup->backupFormerVersionData();

    // Runs before the NIP lookup, so a NIP kept only under the older key is found as kSellerNip a
    // few lines below.
    moveOlderSellerNip();

    // Lookup order: the requested NIP, then the active company, then kSellerNip; when all three
    // are empty, establishActiveCompany clears m_currentNip and the store opens in
    // applicationSupportFolderForNip of an empty NIP.
    QString nip = requestedNip;
    if (nip.isEmpty())
        nip = m_settings.stringValue(kActiveCompanyNipKey);
    if (nip.isEmpty())
        nip = m_settings.stringValue(kSellerNip); // a single-company install of an older version
    establishActiveCompany(nip);

    startMainWindow();
}

void ZTAppController::updateLaunchCounter()
{
    // An invalid or empty stored value starts the count at 1; otherwise the count goes up by one,
    // e.g. 41 becomes 42.
    const QVariant value = m_settings.value(kRunNumber);
    const bool empty = !value.isValid() || value.toString().isEmpty();
    m_settings.setValue(kRunNumber, empty ? 1 : m_settings.integerValue(kRunNumber) + 1);
    m_settings.synchronize();
}

void ZTAppController::moveOlderSellerNip()
{
    // Runs only while the older key exists, and removes that key after the copy, so later starts
    // skip it and fullStartDue no longer asks for a full start on its account.
    const QVariant older = m_settings.value(kOlderSellerNip);
    if (!older.isValid())
        return;
    m_settings.setValue(kSellerNip, older);
    m_settings.removeValue(kOlderSellerNip);
    m_settings.synchronize();
}

void ZTAppController::startMainWindow()
{
    m_startMonth = Clock::now().toLocalTime().date().month();

    bootstrapCoreData();

    // Read before the current build is written at the end, so the migration tests compare against
    // the previous run; both values are invalid on a first install.
    const QVariant version = m_settings.value(kLastRunningVersion);
    const QVariant revcount = m_settings.value(kLastRunningRevcount);
    // Must run after bootstrapCoreData, which migrateStoreDataFileLocation asserts, and before the
    // context is first asked for, because that request opens the store from its files.
    if (shouldMigrateStoreDataFileLocation(version, revcount))
        migrateStoreDataFileLocation();

    // The first use of the context opens the store, after the files were moved.
    ManagedObjectContext *context = managedObjectContext();

    // The deletions and the install date need the open context or settings only; their changes go
    // into the single save made before the build is recorded.
    deleteStaleParties();
    setInstallDateIfMissing();

    // The first count runs on the thread pool when it can; from then on the timer recounts on this
    // thread.
    if (m_tracksOverdueCount) {
        updateOverdueDocumentCountBeside();
        m_overdueTimer.start();
    }

    m_numbering->fixThatVersionThatDidNotSaveLastDateIssued();

    // With no stored version, as on a first install, due dates and seller migrate; file location
    // and currencies migrate only when some version was stored.
    if (shouldMigrateDueDatesAndSeller(version)) {
        migrateDueDates();
        migrateSellerDefaultsToSellerTemplate();
    }
    if (shouldMigrateCurrencies(version, revcount))
        migrateCurrenciesIntroduction();

    // Cleanup runs only when sequencers exist, while the import and the creation of initial
    // sequencers always run, in that order.
    if (m_numbering->sequencersCount() > 0)
        m_numbering->cleanupSequencers();
    m_numbering->importFromOldSequencerSystem();
    m_numbering->createInitialSequencers();

    // The start's changes are committed before the version that marks the migrations done is
    // written, so a crash in between runs them again rather than losing them.
    if (context && context->hasChanges())
        saveCoreDataContext(false, false, true);

    // Written last and synchronized, so the migrations above run again only when a start never got
    // this far.
    m_settings.setValue(kLastRunningVersion, kBuildVersion);
    m_settings.setValue(kLastRunningRevcount, kBuildRevcount);
    m_settings.synchronize();
}

bool ZTAppController::fullStartDue()
{
    // A full start is due when the build differs from the recorded one, no company is active, the
    // older seller key remains, or the backup asks for a restore or a backup; otherwise opening
    // for reading is enough.
    const bool sameBuild = m_settings.stringValue(kLastRunningVersion) == kBuildVersion &&
                           m_settings.stringValue(kLastRunningRevcount) == kBuildRevcount;
    return !sameBuild || m_currentNip.isEmpty() || m_settings.persistentDictionary().contains(kOlderSellerNip) ||
           m_backup->needsRestore() || m_backup->requiresBackup();
}

void ZTAppController::startReading(bool readOnly)
{
    // Skips restore, backup, migrations and company choice: the store is bootstrapped for the
    // current NIP, set to open for reading, and read-only when asked.
    m_windowClosed = true;
    m_startMonth = Clock::now().toLocalTime().date().month();
    bootstrapCoreData();
    m_coreData->setOpensForReading(true);
    m_coreData->setOpensReadOnly(readOnly);
}

void ZTAppController::startForReading()
{
    // Falls back to the full start, with its migrations, whenever fullStartDue says one is needed.
    if (fullStartDue())
        start();
    else
        startReading(false);
}

bool ZTAppController::startBesideWindow()
{
    // Returns false without opening anything when a full start is due.
    if (fullStartDue())
        return false;
    startReading(true);
    return true;
}

void ZTAppController::deleteStaleParties()
{
    // Every object the Person fetch returns is deleted; startMainWindow saves these deletions
    // together with the other changes of the start.
    ManagedObjectContext *context = managedObjectContext();
    if (!context)
        return;
    // A fetch of "Person" never returns customers, sellers or purchasers.
    for (ManagedObject *person : context->fetch(FetchRequest(QStringLiteral("Person"))))
        context->deleteObject(person);
}

void ZTAppController::setInstallDateIfMissing()
{
    // Set once, so any value already stored is kept; the date stored is today's local midnight.
    if (m_settings.value(kInstallDate).isValid())
        return;
    m_settings.setValue(kInstallDate, Clock::now().toLocalTime().date().startOfDay());
    m_settings.synchronize();
}

// ---------------------------------------------------------------- folders

QString ZTAppController::applicationSupportFolder()
{
    return AppPaths::applicationFolder();
}

QString ZTAppController::applicationSupportFolderForNip(const QString &nip)
{
    return ZTCoreDataBootstrapper::companyFolderForNip(nip);
}

QString ZTAppController::applicationSupportFolderForCurrentNip() const
{
    return applicationSupportFolderForNip(m_currentNip);
}

QString ZTAppController::customTemplatesFolder()
{
    return QDir(applicationSupportFolder()).filePath(kCustomTemplatesFolderName);
}

QString ZTAppController::customTemplatePathForDocumentKind(const QString &kindShortName)
{
    return QDir(customTemplatesFolder()).filePath(kindShortName + QStringLiteral(".html"));
}

// ---------------------------------------------------------------- companies

void ZTAppController::establishActiveCompany(const QString &nip)
{
    // An empty NIP only clears the current company; the settings and the active-company key stay
    // as they were.
    if (nip.isEmpty()) {
        m_currentNip.clear();
        return;
    }
    // The leaving company's current settings are stored under its NIP before the arriving
    // company's settings replace them.
    const QString previous = m_settings.stringValue(kActiveCompanyNipKey);
    if (!previous.isEmpty())
        m_defaults.saveCurrentSettingsForNip(previous);
    // Asked after saving the leaving company: re-entering the same company is never "new".
    const bool seen = m_defaults.settingsForNip(nip).has_value();
    // Three cases. A NIP with saved settings loads them. The first company of an install keeps the
    // current settings as its own, with kSellerNip set to it. A new company beside others gets
    // factory settings, with its kSellerNip saved first.
    if (seen) {
        m_defaults.loadSettingsForNip(nip);
    } else if (previous.isEmpty()) {
        m_settings.setValue(kSellerNip, nip);
        m_settings.synchronize();
        m_defaults.saveCurrentSettingsForNip(nip);
    } else {
        m_defaults.saveSettings({{kSellerNip, nip}}, nip);
        m_defaults.loadFactorySettingsForNip(nip);
        m_defaults.loadSettingsForNip(nip);
    }
    m_settings.setValue(kActiveCompanyNipKey, nip);
    m_settings.synchronize();
    m_currentNip = nip;
}

QStringList ZTAppController::knownCompanyNips() const
{
    QStringList nips;
    // Known companies are the NIPs with per-NIP settings plus the folders under the application
    // folder that hold a production store, except the no-NIP folder; duplicates are skipped and
    // the result is sorted.
    const QVariant perNip = m_settings.value(ZTDefaultsManager::kSettingsPerNipKey);
    if (perNip.typeId() == QMetaType::QVariantMap)
        nips = perNip.toMap().keys();
    const QDir folder(applicationSupportFolder());
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != ZTCoreDataBootstrapper::kNoNipFolderName &&
            QFileInfo::exists(ZTCoreDataBootstrapper::fullProductionStorePathForNip(name)) && !nips.contains(name))
            nips.append(name);
    }
    nips.sort();
    return nips;
}

QString ZTAppController::companySellerName(const QString &nip)
{
    // Empty when there is no context or no seller template; otherwise the default template's name,
    // trimmed.
    const auto defaultName = [](ManagedObjectContext *context) {
        if (!context)
            return QString();
        ZTSellerTemplateManager templates([context] { return context; });
        return templates.hasSellerTemplates() ? templates.defaultSellerTemplate()->name().trimmed() : QString();
    };
    // The open company is read from its live context. Another known company gets a temporary store
    // opened for reading, which closes when store goes out of scope. An unknown NIP gives an empty
    // name.
    if (nip == m_currentNip && m_coreData)
        return defaultName(m_coreData->managedObjectContext());
    if (!isKnownCompany(nip))
        return {};
    ZTCoreDataBootstrapper store(ZTCoreDataBootstrapper::kProductionStoreName, applicationSupportFolderForNip(nip),
                                 m_storeModel);
    store.setOpensForReading(true);
    return defaultName(store.managedObjectContext());
}

QString ZTAppController::groupedNip(const QString &nip)
{
    // Only exactly ten digits are grouped 3-3-2-2: 1234567890 becomes 123-456-78-90, and any other
    // text is returned unchanged.
    static const QRegularExpression tenDigits(QStringLiteral("^\\d{10}$"));
    if (!tenDigits.match(nip).hasMatch())
        return nip;
    return QStringLiteral("%1-%2-%3-%4").arg(nip.left(3), nip.mid(3, 3), nip.mid(6, 2), nip.mid(8, 2));
}

QString ZTAppController::companyTitle(const QString &nip)
{
    const QString name = companySellerName(nip);
    const QString number = QStringLiteral("NIP ") + groupedNip(nip);
    // A seller named X with NIP 1234567890 gives "X — NIP 123-456-78-90"; without a name, only the
    // NIP part.
    return name.isEmpty() ? number : name + QStringLiteral(" — ") + number;
}

bool ZTAppController::switchToCompany(const QString &nip, Error &error)
{
    // An unknown NIP fails with code 13 in the application domain and leaves the open store
    // untouched.
    if (!isKnownCompany(nip)) {
        error = Error::withMessage(Error::applicationDomain(), 13,
                                   QStringLiteral("Nie ma firmy o numerze NIP %1.").arg(nip));
        return false;
    }
    // Switching to the company already open does nothing.
    if (nip == m_currentNip && m_coreData)
        return true;
    // Unsaved changes are saved synchronously first; when that save fails, the switch stops with
    // the old store still open and the save's error in error.
    if (m_coreData && m_coreData->managedObjectContext() && m_coreData->managedObjectContext()->hasChanges() &&
        !saveCoreDataContext(false, false, true, &error))
        return false;
    // Close, establish, start: the new store is bootstrapped for the new m_currentNip, and its
    // migrations and numbering setup run just as at launch.
    closeStore();
    establishActiveCompany(nip);
    startMainWindow();
    return true;
}

void ZTAppController::closeStore()
{
    m_overdueTimer.stop();
    // The managers ask for the context anew on every query; none may outlive the store.
    m_documentManager.reset();
    m_customerManager.reset();
    m_purchaserManager.reset();
    m_productManager.reset();
    m_sellerTemplateManager.reset();
    // The store goes last, after the managers. Clearing the posted flag makes the next store's
    // first count post even when it equals the old count.
    m_coreData.reset();
    m_overdueCountPosted = false;
}

bool ZTAppController::isKnownCompany(const QString &nip) const
{
    // knownCompanyNips scans the application folder on every call.
    return !nip.isEmpty() && knownCompanyNips().contains(nip);
}

bool ZTAppController::isSafeFolderName(const QString &nip)
{
    // Rejects blank names, names starting with a dot (which covers . and ..), the no-NIP and
    // custom-templates folder names, and any slash, backslash or control character, since the NIP
    // becomes a folder name under the application folder.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\\\x00-\\x1f]"));
    return !nip.trimmed().isEmpty() && nip != QStringLiteral(".") && nip != QStringLiteral("..") &&
           !nip.startsWith(QLatin1Char('.')) && nip != ZTCoreDataBootstrapper::kNoNipFolderName &&
           nip != kCustomTemplatesFolderName && !unsafe.match(nip).hasMatch();
}

bool ZTAppController::addCompany(const QString &nip, Error &error, const SellerFiller &fillSeller)
{
    // Checks run in order: folder name, already known, then NIP check digit; each failure returns
    // code 13 before anything is written.
    if (!isSafeFolderName(nip)) {
        error = Error::withMessage(Error::applicationDomain(), 13,
                                   QStringLiteral("Numer NIP „%1” nie może być nazwą katalogu danych firmy.").arg(nip));
        return false;
    }
    if (isKnownCompany(nip)) {
        error = Error::withMessage(Error::applicationDomain(), 13,
                                   QStringLiteral("Firma o numerze NIP %1 już istnieje.").arg(nip));
        return false;
    }
    // The company's NIP goes on every invoice it issues: a number that fails its check digit
    // names no taxpayer.
    Error wrongNip;
    if (!ZTPerson::checkNipString(nip, wrongNip, true)) {
        error = Error::withMessage(Error::applicationDomain(), 13,
                                   QStringLiteral("Nie dodano firmy o numerze NIP %1: %2.").arg(nip, wrongNip.message()));
        return false;
    }
    const QString folder = applicationSupportFolderForNip(nip);
    // Noted before the store can create the folder, so that a refused seller removes only a folder
    // this call created.
    const bool folderExisted = QFileInfo::exists(folder);
    bool sellerRefused = false;
    {
        // Scoped so the store is closed before the folder may be removed below.
        ZTCoreDataBootstrapper store(ZTCoreDataBootstrapper::kProductionStoreName, folder);
        ManagedObjectContext *context = store.managedObjectContext();
        if (!context) {
            error = store.openError();
            return false;
        }
        // Without a filler, the store is created with no seller changes; with one, a refusal or a
        // failed save sets sellerRefused.
        sellerRefused = fillSeller && !fillDefaultSeller(*context, nip, fillSeller, error);
    }
    // The store is closed by now; a company whose seller data was refused leaves nothing.
    if (sellerRefused) {
        if (!folderExisted)
            QDir(folder).removeRecursively();
        return false;
    }
    // The first company of an install becomes active. Later ones only get their own NIP and
    // factory settings saved, and the active company stays unchanged.
    if (m_settings.stringValue(kActiveCompanyNipKey).isEmpty()) {
        establishActiveCompany(nip);
    } else {
        m_defaults.saveSettings({{kSellerNip, nip}}, nip);
        m_defaults.loadFactorySettingsForNip(nip);
    }
    return true;
}

bool ZTAppController::fillDefaultSeller(ManagedObjectContext &context, const QString &nip,
                                        const SellerFiller &fillSeller, Error &error)
{
    // Reuses the default seller template, or creates one, and sets its NIP before the filler runs,
    // so the filler sees it.
    ZTSellerTemplateManager templates([&context] { return &context; });
    ZTSellerTemplate *seller = templates.hasSellerTemplates()
                                   ? templates.defaultSellerTemplate()
                                   : ZTSellerTemplate::sellerTemplateWithDefaultSellerTemplate(context);
    seller->setNip(nip);
    // A refusal rolls back the context, so nothing is saved; otherwise the result of the save is
    // returned.
    if (!fillSeller(*seller, error)) {
        context.rollback();
        return false;
    }
    return context.save(error);
}

// ---------------------------------------------------------------- store

void ZTAppController::bootstrapCoreData()
{
    // Does nothing while a store is open; a new one is made only after closeStore, for the current
    // NIP's folder.
    if (m_coreData)
        return;
    m_coreData = std::make_unique<ZTCoreDataBootstrapper>(ZTCoreDataBootstrapper::kProductionStoreName,
                                                          applicationSupportFolderForCurrentNip(), m_storeModel);
    m_coreData->setErrorPresenter([this](const Error &e) { presentError(e); });
    m_coreData->setSettings(&m_settings);
}

ManagedObjectContext *ZTAppController::managedObjectContext()
{
    // Callers must bootstrap first. The result is still null when the store cannot be opened, and
    // callers check for that.
    ZT_ASSERT_TEXT(m_coreData != nullptr, "self.coreData != nil");
    return m_coreData->managedObjectContext();
}

bool ZTAppController::saveCoreDataContext(bool verbose, bool rollback, bool synchronous, Error *error)
{
    // Synchronous saves report their result and error. Queued saves always return true, and their
    // outcome is only logged, presented or rolled back inside runSaveTask.
    if (synchronous)
        return runSaveTask(verbose, rollback, error);
    // Queued calls to one thread are delivered in the order they were posted, after the event
    // in hand: the serial queue of saves.
    QMetaObject::invokeMethod(
        this, [this, verbose, rollback] { ztRunGuarded([&] { runSaveTask(verbose, rollback); }); },
        Qt::QueuedConnection);
    return true;
}

bool ZTAppController::runSaveTask(bool verbose, bool rollback, Error *failure)
{
    ManagedObjectContext *context = managedObjectContext();
    if (!context) {
        ZTLOG(QStringLiteral("save skipped: the store is not open"));
        if (failure)
            *failure = Error::withMessage(QStringLiteral("Dane firmy nie są otwarte; nie można zapisać zmian."));
        return false;
    }
    Error error;
    if (context->save(error))
        return true;
    // Details go to the log either way; verbose also presents the error to the user, and rollback
    // discards the unsaved changes.
    if (error.hasUserInfo()) {
        ZTLOG(QStringLiteral("save failed. verbosity: %1 rollback: %2 - error description: %3 userInfo: %4")
                  .arg(int(verbose))
                  .arg(int(rollback))
                  .arg(error.localizedDescription(), describe(error.userInfo())));
    } else {
        ZTLOG(QStringLiteral("save failed. verbosity: %1 rollback: %2").arg(int(verbose)).arg(int(rollback)));
    }
    if (verbose)
        presentError(error);
    if (rollback)
        context->rollback();
    if (failure)
        *failure = error;
    return false;
}

void ZTAppController::saveBeforeQuit()
{
    // Nothing to save when no store was bootstrapped; otherwise the save is synchronous and
    // verbose, without rollback, because the event loop is ending.
    if (!m_coreData)
        return;
    ztRunGuarded([this] { saveCoreDataContext(true, false, true); });
}

// ---------------------------------------------------------------- overdue documents

void ZTAppController::updateOverdueDocumentCount()
{
    // Incrementing the round makes any count still running on the pool get dropped when it
    // arrives.
    ManagedObjectContext *context = m_coreData ? m_coreData->managedObjectContext() : nullptr;
    if (!context || !m_tracksOverdueCount)
        return;
    ++m_overdueCountRound;
    postOverdueDocumentCount(documentManager().overdueDocumentCount());
}

void ZTAppController::updateOverdueDocumentCountBeside()
{
    ManagedObjectContext *context = m_coreData ? m_coreData->managedObjectContext() : nullptr;
    // The detached count needs a running application to deliver its result. With no context, no
    // application, or a null job from detachedCount, the count runs here instead.
    std::function<qsizetype()> job =
        context && QCoreApplication::instance() ? context->detachedCount(documentManager().overdueDocumentsRequest())
                                                : nullptr;
    if (!job) {
        updateOverdueDocumentCount();
        return;
    }
    // Each request takes a new round number, and only the reply of the latest round is posted:
    // with rounds 3 and 4 in flight, round 3's reply is ignored.
    const quint64 round = ++m_overdueCountRound;
    QPointer<ZTAppController> self(this);
    QThreadPool::globalInstance()->start([job = std::move(job), self, round] {
        const qsizetype count = job();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, round, count] {
                // Runs on the application's thread; the QPointer drops the reply when the
                // controller was destroyed in the meantime.
                if (!self || self->m_overdueCountRound != round)
                    return;
                if (count < 0)
                    self->updateOverdueDocumentCount(); // the store could not be read aside
                else
                    self->postOverdueDocumentCount(count);
            },
            Qt::QueuedConnection);
    });
}

void ZTAppController::postOverdueDocumentCount(qsizetype count)
{
    // Posts only changes: the first count after a store opens always posts, and later equal counts
    // are skipped.
    if (m_overdueCountPosted && count == m_overdueCount)
        return;
    m_overdueCount = count;
    m_overdueCountPosted = true;
    NotificationCenter::defaultCenter().post(kOverdueCountChangedNotification, QVariant::fromValue(qlonglong(count)),
                                             {}, this);
}

// ---------------------------------------------------------------- restart

bool ZTAppController::relaunch()
{
    // The helper is taken from beside the running program, copied, made executable by its owner,
    // and started detached with this process id, the program path and this process's arguments
    // after the program name, e.g. "1234 /path/app --x".
    const QString helper = QDir(QCoreApplication::applicationDirPath()).filePath(kRelaunchHelperName);
    // The helper runs from the temporary folder, so nothing it needs lies in the data a restore
    // replaces or in a program folder being updated.
    const QString copy = QDir(AppPaths::temporaryFolder()).filePath(kRelaunchHelperName);
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    if (!QFile::copy(helper, copy)) {
        ZTLOG(QStringLiteral("relaunch: cannot copy %1 to %2").arg(helper, copy));
        return false;
    }
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    const QStringList arguments = QStringList{QString::number(QCoreApplication::applicationPid()),
                                              QCoreApplication::applicationFilePath()} +
                                  QCoreApplication::arguments().mid(1);
    if (!QProcess::startDetached(copy, arguments)) {
        ZTLOG(QStringLiteral("relaunch: cannot start %1").arg(copy));
        return false;
    }
    // Quit is queued, so relaunch returns true to its caller before the event loop ends.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

// ---------------------------------------------------------------- one-time migrations

qlonglong ZTAppController::leadingInteger(const QVariant &value)
{
    // Numbers convert directly; text gives its leading integer, which may carry a sign: " 650abc"
    // gives 650, while "abc" or an invalid variant gives 0.
    if (isNumber(value))
        return value.toLongLong();
    static const QRegularExpression digits(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = digits.match(value.toString());
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

bool ZTAppController::shouldMigrateStoreDataFileLocation(const QVariant &version, const QVariant &revcount)
{
    // Files move when a version was stored and it is numeric, or the revcount's leading integer is
    // at most 650; a missing revcount gives 0, so any stored non-numeric version then qualifies.
    return version.isValid() && (isNumericVersion(version) || leadingInteger(revcount) <= 650);
}

bool ZTAppController::shouldMigrateDueDatesAndSeller(const QVariant &version)
{
    const qlonglong v = leadingInteger(version);
    // Migrates on a first install, or when the stored version's leading integer is 1 through 1078:
    // 1078 migrates, 1079 does not, and text without leading digits gives 0 and is skipped.
    return !version.isValid() || (v > 0 && v <= 1078);
}

bool ZTAppController::shouldMigrateCurrencies(const QVariant &version, const QVariant &revcount)
{
    // Same test as the file location with a limit of 255: a revcount of 255 migrates, 256 does
    // not, unless the version is numeric.
    return version.isValid() && (isNumericVersion(version) || leadingInteger(revcount) <= 255);
}

void ZTAppController::migrateStoreDataFileLocation()
{
    ZT_ASSERT_TEXT(m_coreData != nullptr, "self.coreData != nil");
    // Moves the store files from the application folder into the current NIP's folder, then stores
    // the current settings under that NIP.
    m_coreData->moveStoreFilesFromFolderWithPath(applicationSupportFolder(), m_currentNip);
    if (!m_currentNip.isEmpty())
        m_defaults.saveCurrentSettingsForNip(m_currentNip);
}

void ZTAppController::migrateDueDates()
{
    const QString key = QStringLiteral("ZTDueDateIntervalValue");
    const QVariant value = m_settings.value(key);
    // Older versions kept the interval's name here; a number is already the new form.
    if (value.typeId() != QMetaType::QString)
        return;
    // The stored name is replaced by the days of the first predefined entry with that name; when
    // no entry matches, the setting stays text.
    for (const QVariant &entry : m_settings.arrayValue(QStringLiteral("ZTDueDatePredefinedValues"))) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("ZTDueDateIntervalName")).toString() == value.toString()) {
            m_settings.setValue(key, map.value(QStringLiteral("ZTDueDateIntervalDays")));
            m_settings.synchronize();
            break;
        }
    }
}

void ZTAppController::migrateSellerDefaultsToSellerTemplate()
{
    ManagedObjectContext *context = managedObjectContext();
    // Skipped when any seller template exists, so the settings are copied at most once, into a
    // single template with order 0.
    if (!context || context->count(FetchRequest(QStringLiteral("SellerTemplate"))) != 0)
        return;
    ManagedObject *seller = context->insertNewObject(QStringLiteral("SellerTemplate"));
    const std::pair<const char *, const char *> fields[] = {
        {"name", "ZTPrivateKeySellerName"},
        {"address", "ZTPrivateKeySellerAddress"},
        {"nip", "ZTSellerNip"},
        {"contactData", "ZTPrivateKeySellerContactData"},
        {"bankName", "ZTPrivateKeySellerBankName"},
        {"bankAccountNumber", "ZTPrivateKeySellerBankAccountNumber"},
        {"signature", "ZTPrivateKeySellerSignature"},
        {"issuesIn", "ZTDocumentIssuedIn"},
    };
    // A missing setting leaves its attribute empty; the new template is saved with the other
    // changes of the start.
    for (const auto &[attribute, key] : fields)
        seller->setValue(QString::fromLatin1(attribute), settingOrEmpty(m_settings, QString::fromLatin1(key)));
    seller->setValue(QStringLiteral("order"), 0);
}

void ZTAppController::migrateCurrenciesIntroduction()
{
    ManagedObjectContext *context = managedObjectContext();
    if (!context)
        return;
    const QString pln = QStringLiteral("PLN");
    const QString currency = QStringLiteral("currency");
    // Every document without a currency gets PLN.
    for (ManagedObject *document :
         context->fetch(FetchRequest(QStringLiteral("Document"), Predicate::equal(currency, QVariant()))))
        document->setValue(currency, pln);

    // Products whose netPrice1 or grossPrice1 is missing or zero copy it from netPrice or
    // grossPrice and get currency1 PLN: netPrice 100 with netPrice1 0 gives netPrice1 100.
    const auto missingOrZero = [](const QString &key) {
        return Predicate::equal(key, QVariant()) || Predicate::equal(key, 0);
    };
    const QString product = QStringLiteral("Product");
    const QString currency1 = QStringLiteral("currency1");
    for (const auto &[target, source] : {std::pair{QStringLiteral("netPrice1"), QStringLiteral("netPrice")},
                                         std::pair{QStringLiteral("grossPrice1"), QStringLiteral("grossPrice")}}) {
        for (ManagedObject *p : context->fetch(FetchRequest(product, missingOrZero(target)))) {
            p->setValue(target, p->value(source));
            p->setValue(currency1, pln);
        }
    }
}

// ---------------------------------------------------------------- entity managers

ZTEntityManager::ContextProvider ZTAppController::contextProvider()
{
    // Unlike managedObjectContext, this provider returns null when no store is bootstrapped
    // instead of asserting.
    return [this]() -> ManagedObjectContext * { return m_coreData ? m_coreData->managedObjectContext() : nullptr; };
}

ZTDocumentManager &ZTAppController::documentManager()
{
    // Created on first use and reset by closeStore, so the first call after a company switch
    // builds a fresh manager.
    if (!m_documentManager)
        m_documentManager = std::make_unique<ZTDocumentManager>(contextProvider());
    return *m_documentManager;
}

ZTCustomerManager &ZTAppController::customerManager()
{
    if (!m_customerManager)
        m_customerManager = std::make_unique<ZTCustomerManager>(contextProvider());
    return *m_customerManager;
}

ZTPurchaserManager &ZTAppController::purchaserManager()
{
    if (!m_purchaserManager)
        m_purchaserManager = std::make_unique<ZTPurchaserManager>(contextProvider());
    return *m_purchaserManager;
}

ZTProductManager &ZTAppController::productManager()
{
    if (!m_productManager)
        m_productManager = std::make_unique<ZTProductManager>(contextProvider());
    return *m_productManager;
}

ZTSellerTemplateManager &ZTAppController::sellerTemplateManager()
{
    if (!m_sellerTemplateManager)
        m_sellerTemplateManager = std::make_unique<ZTSellerTemplateManager>(contextProvider());
    return *m_sellerTemplateManager;
}

void ZTAppController::launchPreviewWithDocumentID(const QString &documentID)
{
    // Without a store or context the document is null, but the handler still receives the ID;
    // without a handler the request is only logged.
    ZTDocument *document = m_coreData && managedObjectContext() ? documentManager().documentWithDocumentID(documentID)
                                                                : nullptr;
    if (m_previewHandler)
        m_previewHandler(documentID, document);
    else
        ZTLOG(QStringLiteral("no window to preview document %1").arg(documentID));
}
