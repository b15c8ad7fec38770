/*
 * Shows a fetch request's results as table rows: setRequest fetches only the primary keys, and
 * each object is made when a row is first asked for, together with the rest of its batch. The
 * change observation set up in the constructor calls followSave after each save, which drops,
 * moves, repaints or inserts only the rows whose objects the batch touched. m_keys and m_rows are
 * kept parallel, one entry per row, and every insert or removal marks the key-to-row index stale,
 * so it is rebuilt on the next lookup. Subclasses hook in through belongs, listedObjectFor,
 * batchWillBeFollowed and objectsMade.
 */
#include "ZTFetchedObjectsModel.h"

#include "platform/ManagedObjectContext.h"
#include "platform/ObjectSortOrder.h"

#include <QSet>

#include <algorithm>

ZTFetchedObjectsModel::ZTFetchedObjectsModel(ManagedObjectContext &context, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_context(context), m_columns(std::move(columns))
{
    // The observation is held in m_observation for the model's lifetime; followSave ignores every
    // change kind except DidSave.
    m_observation = m_context.observeChanges([this](const ContextChanges &changes) { followSave(changes); });
}

ZTFetchedObjectsModel::~ZTFetchedObjectsModel() = default;

namespace {

// The rows made together around a row asked for: a screenful and some, one query.
constexpr int kBatch = 32;

} // namespace

// An unknown entity leaves m_family null, so rowOf finds no object, and a failed key fetch yields
// an empty list rather than an error. Every row starts unmade (null), all inside one model reset.
void ZTFetchedObjectsModel::setRequest(FetchRequest request)
{
    beginResetModel();
    m_request = std::move(request);
    const EntityDescription *entity = m_context.model().entity(m_request.entityName);
    m_family = entity ? entity->root() : nullptr;
    m_keys = m_context.fetchKeys(m_request).value_or(QList<qint64>());
    m_rows = QList<ManagedObject *>(m_keys.size(), nullptr);
    m_indexStale = true;
    endResetModel();
}

ManagedObject *ZTFetchedObjectsModel::objectAt(int row) const
{
    // Rounds the row down to the start of its batch: asking for row 70 when it is unmade makes
    // rows 64 to 95 in one query.
    return rowObject(row, row - row % kBatch, kBatch);
}

ManagedObject *ZTFetchedObjectsModel::objectOfRow(int row) const
{
    // Makes just this one row, so the neighbour comparisons in followSave and insertSorted do not
    // pull in whole batches.
    return rowObject(row, row, 1);
}

ManagedObject *ZTFetchedObjectsModel::rowObject(int row, int first, int count) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    if (!m_rows.at(row))
        makeObjects(first, count);
    return m_rows.at(row);
}

void ZTFetchedObjectsModel::makeObjects(int first, int count) const
{
    // The batch is clamped to the end of the list: with 70 rows, first 64 and count 32 give end
    // 70. Rows already made are skipped, so only the missing keys go to the store, in a single
    // call.
    const int end = std::min<int>(first + count, int(m_rows.size()));
    QList<qint64> keys;
    for (int row = first; row < end; ++row) {
        if (!m_rows.at(row))
            keys.append(m_keys.at(row));
    }
    if (keys.isEmpty())
        return;
    const QList<ManagedObject *> made = m_context.objectsWithKeys(m_request.entityName, keys);
    // The made objects are taken in the same order the keys were gathered, one for each row that
    // is still null.
    for (int row = first, next = 0; row < end; ++row) {
        if (!m_rows.at(row))
            m_rows[row] = made.at(next++);
    }
    // objectsMade sees only the objects made by this call, not the rows that were already made.
    objectsMade(made);
}

int ZTFetchedObjectsModel::rowOf(const ManagedObject *object) const
{
    // Matching on the family root, not on the exact entity, lets objects of any entity sharing the
    // listed entity's root be found; the index is not touched for other objects.
    if (!object || object->entity().root() != m_family)
        return -1;
    if (m_indexStale)
        reindex();
    // The lookup goes by primary key, so the row's object need not have been made.
    return m_index.value(object->primaryKey(), -1);
}

void ZTFetchedObjectsModel::reindex() const
{
    m_index.clear();
    m_index.reserve(m_keys.size());
    for (qsizetype row = 0; row < m_keys.size(); ++row)
        m_index.insert(m_keys.at(row), int(row));
    m_indexStale = false;
}

int ZTFetchedObjectsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ZTFetchedObjectsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ZTFetchedObjectsModel::data(const QModelIndex &index, int role) const
{
    // Asking for any cell makes that row's batch; ObjectRole answers the object itself, as a void
    // pointer.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const ManagedObject *object = objectAt(index.row());
    if (!object)
        return {};
    if (role == ObjectRole)
        return QVariant::fromValue(static_cast<void *>(const_cast<ManagedObject *>(object)));
    const Column &column = m_columns.at(index.column());
    return column.value ? column.value(*object, role) : QVariant();
}

QVariant ZTFetchedObjectsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    return m_columns.at(section).title;
}

bool ZTFetchedObjectsModel::belongs(const ManagedObject &object) const
{
    return object.entity().name() == m_request.entityName && m_request.predicate.evaluate(object);
}

ManagedObject *ZTFetchedObjectsModel::listedObjectFor(ManagedObject *changed) const
{
    return changed;
}

void ZTFetchedObjectsModel::followSave(const ContextChanges &changes)
{
    // Only completed saves are followed, and only once setRequest has supplied an entity name.
    if (changes.kind != ContextChanges::Kind::DidSave || m_request.entityName.isEmpty())
        return;
    batchWillBeFollowed(changes);
    bool changed = false;
    // Deletions are handled first, so a deleted object that is also listed as updated finds no row
    // below and, failing the isDeleted check, is skipped.
    for (ManagedObject *object : changes.deleted) {
        if (rowOf(object) >= 0) {
            removeRowOf(object);
            changed = true;
        }
    }
    // A row shows more than its own object (a document its purchaser's name): a change of one
    // of those is a change of the row. Each listed object is looked at once.
    QList<ManagedObject *> touched;
    QSet<ManagedObject *> seen;
    for (const QList<ManagedObject *> *list : {&changes.inserted, &changes.updated}) {
        for (ManagedObject *object : *list) {
            ManagedObject *listed = listedObjectFor(object);
            if (listed && !seen.contains(listed)) {
                seen.insert(listed);
                touched.append(listed);
            }
        }
    }
    for (ManagedObject *object : std::as_const(touched)) {
        const int row = rowOf(object);
        // Four cases: a listed row that no longer belongs is removed; a listed row that still
        // belongs is checked against its neighbours; an unlisted object that belongs is inserted;
        // any other object is skipped and does not count as a change.
        const bool in = !object->isDeleted() && belongs(*object);
        if (row >= 0 && !in) {
            removeRowOf(object);
        } else if (row >= 0) {
            const QList<SortDescriptor> &sort = m_request.sortDescriptors;
            const ManagedObject *before = objectOfRow(row - 1);
            const ManagedObject *after = objectOfRow(row + 1);
            // Only the neighbours next to it are compared. Example: in rows A, C, E, if C is
            // renamed to F it now sorts after E, so it is removed and reinserted at the end; if it
            // is renamed to D it stays and only its cells repaint.
            const bool outOfOrder = (before && objectSortsBefore(object, before, sort)) ||
                                    (after && objectSortsBefore(after, object, sort));
            if (outOfOrder) {
                removeRowOf(object);
                insertSorted(object);
            } else {
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            }
        } else if (in) {
            insertSorted(object);
        } else {
            continue;
        }
        changed = true;
    }
    if (changed)
        emit rowsFollowedSave();
}

void ZTFetchedObjectsModel::removeRowOf(ManagedObject *object)
{
    // The row is looked up again because earlier removals in the same batch shift the rows; both
    // parallel lists lose the entry.
    const int row = rowOf(object);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_keys.removeAt(row);
    m_rows.removeAt(row);
    m_indexStale = true;
    endRemoveRows();
}

void ZTFetchedObjectsModel::insertSorted(ManagedObject *object)
{
    // A binary search that makes only the objects it compares with.
    int low = 0;
    // Finds the first row that does not sort before the object, so an equal object goes after the
    // existing ones. Example: inserting D into A, C, E: middle 1 (C) sorts before, so low becomes
    // 2; middle 2 (E) does not, so high becomes 2; D goes in at row 2. A row whose object cannot
    // be made counts as sorting before.
    int high = int(m_rows.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const ManagedObject *listed = objectOfRow(middle); // null: its row has gone from the store
        if (!listed || objectSortsBefore(listed, object, m_request.sortDescriptors))
            low = middle + 1;
        else
            high = middle;
    }
    const int row = low;
    beginInsertRows({}, row, row);
    m_keys.insert(row, object->primaryKey());
    m_rows.insert(row, object);
    m_indexStale = true;
    endInsertRows();
}
