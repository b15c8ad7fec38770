#pragma once

#include "platform/FetchRequest.h"
#include "platform/Observation.h"

#include <QAbstractTableModel>
#include <QHash>

#include <functional>

class EntityDescription;
class ManagedObject;
class ManagedObjectContext;
struct ContextChanges;

// The objects a fetch request finds, as rows of an item model that follows the store: after
// each save it takes in the saved change batch once, moving, adding and dropping only the rows
// whose objects changed, and keeps the request's order. It fetches only the rows' keys; the
// objects are made when a row is first asked for, a batch around it at a time, so that a list
// of thousands opens as fast as one of a screenful. QtCore only, so that it is tested without a
// window; views bind to it.
class ZTFetchedObjectsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The object of a row, under Qt::UserRole in every column.
    static constexpr int ObjectRole = Qt::UserRole;

    struct Column
    {
        QString title;
        std::function<QVariant(const ManagedObject &object, int role)> value;
    };

    ZTFetchedObjectsModel(ManagedObjectContext &context, QList<Column> columns, QObject *parent = nullptr);
    ~ZTFetchedObjectsModel() override;

    ManagedObjectContext &managedObjectContext() const { return m_context; }

    // Fetches the request's objects anew (a reset of the model).
    void setRequest(FetchRequest request);
    const FetchRequest &request() const { return m_request; }

    // The row's object (made now when it was not yet); null outside the rows.
    ManagedObject *objectAt(int row) const;
    // -1 when the object is not listed; makes no objects.
    int rowOf(const ManagedObject *object) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Once per saved batch that changed the rows, after the rows changed.
    void rowsFollowedSave();

protected:
    // Whether an object of the batch belongs to the list; by default the request's entity and
    // predicate, evaluated on the object as saved.
    virtual bool belongs(const ManagedObject &object) const;
    // The listed object whose row shows the changed one (a document for its purchaser or its
    // lines); the object itself by default, null for none.
    virtual ManagedObject *listedObjectFor(ManagedObject *changed) const;
    // Sees each saved batch first, before the rows follow it (to drop what a row caches).
    virtual void batchWillBeFollowed(const ContextChanges &) {}
    // Sees the objects of the rows just made, together (to read what the rows show of their
    // related objects in one query rather than one per row).
    virtual void objectsMade(const QList<ManagedObject *> &) const {}
    ManagedObjectContext &context() const { return m_context; }

private:
    void followSave(const ContextChanges &changes);
    void removeRowOf(ManagedObject *object);
    void insertSorted(ManagedObject *object);
    void reindex() const;
    // The row's object, made alone when it was not yet (what following a save compares with).
    ManagedObject *objectOfRow(int row) const;
    // The row's object; when it is not made yet, the rows [first, first + count) are made.
    ManagedObject *rowObject(int row, int first, int count) const;
    // Makes the objects of the rows [first, first + count) that are not made yet.
    void makeObjects(int first, int count) const;

    ManagedObjectContext &m_context;
    QList<Column> m_columns;
    FetchRequest m_request;
    const EntityDescription *m_family = nullptr; // the listed entity's family root
    QList<qint64> m_keys;                        // each row's primary key, in order
    mutable QList<ManagedObject *> m_rows;       // each row's object; null until it is asked for
    mutable QHash<qint64, int> m_index;          // row of each key, rebuilt when stale
    mutable bool m_indexStale = true;
    Observation m_observation;
};
