/*
 * Tests ZTDefaultsManager, which splits one SettingsStore into shared keys and per-company keys
 * and keeps each company's copy in a map under ZTSettingsPerNip, keyed by NIP. The fixture writes
 * a small factory file, registers it as the store's defaults layer and hands both to the manager.
 * A key counts as per company when the factory file holds it or it is on the fixed list. Tests
 * read back through a fresh SettingsStore on the same path to see what a later run would load, and
 * they capture ZTLog output to check consistency failures. The last tests check the factory files
 * shipped as resources: key types, required keys, and how the Polish and English files line up.
 */
#include "app/ZTDefaultsManager.h"
#include "app/ZTFactoryDefaults.h"
#include "platform/PropertyList.h"
#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Key of the map that holds every company's saved settings, keyed by NIP. It is never itself a
// per-company key.
const QString kPerNip = u"ZTSettingsPerNip"_s;

// A small factory file: two keys that are not in the fixed per-company list, one that is
// shared in the table's sense only when the file lacks it (the currency), one bool.
QVariantMap smallFactory()
{
    // Written with literal types. PropertyList::normalized brings it into stored form when tests
    // compare it with what was written.
    return {
        {u"ZTDueDateIntervalValue"_s, 14},
        {u"ZTPaymentMethods"_s, QStringList{u"Przelew"_s, u"Gotówka"_s}},
        {u"ZTGrossCalculationsEnabled"_s, false},
        {u"ZTCurrencyDefaultISO4217"_s, u"PLN"_s},
    };
}

// Each test gets a fresh temporary folder, a settings file that does not yet exist, and a factory
// file on disk.
class ZTDefaultsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settingsPath = dir.filePath(u"pl.tolvana.Tolvana.plist"_s);
        factoryPath = dir.filePath(u"Defaults.plist"_s);
        // Written first, because both the defaults registration and the manager read this file.
        ASSERT_TRUE(PropertyList::toFile(smallFactory(), factoryPath));
        store = std::make_unique<SettingsStore>(settingsPath);
        // Registers the factory values as the store's defaults layer. This is why reads return
        // them even though the persistent dictionary does not hold them.
        registerFactoryDefaults(*store, factoryPath);
        manager = std::make_unique<ZTDefaultsManager>(*store, factoryPath);
        // Collects every ZTLog line so that failure tests can count and match them. TearDown
        // clears the sink so no later test writes into this fixture's list.
        ZTLog::setSink([this](const QString &line) { log.append(line); });
    }
    void TearDown() override { ZTLog::setSink({}); }

    // What a later run would see.
    QVariantMap onDisk() const { return SettingsStore(settingsPath).persistentDictionary(); }
    // Reads the company's entry back from disk, so only synchronized writes count. An unknown NIP
    // or a non-map value gives an empty map.
    QVariantMap savedFor(const QString &nip) const
    {
        return onDisk().value(kPerNip).toMap().value(nip).toMap();
    }

    QTemporaryDir dir;
    QString settingsPath;
    QString factoryPath;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ZTDefaultsManager> manager;
    QStringList log;
};

} // namespace

// The per-company keys are the factory file's keys together with the fixed list, with no
// duplicates.
TEST_F(ZTDefaultsManagerTest, PerCompanyKeysAreTheFactoryKeysAndTheFixedList)
{
    const QStringList factoryKeys = manager->keysPerNipWithFactoryValues();
    EXPECT_EQ(QSet<QString>(factoryKeys.cbegin(), factoryKeys.cend()),
              (QSet<QString>{u"ZTDueDateIntervalValue"_s, u"ZTPaymentMethods"_s,
                             u"ZTGrossCalculationsEnabled"_s, u"ZTCurrencyDefaultISO4217"_s}));

    const QStringList fixed = ZTDefaultsManager::keysPerNipWithoutFactoryValues();
    const QStringList all = manager->keysPerNip();
    const QSet<QString> allSet(all.cbegin(), all.cend());
    // Equal sizes for the set and the list mean no key appears twice.
    EXPECT_EQ(allSet.size(), all.size()) << "no key is listed twice";
    // With this factory file the two parts do not overlap, so the total is 4 plus the size of the
    // fixed list.
    EXPECT_EQ(all.size(), factoryKeys.size() + fixed.size());
    for (const QString &key : factoryKeys + fixed)
        EXPECT_TRUE(allSet.contains(key)) << key.toStdString();
    // The company map key and the run counter are neither factory nor fixed keys, so they stay
    // shared.
    EXPECT_FALSE(allSet.contains(kPerNip));
    EXPECT_FALSE(allSet.contains(u"ZTApplicationRunNumber"_s));

    // A fixed key that the factory file also holds is still one key.
    ASSERT_TRUE(PropertyList::toFile(QVariantMap{{u"ZTSellerNip"_s, u""_s}}, factoryPath));
    ZTDefaultsManager other(*store, factoryPath);
    EXPECT_EQ(other.keysPerNip().size(), fixed.size());
}

// Whether a key is per company depends on the factory file the manager was given, not on the key
// itself.
TEST_F(ZTDefaultsManagerTest, AKeyIsPerCompanyExactlyWhileTheFactoryFileHoldsIt)
{
    const QString currency = u"ZTCurrencyDefaultISO4217"_s;
    store->setValue(currency, u"EUR"_s);
    store->setValue(u"ZTApplicationRunNumber"_s, 4);
    ASSERT_TRUE(store->synchronize());

    EXPECT_FALSE(manager->sharedSettings().contains(currency));
    // The currency is per company here, so replacing the shared part leaves the current EUR
    // untouched, and saving the company stores EUR.
    manager->replaceSharedSettingsWithSettings({{currency, u"USD"_s}});
    EXPECT_EQ(store->stringValue(currency), u"EUR"_s);
    manager->saveCurrentSettingsForNip(u"111"_s);
    EXPECT_EQ(savedFor(u"111"_s).value(currency).toString(), u"EUR"_s);

    // The same key without a factory value is shared by all companies.
    QVariantMap withoutCurrency = smallFactory();
    withoutCurrency.remove(currency);
    const QString otherFactory = dir.filePath(u"OtherDefaults.plist"_s);
    ASSERT_TRUE(PropertyList::toFile(withoutCurrency, otherFactory));
    // A second manager over the same store, whose factory file lacks the currency, treats the
    // currency as shared.
    ZTDefaultsManager other(*store, otherFactory);
    EXPECT_EQ(other.sharedSettings().value(currency).toString(), u"EUR"_s);
    other.replaceSharedSettingsWithSettings({{currency, u"USD"_s}});
    EXPECT_EQ(store->stringValue(currency), u"USD"_s);
    other.saveCurrentSettingsForNip(u"222"_s);
    EXPECT_TRUE(savedFor(u"222"_s).contains(u"ZTDueDateIntervalValue"_s));
    // The interval is still saved per company, while the now-shared currency is left out of the
    // entry.
    EXPECT_FALSE(savedFor(u"222"_s).contains(currency));
}

// Saving the current settings merges into the earlier entry: current values win, and a key with no
// current value keeps its saved one.
TEST_F(ZTDefaultsManagerTest, SavingKeepsTheEarlierValueOfAKeyWithoutCurrentValue)
{
    manager->saveSettings({{u"ZTSellerNip"_s, u"111"_s},
                           {u"ZTCalendarStoreTitle"_s, u"Praca"_s},
                           {u"ZTMarginInvoiceLastProcedure"_s, u"dzielasztuki"_s}},
                          u"111"_s);
    store->setValue(u"ZTSellerNip"_s, u"111"_s);
    store->setValue(u"ZTMarginInvoiceLastProcedure"_s, u"uzywane"_s);
    store->setValue(u"ZTDueDateIntervalValue"_s, 30);
    store->setValue(u"ZTApplicationRunNumber"_s, 8);

    manager->saveCurrentSettingsForNip(u"111"_s);

    const QVariantMap saved = savedFor(u"111"_s);
    // The calendar title has no current value, so the saved value is kept. The margin procedure's
    // current value replaces the saved one.
    EXPECT_EQ(saved.value(u"ZTCalendarStoreTitle"_s).toString(), u"Praca"_s); // kept
    EXPECT_EQ(saved.value(u"ZTMarginInvoiceLastProcedure"_s).toString(), u"uzywane"_s);
    EXPECT_EQ(saved.value(u"ZTDueDateIntervalValue"_s).toLongLong(), 30);
    // A factory key without a value of its own is saved with the value it reads as.
    EXPECT_EQ(saved.value(u"ZTPaymentMethods"_s).toStringList(), (QStringList{u"Przelew"_s, u"Gotówka"_s}));
    // The run counter is shared and never enters a company entry.
    EXPECT_FALSE(saved.contains(u"ZTApplicationRunNumber"_s));
    EXPECT_FALSE(saved.contains(u"ZTPrintPurchaserContactData"_s)); // no value anywhere
}

// settingsForNip returns an empty optional for a NIP never saved. Saving creates the entry both in
// memory and on disk.
TEST_F(ZTDefaultsManagerTest, SavingACompanySeenForTheFirstTimeCreatesItsEntry)
{
    EXPECT_FALSE(manager->settingsForNip(u"222"_s));
    store->setValue(u"ZTSellerNip"_s, u"222"_s);
    manager->saveCurrentSettingsForNip(u"222"_s);
    ASSERT_TRUE(manager->settingsForNip(u"222"_s));
    EXPECT_EQ(manager->settingsForNip(u"222"_s)->value(u"ZTSellerNip"_s).toString(), u"222"_s);
    EXPECT_EQ(savedFor(u"222"_s).value(u"ZTSellerNip"_s).toString(), u"222"_s);
}

// Loading a company writes its entry over the current per-company keys and removes those the entry
// lacks. It leaves shared keys alone and synchronizes.
TEST_F(ZTDefaultsManagerTest, LoadingMakesTheSavedSettingsCurrent)
{
    store->setValue(u"ZTCalendarStoreTitle"_s, u"Stary"_s);
    store->setValue(u"ZTDueDateIntervalValue"_s, 30);
    store->setValue(u"ZTApplicationRunNumber"_s, 5);
    manager->saveSettings({{u"ZTSellerNip"_s, u"111"_s}, {u"ZTMarginInvoiceLastProcedure"_s, u"uzywane"_s}},
                          u"111"_s);

    manager->loadSettingsForNip(u"111"_s);

    EXPECT_EQ(store->stringValue(u"ZTSellerNip"_s), u"111"_s);
    EXPECT_EQ(store->stringValue(u"ZTMarginInvoiceLastProcedure"_s), u"uzywane"_s);
    // Keys the entry lacks lose their current value; a factory value shows where there is one.
    EXPECT_FALSE(store->contains(u"ZTCalendarStoreTitle"_s));
    // The interval is removed from the persistent values, yet reading it gives the factory value
    // of 14 from the registered defaults layer.
    EXPECT_FALSE(store->persistentDictionary().contains(u"ZTDueDateIntervalValue"_s));
    EXPECT_EQ(store->intValue(u"ZTDueDateIntervalValue"_s), 14);
    // The run counter is shared and keeps its value of 5.
    EXPECT_EQ(store->intValue(u"ZTApplicationRunNumber"_s), 5);

    const QVariantMap disk = onDisk();
    EXPECT_EQ(disk.value(u"ZTSellerNip"_s).toString(), u"111"_s);
    EXPECT_FALSE(disk.contains(u"ZTCalendarStoreTitle"_s));
}

// Loading a NIP that has no entry is a no-op: neither the current settings nor the file change.
TEST_F(ZTDefaultsManagerTest, LoadingACompanyWithoutSavedSettingsChangesNothing)
{
    store->setValue(u"ZTSellerNip"_s, u"111"_s);
    store->setValue(u"ZTDueDateIntervalValue"_s, 30);
    ASSERT_TRUE(store->synchronize());
    const QVariantMap before = store->persistentDictionary();

    manager->loadSettingsForNip(u"999"_s);

    EXPECT_EQ(store->persistentDictionary(), before);
    EXPECT_EQ(onDisk(), before);
}

// Switches between two companies through save and load, checking that no value leaks from one to
// the other.
TEST_F(ZTDefaultsManagerTest, SwitchingCompaniesKeepsEachCompanysSettings)
{
    // Company A is active and has settings of its own.
    store->setValue(u"ZTSellerNip"_s, u"A"_s);
    store->setValue(u"ZTDueDateIntervalValue"_s, 30);
    store->setValue(u"ZTCalendarStoreTitle"_s, u"A-calendar"_s);
    store->setValue(u"ZTApplicationRunNumber"_s, 2);
    manager->saveCurrentSettingsForNip(u"A"_s);

    // Company B is seen for the first time while A is active.
    manager->saveSettings({{u"ZTSellerNip"_s, u"B"_s}}, u"B"_s);
    // Writes the factory values into B's fresh entry, which then holds only its NIP and those
    // values.
    manager->loadFactorySettingsForNip(u"B"_s);
    manager->loadSettingsForNip(u"B"_s);
    EXPECT_EQ(store->stringValue(u"ZTSellerNip"_s), u"B"_s);
    EXPECT_EQ(store->intValue(u"ZTDueDateIntervalValue"_s), 14);
    EXPECT_FALSE(store->contains(u"ZTCalendarStoreTitle"_s));
    // The run counter is shared and carries over from A.
    EXPECT_EQ(store->intValue(u"ZTApplicationRunNumber"_s), 2);

    store->setValue(u"ZTPaymentMethods"_s, QStringList{u"Barter"_s});
    manager->saveCurrentSettingsForNip(u"B"_s);

    // Back to A: A's settings return, B's change stays with B.
    manager->loadSettingsForNip(u"A"_s);
    EXPECT_EQ(store->stringValue(u"ZTSellerNip"_s), u"A"_s);
    EXPECT_EQ(store->intValue(u"ZTDueDateIntervalValue"_s), 30);
    EXPECT_EQ(store->stringValue(u"ZTCalendarStoreTitle"_s), u"A-calendar"_s);
    // When A was saved, its entry took the factory payment methods as they read then, so B's
    // Barter does not appear.
    EXPECT_EQ(store->stringArrayValue(u"ZTPaymentMethods"_s), (QStringList{u"Przelew"_s, u"Gotówka"_s}));

    manager->loadSettingsForNip(u"B"_s);
    EXPECT_EQ(store->stringArrayValue(u"ZTPaymentMethods"_s), QStringList{u"Barter"_s});
}

// Resetting a company to factory values rewrites only the factory keys in its entry: 60 days
// becomes 14 and true becomes false, while the seller NIP and calendar title stay.
TEST_F(ZTDefaultsManagerTest, LoadingFactorySettingsResetsOnlyTheFactoryKeys)
{
    manager->saveSettings({{u"ZTSellerNip"_s, u"1"_s},
                           {u"ZTDueDateIntervalValue"_s, 60},
                           {u"ZTGrossCalculationsEnabled"_s, true},
                           {u"ZTCalendarStoreTitle"_s, u"x"_s}},
                          u"1"_s);
    manager->loadFactorySettingsForNip(u"1"_s);

    // Normalized so the expected map has the same value types as the entry read from disk.
    QVariantMap expected = PropertyList::normalized(smallFactory()).toMap();
    expected.insert(u"ZTSellerNip"_s, u"1"_s);
    expected.insert(u"ZTCalendarStoreTitle"_s, u"x"_s);
    EXPECT_EQ(savedFor(u"1"_s), expected);
}

// sharedSettings returns only persistent keys that are neither per company nor the company map.
// Values that exist only in the registered defaults layer are left out.
TEST_F(ZTDefaultsManagerTest, SharedSettingsHoldOnlySharedPersistentKeys)
{
    store->setValue(kPerNip, QVariantMap{{u"1"_s, QVariantMap{{u"ZTSellerNip"_s, u"1"_s}}}});
    store->setValue(u"ZTSellerNip"_s, u"1"_s);             // company
    store->setValue(u"ZTDueDateIntervalValue"_s, 30);      // factory-bound, in the file
    store->setValue(u"ZTApplicationRunNumber"_s, 3);       // global
    store->setValue(u"ZTLastRunningVersion"_s, u"1.7"_s);  // global
    store->registerDefaults({{u"ZTFactoryOnly"_s, true}}); // factory layer only: not persistent

    // The stored integer 3 comes back as a qlonglong.
    EXPECT_EQ(manager->sharedSettings(), (QVariantMap{{u"ZTApplicationRunNumber"_s, qlonglong(3)},
                                                      {u"ZTLastRunningVersion"_s, u"1.7"_s}}));
}

// Replacing the shared part re-reads the file and overwrites shared keys from the given map,
// adding new ones. Shared keys the map lacks are kept. Per-company keys and the company map are
// ignored.
TEST_F(ZTDefaultsManagerTest, ReplacingSharedSettingsNeverChangesCompanyKeys)
{
    const QVariantMap companies{{u"1"_s, QVariantMap{{u"ZTSellerNip"_s, u"1"_s}}}};
    store->setValue(kPerNip, companies);
    store->setValue(u"ZTSellerNip"_s, u"1"_s);
    store->setValue(u"ZTDueDateIntervalValue"_s, 30);
    store->setValue(u"ZTApplicationRunNumber"_s, 3);
    store->setValue(u"ZTLastRunningVersion"_s, u"1.7"_s);
    ASSERT_TRUE(store->synchronize());

    // Written by someone else meanwhile: the store is re-read before the shared part is taken.
    {
        SettingsStore other(settingsPath);
        other.setValue(u"ZTWrittenElsewhere"_s, true);
        ASSERT_TRUE(other.synchronize());
    }

    manager->replaceSharedSettingsWithSettings({{u"ZTSellerNip"_s, u"2"_s},
                                                {u"ZTDueDateIntervalValue"_s, 90},
                                                {u"ZTCalendarStoreTitle"_s, u"restored"_s},
                                                {kPerNip, QVariantMap()},
                                                {u"ZTApplicationRunNumber"_s, 7},
                                                {u"ZTNewShared"_s, u"x"_s}});

    EXPECT_EQ(store->stringValue(u"ZTSellerNip"_s), u"1"_s);
    EXPECT_EQ(store->intValue(u"ZTDueDateIntervalValue"_s), 30);
    // A per-company key absent from the current settings stays absent, even though the map offers
    // a value for it.
    EXPECT_FALSE(store->contains(u"ZTCalendarStoreTitle"_s));
    EXPECT_EQ(store->dictionaryValue(kPerNip), PropertyList::normalized(companies).toMap());
    EXPECT_EQ(store->intValue(u"ZTApplicationRunNumber"_s), 7);
    EXPECT_EQ(store->stringValue(u"ZTNewShared"_s), u"x"_s);
    EXPECT_EQ(store->stringValue(u"ZTLastRunningVersion"_s), u"1.7"_s); // absent keys stay
    EXPECT_TRUE(store->boolValue(u"ZTWrittenElsewhere"_s));
    // The result is synchronized, so memory and file agree.
    EXPECT_EQ(onDisk(), store->persistentDictionary());
}

// A value that is set but not yet synchronized survives the re-read that replacing the shared part
// performs.
TEST_F(ZTDefaultsManagerTest, ReplacingSharedSettingsKeepsAWriteNotYetSynchronised)
{
    store->setValue(u"ZTLastPDFExportDirectory"_s, u"/home/anna/Faktury"_s);
    manager->replaceSharedSettingsWithSettings({{u"ZTApplicationRunNumber"_s, 7}});
    EXPECT_EQ(store->stringValue(u"ZTLastPDFExportDirectory"_s), u"/home/anna/Faktury"_s);
}

// With a NIP, that company's entry is replaced by the per-company subset of the given map. Other
// entries and the current settings stay as they were.
TEST_F(ZTDefaultsManagerTest, AddingCompanySettingsWithANipReplacesThatCompanysEntryOnly)
{
    manager->saveSettings({{u"ZTCalendarStoreTitle"_s, u"old"_s}}, u"1"_s);
    manager->saveSettings({{u"ZTCalendarStoreTitle"_s, u"other"_s}}, u"2"_s);
    store->setValue(u"ZTSellerNip"_s, u"current"_s);
    ASSERT_TRUE(store->synchronize());
    const QVariantMap currentBefore = store->persistentDictionary();

    manager->addPerNipSettingsFromSettings(
        {{u"ZTSellerNip"_s, u"1"_s}, {u"ZTDueDateIntervalValue"_s, 21}, {u"ZTApplicationRunNumber"_s, 9}},
        u"1"_s);

    // The old calendar title is gone and the run counter is dropped, so the entry was replaced,
    // not merged.
    EXPECT_EQ(savedFor(u"1"_s),
              (QVariantMap{{u"ZTSellerNip"_s, u"1"_s}, {u"ZTDueDateIntervalValue"_s, qlonglong(21)}}));
    EXPECT_EQ(savedFor(u"2"_s).value(u"ZTCalendarStoreTitle"_s).toString(), u"other"_s);
    QVariantMap currentAfter = store->persistentDictionary();
    // The company map itself changed, so it is removed from both sides before the rest is
    // compared.
    currentAfter.remove(kPerNip);
    QVariantMap expectedCurrent = currentBefore;
    expectedCurrent.remove(kPerNip);
    EXPECT_EQ(currentAfter, expectedCurrent);
}

TEST_F(ZTDefaultsManagerTest, AddingCompanySettingsWithANipCreatesTheCompanyStore)
{
    // Creates the entry when the company had none.
    manager->addPerNipSettingsFromSettings({{u"ZTSellerNip"_s, u"1"_s}}, u"1"_s);
    EXPECT_EQ(savedFor(u"1"_s), (QVariantMap{{u"ZTSellerNip"_s, u"1"_s}}));
}

// With an empty NIP, the per-company subset goes into the current settings instead and is
// synchronized. Shared keys such as the run counter are not written.
TEST_F(ZTDefaultsManagerTest, AddingCompanySettingsWithoutANipWritesTheCurrentSettings)
{
    manager->addPerNipSettingsFromSettings(
        {{u"ZTSellerNip"_s, u"1"_s}, {u"ZTDueDateIntervalValue"_s, 21}, {u"ZTApplicationRunNumber"_s, 9}},
        QString());

    EXPECT_EQ(store->stringValue(u"ZTSellerNip"_s), u"1"_s);
    EXPECT_EQ(store->intValue(u"ZTDueDateIntervalValue"_s), 21);
    EXPECT_FALSE(store->contains(u"ZTApplicationRunNumber"_s));
    EXPECT_FALSE(store->contains(kPerNip));
    EXPECT_EQ(onDisk().value(u"ZTSellerNip"_s).toString(), u"1"_s);
}

// When the company map holds a string or a list instead of a map, every company operation leaves
// the store and the file unchanged, and the lookups return empty optionals.
TEST_F(ZTDefaultsManagerTest, ACompanyStoreThatIsNoDictionaryIsLeftAlone)
{
    const QVariant notDictionaries[] = {QVariant(u"broken"_s), QVariant(QVariantList{u"1"_s})};
    for (const QVariant &broken : notDictionaries) {
        // Names the broken value's type in failure messages.
        SCOPED_TRACE(broken.typeName());
        store->setValue(kPerNip, broken);
        store->setValue(u"ZTSellerNip"_s, u"current"_s);
        ASSERT_TRUE(store->synchronize());
        const QVariantMap before = store->persistentDictionary();

        EXPECT_FALSE(manager->settingsForNip(u"1"_s));
        EXPECT_FALSE(manager->createSettingsForNip(u"1"_s));
        manager->saveSettings({{u"ZTSellerNip"_s, u"1"_s}}, u"1"_s);
        manager->saveCurrentSettingsForNip(u"1"_s);
        manager->loadSettingsForNip(u"1"_s);
        manager->addPerNipSettingsFromSettings({{u"ZTSellerNip"_s, u"1"_s}}, u"1"_s);

        EXPECT_EQ(store->persistentDictionary(), before);
        EXPECT_EQ(onDisk(), before);
    }
}

// createSettingsForNip replaces an existing entry with an empty map and writes it to disk.
TEST_F(ZTDefaultsManagerTest, CreatingAnEntryReplacesTheOldOne)
{
    manager->saveSettings({{u"ZTSellerNip"_s, u"1"_s}}, u"1"_s);
    const std::optional<QVariantMap> created = manager->createSettingsForNip(u"1"_s);
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->isEmpty());
    EXPECT_TRUE(onDisk().value(kPerNip).toMap().contains(u"1"_s));
    EXPECT_TRUE(savedFor(u"1"_s).isEmpty());
}

// The factory key list is read at first use and kept. Rewriting the file later changes neither
// keysPerNip nor isKeyPerNip.
TEST_F(ZTDefaultsManagerTest, TheFactoryKeysAreReadOncePerRun)
{
    const QStringList first = manager->keysPerNip();
    ASSERT_TRUE(PropertyList::toFile(QVariantMap{{u"ZTSomethingElse"_s, 1}}, factoryPath));
    EXPECT_EQ(manager->keysPerNip(), first);
    EXPECT_TRUE(manager->isKeyPerNip(u"ZTDueDateIntervalValue"_s));
    EXPECT_FALSE(manager->isKeyPerNip(u"ZTSomethingElse"_s));
}

// With a missing factory file, each operation throws InternalConsistencyError, logs exactly one
// line and leaves the store unchanged.
TEST_F(ZTDefaultsManagerTest, AMissingFactoryFileAbandonsTheOperation)
{
    const QString missing = dir.filePath(u"NoDefaults.plist"_s);
    manager->saveSettings({{u"ZTDueDateIntervalValue"_s, 60}}, u"1"_s);
    store->setValue(u"ZTDueDateIntervalValue"_s, 30);
    ASSERT_TRUE(store->synchronize());
    const QVariantMap before = store->persistentDictionary();

    ZTDefaultsManager broken(*store, missing);
    SettingsStore fresh(dir.filePath(u"fresh.plist"_s));
    // Pairs of name and call, so SCOPED_TRACE shows which operation failed.
    const std::pair<const char *, std::function<void()>> operations[] = {
        {"keysPerNipWithFactoryValues", [&] { broken.keysPerNipWithFactoryValues(); }},
        {"keysPerNip", [&] { broken.keysPerNip(); }},
        {"loadFactorySettingsForNip", [&] { broken.loadFactorySettingsForNip(u"1"_s); }},
        {"loadSettingsForNip", [&] { broken.loadSettingsForNip(u"1"_s); }},
        {"sharedSettings", [&] { broken.sharedSettings(); }},
        {"addPerNipSettingsFromSettings",
         [&] {
             broken.addPerNipSettingsFromSettings({{u"ZTSellerNip"_s, u"9"_s}}, u"1"_s);
         }},
        {"registerFactoryDefaults", [&] { registerFactoryDefaults(fresh, missing); }},
    };
    for (const auto &[name, operation] : operations) {
        SCOPED_TRACE(name);
        // Cleared so that only each operation's own log line is counted.
        log.clear();
        try {
            operation();
            // Reached only when the operation returned normally.
            ADD_FAILURE() << "no consistency failure";
        } catch (const InternalConsistencyError &error) {
            EXPECT_EQ(error.description(), u"ASSERT [defaultsPath]"_s);
        }
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().endsWith(u"ASSERT [defaultsPath]"_s)) << log.first().toStdString();
        EXPECT_EQ(store->persistentDictionary(), before);
    }
    // A failed registration leaves no defaults registered on the fresh store.
    EXPECT_TRUE(fresh.registeredDefaults().isEmpty());

    // Nothing was cached by the failures: once the file is there the list is made.
    ASSERT_TRUE(PropertyList::toFile(smallFactory(), missing));
    // Once the file exists, the same manager builds the list of 4 keys, so the failed calls cached
    // nothing.
    EXPECT_EQ(broken.keysPerNipWithFactoryValues().size(), smallFactory().size());
}

// A factory file that holds a list instead of a map also throws, with its own description.
TEST_F(ZTDefaultsManagerTest, AFactoryFileThatIsNoDictionaryIsAConsistencyFailureToo)
{
    ASSERT_TRUE(PropertyList::toFile(QVariantList{u"ZTVatRates"_s}, factoryPath));
    ZTDefaultsManager other(*store, factoryPath);
    EXPECT_THROW(other.keysPerNip(), InternalConsistencyError);
    EXPECT_TRUE(log.last().endsWith(u"ASSERT [defaults]"_s)) << log.last().toStdString();
}

// --- the factory settings files shipped with the program

namespace {

// Expected type of a factory value. Number accepts either a double or an integer.
enum class Kind { Bool, Int, Number, String, Array, Dictionary };

// Every key the factory file may hold (the factory-bound keys) with its type.
const std::pair<const char *, Kind> kFactoryBoundKeys[] = {
    {"ZTPrivateKeySellerSignature", Kind::String},
    {"ZTDocumentIssuedIn", Kind::String},
    {"ZTDueDatePredefinedValues", Kind::Array},
    {"ZTDueDateIntervalValue", Kind::Int},
    {"ZTDontShowProformaToAdvanceWarningSheet", Kind::Bool},
    {"ZTDefaultPaymentMethod", Kind::String},
    {"ZTPaymentMethods", Kind::Array},
    {"ZTCorrectiveInvoiceIssueReasons", Kind::Array},
    {"ZTLimitForSimplifiedInvoicePLN", Kind::Number},
    {"ZTLimitForSimplifiedInvoiceEUR", Kind::Number},
    {"ZTGrossCalculationsEnabled", Kind::Bool},
    {"ZTDiscountCalculationFromUnitPrice", Kind::Bool},
    {"ZTQuantityDecimalPrecision", Kind::Int},
    {"ZTVatRates", Kind::Array},
    {"ZTUnitNames2", Kind::Array},
    {"ZTCurrencyAvailable", Kind::Array},
    {"ZTCurrencyDefaultISO4217", Kind::String},
    {"ZTDocumentFormHiddenColumns", Kind::Array},
    {"ZTPrintOriginalsCount", Kind::Int},
    {"ZTPrintCopiesCount", Kind::Int},
    {"ZTRepresentationGreenCopies", Kind::Bool},
    {"ZTRepresentationShowHeader", Kind::Bool},
    {"ZTCustomTemplatesEnabled", Kind::Bool},
    {"ZTCalendarEventsForRegularVatDocumentsLabelPrefix", Kind::String},
    {"ZTCalendarEventsForProformaDocumentsLabelPrefix", Kind::String},
    {"ZTCalendarEventsForAdvanceDocumentsLabelPrefix", Kind::String},
    {"ZTCalendarEventsForBillsLabelPrefix", Kind::String},
    {"ZTCalendarEventsForMarginDocumentsLabelPrefix", Kind::String},
    {"ZTCalendarEventsForSimplifiedDocumentsLabelPrefix", Kind::String},
};

// The keys the system reads without a fallback of its own.
const char *const kRequiredKeys[] = {
    "ZTVatRates",
    "ZTPaymentMethods",
    "ZTCorrectiveInvoiceIssueReasons",
    "ZTUnitNames2",
    "ZTDueDatePredefinedValues",
    "ZTLimitForSimplifiedInvoicePLN",
    "ZTLimitForSimplifiedInvoiceEUR",
    "ZTQuantityDecimalPrecision",
    "ZTDefaultPaymentMethod",
    "ZTPrintOriginalsCount",
    "ZTPrintCopiesCount",
    "ZTCalendarEventsForRegularVatDocumentsLabelPrefix",
    "ZTCalendarEventsForProformaDocumentsLabelPrefix",
    "ZTCalendarEventsForAdvanceDocumentsLabelPrefix",
    "ZTCalendarEventsForBillsLabelPrefix",
    "ZTCalendarEventsForMarginDocumentsLabelPrefix",
    "ZTCalendarEventsForSimplifiedDocumentsLabelPrefix",
};

// Integers read from a property list arrive as LongLong, so Int checks only that type and Number
// also accepts Double.
bool hasKind(const QVariant &value, Kind kind)
{
    switch (kind) {
    case Kind::Bool:
        return value.typeId() == QMetaType::Bool;
    case Kind::Int:
        return value.typeId() == QMetaType::LongLong;
    case Kind::Number:
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong;
    case Kind::String:
        return value.typeId() == QMetaType::QString;
    case Kind::Array:
        return value.typeId() == QMetaType::QVariantList;
    case Kind::Dictionary:
        return value.typeId() == QMetaType::QVariantMap;
    }
    // Reached only for a value outside the enum.
    return false;
}

// True for an empty list, since all_of over no elements holds. Otherwise each element must be a
// non-empty string.
bool allTexts(const QVariantList &list)
{
    return std::all_of(list.cbegin(), list.cend(), [](const QVariant &v) {
        return v.typeId() == QMetaType::QString && !v.toString().isEmpty();
    });
}

} // namespace

// Language tags map to factory files: en and regional variants such as en-GB take the English
// file, and any other language takes the Polish root file.
TEST(FactoryDefaults, LanguagesFindTheirFiles)
{
    EXPECT_EQ(factoryDefaultsPath(u"pl"_s), u":/Defaults.plist"_s);
    EXPECT_EQ(factoryDefaultsPath(u"en"_s), u":/en/Defaults.plist"_s);
    EXPECT_EQ(factoryDefaultsPath(u"en-GB"_s), u":/en/Defaults.plist"_s);
    EXPECT_EQ(factoryDefaultsPath(u"de"_s), u":/Defaults.plist"_s);
    EXPECT_TRUE(QFile::exists(factoryDefaultsPath(u"pl"_s)));
    EXPECT_TRUE(QFile::exists(factoryDefaultsPath(u"en"_s)));

    setFactoryDefaultsLanguage(u"en"_s);
    EXPECT_EQ(factoryDefaultsPath(), u":/en/Defaults.plist"_s);
    setFactoryDefaultsLanguage(u"pl_PL"_s);
    EXPECT_EQ(factoryDefaultsPath(), u":/Defaults.plist"_s);
    // Reset so that later tests see the default path again.
    setFactoryDefaultsLanguage(QString());
}

// Checks both shipped files against the key table: no unknown keys, the right types, every
// required key, and values that agree with each other.
TEST(FactoryDefaults, EachFileHoldsTheFactoryBoundKeysWithTheirTypes)
{
    for (const char *language : {"pl", "en"}) {
        SCOPED_TRACE(language);
        const QVariantMap factory = readFactoryDefaults(factoryDefaultsPath(QString::fromLatin1(language)));

        QSet<QString> allowed;
        for (const auto &[key, kind] : kFactoryBoundKeys) {
            allowed.insert(QString::fromLatin1(key));
            const QVariant value = factory.value(QString::fromLatin1(key));
            // Only keys that are present get a type check. The required keys' presence is checked
            // separately below.
            if (value.isValid()) {
                EXPECT_TRUE(hasKind(value, kind)) << key << " is " << value.typeName();
            }
        }
        for (const QString &key : factory.keys())
            EXPECT_TRUE(allowed.contains(key)) << key.toStdString() << " is no factory-bound key";
        for (const char *key : kRequiredKeys)
            EXPECT_TRUE(factory.contains(QString::fromLatin1(key))) << key << " has no factory value";

        // No company or global key may hide among the factory keys: that would make it per company.
        for (const QString &key : ZTDefaultsManager::keysPerNipWithoutFactoryValues())
            EXPECT_FALSE(factory.contains(key)) << key.toStdString();

        const QVariantList rates = factory.value(u"ZTVatRates"_s).toList();
        ASSERT_FALSE(rates.isEmpty());
        // Exactly one VAT rate may be marked as the default.
        int defaults = 0;
        for (const QVariant &rate : rates) {
            const QVariantMap entry = rate.toMap();
            // QVariantMap keys come back sorted, so this compares the exact set of fields in each
            // entry.
            EXPECT_EQ(entry.keys(), (QStringList{u"code"_s, u"description"_s, u"isDefault"_s, u"rate"_s}));
            EXPECT_EQ(entry.value(u"isDefault"_s).typeId(), QMetaType::Bool);
            defaults += entry.value(u"isDefault"_s).toBool() ? 1 : 0;
        }
        EXPECT_EQ(defaults, 1);

        const QVariantList dueDates = factory.value(u"ZTDueDatePredefinedValues"_s).toList();
        ASSERT_FALSE(dueDates.isEmpty());
        QList<qlonglong> days;
        for (const QVariant &item : dueDates) {
            const QVariantMap entry = item.toMap();
            EXPECT_EQ(entry.value(u"ZTDueDateIntervalName"_s).typeId(), QMetaType::QString);
            EXPECT_EQ(entry.value(u"ZTDueDateIntervalDays"_s).typeId(), QMetaType::LongLong);
            days.append(entry.value(u"ZTDueDateIntervalDays"_s).toLongLong());
        }
        // The default interval must be one of the predefined choices.
        EXPECT_TRUE(days.contains(factory.value(u"ZTDueDateIntervalValue"_s).toLongLong()));

        const QVariantList methods = factory.value(u"ZTPaymentMethods"_s).toList();
        EXPECT_TRUE(allTexts(methods));
        // The default payment method must appear in the list of methods.
        EXPECT_TRUE(methods.contains(factory.value(u"ZTDefaultPaymentMethod"_s)));
        EXPECT_TRUE(allTexts(factory.value(u"ZTCorrectiveInvoiceIssueReasons"_s).toList()));
        EXPECT_TRUE(allTexts(factory.value(u"ZTUnitNames2"_s).toList()));
        const QVariantList currencies = factory.value(u"ZTCurrencyAvailable"_s).toList();
        EXPECT_TRUE(allTexts(currencies));
        // The default currency must be among the available ones.
        EXPECT_TRUE(currencies.contains(factory.value(u"ZTCurrencyDefaultISO4217"_s)));
        EXPECT_GT(factory.value(u"ZTLimitForSimplifiedInvoicePLN"_s).toDouble(), 0.0);
        EXPECT_GT(factory.value(u"ZTLimitForSimplifiedInvoiceEUR"_s).toDouble(), 0.0);
    }
}

TEST(FactoryDefaults, TheEnglishFileMatchesThePolishOnePositionForPosition)
{
    const QVariantMap polish = readFactoryDefaults(factoryDefaultsPath(u"pl"_s));
    const QVariantMap english = readFactoryDefaults(factoryDefaultsPath(u"en"_s));
    // Both files hold the same set of keys.
    EXPECT_EQ(polish.keys(), english.keys());

    // Second-language texts are looked up by the position of the Polish text.
    for (const QString &key : {u"ZTPaymentMethods"_s, u"ZTCorrectiveInvoiceIssueReasons"_s}) {
        const QStringList pl = polish.value(key).toStringList();
        const QStringList en = english.value(key).toStringList();
        ASSERT_EQ(pl.size(), en.size()) << key.toStdString();
        // Translated, not copied: at most a word shared by both languages ("Barter").
        int same = 0;
        for (qsizetype i = 0; i < pl.size(); ++i)
            same += pl.at(i) == en.at(i) ? 1 : 0;
        EXPECT_LE(same, 1) << key.toStdString();
    }
    // The default payment method sits at the same index in both lists.
    EXPECT_EQ(polish.value(u"ZTPaymentMethods"_s)
                  .toStringList()
                  .indexOf(polish.value(u"ZTDefaultPaymentMethod"_s).toString()),
              english.value(u"ZTPaymentMethods"_s)
                  .toStringList()
                  .indexOf(english.value(u"ZTDefaultPaymentMethod"_s).toString()));
    // filter matches substrings: exactly three Polish payment methods contain Zapłacono.
    const QStringList paid = polish.value(u"ZTPaymentMethods"_s).toStringList().filter(u"Zapłacono"_s);
    EXPECT_EQ(paid.size(), 3);
}

// Registration places every value from the file in the defaults layer only, so reads return them
// while nothing becomes persistent.
TEST(FactoryDefaults, RegistrationPutsTheWholeFileUnderTheStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsStore store(dir.filePath(u"settings.plist"_s));
    registerFactoryDefaults(store, factoryDefaultsPath(u"pl"_s));

    EXPECT_EQ(store.registeredDefaults(), readFactoryDefaults(factoryDefaultsPath(u"pl"_s)));
    EXPECT_EQ(store.stringValue(u"ZTDefaultPaymentMethod"_s), u"Przelew"_s);
    EXPECT_EQ(store.intValue(u"ZTDueDateIntervalValue"_s), 14);
    EXPECT_EQ(store.doubleValue(u"ZTLimitForSimplifiedInvoicePLN"_s), 450.0);
    EXPECT_TRUE(store.persistentDictionary().isEmpty());
    EXPECT_TRUE(store.synchronize());
    // With nothing persistent, synchronizing succeeds without creating the settings file.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"settings.plist"_s)));
}
