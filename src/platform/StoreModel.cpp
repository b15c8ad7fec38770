/*
 * Builds the in-memory description of the stored entities and checks that it holds together.
 * StoreModel::addEntity makes each EntityDescription: the name-keyed map owns it, and m_order
 * keeps the order of addition. The add… builders append properties until finalize links each
 * entity to its parent by name and asserts that names, destinations and inverses agree. Lookups
 * walk the parent chain, so inherited properties are found. List accessors put the parent's
 * entries first. valueSlots caches a slot table on first use, so it depends on finalize having set
 * the parents. createObject falls back to a plain ManagedObject when no factory is registered.
 */
#include "StoreModel.h"

#include "ManagedObject.h"
#include "ZTLog.h"

#include <QSet>

EntityDescription::EntityDescription(StoreModel *model, QString name, QString parentName)
    : m_model(model), m_name(std::move(name)), m_parentName(std::move(parentName))
{
}

EntityDescription &EntityDescription::addAttribute(const QString &name, AttributeType type,
                                                   const QVariant &defaultValue)
{
    // Properties may only be added before finalize, since its checks and any cached slot table
    // would no longer describe the entity afterwards.
    ZT_PRECONDITION(!m_model->isFinalized());
    m_attributes.append({name, type, defaultValue});
    return *this;
}

EntityDescription &EntityDescription::addToOne(const QString &name, const QString &destination,
                                               const QString &inverse, DeleteRule rule)
{
    ZT_PRECONDITION(!m_model->isFinalized());
    m_relationships.append({name, destination, false, inverse, rule});
    return *this;
}

EntityDescription &EntityDescription::addToMany(const QString &name, const QString &destination,
                                                const QString &inverse, DeleteRule rule)
{
    ZT_PRECONDITION(!m_model->isFinalized());
    m_relationships.append({name, destination, true, inverse, rule});
    return *this;
}

// Follows m_parent until it is null; before finalize no parent is linked, so every entity is its
// own root.
const EntityDescription *EntityDescription::root() const
{
    const EntityDescription *e = this;
    while (e->m_parent)
        e = e->m_parent;
    return e;
}

// An entity counts as a kind of itself and of each ancestor; a null other gives false.
bool EntityDescription::isKindOf(const EntityDescription *other) const
{
    for (const EntityDescription *e = this; e; e = e->m_parent) {
        if (e == other)
            return true;
    }
    return false;
}

// Searches the entity's own attributes first, then each ancestor's, returning the first match. The
// pointer points into m_attributes and is only good while nothing more is appended.
const AttributeDescription *EntityDescription::attribute(const QString &name) const
{
    for (const EntityDescription *e = this; e; e = e->m_parent) {
        for (const AttributeDescription &a : e->m_attributes) {
            if (a.name == name)
                return &a;
        }
    }
    return nullptr;
}

const RelationshipDescription *EntityDescription::relationship(const QString &name) const
{
    for (const EntityDescription *e = this; e; e = e->m_parent) {
        for (const RelationshipDescription &r : e->m_relationships) {
            if (r.name == name)
                return &r;
        }
    }
    return nullptr;
}

QList<AttributeDescription> EntityDescription::attributes() const
{
    // The recursion puts the root's entries first: a parent with [a, b] and a child with [c] give
    // [a, b, c].
    QList<AttributeDescription> list = m_parent ? m_parent->attributes() : QList<AttributeDescription>();
    list += m_attributes;
    return list;
}

QList<RelationshipDescription> EntityDescription::relationships() const
{
    QList<RelationshipDescription> list =
        m_parent ? m_parent->relationships() : QList<RelationshipDescription>();
    list += m_relationships;
    return list;
}

QList<RelationshipDescription> EntityDescription::toOneRelationships() const
{
    QList<RelationshipDescription> list;
    for (const RelationshipDescription &r : relationships()) {
        if (!r.toMany)
            list.append(r);
    }
    return list;
}

const ValueSlots &EntityDescription::valueSlots() const
{
    // Built once and kept through the mutable shared_ptr; properties added later are not
    // reflected. Example: attributes title (String) and due (Date), plus a to-one owner, give keys
    // [title, due, owner], storedType [0, LongLong, 0] and index {title: 0, due: 1, owner: 2}.
    if (!m_valueSlots) {
        auto table = std::make_shared<ValueSlots>();
        for (const AttributeDescription &a : attributes()) {
            table->keys.append(a.name);
            table->storedType.push_back(a.type == AttributeType::Date      ? int(QMetaType::LongLong)
                                        : a.type == AttributeType::Decimal ? int(QMetaType::QString)
                                                                            : 0);
        }
        for (const RelationshipDescription &r : toOneRelationships()) {
            table->keys.append(r.name);
            table->storedType.push_back(0);
        }
        for (int i = 0; i < table->keys.size(); ++i)
            table->index.insert(table->keys.at(i), i);
        m_valueSlots = std::move(table);
    }
    return *m_valueSlots;
}

const EntityDescription *EntityDescription::destination(const RelationshipDescription &relationship) const
{
    // Resolved by name through the model, null for an unknown name; finalize asserts that every
    // destination exists.
    return m_model->entity(relationship.destination);
}

StoreModel::StoreModel(int version) : m_version(version)
{
}

EntityDescription &StoreModel::addEntity(const QString &name, const QString &parentName)
{
    ZT_PRECONDITION(!m_finalized);
    // An empty or repeated name fails the precondition. The map iterates by name, so m_order is
    // what keeps the order of addition.
    ZT_PRECONDITION(!name.isEmpty() && m_entities.find(name) == m_entities.end());
    auto entity = std::make_unique<EntityDescription>(this, name, parentName);
    EntityDescription *raw = entity.get();
    m_entities.emplace(name, std::move(entity));
    m_order.append(raw);
    return *raw;
}

void StoreModel::finalize()
{
    ZT_PRECONDITION(!m_finalized);
    // Parents are linked in a first pass because the second pass reads inherited properties. A
    // parent may be added after its child, since it is looked up by name.
    for (EntityDescription *e : std::as_const(m_order)) {
        if (!e->m_parentName.isEmpty()) {
            const EntityDescription *parent = entity(e->m_parentName);
            ZT_ASSERT_TEXT(parent, "parent entity exists");
            e->m_parent = parent;
        }
    }
    for (const EntityDescription *e : std::as_const(m_order)) {
        // The entity column and the primary key are the engine's own; property names starting with
        // "_" and relationship names whose key column shadows an attribute would clash with them.
        QSet<QString> names;
        for (const AttributeDescription &a : e->attributes()) {
            ZT_ASSERT_TEXT(!a.name.isEmpty() && !a.name.startsWith(QLatin1Char('_')), "valid attribute name");
            ZT_ASSERT_TEXT(!names.contains(a.name), "unique property names");
            names.insert(a.name);
        }
        for (const RelationshipDescription &r : e->relationships()) {
            ZT_ASSERT_TEXT(!r.name.isEmpty() && !r.name.startsWith(QLatin1Char('_')), "valid relationship name");
            // A relationship also reserves its key column: an attribute named owner_id makes a
            // relationship named owner fail here.
            ZT_ASSERT_TEXT(!names.contains(r.name) && !names.contains(r.columnName()), "unique property names");
            names.insert(r.name);
            const EntityDescription *target = entity(r.destination);
            ZT_ASSERT_TEXT(target, "relationship destination exists");
            if (r.toMany) // a to-many side is read through the key of its to-one inverse
                ZT_ASSERT_TEXT(r.hasInverse(), "to-many relationship has an inverse");
            if (r.hasInverse()) {
                // The inverse may be inherited by the target. It must name r back, must not be
                // to-many as well, and must point at e or one of e's ancestors.
                const RelationshipDescription *inverse = target->relationship(r.inverse);
                ZT_ASSERT_TEXT(inverse && inverse->inverse == r.name, "inverse relationships name each other");
                ZT_ASSERT_TEXT(!(r.toMany && inverse->toMany), "no many-to-many relationships");
                ZT_ASSERT_TEXT(e->isKindOf(entity(inverse->destination)), "inverse points back to the entity");
            }
        }
    }
    m_finalized = true;
}

const EntityDescription *StoreModel::entity(const QString &name) const
{
    auto it = m_entities.find(name);
    return it == m_entities.end() ? nullptr : it->second.get();
}

QList<const EntityDescription *> StoreModel::entities() const
{
    QList<const EntityDescription *> list;
    for (const EntityDescription *e : m_order)
        list.append(e);
    return list;
}

QList<const EntityDescription *> StoreModel::rootEntities() const
{
    QList<const EntityDescription *> list;
    // Decides by parent name, so this works before finalize too.
    for (const EntityDescription *e : m_order) {
        if (e->m_parentName.isEmpty())
            list.append(e);
    }
    return list;
}

QList<const EntityDescription *> StoreModel::family(const EntityDescription *root) const
{
    QList<const EntityDescription *> list;
    for (const EntityDescription *e : m_order) {
        // Includes the root itself, in order of addition; root() relies on the parents linked by
        // finalize.
        if (e->root() == root)
            list.append(e);
    }
    return list;
}

void StoreModel::registerFactory(const QString &entityName, Factory factory)
{
    m_factories.insert(entityName, std::move(factory));
}

std::unique_ptr<ManagedObject> StoreModel::createObject(const QString &entityName) const
{
    // With no factory for the name, even an unknown name yields a plain ManagedObject.
    auto it = m_factories.constFind(entityName);
    if (it != m_factories.constEnd())
        return (*it)();
    return std::make_unique<ManagedObject>();
}

EntityDescription &EntityDescription::addIndex(const QStringList &attributeNames)
{
    // The names are kept as given, including any " DESC" suffix, which createEntityIndex in
    // StoreSchema parses.
    m_indexes.append(attributeNames);
    return *this;
}
