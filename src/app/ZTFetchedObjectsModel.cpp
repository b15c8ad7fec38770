#include "ZTFetchedObjectsModel.h"

#include "platform/ManagedObjectContext.h"
#include "platform/ObjectSortOrder.h"

#include <QSet>

#include <algorithm>

ZTFetchedObjectsModel::ZTFetchedObjectsModel(ManagedObjectContext &context, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_context(context), m_columns(std::move(columns))
{
    m_observation = m_context.observeChanges([this](const ContextChanges &changes) { followSave(changes); });
}

ZTFetchedObjectsModel::~ZTFetchedObjectsModel() = default;

void ZTFetchedObjectsModel::setRequest(FetchRequest request)
{
    beginResetModel();
    m_request = std::move(request);
    m_rows = m_context.fetch(m_request);
    m_indexStale = true;
    endResetModel();
}

int ZTFetchedObjectsModel::rowOf(const ManagedObject *object) const
{
    if (m_indexStale)
        reindex();
    return m_index.value(object, -1);
}

void ZTFetchedObjectsModel::reindex() const
{
    m_index.clear();
    m_index.reserve(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        m_index.insert(m_rows.at(row), int(row));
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
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const ManagedObject *object = m_rows.at(index.row());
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
    if (changes.kind != ContextChanges::Kind::DidSave || m_request.entityName.isEmpty())
        return;
    batchWillBeFollowed(changes);
    bool changed = false;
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
        const bool in = !object->isDeleted() && belongs(*object);
        if (row >= 0 && !in) {
            removeRowOf(object);
        } else if (row >= 0) {
            const QList<SortDescriptor> &sort = m_request.sortDescriptors;
            const bool outOfOrder = (row > 0 && objectSortsBefore(object, m_rows.at(row - 1), sort)) ||
                                    (row + 1 < m_rows.size() && objectSortsBefore(m_rows.at(row + 1), object, sort));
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
    const int row = rowOf(object);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    m_indexStale = true;
    endRemoveRows();
}

void ZTFetchedObjectsModel::insertSorted(ManagedObject *object)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), object,
                                     [this](const ManagedObject *a, const ManagedObject *b) {
                                         return objectSortsBefore(a, b, m_request.sortDescriptors);
                                     });
    const int row = int(at - m_rows.begin());
    beginInsertRows({}, row, row);
    m_rows.insert(row, object);
    m_indexStale = true;
    endInsertRows();
}
