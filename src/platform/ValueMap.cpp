/*
 * Keeps an object's values in a vector indexed by slot. Copies share the vector through a
 * shared_ptr, and detach copies it before a write to a shared vector. Reads by name go through the
 * slot table's index. An unknown or out-of-range slot reads as the one static empty QVariant
 * instead of failing.
 */
#include "ValueMap.h"

#include "ZTLog.h"

namespace {
const QVariant &emptyValue()
{
    // at returns a reference, so the value must outlive every caller; a function-local static
    // does.
    static const QVariant empty;
    return empty;
}
} // namespace

ValueMap::ValueMap(const ValueSlots *table)
    : m_slots(table), m_values(std::make_shared<std::vector<QVariant>>(size_t(table ? table->keys.size() : 0)))
{
}

const QVariant &ValueMap::at(int slot) const
{
    // A default-constructed map has no vector, so every slot reads empty; the -1 that slotOf gives
    // for an unknown key lands here too.
    if (!m_values || slot < 0 || size_t(slot) >= m_values->size())
        return emptyValue();
    return (*m_values)[size_t(slot)];
}

QVariant ValueMap::value(const QString &key) const
{
    return at(slotOf(key));
}

void ValueMap::detach()
{
    // A use count of one means this map alone holds the vector; otherwise it copies, so the other
    // holders keep their values.
    if (m_values && m_values.use_count() > 1)
        m_values = std::make_shared<std::vector<QVariant>>(*m_values);
}

void ValueMap::set(int slot, QVariant value)
{
    ZT_PRECONDITION(m_values && slot >= 0 && size_t(slot) < m_values->size());
    detach();
    (*m_values)[size_t(slot)] = std::move(value);
}

void ValueMap::insert(const QString &key, const QVariant &value)
{
    const int slot = slotOf(key);
    if (slot < 0) {
        ZTLOG(QStringLiteral("no stored property %1").arg(key));
        ZT_PRECONDITION(slot >= 0);
    }
    set(slot, value);
}

QHash<QString, QVariant> ValueMap::toHash() const
{
    QHash<QString, QVariant> values;
    for (int slot = 0; slot < size(); ++slot) {
        if (at(slot).isValid())
            values.insert(keyAt(slot), at(slot));
    }
    return values;
}

bool ValueMap::operator==(const ValueMap &other) const
{
    // Maps that share one vector are equal without comparing slots. Otherwise a slot that exists
    // on one side only matches only if the other side's value is invalid.
    if (m_values == other.m_values)
        return true;
    const int n = std::max(size(), other.size());
    for (int slot = 0; slot < n; ++slot) {
        const QVariant &a = at(slot);
        const QVariant &b = other.at(slot);
        if (a.isValid() != b.isValid() || (a.isValid() && a != b))
            return false;
    }
    return true;
}
