/*
 * Exposes the sidebar tree as a one-column Qt item model whose indexes carry raw ZTTreeNode
 * pointers owned by m_top. The constructor builds the tree and then listens for context changes.
 * rebuild() replaces the whole tree inside a model reset, while followSave only refreshes the
 * drafts badge. index() and rowCount() fill lazily made children through ensureChildren, but
 * hasChildren() does not, so an archive year's months are queried only when a view expands or
 * enters that year. Paths from ZTSidebarTree are turned into indexes through nodeAtPath.
 */
#include "ZTSidebarModel.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"
#include "platform/ManagedObjectContext.h"

#include <QSize>

ZTSidebarModel::ZTSidebarModel(ManagedObjectContext &context, const ZTDocumentManager &documents,
                               bool monthsSortAscending, QObject *parent)
    : QAbstractItemModel(parent), m_documents(documents), m_monthsAscending(monthsSortAscending)
{
    // The tree and the drafts count exist before the observation is registered, so the first save
    // notification always finds both set.
    rebuild();
    m_observation = context.observeChanges([this](const ContextChanges &changes) { followSave(changes); });
}

ZTSidebarModel::~ZTSidebarModel() = default;

void ZTSidebarModel::rebuild()
{
    // Every index handed out earlier holds a pointer into the old m_top, and the assignment below
    // destroys those nodes, so views must drop their indexes first.
    beginResetModel();
    m_top = ZTSidebarTree::build(m_documents, m_monthsAscending);
    m_draftsCount = m_documents.draftsCount();
    endResetModel();
}

void ZTSidebarModel::followSave(const ContextChanges &changes)
{
    if (changes.kind != ContextChanges::Kind::DidSave)
        return;
    // Only the badge follows a save; which folders exist changes when the tree is rebuilt.
    const qsizetype count = m_documents.draftsCount();
    // Equal counts emit nothing, so a save that edits a draft without adding or issuing one leaves
    // the view alone.
    if (count == m_draftsCount)
        return;
    m_draftsCount = count;
    // The drafts folder is always at [0, 0]; if no node is there, the index is invalid.
    const QModelIndex drafts = indexForPath(ZTSidebarTree::draftsPath());
    emit dataChanged(drafts, drafts, {BadgeRole});
}

ZTTreeNode *ZTSidebarModel::nodeAt(const QModelIndex &index) const
{
    // The pointer is the node that index() or indexForNode stored through createIndex, and it
    // stays valid only until the next rebuild.
    return index.isValid() ? static_cast<ZTTreeNode *>(index.internalPointer()) : nullptr;
}

QModelIndex ZTSidebarModel::indexForNode(const ZTTreeNode *node) const
{
    // node->row is the node's position among its siblings, as set by the Builder, so this gives
    // the same index that index() returns for that row under its parent.
    return node ? createIndex(node->row, 0, const_cast<ZTTreeNode *>(node)) : QModelIndex();
}

QModelIndex ZTSidebarModel::indexForPath(const QList<int> &path) const
{
    return indexForNode(ZTSidebarTree::nodeAtPath(m_top, path));
}

QModelIndex ZTSidebarModel::folderForDocument(const ZTDocument &document) const
{
    if (document.isDraft())
        return {};
    return indexForNode(ZTSidebarTree::folderForDocument(m_top, document));
}

QModelIndex ZTSidebarModel::index(int row, int column, const QModelIndex &parent) const
{
    // Negative rows are rejected here so that the size_t cast below cannot wrap.
    if (column != 0 || row < 0)
        return {};
    // Asking for a child row makes the parent's children first, for example an archive year's
    // months, so that the level read below holds them.
    if (parent.isValid())
        nodeAt(parent)->ensureChildren();
    const std::vector<std::unique_ptr<ZTTreeNode>> &level = parent.isValid() ? nodeAt(parent)->children : m_top;
    if (size_t(row) >= level.size())
        return {};
    return createIndex(row, 0, level[size_t(row)].get());
}

QModelIndex ZTSidebarModel::parent(const QModelIndex &child) const
{
    const ZTTreeNode *node = nodeAt(child);
    return node ? indexForNode(node->parent) : QModelIndex();
}

int ZTSidebarModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    if (parent.isValid())
        nodeAt(parent)->ensureChildren();
    // Like index(), and unlike hasChildren(), this fills a waiting node before counting its
    // children.
    return int(parent.isValid() ? nodeAt(parent)->children.size() : m_top.size());
}

bool ZTSidebarModel::hasChildren(const QModelIndex &parent) const
{
    // Without making an archive year's months: the view asks this of every row it lays out.
    if (parent.column() > 0)
        return false;
    // A node still holding fillChildren reports children without running it, so an archive year
    // shows an expander before its months exist.
    return parent.isValid() ? nodeAt(parent)->hasChildren() : !m_top.empty();
}

int ZTSidebarModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ZTSidebarModel::data(const QModelIndex &index, int role) const
{
    const ZTTreeNode *node = nodeAt(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->nodeTitle;
    case Qt::SizeHintRole:
        // Only the height is set; a width of -1 leaves the width to the view.
        return QSize(-1, node->rowHeight());
    case KindRole:
        return node->nodeKind;
    case ImageNameRole:
        return node->imageName();
    case BadgeRole:
        // The whole path is compared, so only the node at [0, 0] shows the count. Every other node
        // gets 0 as the same qsizetype.
        return node->path() == ZTSidebarTree::draftsPath() ? m_draftsCount : qsizetype(0);
    case HeaderTitlePartRole:
        return node->headerTitlePart;
    case PathRole:
        return QVariant::fromValue(node->path());
    default:
        return {};
    }
}

Qt::ItemFlags ZTSidebarModel::flags(const QModelIndex &index) const
{
    const ZTTreeNode *node = nodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    // Folders and items can be selected. Sections are enabled but not selectable, and separators
    // and unknown kinds are neither.
    if (node->isSelectable())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return node->nodeKind == ZTTreeNode::Section ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
