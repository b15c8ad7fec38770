#pragma once

#include "Decimal.h"
#include "Error.h"
#include "FetchRequest.h"
#include "ManagedObject.h"
#include "Observation.h"
#include "SqliteStore.h"

#include <QList>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class SqlFetchBuilder;

// What changed, sent after pending changes are processed (ObjectsDidChange) and after a save
// (DidSave), once for the whole batch.
struct ContextChanges
{
    enum class Kind { ObjectsDidChange, DidSave };
    Kind kind = Kind::ObjectsDidChange;
    QList<ManagedObject *> inserted;
    QList<ManagedObject *> updated;
    QList<ManagedObject *> deleted;
};

// What the objects of a context may ask of whoever opened it: the program hangs the open
// company there, with what the layers above the objects lend them. Lives as long as the context.
class ManagedObjectContextOwner
{
public:
    virtual ~ManagedObjectContextOwner() = default;
};

// The objects of one store, loaded on demand and kept in an identity map (one object per row),
// with the unsaved changes made to them. Main thread only; no undo.
class ManagedObjectContext
{
public:
    static std::unique_ptr<ManagedObjectContext> open(const QString &path, std::shared_ptr<const StoreModel> model,
                                                      const StoreOpenOptions &options, Error &error);
    explicit ManagedObjectContext(std::unique_ptr<SqliteStore> store);
    ~ManagedObjectContext();
    ManagedObjectContext(const ManagedObjectContext &) = delete;
    ManagedObjectContext &operator=(const ManagedObjectContext &) = delete;

    const StoreModel &model() const { return m_store->model(); }
    SqliteStore &store() const { return *m_store; }
    QString storeUUID() const { return m_store->storeUUID(); }

    // A new object with a permanent identity; defaults are set and awakeFromInsert has run.
    ManagedObject *insertNewObject(const QString &entityName);
    template <class T> T *insertNewObject(const QString &entityName)
    {
        return dynamic_cast<T *>(insertNewObject(entityName));
    }

    // Objects of exactly the request's entity, as the context sees them: saved rows (queried in
    // SQL) merged with unsaved inserts, changes and deletions. Only matching objects are loaded.
    // Key paths across relationships are evaluated on the saved state of rows that the context
    // has not changed itself. On a store failure the list is empty and error (when given) set.
    QList<ManagedObject *> fetch(const FetchRequest &request, Error *error = nullptr);
    template <class T> QList<T *> fetchAs(const FetchRequest &request, Error *error = nullptr)
    {
        QList<T *> list;
        for (ManagedObject *o : fetch(request, error))
            list.append(dynamic_cast<T *>(o));
        return list;
    }
    // The number of matches, without loading objects, at most the request's fetch limit when it
    // has one; -1 on a store failure.
    qsizetype count(const FetchRequest &request, Error *error = nullptr);
    // The same count as a job for another thread, on a read-only connection of its own to the
    // store (so that a long count runs beside the work of this one). Null when the context has
    // unsaved changes of the entity's family, which only it knows: count() then. The job gives
    // -1 when the store cannot be read.
    std::function<qsizetype()> detachedCount(const FetchRequest &request);
    // The request's objects grouped by the values of some attributes, with each group's count and
    // the exact sums of some decimal attributes, as a job for another thread on a read-only
    // connection of its own (so that summing thousands of rows never holds up this one). Null
    // when the context has unsaved changes of the entity's family; the job gives nothing when
    // the store cannot answer.
    struct GroupSums
    {
        QVariantList values; // of the grouping attributes, in order (storage values)
        qsizetype count = 0;
        QList<Decimal> sums; // of the summed attributes, in order
    };
    std::function<std::optional<QList<GroupSums>>()> detachedGroupSums(const FetchRequest &request,
                                                                        const QStringList &groupKeyPaths,
                                                                        const QStringList &sumKeyPaths);
    // The primary keys of what fetch would return, in the same order, without making objects of
    // the stored rows: a long list makes only the objects of the rows it shows (objectsWithKeys).
    // Null on a store failure.
    std::optional<QList<qint64>> fetchKeys(const FetchRequest &request, Error *error = nullptr);
    // The objects of the entity's family with these primary keys, in their order; the rows not
    // loaded yet are read together. Null for a key with no row.
    QList<ManagedObject *> objectsWithKeys(const QString &entityName, const QList<qint64> &keys);
    // The object with this identity, loaded when needed; null when there is none.
    ManagedObject *objectWithID(const ManagedObjectID &id);

    // Marks the object deleted; delete rules apply when pending changes are processed.
    void deleteObject(ManagedObject *object);
    // Applies delete rules and tells observers what changed since the last time.
    void processPendingChanges();
    // Validates every inserted, changed and deleted object, then writes all of them in one
    // transaction. On failure nothing is written and the unsaved changes stay.
    bool save(Error &error);
    // Discards every unsaved change: objects return to their saved values, inserted ones leave.
    void rollback();

    bool hasChanges() const;
    QList<ManagedObject *> insertedObjects() const;
    QList<ManagedObject *> updatedObjects() const;
    QList<ManagedObject *> deletedObjects() const;
    qsizetype registeredObjectCount() const { return qsizetype(m_objects.size()); }

    [[nodiscard]] Observation observeChanges(std::function<void(const ContextChanges &)> callback);

    void setOwner(std::shared_ptr<ManagedObjectContextOwner> owner) { m_owner = std::move(owner); }
    ManagedObjectContextOwner *owner() const { return m_owner.get(); }

private:
    friend class ManagedObject;
    using Key = std::pair<const EntityDescription *, qint64>; // family root, primary key

    ManagedObject *registeredObject(const EntityDescription &root, qint64 primaryKey) const;
    ManagedObject *objectForKey(const EntityDescription &root, qint64 primaryKey);
    ManagedObject *registerRow(const StoredRow &row);
    QSet<ManagedObject *> loadSet(const ManagedObject &owner, const RelationshipDescription &relationship);
    void objectDidChange(ManagedObject *object);
    // Objects of the family root with unsaved state, which override what the store holds.
    QList<ManagedObject *> changedObjectsOfFamily(const EntityDescription *root) const;
    // What a query hands back: the objects, only their primary keys, or only how many.
    enum class QueryResult { Objects, Keys, Count };
    struct QueryAnswer
    {
        QList<ManagedObject *> objects;
        QList<qint64> keys;
        qsizetype count = 0;
    };
    // The shared part of fetch, fetchKeys and count: the entity check, pending changes, the
    // query, the log.
    bool runQuery(const FetchRequest &request, QueryResult result, QueryAnswer &answer, Error *error);
    bool queryFetch(const FetchRequest &request, const EntityDescription &entity, QueryResult result,
                    QueryAnswer &answer, Error &error);
    // The shared parts of the SQL: the rows of the entity the request finds (less the ones the
    // context overrides), and their count.
    static QString whereClause(const FetchRequest &request, const EntityDescription &entity,
                               const QStringList &overridden, SqlFetchBuilder &builder);
    static QString countSql(const FetchRequest &request, const SqlFetchBuilder &builder, const QString &where);
    void applyDeleteRules(ManagedObject *object, QSet<ManagedObject *> &visited);
    void nullifyReferencesWithoutInverse(ManagedObject *object);
    void detach(ManagedObject *object);
    bool writeChanges(Error &error);
    void postChanges(ContextChanges::Kind kind, const QList<ManagedObject *> &inserted,
                     const QList<ManagedObject *> &updated, const QList<ManagedObject *> &deleted);

    std::shared_ptr<ManagedObjectContextOwner> m_owner; // first in, last out: outlives the objects
    std::unique_ptr<SqliteStore> m_store;
    std::map<Key, std::unique_ptr<ManagedObject>> m_objects;
    std::vector<std::unique_ptr<ManagedObject>> m_detached; // released objects, kept for callers' pointers
    QSet<ManagedObject *> m_inserted;
    QSet<ManagedObject *> m_deleted;
    QSet<ManagedObject *> m_touched;          // had a value set since the last save or rollback
    QSet<ManagedObject *> m_pendingTouched;   // since the last processPendingChanges
    QSet<ManagedObject *> m_pendingInserted;
    QSet<ManagedObject *> m_pendingDeleted;
    std::shared_ptr<ObserverRegistry<const ContextChanges &>> m_observers;
};
