/*
 * Gives every entity class its shared base behaviour. Saving goes through validateForInsert or
 * validateForUpdate, which act only while validationPreventsSave is set. They then call
 * checkForInsert or checkForUpdate, which combine the store's own check with the class's table of
 * property checks. snapshotProperties records the values and related objects that
 * rollbackProperties later writes back. The typed accessors map empty values to an invalid
 * QVariant both ways. company() finds the company of the object's context.
 */
#include "ZTManagedObject.h"

#include "ZTCompanyContext.h"

#include "platform/Clock.h"
#include "platform/ZTLog.h"

namespace {

// This is set when a new object is inserted, but only if the entity has this attribute.
const QString kCreatedAt = QStringLiteral("createdAt");

} // namespace

void ZTManagedObject::awakeFromInsert()
{
    ManagedObject::awakeFromInsert();
    // The flag goes back to true on every insert and fetch, so clearing it lasts only until the
    // object is next awakened.
    m_validationPreventsSave = true;
    if (entity().attribute(kCreatedAt))
        setPrimitiveValue(kCreatedAt, Clock::now());
}

void ZTManagedObject::awakeFromFetch()
{
    ManagedObject::awakeFromFetch();
    m_validationPreventsSave = true;
}

bool ZTManagedObject::validateForInsert(Error &error)
{
    // Unbound objects pass whatever their checks find, so the checks need not run.
    if (!validationPreventsSave())
        return true;
    // The checks write into a separate error, so the caller's error stays untouched when the
    // object is valid.
    Error found;
    if (checkForInsert(found))
        return true;
    error = found;
    return false;
}

bool ZTManagedObject::validateForUpdate(Error &error)
{
    // Unbound objects pass whatever their checks find, so the checks need not run.
    if (!validationPreventsSave())
        return true;
    Error found;
    if (checkForUpdate(found))
        return true;
    error = found;
    return false;
}

namespace {

// The store's own check, then every property check; the failures of both kept in that order.
bool withPropertyValues(const ZTManagedObject &object, bool storedValid, Error found, Error &error)
{
    // validatePropertyValues is called first, so the property checks run even when the store check
    // has failed. found already holds the store's failure, and the property failures are combined
    // after it.
    const bool valid = object.validatePropertyValues(found) && storedValid;
    if (!valid)
        error = found;
    return valid;
}

} // namespace

bool ZTManagedObject::checkForInsert(Error &error)
{
    Error found;
    // This is the store's own insert check from the base class, and its result is passed to
    // withPropertyValues.
    const bool stored = ManagedObject::validateForInsert(found);
    return withPropertyValues(*this, stored, found, error);
}

bool ZTManagedObject::checkForUpdate(Error &error)
{
    Error found;
    const bool stored = ManagedObject::validateForUpdate(found);
    return withPropertyValues(*this, stored, found, error);
}

// ---- property checks

const ZTPropertyChecks::Check *ZTPropertyChecks::find(const QString &key) const
{
    const auto it = m_checks.constFind(key);
    return it == m_checks.constEnd() ? nullptr : &it.value();
}

void ZTPropertyChecks::set(const QString &key, Check check)
{
    // Keys run in the order they were first set. Replacing a check keeps its place, so setting a,
    // then b, then a again runs a (the new check) and then b.
    if (!m_checks.contains(key))
        m_keys.append(key);
    m_checks.insert(key, std::move(check));
}

const ZTPropertyChecks &ZTManagedObject::propertyChecks() const
{
    // Every class without a table of its own shares this one empty table.
    static const ZTPropertyChecks none;
    return none;
}

bool ZTManagedObject::validateValue(const QString &key, const QVariant &value, Error &error) const
{
    const ZTPropertyChecks::Check *check = propertyChecks().find(key);
    // If the class has no check for the key, the result is true and the error is left as it is.
    return check ? (*check)(*this, value, error) : true;
}

bool ZTManagedObject::validatePropertyValues(Error &error) const
{
    const ZTPropertyChecks &checks = propertyChecks();
    bool valid = true;
    for (const QString &key : checks.keys()) {
        // A check named after something the entity does not store belongs to a form field only.
        if (!entity().attribute(key))
            continue;
        Error found;
        // Each check gets a fresh error, and failures are combined onto whatever error the caller
        // passed in.
        if (!(*checks.find(key))(*this, value(key), found)) {
            valid = false;
            error = Error::combined(error, found);
        }
    }
    return valid;
}

QStringList ZTManagedObject::propertyWarnings() const
{
    const ZTPropertyChecks &checks = propertyChecks();
    QStringList warnings;
    for (const QString &key : checks.keys()) {
        if (!entity().attribute(key))
            continue;
        Error found;
        // Only checks that pass but fill in the error count as warnings. A failing check adds
        // nothing here.
        if ((*checks.find(key))(*this, value(key), found))
            warnings += found.messages();
    }
    return warnings;
}

QStringList ZTManagedObject::propertiesToSnapshot() const
{
    QStringList names;
    // Attribute names come first, then relationship names.
    for (const AttributeDescription &a : entity().attributes())
        names.append(a.name);
    for (const RelationshipDescription &r : entity().relationships())
        names.append(r.name);
    return names;
}

void ZTManagedObject::snapshotProperties()
{
    Snapshot snapshot;
    for (const QString &name : propertiesToSnapshot()) {
        // A to-one relationship is recorded as a list of zero or one object, so both kinds of
        // relationship are restored the same way.
        if (const RelationshipDescription *r = entity().relationship(name)) {
            if (r->toMany) {
                snapshot.relationships.insert(name, relatedSet(name));
            } else {
                ManagedObject *related = relatedObject(name);
                snapshot.relationships.insert(name, related ? QList<ManagedObject *>{related}
                                                            : QList<ManagedObject *>{});
            }
        } else {
            snapshot.attributes.insert(name, value(name));
        }
    }
    m_snapshot = std::move(snapshot);
}

void ZTManagedObject::rollbackProperties()
{
    // Without a snapshot nothing is changed; the attempt is only logged.
    if (!m_snapshot) {
        ZTLOG(QStringLiteral("tried to rollback without earlier snapshot: %1").arg(description()));
        return;
    }
    // An empty recorded value leaves the current one: what was typed into an empty field stays.
    for (auto it = m_snapshot->attributes.constBegin(); it != m_snapshot->attributes.constEnd(); ++it) {
        // An invalid recorded value is skipped, so the current value stays.
        if (it.value().isValid())
            setValue(it.key(), it.value());
    }
    for (auto it = m_snapshot->relationships.constBegin(); it != m_snapshot->relationships.constEnd(); ++it) {
        QList<ManagedObject *> recorded;
        // Objects deleted since the snapshot cannot come back.
        for (ManagedObject *o : it.value()) {
            // Objects that are now in another context or have been deleted are left out.
            if (o->managedObjectContext() == managedObjectContext() && !o->isDeleted())
                recorded.append(o);
        }
        // If nothing is left to restore, the relationship keeps its current contents. This also
        // applies to a to-one that was empty at snapshot time.
        if (recorded.isEmpty())
            continue;
        const RelationshipDescription *r = entity().relationship(it.key());
        if (!r->toMany) {
            setRelatedObject(it.key(), recorded.first());
            continue;
        }
        // Current members that were not recorded are removed first, and the recorded members are
        // then added.
        for (ManagedObject *member : relatedSet(it.key())) {
            if (!recorded.contains(member))
                removeRelatedObject(it.key(), member);
        }
        for (ManagedObject *member : recorded)
            addRelatedObject(it.key(), member);
    }
}

QString ZTManagedObject::description() const
{
    return QStringLiteral("<%1 %2>").arg(entityName(), objectID().uriRepresentation());
}

QString ZTManagedObject::stringAttribute(const QString &key) const
{
    const QVariant v = value(key);
    // An empty attribute reads as a null QString, which is not the same as a stored "".
    return v.isValid() ? v.toString() : QString();
}

void ZTManagedObject::setStringAttribute(const QString &key, const QString &text)
{
    // A null text empties the attribute, while "" is stored as a string.
    setValue(key, text.isNull() ? QVariant() : QVariant(text));
}

std::optional<Decimal> ZTManagedObject::decimalAttribute(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    return AttributeValue::toDecimal(v);
}

void ZTManagedObject::setDecimalAttribute(const QString &key, const std::optional<Decimal> &number)
{
    setValue(key, number ? QVariant::fromValue(*number) : QVariant());
}

std::optional<int> ZTManagedObject::intAttribute(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    // The setter stores the number as a qlonglong, so it is read back that way and narrowed to
    // int.
    return int(v.toLongLong());
}

void ZTManagedObject::setIntAttribute(const QString &key, std::optional<int> number)
{
    setValue(key, number ? QVariant(qlonglong(*number)) : QVariant());
}

void ZTManagedObject::setDateAttribute(const QString &key, const QDateTime &date)
{
    // An invalid date empties the attribute, matching how the getter reads an empty value.
    setValue(key, date.isValid() ? QVariant(date) : QVariant());
}

ZTCompanyContext &ZTManagedObject::company() const
{
    // Objects without a context all share one company-less context, which is made once on first
    // use.
    static const std::shared_ptr<ZTCompanyContext> withoutCompany = ZTCompanyContext::withoutCompany();
    ManagedObjectContext *context = managedObjectContext();
    return context ? ZTCompanyContext::of(*context) : *withoutCompany;
}

SettingsStore &ZTManagedObject::companySettings() const
{
    return company().settings();
}

ZTCurrencyManager &ZTManagedObject::companyCurrencies() const
{
    return company().currencies();
}
