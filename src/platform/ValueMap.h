#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// Where each stored value of an entity's objects stands: every attribute, then every to-one
// relationship, at a fixed index.
struct ValueSlots
{
    QStringList keys;
    QHash<QString, int> index;
    // The metatype a slot's value has while it is still as stored (dates as milliseconds,
    // decimals as text), or 0 for a slot that is always held decoded.
    std::vector<int> storedType;
    int slotOf(const QString &key) const { return index.value(key, -1); }
};

// The stored values of one object, one slot per property of its entity; an empty slot is a
// missing value. Copies share their values until one of them changes (as Qt's containers do), so
// a loaded object's values and its saved state are one copy until it is changed. Filled by slot
// when a row is read, so that loading a list hashes no names.
class ValueMap
{
public:
    ValueMap() = default;
    explicit ValueMap(const ValueSlots *table);

    const ValueSlots *slotTable() const { return m_slots; }
    int size() const { return m_slots ? int(m_slots->keys.size()) : 0; }
    const QString &keyAt(int slot) const { return m_slots->keys.at(slot); }
    int slotOf(const QString &key) const { return m_slots ? m_slots->slotOf(key) : -1; }

    // An empty value for a missing one or a key the entity does not have.
    const QVariant &at(int slot) const;
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const { return value(key).isValid(); }

    void set(int slot, QVariant value);
    // Fills a slot of a map nobody shares yet (one just made for a row being read).
    void fill(int slot, QVariant value) { (*m_values)[size_t(slot)] = std::move(value); }
    void insert(const QString &key, const QVariant &value);
    void remove(const QString &key) { insert(key, QVariant()); }

    // The values that are there, by name.
    QHash<QString, QVariant> toHash() const;

    bool operator==(const ValueMap &other) const;
    bool operator!=(const ValueMap &other) const { return !(*this == other); }

private:
    void detach();

    const ValueSlots *m_slots = nullptr;
    std::shared_ptr<std::vector<QVariant>> m_values;
};
