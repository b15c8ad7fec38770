#pragma once

#include "ZTSidebarTree.h"

#include "platform/Observation.h"

#include <QAbstractItemModel>

class ManagedObjectContext;
struct ContextChanges;

// The folder sidebar's tree as an item model: sections, folders, items and the separator, with
// their pictures, row heights and the drafts badge. The tree is built anew on rebuild() (after
// deletions and issuing); the badge follows every save.
class ZTSidebarModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // ZTTreeNode::Kind
        ImageNameRole,
        BadgeRole,          // the number of drafts on the drafts folder, 0 elsewhere
        HeaderTitlePartRole,
        PathRole            // QList<int> of the node
    };

    ZTSidebarModel(ManagedObjectContext &context, const ZTDocumentManager &documents, bool monthsSortAscending,
                   QObject *parent = nullptr);
    ~ZTSidebarModel() override;

    void rebuild();
    void setMonthsSortAscending(bool ascending) { m_monthsAscending = ascending; }

    ZTTreeNode *nodeAt(const QModelIndex &index) const;
    QModelIndex indexForPath(const QList<int> &path) const; // invalid when the path leads nowhere
    QModelIndex indexForNode(const ZTTreeNode *node) const;
    // The folder that lists an issued document; invalid for a draft or when no folder covers it.
    QModelIndex folderForDocument(const ZTDocument &document) const;
    const std::vector<std::unique_ptr<ZTTreeNode>> &topLevel() const { return m_top; }
    qsizetype draftsCount() const { return m_draftsCount; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

private:
    void followSave(const ContextChanges &changes);

    const ZTDocumentManager &m_documents;
    bool m_monthsAscending;
    std::vector<std::unique_ptr<ZTTreeNode>> m_top;
    qsizetype m_draftsCount = 0;
    Observation m_observation;
};
