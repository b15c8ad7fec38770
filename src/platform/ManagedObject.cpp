/*
 * Implements a stored object whose attribute values and to-one keys sit in two slot tables, the
 * current values and the last saved ones. Values read from storage stay in their stored form until
 * first read. Assignments go through AttributeValue::canonical and report to the owning context.
 * Relationship changes keep the inverse side in step: both keys for one-to-one, and the cached
 * member set of a loaded owner for one-to-many, with observers told of each change. To-many sets
 * load from the context on first use and feed the sum, max, average and distinct helpers. A delete
 * is refused while a relationship with the Deny rule is in use.
 */
#include "ManagedObject.h"

#include "KeyPath.h"
#include "ManagedObjectContext.h"
#include "SqliteStore.h"
#include "ZTLog.h"

#include <algorithm>

namespace {

// The code reported with SqliteStore's error domain when a Deny rule blocks a delete.
constexpr int kDeniedDeleteCode = 1600;

// QSet iterates in no fixed order; sorting by primary key gives relatedSet a stable, repeatable
// order.
QList<ManagedObject *> sortedByKey(const QSet<ManagedObject *> &set)
{
    QList<ManagedObject *> list(set.begin(), set.end());
    std::sort(list.begin(), list.end(),
              [](const ManagedObject *a, const ManagedObject *b) { return a->primaryKey() < b->primaryKey(); });
    return list;
}

} // namespace

ManagedObject::ManagedObject() : m_observers(std::make_shared<ObserverRegistry<ManagedObject &, const QString &>>())
{
}

ManagedObject::~ManagedObject() = default;

// New and deleted objects are not counted as updated, whatever their values hold.
bool ManagedObject::isUpdated() const
{
    if (m_inserted || m_deleted)
        return false;
    // Empty values are absent from both maps, so equal maps mean no change.
    return m_values != m_committed;
}

QVariant ManagedObject::value(const QString &key) const
{
    // The problem is logged before the precondition so that the entity and key are on record.
    if (!m_entity->attribute(key)) {
        ZTLOG(QStringLiteral("%1 has no attribute %2").arg(entityName(), key));
        ZT_PRECONDITION(m_entity->attribute(key));
    }
    // The key is looked up once: reading values is what lists do most.
    const int slot = m_values.slotOf(key);
    decodeSlot(slot);
    return m_values.at(slot);
}

void ManagedObject::decodeStored(const QString &key) const
{
    decodeSlot(m_values.slotOf(key));
}

// A non-zero storedType marks a slot that may still hold its stored form: a LongLong is a date in
// milliseconds, and anything else is decimal text. The slot is decoded in place in both tables on
// first access.
void ManagedObject::decodeSlot(int slot) const
{
    const ValueSlots *table = m_values.slotTable();
    if (slot < 0 || table->storedType[size_t(slot)] == 0)
        return;
    const int stored = table->storedType[size_t(slot)];
    const AttributeType type = stored == QMetaType::LongLong ? AttributeType::Date : AttributeType::Decimal;
    // The saved state holds the same stored value until a change: both are decoded alike, so
    // that decoding is never taken for a change.
    const QVariant raw = m_values.at(slot);
    QVariant decoded;
    // Only a value still in the stored type is decoded; a value already decoded or assigned since
    // then is left alone.
    if (raw.typeId() == stored) {
        decoded = AttributeValue::fromStorage(type, raw);
        m_values.set(slot, decoded);
    }
    const QVariant &saved = m_committed.at(slot);
    // When the saved value equals the raw one, the same decoded value is reused. For example,
    // "1.50" in both tables decodes to one Decimal, so isUpdated() stays false.
    if (saved.typeId() == stored)
        m_committed.set(slot, raw.typeId() == stored && saved == raw ? decoded : AttributeValue::fromStorage(type, saved));
}

QVariant ManagedObject::primitiveValue(const QString &key) const
{
    return value(key);
}

void ManagedObject::setValue(const QString &key, const QVariant &newValue)
{
    // The value is read before the assignment so that only a real change after canonicalising is
    // reported. Setting 5.0 on an integer attribute that holds 5 stores 5 and notifies nobody.
    const QVariant before = value(key);
    setPrimitiveValue(key, newValue);
    if (m_values.value(key) != before)
        notifyValueChanged(key);
}

void ManagedObject::setPrimitiveValue(const QString &key, const QVariant &newValue)
{
    const AttributeDescription *attribute = m_entity->attribute(key);
    if (!attribute) {
        ZTLOG(QStringLiteral("%1 has no attribute %2").arg(entityName(), key));
        ZT_PRECONDITION(attribute);
    }
    // A value that does not fit, such as "abc" for a decimal, fails the precondition after being
    // logged.
    const std::optional<QVariant> converted = AttributeValue::canonical(attribute->type, newValue);
    if (!converted) {
        ZTLOG(QStringLiteral("value %1 does not fit %2.%3").arg(newValue.toString(), entityName(), key));
        ZT_PRECONDITION(converted.has_value());
    }
    setValueSilently(key, *converted);
}

void ManagedObject::setValueSilently(const QString &key, const QVariant &newValue)
{
    // Decodes first so that the new value is compared with the decoded value, not with stored
    // text.
    decodeStored(key);
    const QVariant &current = m_values.value(key);
    // Two empty values, or two equal valid ones, are no change: the context is not told and
    // nothing is written.
    if (current.isValid() == newValue.isValid() && (!current.isValid() || current == newValue))
        return;
    m_values.insert(key, newValue);
    if (m_context)
        m_context->objectDidChange(this);
}

// Follows each to-one hop; a missing object on the way gives empty. A path that ends at a
// relationship gives its key, or empty when the key is 0.
QVariant ManagedObject::valueForKeyPath(const QString &keyPath) const
{
    const KeyPath path = KeyPath::resolve(*m_entity, keyPath);
    const ManagedObject *current = this;
    for (const RelationshipDescription *hop : path.hops) {
        current = current->relatedObject(hop->name);
        if (!current)
            return {};
    }
    if (path.attribute)
        return current->value(path.attribute->name);
    const qint64 key = current->relatedPrimaryKey(path.relationship->name);
    return key ? QVariant(key) : QVariant();
}

const RelationshipDescription &ManagedObject::toOne(const QString &key) const
{
    const RelationshipDescription *r = m_entity->relationship(key);
    if (!r || r->toMany) {
        ZTLOG(QStringLiteral("%1 has no to-one relationship %2").arg(entityName(), key));
        ZT_PRECONDITION(r && !r->toMany);
    }
    return *r;
}

const RelationshipDescription &ManagedObject::toMany(const QString &key) const
{
    const RelationshipDescription *r = m_entity->relationship(key);
    if (!r || !r->toMany) {
        ZTLOG(QStringLiteral("%1 has no to-many relationship %2").arg(entityName(), key));
        ZT_PRECONDITION(r && r->toMany);
    }
    return *r;
}

qint64 ManagedObject::relatedPrimaryKey(const QString &key) const
{
    // 0 when no object is related, because an empty slot reads as 0.
    return m_values.value(toOne(key).name).toLongLong();
}

ManagedObject *ManagedObject::relatedObject(const QString &key) const
{
    const RelationshipDescription &r = toOne(key);
    const qint64 related = m_values.value(r.name).toLongLong();
    if (!related || !m_context)
        return nullptr;
    // Looked up under the destination's root entity, so an object of a sub-entity is found by the
    // same key.
    return m_context->objectForKey(*m_entity->destination(r)->root(), related);
}

// Sets this side's key without notifying, then moves this object between the cached inverse sets
// of the old and new owners, if they are loaded. Returns the previous key; callers notify for the
// relationship itself.
qint64 ManagedObject::setToOneKey(const RelationshipDescription &relationship, qint64 key)
{
    const qint64 previous = m_values.value(relationship.name).toLongLong();
    if (previous == key)
        return previous;
    setValueSilently(relationship.name, key ? QVariant(key) : QVariant());
    if (relationship.hasInverse() && m_context) {
        const EntityDescription *destination = m_entity->destination(relationship);
        const RelationshipDescription *inverse = destination->relationship(relationship.inverse);
        if (inverse->toMany) {
            // Owners that are not loaded have no set to keep in step.
            if (ManagedObject *old = previous ? m_context->registeredObject(*destination->root(), previous) : nullptr)
                old->memberRemoved(inverse->name, this);
            if (ManagedObject *owner = key ? m_context->registeredObject(*destination->root(), key) : nullptr)
                owner->memberAdded(inverse->name, this);
        }
    }
    return previous;
}

// An owner whose set was never loaded has nothing cached to update, but its observers are still
// told.
void ManagedObject::memberAdded(const QString &key, ManagedObject *member)
{
    auto it = m_sets.find(key);
    if (it != m_sets.end())
        it->insert(member);
    notifyValueChanged(key);
}

void ManagedObject::memberRemoved(const QString &key, ManagedObject *member)
{
    auto it = m_sets.find(key);
    if (it != m_sets.end())
        it->remove(member);
    notifyValueChanged(key);
}

// For one-to-one, the old partners are released before the new links are made. Example: with A
// linked to B and C linked to D, setting A to C clears B's key and D's key, sets C's key to A, and
// then sets A's key to C, so no object points at a partner that points elsewhere.
void ManagedObject::setRelatedObject(const QString &key, ManagedObject *object)
{
    const RelationshipDescription &r = toOne(key);
    const EntityDescription *destination = m_entity->destination(r);
    if (object) {
        ZT_PRECONDITION(object->m_context == m_context && m_context);
        ZT_PRECONDITION(object->entity().isKindOf(destination));
    }
    const qint64 newKey = object ? object->primaryKey() : 0;
    if (relatedPrimaryKey(key) == newKey)
        return;
    const RelationshipDescription *inverse = r.hasInverse() ? destination->relationship(r.inverse) : nullptr;
    if (inverse && !inverse->toMany) {
        // One-to-one: both sides hold a key; release the old partners of both first.
        if (ManagedObject *old = relatedObject(key)) {
            old->setToOneKey(*inverse, 0);
            old->notifyValueChanged(inverse->name);
        }
        if (object) {
            if (ManagedObject *previousOwner = object->relatedObject(inverse->name); previousOwner && previousOwner != this) {
                previousOwner->setToOneKey(r, 0);
                previousOwner->notifyValueChanged(r.name);
            }
            object->setToOneKey(*inverse, primaryKey());
            object->notifyValueChanged(inverse->name);
        }
    }
    setToOneKey(r, newKey);
    notifyValueChanged(key);
}

QList<ManagedObject *> ManagedObject::relatedSet(const QString &key) const
{
    const RelationshipDescription &r = toMany(key);
    auto it = m_sets.find(r.name);
    if (it == m_sets.end()) {
        // Loaded from the context on first use and cached; without a context the set is empty.
        QSet<ManagedObject *> loaded = m_context ? m_context->loadSet(*this, r) : QSet<ManagedObject *>();
        it = m_sets.insert(r.name, loaded);
    }
    QSet<ManagedObject *> members;
    for (ManagedObject *m : std::as_const(*it)) {
        // Deleted members stay in the cache but are left out of the result.
        if (!m->isDeleted())
            members.insert(m);
    }
    return sortedByKey(members);
}

void ManagedObject::addRelatedObject(const QString &key, ManagedObject *object)
{
    ZT_PRECONDITION(object);
    // Done through the inverse to-one, whose setToOneKey adds the object to this set when the set
    // is loaded.
    object->setRelatedObject(toMany(key).inverse, this);
}

void ManagedObject::removeRelatedObject(const QString &key, ManagedObject *object)
{
    ZT_PRECONDITION(object);
    const QString inverse = toMany(key).inverse;
    // Does nothing when the object is related to a different owner.
    if (object->relatedPrimaryKey(inverse) == primaryKey())
        object->setRelatedObject(inverse, nullptr);
}

Decimal ManagedObject::sumOf(const QString &relationship, const QString &attribute) const
{
    Decimal sum;
    for (const ManagedObject *m : relatedSet(relationship)) {
        // An empty value counts as 0.
        const Decimal v = AttributeValue::toDecimal(m->value(attribute));
        // Exact: the sum keeps the larger number of places of its terms.
        sum = sum.add(v, Rounding{std::max(sum.scale(), v.scale()), RoundingMode::HalfAwayFromZero});
    }
    return sum;
}

QVariant ManagedObject::maxOf(const QString &relationship, const QString &attribute) const
{
    QVariant best;
    for (const ManagedObject *m : relatedSet(relationship)) {
        const QVariant v = m->value(attribute);
        const AttributeType type = m->entity().attribute(attribute)->type;
        // Empty values are skipped; a pair that cannot be ordered does not replace the best value
        // so far.
        if (v.isValid() && (!best.isValid() || AttributeValue::compare(type, v, best).value_or(0) > 0))
            best = v;
    }
    return best;
}

QVariant ManagedObject::averageOf(const QString &relationship, const QString &attribute) const
{
    Decimal sum;
    int count = 0;
    for (const ManagedObject *m : relatedSet(relationship)) {
        const QVariant v = m->value(attribute);
        // Empty values are neither added nor counted: with values 1, empty and 2, the average is 3
        // / 2. The result is empty when no member has a value.
        if (!v.isValid())
            continue;
        const Decimal d = AttributeValue::toDecimal(v);
        sum = sum.add(d, Rounding{std::max(sum.scale(), d.scale()), RoundingMode::HalfAwayFromZero});
        ++count;
    }
    if (count == 0)
        return {};
    return QVariant::fromValue(sum.divide(Decimal(count)));
}

QVariantList ManagedObject::distinctValuesOf(const QString &relationship, const QString &attribute) const
{
    QVariantList values;
    for (const ManagedObject *m : relatedSet(relationship)) {
        const QVariant v = m->value(attribute);
        // Keeps the first occurrence of each value, in the members' primary-key order.
        if (v.isValid() && !values.contains(v))
            values.append(v);
    }
    return values;
}

QVariantMap ManagedObject::changedValues() const
{
    QVariantMap changes;
    for (int slot = 0; slot < m_values.size(); ++slot) {
        const QVariant &now = m_values.at(slot);
        const QVariant &saved = m_committed.at(slot);
        // A new object reports every non-empty value. Any other object reports each value that
        // differs from its saved value, including one that has become empty (reported as an
        // invalid QVariant).
        if (m_inserted ? now.isValid() : (now.isValid() != saved.isValid() || (now.isValid() && now != saved)))
            changes.insert(m_values.keyAt(slot), now);
    }
    return changes;
}

QVariantMap ManagedObject::committedValues() const
{
    QVariantMap values;
    for (int slot = 0; slot < m_committed.size(); ++slot) {
        // Decoded first, so saved dates and decimals come out in canonical form; empty values are
        // left out.
        decodeStored(m_committed.keyAt(slot));
        if (m_committed.at(slot).isValid())
            values.insert(m_committed.keyAt(slot), m_committed.at(slot));
    }
    return values;
}

Observation ManagedObject::observe(const QString &key, ObserverCallback callback)
{
    return ObserverRegistry<ManagedObject &, const QString &>::add(m_observers, key, std::move(callback));
}

void ManagedObject::notifyValueChanged(const QString &key)
{
    // The copy keeps the registry alive until every observer has been called.
    auto keep = m_observers; // an observer may release the last other reference
    keep->notify(key, *this, key);
}

bool ManagedObject::validateForInsert(Error &)
{
    // Accepts every object.
    return true;
}

bool ManagedObject::validateForUpdate(Error &)
{
    return true;
}

bool ManagedObject::validateForDelete(Error &error)
{
    // The first relationship with the Deny rule that is in use fails the check. A to-many
    // relationship is loaded to check it, and deleted members do not count.
    for (const RelationshipDescription &r : m_entity->relationships()) {
        if (r.deleteRule != DeleteRule::Deny)
            continue;
        const bool inUse = r.toMany ? !relatedSet(r.name).isEmpty() : relatedPrimaryKey(r.name) != 0;
        if (inUse) {
            error = Error::withMessage(SqliteStore::errorDomain(), kDeniedDeleteCode,
                                       QStringLiteral("%1 cannot be deleted while its relationship %2 is not empty.")
                                           .arg(entityName(), r.name));
            return false;
        }
    }
    return true;
}
