/*
 * Drives the document folder sidebar: a tree view over ZTSidebarModel whose selection is announced
 * through the notification center, and whose selected and expanded paths are kept in the settings
 * store as lists of row numbers. Signal connections are made and dropped through attach and
 * detach, and m_stateTracking decides whether expansions and selections are written back, so
 * rebuilding, restoring and forced expansions are not stored as the user's. Notifications from
 * elsewhere ask for a rebuild, expanding or collapsing everything, or selecting drafts, the
 * current month or a new document's folder. Whether the whole tree is open is posted whenever that
 * changes.
 */
#include "ZTFolderSidebarViewController.h"

#include "ZTImageTextBadgeDelegate.h"

#include "app/ZTNotificationNames.h"
#include "app/ZTNotificationObjects.h"
#include "model/ZTDocument.h"
#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

#include <QHeaderView>

#include <functional>
#include <utility>

// Settings keys: the selected folder's path, the list of expanded paths, and the month sort order
// read once when the model is made.
const QString ZTFolderSidebarViewController::kSelectionKey = QStringLiteral("ZTFolderSidebarViewSelection");
const QString ZTFolderSidebarViewController::kExpansionKey = QStringLiteral("ZTFolderSidebarView");
const QString ZTFolderSidebarViewController::kMonthsSortAscendingKey = QStringLiteral("ZTMonthsSortAscending");

namespace {

// A path such as [2, 0, 5] is stored as a variant list of the same ints and read back by toPath;
// an unset value reads as an empty path.
QVariantList toVariant(const QList<int> &path)
{
    QVariantList list;
    for (int i : path)
        list << i;
    return list;
}

QList<int> toPath(const QVariant &value)
{
    QList<int> path;
    for (const QVariant &i : value.toList())
        path << i.toInt();
    return path;
}

} // namespace

void ZTFolderOutlineView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // The first section stays open for good: nothing to click on.
    if (!index.parent().isValid() && index.row() == 0)
        return;
    QTreeView::drawBranches(painter, rect, index);
}

// The view starts without a parent; the destructor deletes it only if nothing has taken it by
// then.
ZTFolderSidebarViewController::ZTFolderSidebarViewController(ManagedObjectContext &context,
                                                             const ZTDocumentManager &documents,
                                                             SettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings),
      m_model(new ZTSidebarModel(context, documents, settings.boolValue(kMonthsSortAscendingKey), this)),
      m_outline(new ZTFolderOutlineView)
{
    loadView();
}

ZTFolderSidebarViewController::~ZTFolderSidebarViewController()
{
    // Dropping the connections first keeps signals raised during teardown from reaching this
    // controller.
    detach();
    // The view may live in a window that outlives the controller only while it is torn down.
    if (m_outline && !m_outline->parent())
        delete m_outline;
}

void ZTFolderSidebarViewController::loadView()
{
    m_outline->setObjectName(QStringLiteral("oOutlineView"));
    m_outline->setAccessibleName(QStringLiteral("Foldery dokumentów"));
    m_outline->setHeaderHidden(true);
    m_outline->setModel(m_model);
    m_outline->setItemDelegate(new ZTImageTextBadgeDelegate(m_outline));
    m_outline->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outline->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outline->setIndentation(14);
    m_outline->setRootIsDecorated(true);
    m_outline->setUniformRowHeights(false);
    m_outline->setAnimated(false);
    m_outline->setExpandsOnDoubleClick(true);
    m_outline->setFrameShape(QFrame::NoFrame);
    m_outline->header()->setStretchLastSection(true);
    m_outline->setMinimumWidth(180);

    // Tracking is switched on only at the end of restoreExpandedItems below, so nothing before
    // that reaches the settings.
    m_stateTracking = false;
    // The last section open and the drafts selected: neither is stored.
    m_outline->expand(m_model->index(0, 0));
    m_outline->expand(m_model->index(m_model->rowCount() - 1, 0));
    // Attached after the two expansions, so itemExpanded does not see them, but before selecting
    // drafts, so that selection is announced.
    attach();
    selectPath(ZTSidebarTree::draftsPath());
    m_outline->scrollToTop();

    NotificationCenter &center = NotificationCenter::defaultCenter();
    m_observers.emplace_back(center, ZTNotification::refreshSidebarView,
                             [this](const Notification &) { triggerPopulateOutline(); });
    m_observers.emplace_back(center, ZTNotification::sidebarExpandAllEntries,
                             [this](const Notification &) { expandAllEntries(); });
    m_observers.emplace_back(center, ZTNotification::sidebarCollapseAllEntries,
                             [this](const Notification &) { collapseAllEntries(); });
    m_observers.emplace_back(center, ZTNotification::switchToDraftsDocumentList,
                             [this](const Notification &) { selectDrafts(); });
    m_observers.emplace_back(center, ZTNotification::switchToCurrentDocumentList,
                             [this](const Notification &) { selectCurrentDocuments(); });
    m_observers.emplace_back(center, ZTNotification::newDocumentIssued, [this](const Notification &n) {
        selectElementForDocument(ZTNotificationObject::pointer<ZTDocument>(n.object));
    });

    restoreExpandedItems();
    // The first value is posted even when false, so observers start from a known state.
    m_wholeSidebarExpanded = isEverythingExpanded();
    NotificationCenter::defaultCenter().post(ZTNotification::sidebarEverythingExpandedChanged, m_wholeSidebarExpanded);
    // An empty former click makes the user's first click announce its folder, whichever it is.
    m_formerClickedPath.clear();
}

void ZTFolderSidebarViewController::attach()
{
    // Guards against connecting the same signals twice; the handles are kept so detach drops
    // exactly these.
    if (m_attached)
        return;
    m_attached = true;
    m_connections.push_back(connect(m_outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                                    [this] { announceSelection(); }));
    m_connections.push_back(connect(m_outline, &QTreeView::expanded, this, &ZTFolderSidebarViewController::itemExpanded));
    m_connections.push_back(connect(m_outline, &QTreeView::collapsed, this, &ZTFolderSidebarViewController::itemCollapsed));
    m_connections.push_back(connect(m_outline, &QTreeView::clicked, this, &ZTFolderSidebarViewController::sidebarClicked));
}

void ZTFolderSidebarViewController::detach()
{
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_attached = false;
}

ZTTreeNode *ZTFolderSidebarViewController::selectedSidebarNode() const
{
    // Null before the view has a selection model; an unselectable node counts as no selection.
    if (!m_outline || !m_outline->selectionModel())
        return nullptr;
    const QModelIndexList rows = m_outline->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    ZTTreeNode *node = m_model->nodeAt(rows.first());
    return node && node->isSelectable() ? node : nullptr;
}

bool ZTFolderSidebarViewController::selectPath(const QList<int> &path)
{
    // Returns false, changing nothing, when the path names no node or an unselectable one.
    const QModelIndex index = m_model->indexForPath(path);
    ZTTreeNode *node = m_model->nodeAt(index);
    if (!node || !node->isSelectable())
        return false;
    // The folder's section (and a month item's year) must be open for the row to be shown.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        m_outline->expand(up);
    // If the index was already the selection, no selectionChanged follows, so callers that need an
    // announcement make it themselves.
    m_outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_outline->scrollTo(index);
    return true;
}

void ZTFolderSidebarViewController::announceSelection()
{
    ZTTreeNode *node = selectedSidebarNode();
    if (!node)
        return;
    // Remembered even while tracking is off, so a rebuild can restore it; only tracked, non-empty
    // paths are written and flushed.
    m_selectedIndexPath = node->path();
    NotificationCenter::defaultCenter().post(ZTNotification::sidebarChangedSelection, ZTNotificationObject::of(node));
    if (m_stateTracking && !m_selectedIndexPath.isEmpty()) {
        m_settings.setValue(kSelectionKey, toVariant(m_selectedIndexPath));
        m_settings.synchronize();
    }
}

void ZTFolderSidebarViewController::sidebarClicked(const QModelIndex &index)
{
    ZTTreeNode *node = m_model->nodeAt(index);
    if (!node || !node->isSelectable())
        return;
    const QList<int> path = node->path();
    // A click on the folder already chosen brings its list back (the form may be showing).
    if (m_formerClickedPath.isEmpty() || m_formerClickedPath == path)
        announceSelection();
    // A click on another folder was already announced by the selection change; here it is only
    // remembered for the next click.
    m_formerClickedPath = path;
}

void ZTFolderSidebarViewController::triggerPopulateOutline()
{
    // Copied before the rebuild clears the selection.
    const QList<int> remembered = m_selectedIndexPath;
    // Detached so the rebuild, clearing and fixed expansions neither announce nor reach the
    // expansion store.
    detach();
    m_stateTracking = false;
    m_model->rebuild();
    m_outline->selectionModel()->clearSelection();
    m_outline->expand(m_model->index(0, 0));
    m_outline->expand(m_model->index(m_model->rowCount() - 1, 0));
    attach();
    restoreExpandedItems();
    // restoreExpandedItems ends with tracking on, so it is turned off again: the reselection below
    // is announced but not stored.
    m_stateTracking = false;
    // If the remembered folder no longer exists after the rebuild, drafts are selected.
    if (!selectPath(remembered))
        selectPath(ZTSidebarTree::draftsPath());
    // User actions are tracked again from here, and the whole-tree state is posted if it changed.
    m_stateTracking = true;
    updateExpandedState();
}

void ZTFolderSidebarViewController::triggerPopulateOutlineWithDocumentListUpdate()
{
    triggerPopulateOutline();
    // Posts the selection again even if the rebuild left it unchanged and unannounced, so the
    // document list is refilled.
    if (ZTTreeNode *node = selectedSidebarNode())
        NotificationCenter::defaultCenter().post(ZTNotification::sidebarChangedSelection, ZTNotificationObject::of(node));
}

void ZTFolderSidebarViewController::restoreSelectedState()
{
    const QList<int> path = toPath(m_settings.value(kSelectionKey));
    // Whoever observes from now on (the window, after setting itself up) hears the selection
    // even when it does not change.
    const bool unchanged = path.isEmpty() || path == m_selectedIndexPath;
    if (path.isEmpty()) {
        announceSelection();
        return;
    }
    // If the stored folder was already selected, selectPath raised no change, so it is announced
    // here; otherwise the selection change has announced it.
    if (selectPath(path) && selectedSidebarNode()) {
        if (unchanged)
            announceSelection();
        return;
    }
    ZTLOG(QStringLiteral("failed to restoreSelectedState"));
    // Drafts are the fallback; if they were already selected no change is raised, so the
    // announcement is made here.
    const bool draftsWereSelected = m_selectedIndexPath == ZTSidebarTree::draftsPath();
    selectPath(ZTSidebarTree::draftsPath());
    if (draftsWereSelected)
        announceSelection();
}

void ZTFolderSidebarViewController::selectDrafts()
{
    selectPath(ZTSidebarTree::draftsPath());
}

void ZTFolderSidebarViewController::selectCurrentDocuments()
{
    selectPath(ZTSidebarTree::currentMonthPath());
}

void ZTFolderSidebarViewController::selectElementForDocument(ZTDocument *document)
{
    if (!document)
        return;
    // Rebuilt first so the model has a folder for a just-issued document.
    triggerPopulateOutline();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // A draft is posted for selection before drafts are chosen; a finished document has its folder
    // selected before it is posted, and one with no folder falls back to drafts without being
    // posted.
    if (document->isDraft()) {
        center.post(ZTNotification::selectDocument, ZTNotificationObject::of(document));
        selectDrafts();
        return;
    }
    const QModelIndex folder = m_model->folderForDocument(*document);
    if (!folder.isValid()) {
        selectDrafts();
        return;
    }
    selectPath(m_model->nodeAt(folder)->path());
    center.post(ZTNotification::selectDocument, ZTNotificationObject::of(document));
}

void ZTFolderSidebarViewController::expandAllEntries()
{
    // One by one, parents first, so that each expansion is stored as the user's would be.
    std::function<void(const QModelIndex &)> open = [&](const QModelIndex &parent) {
        // Leaves are skipped, since rowCount of a childless row is 0.
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            if (m_model->rowCount(index) == 0)
                continue;
            m_outline->expand(index);
            open(index);
        }
    };
    open(QModelIndex());
    // Repainted once after all expansions; the whole-tree state is posted only if it changed.
    m_outline->viewport()->update();
    updateExpandedState();
}

void ZTFolderSidebarViewController::collapseAllEntries()
{
    // Row 0 is skipped as it never collapses, and sections whose titles start with "KONTRAHENCI"
    // stay open; each collapse passes through itemCollapsed, which closes and forgets what lies
    // inside, and drafts are selected afterwards.
    for (int row = 1; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const ZTTreeNode *node = m_model->nodeAt(index);
        if (node->nodeKind == ZTTreeNode::Section && !node->nodeTitle.startsWith(QStringLiteral("KONTRAHENCI")))
            m_outline->collapse(index);
    }
    selectDrafts();
    updateExpandedState();
}

bool ZTFolderSidebarViewController::isEverythingExpanded() const
{
    // Every shown row that can open is open.
    std::function<bool(const QModelIndex &)> open = [&](const QModelIndex &parent) {
        // Depth-first from the top, returning false at the first openable row found closed.
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            if (!m_model->hasChildren(index)) // without making a closed year's months
                continue;
            if (!m_outline->isExpanded(index) || !open(index))
                return false;
        }
        return true;
    };
    return open(QModelIndex());
}

void ZTFolderSidebarViewController::updateExpandedState()
{
    const bool everything = isEverythingExpanded();
    // Posts only on a change, so further expansions of an already fully open tree post nothing.
    if (everything == m_wholeSidebarExpanded)
        return;
    m_wholeSidebarExpanded = everything;
    NotificationCenter::defaultCenter().post(ZTNotification::sidebarEverythingExpandedChanged, m_wholeSidebarExpanded);
}

QList<QList<int>> ZTFolderSidebarViewController::storedExpansion() const
{
    QList<QList<int>> paths;
    for (const QVariant &path : m_settings.arrayValue(kExpansionKey))
        paths << toPath(path);
    return paths;
}

void ZTFolderSidebarViewController::storeExpansion(const QList<QList<int>> &paths)
{
    QVariantList list;
    for (const QList<int> &path : paths)
        list << QVariant(toVariant(path));
    // Each write is flushed to storage at once.
    m_settings.setValue(kExpansionKey, list);
    m_settings.synchronize();
}

void ZTFolderSidebarViewController::itemExpanded(const QModelIndex &index)
{
    // The whole-tree state is refreshed even when tracking is off; only tracked expansions are
    // stored, and a path already stored is not added twice.
    updateExpandedState();
    if (!m_stateTracking)
        return;
    QList<QList<int>> paths = storedExpansion();
    const QList<int> path = m_model->nodeAt(index)->path();
    if (!paths.contains(path)) {
        paths << path;
        storeExpansion(paths);
    }
}

void ZTFolderSidebarViewController::itemCollapsed(const QModelIndex &index)
{
    // "BIEŻĄCE DOKUMENTY" may not collapse.
    if (!index.parent().isValid() && index.row() == 0) {
        // Reopened with tracking off, so the forced reopening is not stored as the user's
        // expansion; the earlier tracking value is put back.
        const bool tracking = std::exchange(m_stateTracking, false);
        m_outline->expand(index);
        m_stateTracking = tracking;
        return;
    }
    // What was open inside closes too, as its stored paths go below: opened again, the section
    // shows its folders closed.
    for (int row = 0; row < m_model->rowCount(index); ++row) {
        const QModelIndex child = m_model->index(row, 0, index);
        if (m_outline->isExpanded(child))
            m_outline->collapse(child);
    }
    updateExpandedState();
    if (!m_stateTracking)
        return;
    const QList<int> path = m_model->nodeAt(index)->path();
    QList<QList<int>> paths = storedExpansion();
    // Drops the collapsed path and every longer path with the same top row: collapsing [3] removes
    // [3], [3, 0] and [3, 0, 2], while [4, 1] stays.
    paths.removeIf([&path](const QList<int> &stored) {
        return stored == path || (stored.size() > path.size() && stored.first() == path.first());
    });
    storeExpansion(paths);
}

void ZTFolderSidebarViewController::restoreExpandedItems()
{
    // Replayed with tracking off so the paths are not written again; a path that no longer names a
    // row is logged and skipped, and each path's parents open before it.
    m_stateTracking = false;
    for (const QList<int> &path : storedExpansion()) {
        const QModelIndex index = m_model->indexForPath(path);
        if (!index.isValid()) {
            ZTLOG(QStringLiteral("failed to setSelectionIndexPath!"));
            continue;
        }
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            m_outline->expand(up);
        m_outline->expand(index);
    }
    // Tracking ends on whatever it was before; callers that need it off set it again afterwards.
    m_stateTracking = true;
}
