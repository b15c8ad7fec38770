/*
 * Runs queries over one named entity. Each call builds a FetchRequest for that entity and sends it
 * to the context that the provider returns at call time, so a manager holds no context of its own.
 * A failed fetch is logged and returns an empty list, and a failed count returns 0. The caller
 * therefore sees a store failure the same way as finding no matches.
 */
#include "ZTEntityManager.h"

#include "platform/ManagedObjectContext.h"
#include "platform/NamedException.h"
#include "platform/ZTLog.h"

ZTEntityManager::ZTEntityManager(ContextProvider context, const QString &entityName)
    : m_context(std::move(context)), m_entityName(entityName)
{
    // This goes through context(), so the constructor can also throw
    // ZTManagedObjectContextIsNilException before it checks the entity.
    if (!this->context().model().entity(entityName)) {
        throw NamedException(QStringLiteral("ZTFailedToRetrieveEntityException"), QStringLiteral("entity is nil"),
                             {{QStringLiteral("entityName"), entityName}});
    }
}

ManagedObjectContext &ZTEntityManager::context() const
{
    // An empty provider and a provider that returns null both lead to the same exception.
    ManagedObjectContext *ctx = m_context ? m_context() : nullptr;
    if (!ctx) {
        throw NamedException(QStringLiteral("ZTManagedObjectContextIsNilException"),
                             QStringLiteral("delegate returned nil"));
    }
    return *ctx;
}

QList<ManagedObject *> ZTEntityManager::findAll() const
{
    return context().fetch(primaryFetchRequest());
}

QList<ManagedObject *> ZTEntityManager::findAllSortedByKeyPath(const QString &keyPath, bool caseSensitive) const
{
    // An always-true predicate with one sort descriptor returns every object of the entity,
    // ordered by keyPath.
    return findAllWithPredicate(Predicate::truePredicate(), SortDescriptor{keyPath, true, !caseSensitive});
}

QList<ManagedObject *> ZTEntityManager::findAllWithPredicate(const Predicate &predicate,
                                                             const std::optional<SortDescriptor> &sortedBy) const
{
    FetchRequest request(m_entityName, predicate);
    if (sortedBy)
        request.sortDescriptors.append(*sortedBy);
    Error error;
    QList<ManagedObject *> result = context().fetch(request, &error);
    // On an error the whole result is dropped and an empty list is returned, never a partial one.
    if (error) {
        ZTLOG(QStringLiteral("result nil, no objects found matching with %1, this shouldn't happen\n")
                  .arg(predicate.description()));
        return {};
    }
    return result;
}

bool ZTEntityManager::existsWithPredicate(const Predicate &predicate) const
{
    // A limit of 1 lets the count stop at the first match.
    return countUpTo(predicate, 1) > 0;
}

qsizetype ZTEntityManager::countWithPredicate(const Predicate &predicate) const
{
    // A limit of 0 counts every match.
    return countUpTo(predicate, 0);
}

qsizetype ZTEntityManager::countUpTo(const Predicate &predicate, int limit) const
{
    Error error;
    const qsizetype n = context().count(FetchRequest(m_entityName, predicate, {}, limit), &error);
    // A negative count means the store failed. It is logged and reported as 0, which callers
    // cannot tell apart from no matches.
    if (n < 0) {
        ZTLOG(QStringLiteral("count failed for %1: %2").arg(predicate.description(), error.localizedDescription()));
        return 0;
    }
    return n;
}
