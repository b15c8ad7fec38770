/*
 * Keeps the program's settings as a property-list dictionary on disk, read whole at construction
 * and written back by synchronize only after a write changed something. Reads look first at the
 * persistent values, then at factory defaults, which may be registered as loaders that run only
 * when a read first needs them. Typed getters convert between stored types the way typed settings
 * text is read. A process-wide instance is made on the first call of standard(), in a directory
 * that useConfigDirectory may set only before then. A file that cannot be read is moved aside
 * rather than written over.
 */
#include "SettingsStore.h"

#include "AppPaths.h"

#include "Clock.h"
#include "PropertyList.h"
#include "ZTLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

// The directory chosen for the shared store, and the store itself; the directory counts only until
// the store is made.
struct StandardStore
{
    QString directory;
    std::unique_ptr<SettingsStore> store;
};

StandardStore &standardStore()
{
    static StandardStore state;
    return state;
}

// Equality that also tells 5 from 5.0 and true from 1, so that a write changing only the type
// of a value still counts as a change.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    // Lists and maps are compared item by item, so a type change nested inside them is also seen.
    case QMetaType::QVariantList: {
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameValue(la.at(i), lb.at(i)))
                return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        // QVariantMap iterates in key order, so walking both maps side by side pairs equal keys
        // when the key sets match; any key mismatch means the sets differ.
        for (auto ia = ma.cbegin(), ib = mb.cbegin(); ia != ma.cend(); ++ia, ++ib)
            if (ia.key() != ib.key() || !sameValue(ia.value(), ib.value()))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

// Reads a leading whole number the way a number is read from typed text: white space, an
// optional sign, then digits; whatever follows is ignored. No digits give 0.
qlonglong leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qlonglong result = 0;
    constexpr qlonglong limit = std::numeric_limits<qlonglong>::max();
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Checked before multiplying so the result never passes the maximum. With result
        // 922337203685477580 and digit 8, (limit-8)/10 is 922337203685477579, so the run
        // saturates; digit 7 still fits.
        if (result > (limit - digit) / 10)
            return negative ? std::numeric_limits<qlonglong>::min() : limit;
        result = result * 10 + digit;
    }
    // Negating is in range because result never exceeds the maximum; a run past the range has
    // already saturated to the minimum.
    return negative ? -result : result;
}

qlonglong clampedInteger(double value)
{
    // NaN has no integer value and reads as 0, like text without digits.
    if (std::isnan(value))
        return 0;
    // Values at or past the qlonglong range saturate, since casting an out-of-range double is
    // undefined; others truncate toward zero, so 2.9 gives 2 and -2.9 gives -2.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qlonglong>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qlonglong>::min();
    return static_cast<qlonglong>(value);
}

} // namespace

SettingsStore::SettingsStore(const QString &filePath) : m_filePath(filePath)
{
    // A missing or unreadable file leaves only factory values.
    load();
}

SettingsStore::~SettingsStore() = default;

SettingsStore &SettingsStore::standard()
{
    StandardStore &state = standardStore();
    // Created on first use, so useConfigDirectory must be called before this to take effect.
    if (!state.store)
        state.store = std::make_unique<SettingsStore>(defaultFilePath());
    return *state.store;
}

bool SettingsStore::useConfigDirectory(const QString &directory)
{
    StandardStore &state = standardStore();
    if (state.store) {
        ZTLOG(QStringLiteral("The settings store is already in use at %1; %2 is not used")
                  .arg(state.store->filePath(), directory));
        // The existing store would not move to the new directory, so the call is refused.
        return false;
    }
    state.directory = directory;
    return true;
}

QString SettingsStore::fileName()
{
    return QStringLiteral(TOLVANA_APP_IDENTIFIER ".plist");
}

QString SettingsStore::defaultFilePath()
{
    QString directory = standardStore().directory;
    // A directory never set falls back to the platform's config folder.
    if (directory.isEmpty())
        directory = AppPaths::configFolder();
    return QDir(directory).filePath(fileName());
}

void SettingsStore::registerDefaults(const QVariantMap &defaults)
{
    // Pending loaders run first, so for a key that both provide, the values given here are
    // inserted last and win.
    loadDefaultsRegisteredLater(); // a key registered again takes the newer value
    addDefaults(defaults);
    // An empty key tells observers that any key may have changed.
    changed(QString());
}

void SettingsStore::registerDefaultsLater(std::function<QVariantMap()> loader)
{
    // The loader does not run yet; observers are told now because values read from here on may
    // differ.
    m_defaultsLoaders.push_back(std::move(loader));
    changed(QString());
}

QVariantMap SettingsStore::registeredDefaults() const
{
    loadDefaultsRegisteredLater();
    // This const method fills m_factory and empties m_defaultsLoaders.
    return m_factory;
}

void SettingsStore::addDefaults(const QVariantMap &defaults) const
{
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        QString error;
        const QVariant normal = PropertyList::normalized(it.value(), &error);
        // A value that PropertyList cannot normalize is logged and dropped, leaving any earlier
        // value for that key.
        if (normal.isValid())
            m_factory.insert(it.key(), normal);
        else
            ZTLOG(QStringLiteral("Factory value of %1 not registered: %2").arg(it.key(), error));
    }
}

void SettingsStore::loadDefaultsRegisteredLater() const
{
    // Taken out first: a loader that fails is not called again at every read.
    const std::vector<std::function<QVariantMap()>> loaders = std::exchange(m_defaultsLoaders, {});
    // A loader registered while these run goes into the emptied list and waits for the next read.
    for (const auto &loader : loaders)
        addDefaults(loader());
}

QVariant SettingsStore::value(const QString &key) const
{
    const auto persistent = m_persistent.constFind(key);
    // A stored value hides the factory one, so loaders run only for keys that are not stored.
    if (persistent != m_persistent.cend())
        return *persistent;
    loadDefaultsRegisteredLater();
    return m_factory.value(key);
}

bool SettingsStore::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    case QMetaType::QString: {
        // "YES", "true", "1"…: the first significant character decides, as typed settings do.
        const QString text = v.toString().trimmed();
        qsizetype i = 0;
        // For example, " +007" trims to "+007": the sign and zeros are skipped and 7 gives true.
        // "0", "-" and "no" give false.
        if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        while (i < text.size() && text.at(i) == u'0')
            ++i;
        if (i >= text.size())
            return false;
        const QChar c = text.at(i);
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    default:
        // Lists, maps, dates, data and missing values are false.
        return false;
    }
}

qlonglong SettingsStore::integerValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
        // A double is clamped, then truncated; text gives its leading number, so " 42abc" gives
        // 42.
        return clampedInteger(v.toDouble());
    case QMetaType::QString:
        return leadingInteger(v.toString());
    default:
        return 0;
    }
}

int SettingsStore::intValue(const QString &key) const
{
    const qlonglong v = integerValue(key);
    // A value outside the int range gives 0, not a truncated value, so 3000000000 reads as 0.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(v);
}

double SettingsStore::doubleValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
        return v.toDouble();
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: {
        bool ok = false;
        // The C locale reads a dot as the decimal separator whatever the user's locale is; text
        // with anything after the number fails and gives 0, unlike integerValue.
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

QString SettingsStore::stringValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // The shortest text that reads back as the same double, so 0.1 gives "0.1".
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return {};
    }
}

QVariantList SettingsStore::arrayValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QStringList SettingsStore::stringArrayValue(const QString &key) const
{
    QStringList result;
    const QVariantList list = arrayValue(key);
    for (const QVariant &item : list) {
        // One item that is not text empties the whole result instead of being skipped.
        if (item.typeId() != QMetaType::QString)
            return {};
        result.append(item.toString());
    }
    return result;
}

QVariantMap SettingsStore::dictionaryValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QDateTime SettingsStore::dateValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

QByteArray SettingsStore::dataValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

bool SettingsStore::setValue(const QString &key, const QVariant &newValue)
{
    // An invalid QVariant means removal, after which a factory default shows through again.
    if (!newValue.isValid()) {
        removeValue(key);
        return true;
    }
    QString error;
    const QVariant normal = PropertyList::normalized(newValue, &error);
    if (!normal.isValid()) {
        ZTLOG(QStringLiteral("Setting %1 not written: %2").arg(key, error));
        return false;
    }
    const auto existing = m_persistent.constFind(key);
    // Writing an identical value of the same type neither marks the store dirty nor notifies
    // observers.
    if (existing != m_persistent.cend() && sameValue(*existing, normal))
        return true;
    m_persistent.insert(key, normal);
    m_dirty = true;
    changed(key);
    return true;
}

void SettingsStore::removeValue(const QString &key)
{
    // Only an actual removal marks the store dirty and notifies.
    if (m_persistent.remove(key) > 0) {
        m_dirty = true;
        changed(key);
    }
}

Observation SettingsStore::observeChanges(std::function<void(const QString &key)> callback)
{
    // Every callback is registered under the empty key, so each change reaches all observers with
    // the changed key as argument.
    return ObserverRegistry<const QString &>::add(m_observers, QString(), std::move(callback));
}

void SettingsStore::changed(const QString &key)
{
    m_observers->notify(QString(), key);
}

QVariantMap SettingsStore::dictionaryRepresentation() const
{
    loadDefaultsRegisteredLater();
    QVariantMap merged = m_factory;
    for (auto it = m_persistent.cbegin(); it != m_persistent.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

bool SettingsStore::synchronize()
{
    // Nothing has changed since the last load or write, so the file is left alone.
    if (!m_dirty)
        return true;
    // Set by load when an unreadable file could not be moved; writing now would destroy it.
    if (m_writeBlocked) {
        // The unreadable file is still where ours would go; try once more to keep it.
        if (QFileInfo::exists(m_filePath) && moveAside().isEmpty()) {
            ZTLOG(
                QStringLiteral("Settings not written: the unreadable file %1 is in the way").arg(m_filePath));
            return false;
        }
        // The path is free: the file is gone or has just been moved aside.
        m_writeBlocked = false;
    }
    const QString directory = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(directory)) {
        ZTLOG(QStringLiteral("Settings not written: cannot create %1").arg(directory));
        return false;
    }
    QString error;
    // Only persistent values are written; factory defaults never reach the file.
    if (!PropertyList::toFile(m_persistent, m_filePath, PropertyList::Format::Xml, &error)) {
        ZTLOG(QStringLiteral("Settings not written: %1").arg(error));
        return false;
    }
    // On any failure above m_dirty stays set, so a later call tries again.
    m_dirty = false;
    return true;
}

void SettingsStore::reload()
{
    // load clears the in-memory values, so unsaved changes are discarded.
    load();
    changed(QString());
}

void SettingsStore::load()
{
    // Reset first, so a failed read leaves no values from before.
    m_persistent.clear();
    m_dirty = false;
    m_writeBlocked = false;

    if (!QFileInfo::exists(m_filePath))
        return; // first run: only factory values

    const PropertyList::ReadResult read = PropertyList::fromFile(m_filePath);
    QString reason;
    if (!read.ok())
        reason = read.errorText;
    else if (read.value.typeId() != QMetaType::QVariantMap)
        reason = QStringLiteral("%1 holds no dictionary").arg(m_filePath);
    else {
        m_persistent = read.value.toMap();
        return;
    }

    // The user's settings must neither stop the program nor vanish: keep the file for a person
    // to look at and go on with factory values.
    const QString aside = moveAside();
    if (aside.isEmpty()) {
        // Keeps synchronize from writing over the file until it can be moved.
        m_writeBlocked = true;
        ZTLOG(QStringLiteral("Settings file unreadable (%1) and could not be moved aside; it is "
                             "left in place and not written over; factory values are used")
                  .arg(reason));
    } else {
        ZTLOG(QStringLiteral("Settings file unreadable (%1); moved aside to %2; factory values are used")
                  .arg(reason, aside));
    }
}

QString SettingsStore::moveAside()
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString base = m_filePath + QStringLiteral(".unreadable-") + stamp;
    QString target = base;
    // Adds -2, -3 and so on until neither a file nor a dangling link has the name, so an earlier
    // moved-aside file is never replaced; exists alone follows links.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + u'-' + QString::number(n);
    if (!QFile::rename(m_filePath, target))
        return {};
    return target;
}
