/*
 * Drives ZTAppController's start through the fixture: each test seeds the settings and a company's
 * data store on disk, launches, and then reopens them to check what the start migrated, counted
 * and wrote. launch(nip) starts the controller for that company, while launch() with no argument
 * takes the last company used. One plain test checks the three static migration predicates against
 * a table of stored version and revcount pairs, with no controller. The other tests cover stale
 * object removal, the read-only start, the overdue count, keeping companies apart, and failure
 * before start-up.
 */
#include "AppControllerFixture.h"

#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {

// Settings keys that hold the version and revcount of the last run. The migration predicates
// decide from these two values, so tests seed them to choose which migrations run.
const QString kVersion = QStringLiteral("ZTLastRunningVersion");
const QString kRevcount = QStringLiteral("ZTLastRunningRevcount");

// Creates the parent folders first so that nested targets such as zdjecia/klient.jpg can be
// written. ASSERT_TRUE inside a void helper returns only from the helper, so a failed open records
// a failure but the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Yields an empty array when the file cannot be opened, so a missing file never equals the
// expected contents.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using AppControllerStart = AppControllerFixture;

} // namespace

// With no settings at all, the start must count run 1, record the install date, version and
// revcount, remember the NIP and build a seller template. The location and currency migrations
// stay off.
TEST_F(AppControllerStart, FirstLaunchWithoutSettings)
{
    const QString nip = QStringLiteral("1234567890");
    // Left behind in the application folder: only the location migration would move it.
    writeFile(QDir(dataDir).filePath(QStringLiteral("stray.txt")), "x");
    {
        // A document without currency: only the currency migration would touch it.
        auto store = openStore(storePath(nip));
        store->insertNewObject(QStringLiteral("Document"))->setValue(QStringLiteral("documentID"), QStringLiteral("1/2026"));
        save(*store);
    }

    ZTAppController &app = launch(nip);

    EXPECT_EQ(settings->integerValue(QStringLiteral("ZTApplicationRunNumber")), 1);
    EXPECT_EQ(settings->dateValue(QStringLiteral("ZTTolvana1_6InstallDate")), localTime(2026, 3, 10, 0, 0));
    EXPECT_EQ(settings->stringValue(kVersion), QStringLiteral("e6ee338"));
    EXPECT_EQ(settings->stringValue(kRevcount), QStringLiteral("1292"));
    EXPECT_EQ(app.currentNip(), nip);
    EXPECT_EQ(settings->stringValue(QStringLiteral("ZTSellerNip")), nip);
    EXPECT_TRUE(app.windowClosed());
    EXPECT_EQ(app.startMonth(), 3);

    // The stray file is still in the application folder, which shows the location migration was
    // skipped.
    EXPECT_TRUE(QFile::exists(QDir(dataDir).filePath(QStringLiteral("stray.txt"))));
    auto store = openStore(storePath(nip));
    // Only a document whose currency is still null matches, so a count of 1 shows the currency
    // migration did not fill it in.
    EXPECT_EQ(countOf(*store, QStringLiteral("Document"), Predicate::equal(QStringLiteral("currency"), QVariant())), 1);

    // The seller template comes from settings that hold nothing but factory values.
    const QList<ManagedObject *> templates = store->fetch(FetchRequest(QStringLiteral("SellerTemplate")));
    // Exactly one template: the store had none, so the start created one for the launched NIP.
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates.first()->value(QStringLiteral("nip")).toString(), nip);
    EXPECT_EQ(templates.first()->value(QStringLiteral("order")).toLongLong(), 0);
    // Factory-only settings hold no seller name, so the template's name stays an invalid QVariant.
    EXPECT_FALSE(templates.first()->value(QStringLiteral("name")).isValid());
    // The expected issuesIn follows whatever ZTDocumentIssuedIn reads as, so the check holds
    // whether or not the factory file sets that key.
    EXPECT_EQ(templates.first()->value(QStringLiteral("issuesIn")),
              settings->value(QStringLiteral("ZTDocumentIssuedIn")).isValid()
                  ? QVariant(settings->stringValue(QStringLiteral("ZTDocumentIssuedIn")))
                  : QVariant());

    // The next launch counts on and runs neither of the migrations bounded by 1078.
    launch();
    // The second run raises the counter to 2, while the install date keeps its first-run value.
    EXPECT_EQ(settings->integerValue(QStringLiteral("ZTApplicationRunNumber")), 2);
    EXPECT_EQ(controller->currentNip(), nip) << "the last company used is taken again";
    EXPECT_EQ(settings->dateValue(QStringLiteral("ZTTolvana1_6InstallDate")), localTime(2026, 3, 10, 0, 0));
}

// A seller template already in the store is kept, and the old ZTPrivateKeySellerName value must
// not overwrite its name.
TEST_F(AppControllerStart, FirstLaunchKeepsAnExistingSellerTemplate)
{
    const QString nip = QStringLiteral("1234567890");
    {
        auto store = openStore(storePath(nip));
        store->insertNewObject(QStringLiteral("SellerTemplate"))->setValue(QStringLiteral("name"), QStringLiteral("Mój"));
        save(*store);
    }
    settings->setValue(QStringLiteral("ZTPrivateKeySellerName"), QStringLiteral("Ze starych ustawień"));
    settings->synchronize();

    launch(nip);

    auto store = openStore(storePath(nip));
    const QList<ManagedObject *> templates = store->fetch(FetchRequest(QStringLiteral("SellerTemplate")));
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates.first()->value(QStringLiteral("name")).toString(), QStringLiteral("Mój"));
}

// Settings left by numeric version 1000 with revcount 600. In the table below, all three
// predicates are true for this pair, so this start moves files, renames the seller key, converts
// the due interval and fills in currencies.
TEST_F(AppControllerStart, NumericVersionRunWithRevcount600)
{
    const QString nip = QStringLiteral("1234567890");
    settings->setValue(kVersion, 1000);
    settings->setValue(kRevcount, QStringLiteral("600"));
    settings->setValue(QStringLiteral("ZTApplicationRunNumber"), 7);
    settings->setValue(QStringLiteral("ZTPrivateKeySellerNip"), nip);
    settings->setValue(QStringLiteral("ZTPrivateKeySellerName"), QStringLiteral("Stara Firma"));
    settings->setValue(QStringLiteral("ZTDueDateIntervalValue"), QStringLiteral("7 dni"));
    settings->synchronize();

    // The layout of an early version: the store and pictures directly in the application folder.
    const QString oldStore = QDir(dataDir).filePath(QStringLiteral("Tolvana.store"));
    {
        auto store = openStore(oldStore);
        store->insertNewObject(QStringLiteral("Document"))->setValue(QStringLiteral("documentID"), QStringLiteral("1/2012"));
        ManagedObject *euro = store->insertNewObject(QStringLiteral("Document"));
        euro->setValue(QStringLiteral("currency"), QStringLiteral("EUR"));
        ManagedObject *chair = store->insertNewObject(QStringLiteral("Product"));
        chair->setValue(QStringLiteral("name"), QStringLiteral("krzesło"));
        // fromParts(10050, 2) is 100.50 and fromParts(12362, 2) is 123.62. The chair already has a
        // secondary gross price of 50.
        chair->setValue(QStringLiteral("netPrice"), QVariant::fromValue(Decimal::fromParts(10050, 2)));
        chair->setValue(QStringLiteral("grossPrice"), QVariant::fromValue(Decimal::fromParts(12362, 2)));
        chair->setValue(QStringLiteral("grossPrice1"), 50);
        ManagedObject *desk = store->insertNewObject(QStringLiteral("Product"));
        desk->setValue(QStringLiteral("name"), QStringLiteral("biurko"));
        desk->setValue(QStringLiteral("netPrice"), 200);
        desk->setValue(QStringLiteral("grossPrice"), 246);
        // The desk's secondary net price is 0 rather than absent. The check further down expects
        // 200 there, so a zero gets replaced like a missing price.
        desk->setValue(QStringLiteral("netPrice1"), 0);
        save(*store);
    }
    writeFile(QDir(dataDir).filePath(QStringLiteral("logo.png")), "PNG");
    writeFile(QDir(dataDir).filePath(QStringLiteral("zdjecia/klient.jpg")), "JPG");
    // Its path contains the company folder's path: it stays where it is.
    const QString lookalike = QDir(dataDir).filePath(nip + QStringLiteral("-notatki.txt"));
    writeFile(lookalike, "notes");

    launch();

    const QString company = QDir(dataDir).filePath(nip);
    EXPECT_EQ(controller->currentNip(), nip) << "the NIP of the older key decides the company";
    EXPECT_EQ(settings->stringValue(QStringLiteral("ZTSellerNip")), nip);
    EXPECT_FALSE(settings->value(QStringLiteral("ZTPrivateKeySellerNip")).isValid());
    EXPECT_EQ(settings->integerValue(QStringLiteral("ZTApplicationRunNumber")), 8);
    EXPECT_FALSE(QFile::exists(oldStore));
    EXPECT_TRUE(QFile::exists(storePath(nip)));
    EXPECT_EQ(readFile(QDir(company).filePath(QStringLiteral("logo.png"))), QByteArray("PNG"));
    EXPECT_EQ(readFile(QDir(company).filePath(QStringLiteral("zdjecia/klient.jpg"))), QByteArray("JPG"));
    // Once its files have moved, the pictures folder itself is removed from the application
    // folder.
    EXPECT_FALSE(QFile::exists(QDir(dataDir).filePath(QStringLiteral("zdjecia"))));
    EXPECT_EQ(readFile(lookalike), QByteArray("notes"));
    EXPECT_FALSE(QFile::exists(QDir(company).filePath(nip + QStringLiteral("-notatki.txt"))));
    // The move ends by saving the company's settings.
    EXPECT_EQ(defaults->settingsForNip(nip).value_or(QVariantMap()).value(QStringLiteral("ZTSellerNip")).toString(), nip);

    // Due dates: the interval's name became its days.
    EXPECT_EQ(settings->integerValue(QStringLiteral("ZTDueDateIntervalValue")), 7);

    auto store = openStore(storePath(nip));
    // The document that had no currency is now PLN, and the EUR document is left as it was.
    EXPECT_EQ(countOf(*store, QStringLiteral("Document"), Predicate::equal(QStringLiteral("currency"), QStringLiteral("PLN"))), 1);
    EXPECT_EQ(countOf(*store, QStringLiteral("Document"), Predicate::equal(QStringLiteral("currency"), QStringLiteral("EUR"))), 1);
    // Returns nullptr unless exactly one product has the name, so a duplicated name also fails the
    // ASSERT below.
    const auto product = [&](const QString &name) {
        const QList<ManagedObject *> found =
            store->fetch(FetchRequest(QStringLiteral("Product"), Predicate::equal(QStringLiteral("name"), name)));
        return found.size() == 1 ? found.first() : nullptr;
    };
    ManagedObject *chair = product(QStringLiteral("krzesło"));
    ManagedObject *desk = product(QStringLiteral("biurko"));
    ASSERT_TRUE(chair && desk);
    // The chair had no secondary net price, so it takes the main one, 100.50.
    EXPECT_EQ(chair->decimalValue(QStringLiteral("netPrice1")), Decimal::fromParts(10050, 2));
    EXPECT_EQ(chair->decimalValue(QStringLiteral("grossPrice1")), Decimal(50)) << "a price already set stays";
    EXPECT_EQ(chair->value(QStringLiteral("currency1")).toString(), QStringLiteral("PLN"));
    // The desk's secondary net price goes from 0 to 200, and its gross price of 246 fills the
    // empty secondary slot.
    EXPECT_EQ(desk->decimalValue(QStringLiteral("netPrice1")), Decimal(200));
    EXPECT_EQ(desk->decimalValue(QStringLiteral("grossPrice1")), Decimal(246));
    EXPECT_EQ(desk->value(QStringLiteral("currency1")).toString(), QStringLiteral("PLN"));

    const QList<ManagedObject *> templates = store->fetch(FetchRequest(QStringLiteral("SellerTemplate")));
    ASSERT_EQ(templates.size(), 1);
    // The template created during the start takes its name from the old ZTPrivateKeySellerName
    // setting.
    EXPECT_EQ(templates.first()->value(QStringLiteral("name")).toString(), QStringLiteral("Stara Firma"));
}

// Checks only the static predicates, one table row per pair of stored version and revcount.
TEST(AppControllerMigrations, RunConditionsFollowTheLastRunsVersionAndRevcount)
{
    struct Case
    {
        QVariant version;
        QVariant revcount;
        bool location, dueDatesAndSeller, currencies;
    };
    // An invalid QVariant, meaning the key was never written.
    const QVariant none;
    // Traced rows: a first run leaves only the due-dates migration on. For a non-numeric version,
    // revcount 650 runs the location migration but 651 does not. "255 beta" is read as 255 and
    // behaves like a low revcount, and a missing revcount reads as 0. "12abc" reads as version 12
    // for the due-dates rule, while revcount 900 turns the others off. A numeric version of 0 runs
    // location and currencies but not due dates.
    const Case cases[] = {
        {none, none, false, true, false},                                             // first run
        {1000, QStringLiteral("600"), true, true, true},                              // numeric version
        {1079, QStringLiteral("1079"), true, false, true},                            // numeric, past 1078
        {QStringLiteral("1078"), QStringLiteral("1078"), true, true, true},           // digits as text
        {QStringLiteral("e6ee338"), QStringLiteral("1292"), false, false, false},     // this build
        {QStringLiteral("abc1234"), QStringLiteral("650"), true, false, false},       // revcount bound
        {QStringLiteral("abc1234"), QStringLiteral("651"), false, false, false},
        {QStringLiteral("abc1234"), QStringLiteral("255 beta"), true, false, true},   // leading integer
        {QStringLiteral("abc1234"), none, true, false, true},                         // no revcount: 0
        {QStringLiteral("12abc"), QStringLiteral("900"), false, true, false},         // int(V) = 12
        {0, QStringLiteral("900"), true, false, true},                                // numeric 0
    };
    for (const Case &c : cases) {
        // Labels every failure with the row's V and R, since one loop covers all the rows.
        SCOPED_TRACE(QString(QStringLiteral("V=") + c.version.toString() + QStringLiteral(" R=") + c.revcount.toString()).toStdString());
        EXPECT_EQ(ZTAppController::shouldMigrateStoreDataFileLocation(c.version, c.revcount), c.location);
        EXPECT_EQ(ZTAppController::shouldMigrateDueDatesAndSeller(c.version), c.dueDatesAndSeller);
        EXPECT_EQ(ZTAppController::shouldMigrateCurrencies(c.version, c.revcount), c.currencies);
    }
}

// At start, every Person object is deleted, while the Customer, Purchaser and SellerTemplate
// objects remain.
TEST_F(AppControllerStart, StalePersonObjectsAreDeletedAndSubEntitiesStay)
{
    const QString nip = QStringLiteral("1234567890");
    {
        auto store = openStore(storePath(nip));
        store->insertNewObject(QStringLiteral("Person"))->setValue(QStringLiteral("name"), QStringLiteral("stary"));
        store->insertNewObject(QStringLiteral("Person"))->setValue(QStringLiteral("name"), QStringLiteral("drugi"));
        store->insertNewObject(QStringLiteral("Customer"))->setValue(QStringLiteral("name"), QStringLiteral("klient"));
        store->insertNewObject(QStringLiteral("Purchaser"))->setValue(QStringLiteral("name"), QStringLiteral("nabywca"));
        store->insertNewObject(QStringLiteral("SellerTemplate"))->setValue(QStringLiteral("name"), QStringLiteral("ja"));
        save(*store);
    }

    launch(nip);

    auto store = openStore(storePath(nip));
    EXPECT_EQ(countOf(*store, QStringLiteral("Person")), 0);
    EXPECT_EQ(countOf(*store, QStringLiteral("Customer")), 1);
    EXPECT_EQ(countOf(*store, QStringLiteral("Purchaser")), 1);
    EXPECT_EQ(countOf(*store, QStringLiteral("SellerTemplate")), 1);
}

// startForReading must open the store without writing anything when the same build last used the
// settings, and must run the full start otherwise.
TEST_F(AppControllerStart, AStartForReadingWritesNothingUnlessAnotherBuildLastUsedTheSettings)
{
    const QString nip = QStringLiteral("1234567890");
    launch(nip);
    controller.reset();
    const auto addStalePerson = [this, &nip] {
        auto store = openStore(storePath(nip));
        store->insertNewObject(QStringLiteral("Person"))->setValue(QStringLiteral("name"), QStringLiteral("stary"));
        save(*store);
    };
    addStalePerson();
    const QString settingsPath = QDir(configDir).filePath(SettingsStore::fileName());
    // Raw bytes are compared, so any rewrite of the settings file is caught, even one with equal
    // values.
    const auto settingsBytes = [&settingsPath] {
        QFile file(settingsPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = settingsBytes();

    // The same build: the store opens and neither it nor the settings are touched.
    reopenSettings();
    controller = std::make_unique<ZTAppController>(*settings, *defaults);
    controller->setTracksOverdueCount(false);
    controller->startForReading();
    ASSERT_NE(controller->managedObjectContext(), nullptr);
    EXPECT_EQ(controller->currentNip(), nip);
    // The stale Person survives, which shows the repairs were skipped.
    EXPECT_EQ(countOf(*controller->managedObjectContext(), QStringLiteral("Person")), 1);
    controller.reset();
    // Byte-for-byte equality after the controller is gone shows the settings were not saved.
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(countOf(*openStore(storePath(nip)), QStringLiteral("Person")), 1);

    // Settings last used by another build: the whole start runs, its repairs and its writes.
    settings->setValue(QStringLiteral("ZTLastRunningVersion"), QStringLiteral("0000000"));
    // Synchronized so that the reopened settings carry the foreign version.
    ASSERT_TRUE(settings->synchronize());
    reopenSettings();
    controller = std::make_unique<ZTAppController>(*settings, *defaults);
    controller->setTracksOverdueCount(false);
    controller->startForReading();
    ASSERT_NE(controller->managedObjectContext(), nullptr);
    // This time the stale Person is gone and the version key is rewritten to the running build.
    EXPECT_EQ(countOf(*controller->managedObjectContext(), QStringLiteral("Person")), 0);
    EXPECT_EQ(settings->stringValue(QStringLiteral("ZTLastRunningVersion")), ZTAppController::kBuildVersion);
}

// An ISSUED document counts as overdue only when its due date lies before the start of today.
TEST_F(AppControllerStart, OverdueCountTakesIssuedDocumentsDueBeforeToday)
{
    QList<qlonglong> posted;
    // Records each posted count in order, so the list also shows how many postings happened.
    ScopedObserver observer(NotificationCenter::defaultCenter(), ZTAppController::kOverdueCountChangedNotification,
                            [&](const Notification &n) { posted.append(n.object.toLongLong()); });

    ZTAppController &app = launch(QStringLiteral("1234567890"));
    // The start's count runs beside it and is posted when done.
    QDeadlineTimer deadline(5000);
    // The start's count is posted later, so events are processed in 20 ms slices until the first
    // posting arrives or five seconds pass.
    while (posted.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(app.overdueDocumentCount(), 0);
    EXPECT_EQ(posted, QList<qlonglong>{0});
    EXPECT_TRUE(app.overdueTimerActive());

    ManagedObjectContext *context = app.managedObjectContext();
    ASSERT_TRUE(context);
    const auto add = [&](const char *status, const QDateTime &due) {
        ManagedObject *d = context->insertNewObject(QStringLiteral("Document"));
        d->setValue(QStringLiteral("status"), QString::fromLatin1(status));
        d->setValue(QStringLiteral("dueDate"), due);
    };
    // Of these six, only the ISSUED document due at 23:59 yesterday counts, giving 1. A due time
    // of exactly midnight today is not yet overdue.
    add("ISSUED", localTime(2026, 3, 9, 23, 59));  // yesterday: overdue
    add("ISSUED", localTime(2026, 3, 10, 0, 0));   // today's start: not yet
    add("ISSUED", localTime(2026, 3, 10, 18, 0));  // later today
    add("ISSUED", QDateTime());                    // no due date
    add("PAID", localTime(2026, 2, 1, 12, 0));
    add("DRAFT", localTime(2026, 3, 1, 12, 0));
    app.saveCoreDataContext(false, false, true);

    app.updateOverdueDocumentCount();
    EXPECT_EQ(app.overdueDocumentCount(), 1);

    // The next day both of today's documents are overdue; an unchanged count posts nothing.
    Clock::setFixedNow(localTime(2026, 3, 11, 8, 0));
    app.updateOverdueDocumentCount();
    app.updateOverdueDocumentCount();
    EXPECT_EQ(app.overdueDocumentCount(), 3);
    // Two updates but a single posting of 3: a count equal to the previous one posts nothing.
    EXPECT_EQ(posted, (QList<qlonglong>{0, 1, 3}));
}

// Each company keeps its own copy of the per-company settings and its own store, swapped in on
// launch, while the run counter stays shared.
TEST_F(AppControllerStart, CompaniesKeepTheirSettingsAndStoresApart)
{
    const QString first = QStringLiteral("1111111111");
    const QString second = QStringLiteral("2222222222");
    const QString days = QStringLiteral("ZTDueDateIntervalValue");
    settings->setValue(days, 21); // set before any company existed
    settings->synchronize();

    launch(first);
    EXPECT_EQ(settings->integerValue(days), 21) << "the first company inherits the settings in place";
    settings->setValue(days, 30);
    settings->synchronize();
    controller->managedObjectContext()->insertNewObject(QStringLiteral("Customer"));
    controller->saveCoreDataContext(false, false, true);

    launch(second);
    EXPECT_EQ(settings->integerValue(days), 14) << "a further company starts from factory settings";
    EXPECT_EQ(settings->stringValue(QStringLiteral("ZTSellerNip")), second);
    // The second company's store is separate, so the customer saved for the first company is not
    // there.
    EXPECT_EQ(countOf(*controller->managedObjectContext(), QStringLiteral("Customer")), 0);
    settings->setValue(days, 45);
    settings->synchronize();

    launch(first);
    EXPECT_EQ(settings->integerValue(days), 30);
    EXPECT_EQ(settings->stringValue(QStringLiteral("ZTSellerNip")), first);
    EXPECT_EQ(countOf(*controller->managedObjectContext(), QStringLiteral("Customer")), 1);

    launch(second);
    EXPECT_EQ(settings->integerValue(days), 45);

    launch(); // no NIP asked for: the last one used
    EXPECT_EQ(controller->currentNip(), second);
    EXPECT_EQ(controller->knownCompanyNips(), (QStringList{first, second}));
    // Shared settings are not per company.
    EXPECT_EQ(settings->integerValue(QStringLiteral("ZTApplicationRunNumber")), 5);
}

TEST_F(AppControllerStart, WithoutAnyNipTheDataGoesToTheNoNipFolder)
{
    ZTAppController &app = launch();
    EXPECT_TRUE(app.currentNip().isEmpty());
    // An empty NIP maps to the _bez_NIP folder under the data folder, and the store is created
    // there.
    EXPECT_EQ(app.applicationSupportFolderForCurrentNip(), QDir(dataDir).filePath(QStringLiteral("_bez_NIP")));
    EXPECT_TRUE(QFile::exists(storePath(QString())));
    // Custom templates live under the data folder itself, not under a company folder.
    EXPECT_EQ(ZTAppController::customTemplatePathForDocumentKind(QStringLiteral("FV")),
              QDir(dataDir).filePath(QStringLiteral("CustomTemplates/FV.html")));
}

// Asking for the object context before any start raises InternalConsistencyError rather than
// returning null.
TEST_F(AppControllerStart, ContextBeforeBootstrapIsAConsistencyFailure)
{
    ZTAppController app(*settings, *defaults);
    try {
        app.managedObjectContext();
        FAIL() << "no failure raised";
    } catch (const InternalConsistencyError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("ASSERT [self.coreData != nil]"));
    }
}
