/*
 * Keeps an identity map of store objects keyed by root entity and primary key, loads rows from the
 * SQLite store on demand, and writes changes back in one transaction on save. Inserts, deletes and
 * touched objects go into cumulative sets that save and rollback consume, and into pending sets
 * that processPendingChanges drains: it first applies delete rules, then posts an ObjectsDidChange
 * notification. Fetches and counts get stored rows from SQL but judge objects the context has
 * changed in memory, so unsaved edits are seen. Objects leaving the context are parked in
 * m_detached, not destroyed. The detached count and sum closures carry their SQL and bindings and
 * open their own connection to the store's file.
 */
#include "ManagedObjectContext.h"

#include "KeyPath.h"
#include "ObjectSortOrder.h"
#include "SqlFetchBuilder.h"
#include "SqliteFunctions.h"
#include "StoreTransaction.h"
#include "ZTLog.h"

#include <algorithm>

namespace {

// A fixed order for sets of objects, so that validation errors and notifications do not depend
// on hashing.
QList<ManagedObject *> ordered(const QSet<ManagedObject *> &set)
{
    // Sorts by root entity name, then by primary key: (Invoice,3), (Customer,7), (Invoice,1) come
    // out as Customer 7, Invoice 1, Invoice 3.
    QList<ManagedObject *> list(set.begin(), set.end());
    std::sort(list.begin(), list.end(), [](const ManagedObject *a, const ManagedObject *b) {
        const QString ra = a->entity().root()->name();
        const QString rb = b->entity().root()->name();
        return ra != rb ? ra < rb : a->primaryKey() < b->primaryKey();
    });
    return list;
}

// Without a builder, bindings must be non-null. The names are appended after any values it already
// holds, so the positional marks line up with earlier ones. With bindings {42} and entities A and
// B, bindings becomes {42, A, B} and the result is "(?,?)".
QString entityList(const QList<const EntityDescription *> &entities, SqlFetchBuilder *builder, QVariantList *bindings)
{
    QStringList placeholders;
    for (const EntityDescription *e : entities) {
        if (builder)
            placeholders.append(builder->bind(e->name()));
        else {
            bindings->append(e->name());
            placeholders.append(QStringLiteral("?"));
        }
    }
    return QLatin1Char('(') + placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// Returns null when the store cannot be opened; SqliteStore::open fills error.
std::unique_ptr<ManagedObjectContext> ManagedObjectContext::open(const QString &path,
                                                                 std::shared_ptr<const StoreModel> model,
                                                                 const StoreOpenOptions &options, Error &error)
{
    std::unique_ptr<SqliteStore> store = SqliteStore::open(path, std::move(model), options, error);
    if (!store)
        return nullptr;
    return std::make_unique<ManagedObjectContext>(std::move(store));
}

ManagedObjectContext::ManagedObjectContext(std::unique_ptr<SqliteStore> store)
    : m_store(std::move(store)), m_observers(std::make_shared<ObserverRegistry<const ContextChanges &>>())
{
}

// Clearing m_context afterwards makes managedObjectContext() report null from then on, as it does
// for detached objects.
ManagedObjectContext::~ManagedObjectContext()
{
    // Every object hears it is released before any is destroyed, so hooks may still look at others.
    for (auto &entry : m_objects)
        entry.second->willTurnIntoFault();
    for (auto &entry : m_objects)
        entry.second->m_context = nullptr;
}

// An unknown entity name is logged and then fails the precondition. The key comes from the root
// entity, so subentities share one key space, and the object ID carries the root's name.
ManagedObject *ManagedObjectContext::insertNewObject(const QString &entityName)
{
    const EntityDescription *entity = model().entity(entityName);
    if (!entity) {
        ZTLOG(QStringLiteral("no entity %1").arg(entityName));
        ZT_PRECONDITION(entity);
    }
    std::unique_ptr<ManagedObject> object = model().createObject(entityName);
    ManagedObject *raw = object.get();
    const EntityDescription *root = entity->root();
    const qint64 key = m_store->allocatePrimaryKey(*root);
    raw->m_entity = entity;
    raw->m_objectID = ManagedObjectID(storeUUID(), root->name(), key);
    raw->m_inserted = true;
    // m_committed starts with empty slots, so every default set below counts as a change against
    // the saved state.
    raw->m_values = ValueMap(&entity->valueSlots());
    raw->m_committed = ValueMap(&entity->valueSlots());
    for (const AttributeDescription &a : entity->attributes()) {
        const std::optional<QVariant> value = AttributeValue::canonical(a.type, a.defaultValue);
        // A default that does not convert to the attribute's type, or converts to empty, leaves
        // the attribute empty.
        if (value && value->isValid())
            raw->m_values.insert(a.name, *value);
    }
    m_objects.emplace(Key{root, key}, std::move(object));
    // The object is registered and marked inserted before awakeFromInsert, so the hook already
    // sees its context.
    raw->m_context = this;
    m_inserted.insert(raw);
    m_pendingInserted.insert(raw);
    raw->awakeFromInsert();
    return raw;
}

// Looks only in the identity map; it never reads the store.
ManagedObject *ManagedObjectContext::registeredObject(const EntityDescription &root, qint64 primaryKey) const
{
    const auto it = m_objects.find(Key{&root, primaryKey});
    return it == m_objects.end() ? nullptr : it->second.get();
}

// Falls back to reading the row. A missing row or a read failure is logged and gives null; the
// error is not passed to the caller.
ManagedObject *ManagedObjectContext::objectForKey(const EntityDescription &root, qint64 primaryKey)
{
    if (ManagedObject *object = registeredObject(root, primaryKey))
        return object;
    Error error;
    const std::optional<StoredRow> row = m_store->readRow(root, primaryKey, error);
    if (!row) {
        ZTLOG(QStringLiteral("no row %1/p%2 %3").arg(root.name()).arg(primaryKey).arg(error.localizedDescription()));
        return nullptr;
    }
    return registerRow(*row);
}

// The row's entity may be a subentity, but the map key always uses the root. An object already
// registered wins and the row's values are dropped, so unsaved in-memory changes survive a
// re-fetch.
ManagedObject *ManagedObjectContext::registerRow(const StoredRow &row)
{
    const EntityDescription *entity = model().entity(row.entity);
    ZT_ASSERT(entity);
    const Key key{entity->root(), row.primaryKey};
    if (ManagedObject *existing = registeredObject(*key.first, key.second))
        return existing; // the identity map keeps the in-memory state
    std::unique_ptr<ManagedObject> object = model().createObject(row.entity);
    ManagedObject *raw = object.get();
    raw->m_entity = entity;
    raw->m_objectID = ManagedObjectID(storeUUID(), key.first->name(), row.primaryKey);
    // Both maps share the row's values until a change.
    raw->m_values = row.values;
    raw->m_committed = raw->m_values;
    m_objects.emplace(key, std::move(object));
    // The context is set before awakeFromFetch, so the hook can follow relationships.
    raw->m_context = this;
    raw->awakeFromFetch();
    return raw;
}

// Gives null for a null ID, an ID of another store, an unknown family, or a family naming a
// subentity (one with a parent), since IDs always carry the root's name.
ManagedObject *ManagedObjectContext::objectWithID(const ManagedObjectID &id)
{
    const EntityDescription *root = model().entity(id.family());
    if (id.isNull() || id.storeUUID() != storeUUID() || !root || root->parent())
        return nullptr;
    return objectForKey(*root, id.primaryKey());
}

// Uses the cumulative sets. An object stays here after being touched even if its values are back
// to the saved ones.
QList<ManagedObject *> ManagedObjectContext::changedObjectsOfFamily(const EntityDescription *root) const
{
    QSet<ManagedObject *> all = m_inserted;
    all.unite(m_deleted);
    all.unite(m_touched);
    QSet<ManagedObject *> family;
    for (ManagedObject *o : std::as_const(all)) {
        if (o->entity().root() == root)
            family.insert(o);
    }
    return ordered(family);
}

// Matches rows whose _entity column equals this entity's name exactly. Bindings are made in
// placeholder order: the entity name first, then the predicate's values. The overridden keys are
// written inline; they are decimal strings made from primary keys.
QString ManagedObjectContext::whereClause(const FetchRequest &request, const EntityDescription &entity,
                                         const QStringList &overridden, SqlFetchBuilder &builder)
{
    QString where = SqlFetchBuilder::rootAlias() + QStringLiteral("._entity = ") + builder.bind(entity.name());
    if (!request.predicate.isTrue())
        where += QStringLiteral(" AND ") + request.predicate.toSql(builder);
    if (!overridden.isEmpty())
        where += QStringLiteral(" AND ") + SqlFetchBuilder::rootAlias() + QStringLiteral("._pk NOT IN (") +
                 overridden.join(QLatin1Char(',')) + QLatin1Char(')');
    return where;
}

// With fetchLimit 1, the count is taken over "SELECT 1 ... LIMIT 1" and so is 0 or 1.
QString ManagedObjectContext::countSql(const FetchRequest &request, const SqlFetchBuilder &builder, const QString &where)
{
    // With a limit, counting stops there: "is there any" reads one row, not all of them.
    if (request.fetchLimit > 0)
        return QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + builder.fromClause() + QStringLiteral(" WHERE ") +
               where + QStringLiteral(" LIMIT ") + QString::number(request.fetchLimit) + QLatin1Char(')');
    return QStringLiteral("SELECT count(*) FROM ") + builder.fromClause() + QStringLiteral(" WHERE ") + where;
}

// Pending changes are processed first, so cascaded deletes also count as changes. If the family
// has any changed object, an empty function is returned, because a separate connection could not
// see those changes; the caller must check for it. The closure keeps no pointer to the context. It
// returns -1 when opening, function registration or the query fails.
std::function<qsizetype()> ManagedObjectContext::detachedCount(const FetchRequest &request)
{
    const EntityDescription *entity = model().entity(request.entityName);
    ZT_PRECONDITION(entity);
    processPendingChanges();
    if (!changedObjectsOfFamily(entity->root()).isEmpty())
        return {};
    SqlFetchBuilder builder(*entity);
    const QString sql = countSql(request, builder, whereClause(request, *entity, {}, builder));
    return [path = m_store->path(), sql, bindings = builder.bindings()]() -> qsizetype {
        SqliteDatabase database;
        Error error;
        if (!database.open(path, true, false, error) || !SqliteFunctions::registerAll(database.handle())) {
            ZTLOG(QStringLiteral("detached count: %1").arg(error.localizedDescription()));
            return -1;
        }
        const QVariant n = database.scalar(sql, bindings, error);
        if (error) {
            ZTLOG(QStringLiteral("detached count: %1").arg(error.localizedDescription()));
            return -1;
        }
        return n.toLongLong();
    };
}

// The result columns are the group columns, then count(*), then one sum per key path. With groups
// [a, b] and sums [x], columns 0 and 1 are group values, 2 is the count and 3 is the sum. Without
// group key paths there is no GROUP BY, so one row covers all matches.
std::function<std::optional<QList<ManagedObjectContext::GroupSums>>()>
ManagedObjectContext::detachedGroupSums(const FetchRequest &request, const QStringList &groupKeyPaths,
                                        const QStringList &sumKeyPaths)
{
    const EntityDescription *entity = model().entity(request.entityName);
    ZT_PRECONDITION(entity);
    processPendingChanges();
    if (!changedObjectsOfFamily(entity->root()).isEmpty())
        return {};
    SqlFetchBuilder builder(*entity);
    QStringList groups;
    for (const QString &keyPath : groupKeyPaths)
        groups << builder.column(keyPath).sql;
    QStringList columns = groups;
    columns << QStringLiteral("count(*)");
    for (const QString &keyPath : sumKeyPaths)
        columns << QStringLiteral("zt_decimal_sum(%1)").arg(builder.column(keyPath).sql);
    const QString where = whereClause(request, *entity, {}, builder);
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  builder.fromClause() + QStringLiteral(" WHERE ") + where;
    if (!groups.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    const qsizetype groupCount = groups.size();
    const qsizetype sumCount = sumKeyPaths.size();
    return [path = m_store->path(), sql, bindings = builder.bindings(), groupCount,
            sumCount]() -> std::optional<QList<GroupSums>> {
        SqliteDatabase database;
        Error error;
        if (!database.open(path, true, false, error) || !SqliteFunctions::registerAll(database.handle())) {
            ZTLOG(QStringLiteral("detached sums: %1").arg(error.localizedDescription()));
            return std::nullopt;
        }
        SqliteStatement statement = database.prepare(sql, error);
        if (!statement.isValid()) {
            ZTLOG(QStringLiteral("detached sums: %1").arg(error.localizedDescription()));
            return std::nullopt;
        }
        statement.bindAll(bindings);
        QList<GroupSums> answer;
        while (statement.next()) {
            GroupSums group;
            for (int i = 0; i < groupCount; ++i)
                group.values << statement.column(i);
            group.count = statement.columnInt64(int(groupCount));
            for (int i = 0; i < sumCount; ++i)
                group.sums << Decimal::parse(statement.columnText(int(groupCount + 1 + i)));
            answer << group;
        }
        if (statement.error()) {
            ZTLOG(QStringLiteral("detached sums: %1").arg(statement.error().localizedDescription()));
            return std::nullopt;
        }
        return answer;
    };
}

// The stored keys of changed objects are excluded from SQL. Of those objects, the ones of exactly
// this entity that are not deleted and match the predicate in memory become candidates. Deleted
// objects thus drop out of both parts.
bool ManagedObjectContext::queryFetch(const FetchRequest &request, const EntityDescription &entity, QueryResult result,
                                      QueryAnswer &answer, Error &error)
{
    // Rows the context has changed are judged in memory; the store answers for all the others.
    QList<ManagedObject *> candidates;
    QStringList overridden;
    for (ManagedObject *o : changedObjectsOfFamily(entity.root())) {
        if (!o->m_inserted)
            overridden.append(QString::number(o->primaryKey()));
        if (&o->entity() == &entity && !o->isDeleted() && request.predicate.evaluate(*o))
            candidates.append(o);
    }

    SqlFetchBuilder builder(entity);
    const QString where = whereClause(request, entity, overridden, builder);

    if (result == QueryResult::Count) {
        const QVariant n = m_store->database().scalar(countSql(request, builder, where), builder.bindings(), error);
        if (error)
            return false;
        // Each part is capped separately, so the sum is clamped again. With limit 10, a SQL count
        // of 10 and 2 candidates, the answer is 12 clamped to 10.
        answer.count = n.toLongLong() + candidates.size();
        if (request.fetchLimit > 0)
            answer.count = std::min<qsizetype>(answer.count, request.fetchLimit);
        return true;
    }

    // Each sort key path must end at an attribute. Decimals always sort by their collation.
    // Numeric and case-insensitive sorting apply only to string attributes, and numeric wins when
    // both are asked for.
    QStringList orderBy;
    for (const SortDescriptor &d : request.sortDescriptors) {
        const SqlFetchBuilder::Column column = builder.column(d.keyPath);
        ZT_PRECONDITION(column.keyPath.attribute);
        QString term = column.sql;
        if (column.keyPath.attribute->type == AttributeType::Decimal)
            term += QStringLiteral(" COLLATE ") + QLatin1String(AttributeValue::decimalCollation());
        else if (d.numeric && column.keyPath.attribute->type == AttributeType::String)
            term += QStringLiteral(" COLLATE ") + QLatin1String(AttributeValue::numericTextCollation());
        else if (d.caseInsensitive && column.keyPath.attribute->type == AttributeType::String)
            term += QStringLiteral(" COLLATE ") + QLatin1String(AttributeValue::caseInsensitiveCollation());
        orderBy.append(term + (d.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    // The primary key breaks ties, so equal sort values still come back in a fixed order.
    orderBy.append(SqlFetchBuilder::rootAlias() + QStringLiteral("._pk ASC"));
    // Only keys when no changed object has to be placed among the stored rows: that needs the
    // stored rows' values, so then the objects are made and their keys handed back.
    const bool keysOnly = result == QueryResult::Keys && candidates.isEmpty();
    QString sql = QStringLiteral("SELECT ") + SqlFetchBuilder::rootAlias() +
                  (keysOnly ? QStringLiteral("._pk FROM ") : QStringLiteral(".* FROM ")) + builder.fromClause() +
                  QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
    // The context's candidates cannot push a stored row out of the first n unless it is there.
    if (request.fetchLimit > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(request.fetchLimit);
    // Reads only the _pk column, and no objects are made.
    if (keysOnly) {
        SqliteStatement statement = m_store->database().prepare(sql, error);
        if (!statement.isValid())
            return false;
        statement.bindAll(builder.bindings());
        while (statement.next())
            answer.keys.append(statement.columnInt64(0));
        if (statement.error()) {
            error = statement.error();
            return false;
        }
        answer.count = answer.keys.size();
        return true;
    }
    QList<StoredRow> rows;
    if (!m_store->queryRows(sql, builder.bindings(), rows, error))
        return false;
    QList<ManagedObject *> &objects = answer.objects;
    for (const StoredRow &row : std::as_const(rows))
        objects.append(registerRow(row));
    // Stored rows and candidates are merged by the same sort descriptors and cut back to the
    // limit. Each part held at most n, so the first n of the merge are right.
    if (!candidates.isEmpty()) {
        objects += candidates;
        std::stable_sort(objects.begin(), objects.end(), [&request](const ManagedObject *a, const ManagedObject *b) {
            return objectSortsBefore(a, b, request.sortDescriptors);
        });
        if (request.fetchLimit > 0 && objects.size() > request.fetchLimit)
            objects.resize(request.fetchLimit);
    }
    answer.count = objects.size();
    // For a Keys request with candidates, the objects were built only to place them; their keys
    // are handed back and the list is emptied.
    if (result == QueryResult::Keys) {
        for (const ManagedObject *o : std::as_const(objects))
            answer.keys.append(o->primaryKey());
        objects.clear();
    }
    return true;
}

// Pending changes are processed first, so delete rules have run and the changed sets are complete
// before queryFetch reads them. A failure is always logged, and is copied out only when error is
// non-null.
bool ManagedObjectContext::runQuery(const FetchRequest &request, QueryResult result, QueryAnswer &answer, Error *error)
{
    const EntityDescription *entity = model().entity(request.entityName);
    if (!entity) {
        ZTLOG(QStringLiteral("no entity %1").arg(request.entityName));
        ZT_PRECONDITION(entity);
    }
    processPendingChanges();
    Error failure;
    if (!queryFetch(request, *entity, result, answer, failure)) {
        ZTLOG(QStringLiteral("%1 of %2 failed: %3")
                  .arg(result == QueryResult::Count ? QStringLiteral("count") : QStringLiteral("fetch"),
                       request.entityName, failure.localizedDescription()));
        if (error)
            *error = failure;
        return false;
    }
    return true;
}

QList<ManagedObject *> ManagedObjectContext::fetch(const FetchRequest &request, Error *error)
{
    QueryAnswer answer;
    // On failure this returns an empty list, which looks the same as no matches unless error is
    // given.
    return runQuery(request, QueryResult::Objects, answer, error) ? answer.objects : QList<ManagedObject *>();
}

qsizetype ManagedObjectContext::count(const FetchRequest &request, Error *error)
{
    QueryAnswer answer;
    // Returns -1 on failure.
    return runQuery(request, QueryResult::Count, answer, error) ? answer.count : -1;
}

std::optional<QList<qint64>> ManagedObjectContext::fetchKeys(const FetchRequest &request, Error *error)
{
    QueryAnswer answer;
    if (!runQuery(request, QueryResult::Keys, answer, error))
        return std::nullopt;
    return answer.keys;
}

// The result is parallel to keys: same length and order, with null for a key whose row could not
// be loaded. Rows are read from the root table by _pk alone, so a key of any entity in the family
// is returned. Read failures are only logged.
QList<ManagedObject *> ManagedObjectContext::objectsWithKeys(const QString &entityName, const QList<qint64> &keys)
{
    const EntityDescription *entity = model().entity(entityName);
    ZT_PRECONDITION(entity);
    const EntityDescription *root = entity->root();
    // The rows not loaded yet, read in slices that stay well within SQLite's bound parameters.
    constexpr qsizetype kSlice = 500;
    QVariantList missing;
    auto readMissing = [&] {
        if (missing.isEmpty())
            return;
        QStringList marks(missing.size(), QStringLiteral("?"));
        const QString sql = QStringLiteral("SELECT * FROM ") + SqliteDatabase::quoted(root->name()) +
                            QStringLiteral(" WHERE _pk IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QList<StoredRow> rows;
        Error error;
        if (!m_store->queryRows(sql, missing, rows, error))
            ZTLOG(QStringLiteral("loading rows of %1 failed: %2").arg(root->name(), error.localizedDescription()));
        for (const StoredRow &row : std::as_const(rows))
            registerRow(row);
        missing.clear();
    };
    // Keys missing from the map are collected and read 500 at a time: 1200 missing keys take three
    // reads of 500, 500 and 200. A key listed twice may be asked for twice, but registerRow keeps
    // one object.
    for (qint64 key : keys) {
        if (!registeredObject(*root, key)) {
            missing.append(key);
            if (missing.size() == kSlice)
                readMissing();
        }
    }
    readMissing();
    QList<ManagedObject *> objects;
    objects.reserve(keys.size());
    for (qint64 key : keys)
        objects.append(registeredObject(*root, key));
    return objects;
}

// The relationship must have an inverse, since it is dereferenced. kinds holds the family members
// that are kinds of the destination, so rows of subentities are included.
QSet<ManagedObject *> ManagedObjectContext::loadSet(const ManagedObject &owner, const RelationshipDescription &relationship)
{
    const EntityDescription *destination = model().entity(relationship.destination);
    const EntityDescription *root = destination->root();
    const RelationshipDescription *inverse = destination->relationship(relationship.inverse);
    QList<const EntityDescription *> kinds;
    for (const EntityDescription *e : model().family(root)) {
        if (e->isKindOf(destination))
            kinds.append(e);
    }
    QSet<ManagedObject *> members;
    // Membership is judged by the in-memory to-one key, not the stored column. A loaded row whose
    // key was changed in memory drops out, and changed objects now pointing at the owner join.
    auto consider = [&](ManagedObject *o) {
        if (o->entity().isKindOf(destination) && o->relatedPrimaryKey(inverse->name) == owner.primaryKey())
            members.insert(o);
    };
    // An inserted owner has no stored row that could refer to it, so no SQL is run.
    if (!owner.m_inserted) {
        QVariantList bindings{owner.primaryKey()};
        const QString sql = QStringLiteral("SELECT * FROM ") + SqliteDatabase::quoted(root->name()) +
                            QStringLiteral(" WHERE ") + SqliteDatabase::quoted(inverse->columnName()) +
                            QStringLiteral(" = ? AND _entity IN ") + entityList(kinds, nullptr, &bindings);
        QList<StoredRow> rows;
        Error error;
        if (!m_store->queryRows(sql, bindings, rows, error))
            ZTLOG(QStringLiteral("loading %1 failed: %2").arg(relationship.name, error.localizedDescription()));
        for (const StoredRow &row : std::as_const(rows))
            consider(registerRow(row));
    }
    for (ManagedObject *o : changedObjectsOfFamily(root))
        consider(o);
    return members;
}

// Marks the object as touched. Whether it really counts as updated is decided later by isUpdated.
void ManagedObjectContext::objectDidChange(ManagedObject *object)
{
    m_touched.insert(object);
    m_pendingTouched.insert(object);
}

// Deleting twice is a no-op. Delete rules are not applied here but in processPendingChanges.
void ManagedObjectContext::deleteObject(ManagedObject *object)
{
    ZT_PRECONDITION(object && object->m_context == this);
    if (object->m_deleted)
        return;
    object->m_deleted = true;
    m_deleted.insert(object);
    m_pendingDeleted.insert(object);
}

// visited stops cycles of cascades. Deny is left to validateForDelete at save. For to-many links,
// cascade deletes each member; any other rule clears the inverse of each member still pointing
// here. For a to-one link, cascade deletes the related object; otherwise the link is cleared only
// when it has an inverse. Links without an inverse are handled last by a search of the store.
void ManagedObjectContext::applyDeleteRules(ManagedObject *object, QSet<ManagedObject *> &visited)
{
    if (visited.contains(object))
        return;
    visited.insert(object);
    for (const RelationshipDescription &r : object->entity().relationships()) {
        if (r.deleteRule == DeleteRule::Deny)
            continue; // checked when saving
        if (r.toMany) {
            for (ManagedObject *member : object->relatedSet(r.name)) {
                if (r.deleteRule == DeleteRule::Cascade)
                    deleteObject(member);
                else if (member->relatedPrimaryKey(r.inverse) == object->primaryKey())
                    member->setRelatedObject(r.inverse, nullptr);
            }
            continue;
        }
        ManagedObject *related = object->relatedObject(r.name);
        if (!related)
            continue;
        if (r.deleteRule == DeleteRule::Cascade)
            deleteObject(related);
        else if (r.hasInverse())
            object->setRelatedObject(r.name, nullptr);
    }
    nullifyReferencesWithoutInverse(object);
}

// For each to-one link without an inverse whose destination the deleted object is a kind of, it
// finds referring objects among stored rows and changed objects and sets their link to null.
void ManagedObjectContext::nullifyReferencesWithoutInverse(ManagedObject *object)
{
    // Links without an inverse are not seen from the deleted object; find them by their key column.
    for (const EntityDescription *entity : model().entities()) {
        for (const RelationshipDescription &r : entity->toOneRelationships()) {
            // Only the entity that declares the link asks, so inherited links are looked at once.
            if (r.hasInverse() || !object->entity().isKindOf(entity->destination(r)) ||
                (entity->parent() && entity->parent()->relationship(r.name)))
                continue;
            const EntityDescription *root = entity->root();
            QList<const EntityDescription *> kinds;
            for (const EntityDescription *e : model().family(root)) {
                if (e->isKindOf(entity))
                    kinds.append(e);
            }
            QList<ManagedObject *> referring;
            // A saved object may be referred to by stored rows, so their keys are queried and the
            // objects loaded. An inserted one can only be referred to in memory.
            if (!object->m_inserted) {
                QVariantList bindings{object->primaryKey()};
                QList<qint64> keys;
                Error error;
                m_store->queryKeys(QStringLiteral("SELECT _pk FROM ") + SqliteDatabase::quoted(root->name()) +
                                       QStringLiteral(" WHERE ") + SqliteDatabase::quoted(r.columnName()) +
                                       QStringLiteral(" = ? AND _entity IN ") + entityList(kinds, nullptr, &bindings),
                                   bindings, keys, error);
                for (qint64 key : std::as_const(keys)) {
                    if (ManagedObject *o = objectForKey(*root, key))
                        referring.append(o);
                }
            }
            referring += changedObjectsOfFamily(root);
            // The same object may appear twice in referring; after the first clearing its key no
            // longer matches, so the second pass does nothing.
            for (ManagedObject *o : std::as_const(referring)) {
                if (o->entity().isKindOf(entity) && o->relatedPrimaryKey(r.name) == object->primaryKey())
                    o->setRelatedObject(r.name, nullptr);
            }
        }
    }
}

// The loop repeats because applying rules can delete more objects. It stops once every pending
// delete has been visited.
void ManagedObjectContext::processPendingChanges()
{
    QSet<ManagedObject *> visited;
    for (;;) {
        const QSet<ManagedObject *> toProcess = m_pendingDeleted - visited;
        if (toProcess.isEmpty())
            break;
        for (ManagedObject *o : ordered(toProcess))
            applyDeleteRules(o, visited);
    }
    if (m_pendingInserted.isEmpty() && m_pendingTouched.isEmpty() && m_pendingDeleted.isEmpty())
        return;
    // An object inserted and then deleted in the same batch is listed only as deleted. Updated
    // means touched, with values not checked against the saved ones.
    QSet<ManagedObject *> updated = m_pendingTouched - m_pendingInserted - m_pendingDeleted;
    const QList<ManagedObject *> inserted = ordered(m_pendingInserted - m_pendingDeleted);
    const QList<ManagedObject *> deleted = ordered(m_pendingDeleted);
    // The pending sets are cleared before posting, so an observer's own changes start a new batch.
    m_pendingInserted.clear();
    m_pendingTouched.clear();
    m_pendingDeleted.clear();
    postChanges(ContextChanges::Kind::ObjectsDidChange, inserted, ordered(updated), deleted);
}

// Touched objects count only if isUpdated, so an edit set back to the saved value is no change.
bool ManagedObjectContext::hasChanges() const
{
    if (!m_inserted.isEmpty() || !m_deleted.isEmpty())
        return true;
    return std::any_of(m_touched.begin(), m_touched.end(), [](const ManagedObject *o) { return o->isUpdated(); });
}

QList<ManagedObject *> ManagedObjectContext::insertedObjects() const
{
    // Objects inserted and then deleted before a save are in neither list, so they are neither
    // written nor deleted.
    return ordered(m_inserted - m_deleted);
}

QList<ManagedObject *> ManagedObjectContext::updatedObjects() const
{
    QSet<ManagedObject *> updated;
    for (ManagedObject *o : m_touched) {
        if (o->isUpdated())
            updated.insert(o);
    }
    return ordered(updated);
}

QList<ManagedObject *> ManagedObjectContext::deletedObjects() const
{
    return ordered(m_deleted - m_inserted);
}

// All validators run, and their errors are combined, before anything is written. If one fails
// without filling its error, a generic error with code 1550 is used.
bool ManagedObjectContext::save(Error &error)
{
    processPendingChanges();
    const QList<ManagedObject *> inserted = insertedObjects();
    const QList<ManagedObject *> updated = updatedObjects();
    const QList<ManagedObject *> deleted = deletedObjects();

    Error failures;
    bool valid = true;
    auto check = [&](bool passed, const Error &e) {
        if (!passed) {
            valid = false;
            failures = Error::combined(failures, e);
        }
    };
    for (ManagedObject *o : inserted) {
        Error e;
        check(o->validateForInsert(e), e);
    }
    for (ManagedObject *o : updated) {
        Error e;
        check(o->validateForUpdate(e), e);
    }
    for (ManagedObject *o : deleted) {
        Error e;
        check(o->validateForDelete(e), e);
    }
    if (!valid) {
        error = failures ? failures
                         : Error::withMessage(SqliteStore::errorDomain(), 1550, QStringLiteral("Validation failed."));
        return false;
    }

    {
        // Deletes are written first, then inserts with all values, then updates with only the
        // changed keys. Any failure returns before the in-memory state changes, so the same
        // changes remain and a save can be tried again.
        StoreTransaction transaction(m_store->database(), error);
        if (!transaction.isActive())
            return false;
        for (ManagedObject *o : deleted) {
            if (!m_store->deleteRow(*o->entity().root(), o->primaryKey(), error))
                return false;
        }
        for (ManagedObject *o : inserted) {
            if (!m_store->insertRow(o->entity(), o->primaryKey(), o->m_values.toHash(), error))
                return false;
        }
        for (ManagedObject *o : updated) {
            QHash<QString, QVariant> changes;
            const QVariantMap changed = o->changedValues();
            for (auto it = changed.constBegin(); it != changed.constEnd(); ++it)
                changes.insert(it.key(), it.value());
            if (!m_store->updateRow(o->entity(), o->primaryKey(), changes, error))
                return false;
        }
        if (!transaction.commit(error))
            return false;
    }

    // Only after the commit do saved values become the committed state. Deleted objects, including
    // ones inserted and deleted before the save, leave the context, and the lists taken before
    // writing go out with DidSave.
    for (ManagedObject *o : inserted) {
        o->m_inserted = false;
        o->m_committed = o->m_values;
    }
    for (ManagedObject *o : updated)
        o->m_committed = o->m_values;
    const QSet<ManagedObject *> leaving = m_deleted;
    for (ManagedObject *o : ordered(leaving))
        detach(o);
    m_inserted.clear();
    m_deleted.clear();
    m_touched.clear();
    m_pendingInserted.clear();
    m_pendingTouched.clear();
    m_pendingDeleted.clear();
    postChanges(ContextChanges::Kind::DidSave, inserted, updated, deleted);
    return true;
}

// The object is removed from the map and from every loaded to-many set. Its ownership moves to
// m_detached, so pointers held elsewhere still reach a live object whose context is null.
void ManagedObjectContext::detach(ManagedObject *object)
{
    const auto it = m_objects.find(Key{object->entity().root(), object->primaryKey()});
    ZT_ASSERT(it != m_objects.end());
    std::unique_ptr<ManagedObject> owned = std::move(it->second);
    m_objects.erase(it);
    for (auto &entry : m_objects) {
        for (auto set = entry.second->m_sets.begin(); set != entry.second->m_sets.end(); ++set)
            set->remove(object);
    }
    object->willTurnIntoFault();
    object->m_context = nullptr;
    object->m_deleted = false;
    object->m_inserted = false;
    m_detached.push_back(std::move(owned));
}

// For saved objects that were touched or deleted, the changed keys are recorded before the saved
// values are restored, so observers can be told which keys moved. Inserted objects are detached.
void ManagedObjectContext::rollback()
{
    QList<std::pair<ManagedObject *, QStringList>> restored;
    for (ManagedObject *o : ordered(m_touched + m_deleted)) {
        if (o->m_inserted)
            continue;
        QStringList keys;
        for (const QString &key : o->changedValues().keys())
            keys.append(key);
        o->m_values = o->m_committed;
        o->m_deleted = false;
        if (!keys.isEmpty())
            restored.append({o, keys});
    }
    const QList<ManagedObject *> discarded = ordered(m_inserted);
    for (ManagedObject *o : discarded)
        detach(o);
    // Memberships follow the restored keys; sets are derived again on their next access.
    for (auto &entry : m_objects)
        entry.second->m_sets.clear();
    m_inserted.clear();
    m_deleted.clear();
    m_touched.clear();
    m_pendingInserted.clear();
    m_pendingTouched.clear();
    m_pendingDeleted.clear();
    QList<ManagedObject *> updated;
    // Key observers hear first. Then one ObjectsDidChange lists the restored objects as updated
    // and the discarded inserts as deleted.
    for (const auto &[object, keys] : restored) {
        updated.append(object);
        for (const QString &key : keys)
            object->notifyValueChanged(key);
    }
    if (!updated.isEmpty() || !discarded.isEmpty())
        postChanges(ContextChanges::Kind::ObjectsDidChange, {}, updated, discarded);
}

// Context observers all share the empty key as their one channel.
Observation ManagedObjectContext::observeChanges(std::function<void(const ContextChanges &)> callback)
{
    return ObserverRegistry<const ContextChanges &>::add(m_observers, QString(), std::move(callback));
}

void ManagedObjectContext::postChanges(ContextChanges::Kind kind, const QList<ManagedObject *> &inserted,
                                       const QList<ManagedObject *> &updated, const QList<ManagedObject *> &deleted)
{
    ContextChanges changes;
    changes.kind = kind;
    changes.inserted = inserted;
    changes.updated = updated;
    changes.deleted = deleted;
    // The local copy keeps the registry alive even if an observer destroys the context during
    // notification.
    auto keep = m_observers;
    keep->notify(QString(), changes);
}
