/*
 * Keeps a separate set of settings for each NIP inside one store entry, a map from NIP to a map of
 * setting values. The keys that belong to a NIP are the factory defaults' keys followed by a fixed
 * list; they are worked out once and cached together with a set for lookups. Saving copies the
 * current values of those keys into the NIP's map, loading copies them back and removes those the
 * map lacks, and shared settings are all other keys. The methods that write ask the store to
 * synchronize at their end.
 */
#include "ZTDefaultsManager.h"

#include "ZTFactoryDefaults.h"
#include "platform/SettingsStore.h"

const QString ZTDefaultsManager::kSettingsPerNipKey = QStringLiteral("ZTSettingsPerNip");

ZTDefaultsManager::ZTDefaultsManager(SettingsStore &store, const QString &factoryDefaultsPath)
    : m_store(store), m_factoryDefaultsPath(factoryDefaultsPath)
{
}

ZTDefaultsManager &ZTDefaultsManager::sharedInstance()
{
    // A function-local static, so the first call builds it from the standard store and every later
    // call returns that same object.
    static ZTDefaultsManager manager(SettingsStore::standard(), factoryDefaultsPath());
    return manager;
}

QStringList ZTDefaultsManager::keysPerNipWithoutFactoryValues()
{
    // Per-NIP keys that have no factory default; keysPerNip appends those not already among the
    // factory keys.
    static const QStringList keys = {
        QStringLiteral("ZTPrivateKeySellerName"),
        QStringLiteral("ZTPrivateKeySellerAddress"),
        QStringLiteral("ZTPrivateKeySellerNip"),
        QStringLiteral("ZTSellerNip"),
        QStringLiteral("ZTPrivateKeySellerContactData"),
        QStringLiteral("ZTPrivateKeySellerBankName"),
        QStringLiteral("ZTPrivateKeySellerBankAccountNumber"),
        QStringLiteral("ZTSellerLogoImagePath"),
        QStringLiteral("ZTSellerLogoImageEnabled"),
        QStringLiteral("ZTSellerFacsimileImagePath"),
        QStringLiteral("ZTSellerFacsimileImageEnabled"),
        QStringLiteral("ZTPrintPurchaserContactData"),
        QStringLiteral("ZTDueDateIntervalName"),
        QStringLiteral("ZTDueDateIntervalDays"),
        QStringLiteral("ZTDueDateAsContracted"),
        QStringLiteral("ZTMonthsSortAscending"),
        QStringLiteral("ZTDocumentListScopeBarSortKey"),
        QStringLiteral("ZTDocumentListScopeBarSortAscendingKey"),
        QStringLiteral("ZTCustomerListScopeBarSortKey"),
        QStringLiteral("ZTCustomerListScopeBarSortAscendingKey"),
        QStringLiteral("ZTProductListScopeBarSortKey"),
        QStringLiteral("ZTProductListScopeBarSortAscendingKey"),
        QStringLiteral("ZTFolderSidebarView"),
        QStringLiteral("ZTFolderSidebarViewSelection"),
        QStringLiteral("ZTLastPDFExportDirectory"),
        QStringLiteral("ZTLastBackupDirectory"),
        QStringLiteral("ZTDontShowDuplicateDocumentIDWarningSheet"),
        QStringLiteral("ZTMarginInvoiceLastProcedure"),
        QStringLiteral("ZTShortSellDate"),
        QStringLiteral("ZTPaymentZeroValueWhenAlreadyPaid"),
        QStringLiteral("ZTFinalInvoiceDueDateFromLastAdvance"),
        QStringLiteral("ZTAdvanceDownpayment"),
        QStringLiteral("ZTCalendarEventsForRegularVatDocuments"),
        QStringLiteral("ZTCalendarEventsForProformaDocuments"),
        QStringLiteral("ZTCalendarEventsForAdvanceDocuments"),
        QStringLiteral("ZTCalendarEventsForBills"),
        QStringLiteral("ZTCalendarEventsForMarginDocuments"),
        QStringLiteral("ZTCalendarEventsForSimplifiedDocuments"),
        QStringLiteral("ZTCalendarStoreTitle"),
        QStringLiteral("ZTShowOriginalAndCopyOnPrints"),
    };
    return keys;
}

QStringList ZTDefaultsManager::keysPerNipWithFactoryValues()
{
    // Read once per run: a factory file changed while running is not seen. A failed read
    // throws before anything is cached, so the next call tries again.
    if (!m_keysWithFactoryValues)
        m_keysWithFactoryValues = readFactoryDefaults(m_factoryDefaultsPath).keys();
    return *m_keysWithFactoryValues;
}

QStringList ZTDefaultsManager::keysPerNip()
{
    // The list and its set are filled together, so the set is ready whenever the list is. Factory
    // keys come first, and a fixed key already among them is not added twice.
    if (!m_keysPerNip) {
        QStringList keys = keysPerNipWithFactoryValues();
        for (const QString &key : keysPerNipWithoutFactoryValues())
            if (!keys.contains(key))
                keys.append(key);
        m_keysPerNipSet = QSet<QString>(keys.cbegin(), keys.cend());
        m_keysPerNip = keys;
    }
    return *m_keysPerNip;
}

bool ZTDefaultsManager::isKeyPerNip(const QString &key)
{
    // Called only so that m_keysPerNipSet is filled on first use.
    keysPerNip();
    return m_keysPerNipSet.contains(key);
}

std::optional<QVariantMap> ZTDefaultsManager::perNipStore() const
{
    const QVariant stored = m_store.value(kSettingsPerNipKey);
    // No entry yet counts as an empty map, so the first NIP can still be added. A value of another
    // type gives nullopt, and the writers then leave it as it is.
    if (!stored.isValid())
        return QVariantMap();
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return stored.toMap();
}

void ZTDefaultsManager::writePerNipStore(const QVariantMap &perNip)
{
    m_store.setValue(kSettingsPerNipKey, perNip);
    m_store.synchronize();
}

std::optional<QVariantMap> ZTDefaultsManager::settingsForNip(const QString &nip) const
{
    const QVariant stored = m_store.value(kSettingsPerNipKey);
    // Unlike perNipStore, a missing store gives nullopt here, as do a NIP without an entry and an
    // entry that is not a map.
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap perNip = stored.toMap();
    const auto entry = perNip.constFind(nip);
    if (entry == perNip.cend() || entry->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return entry->toMap();
}

std::optional<QVariantMap> ZTDefaultsManager::createSettingsForNip(const QString &nip)
{
    std::optional<QVariantMap> perNip = perNipStore();
    if (!perNip)
        return std::nullopt;
    const QVariantMap settings;
    // An empty map is written at once, so the NIP has an entry even before any key is saved into
    // it.
    perNip->insert(nip, settings);
    writePerNipStore(*perNip);
    return settings;
}

void ZTDefaultsManager::saveSettings(const QVariantMap &settings, const QString &nip)
{
    std::optional<QVariantMap> perNip = perNipStore();
    if (!perNip)
        return;
    // The NIP's whole entry is replaced, not merged.
    perNip->insert(nip, settings);
    writePerNipStore(*perNip);
}

void ZTDefaultsManager::saveCurrentSettingsForNip(const QString &nip)
{
    std::optional<QVariantMap> settings = settingsForNip(nip);
    if (!settings)
        settings = createSettingsForNip(nip);
    if (!settings)
        return; // ZTSettingsPerNip is not a dictionary: nothing can be saved

    for (const QString &key : keysPerNip()) {
        // Only keys with a current value overwrite; a key unset now keeps what the NIP's entry
        // already held.
        const QVariant current = m_store.value(key);
        if (current.isValid())
            settings->insert(key, current);
    }
    saveSettings(*settings, nip);
}

void ZTDefaultsManager::loadSettingsForNip(const QString &nip)
{
    const std::optional<QVariantMap> settings = settingsForNip(nip);
    if (!settings)
        return;
    // Every per-NIP key is either set from the entry or removed, so no value of the NIP loaded
    // before is left behind. A NIP without a valid entry changes nothing.
    for (const QString &key : keysPerNip()) {
        const auto saved = settings->constFind(key);
        if (saved != settings->cend())
            m_store.setValue(key, *saved);
        else
            m_store.removeValue(key);
    }
    m_store.synchronize();
}

void ZTDefaultsManager::loadFactorySettingsForNip(const QString &nip)
{
    QVariantMap settings = settingsForNip(nip).value_or(QVariantMap());
    // Factory values are laid over the NIP's saved entry and stored there; the current settings
    // stay as they are until that NIP is loaded.
    const QVariantMap factory = readFactoryDefaults(m_factoryDefaultsPath);
    for (auto it = factory.cbegin(); it != factory.cend(); ++it)
        settings.insert(it.key(), it.value());
    saveSettings(settings, nip);
}

QVariantMap ZTDefaultsManager::sharedSettings()
{
    QVariantMap shared;
    // Only the persistent dictionary is read, and both the per-NIP keys and the map of NIP entries
    // are left out.
    const QVariantMap persistent = m_store.persistentDictionary();
    for (auto it = persistent.cbegin(); it != persistent.cend(); ++it)
        if (it.key() != kSettingsPerNipKey && !isKeyPerNip(it.key()))
            shared.insert(it.key(), it.value());
    return shared;
}

void ZTDefaultsManager::addPerNipSettingsFromSettings(const QVariantMap &settings, const QString &nipOrEmpty)
{
    QVariantMap perNipPart;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        if (isKeyPerNip(it.key()))
            perNipPart.insert(it.key(), it.value());

    // With a NIP, its entry is replaced by just the per-NIP keys found in settings; with an empty
    // NIP those keys go straight into the current settings. Keys that are not per NIP are ignored
    // either way.
    if (!nipOrEmpty.isEmpty()) {
        saveSettings(perNipPart, nipOrEmpty);
    } else {
        for (auto it = perNipPart.cbegin(); it != perNipPart.cend(); ++it)
            m_store.setValue(it.key(), it.value());
    }
    m_store.synchronize();
}

void ZTDefaultsManager::replaceSharedSettingsWithSettings(const QVariantMap &settings)
{
    // Pending writes are flushed before the in-memory state is dropped, so that discarding it
    // cannot lose a change the user made; then the store is read afresh from its file.
    m_store.synchronize();
    m_store.reload();
    // Per-company keys are left out; so is the companies' own store, which is no shared
    // setting either and must not be replaced wholesale by a restored dictionary.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        if (it.key() != kSettingsPerNipKey && !isKeyPerNip(it.key()))
            m_store.setValue(it.key(), it.value());
    // Shared keys missing from settings keep their present values, because the loop only sets and
    // never removes.
    m_store.synchronize();
}
