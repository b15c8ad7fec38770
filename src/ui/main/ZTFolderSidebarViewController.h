#pragma once

#include "app/ZTSidebarModel.h"
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QTreeView>

#include <vector>

class SettingsStore;
class ZTDocument;
class ZTDocumentManager;

// The sidebar's outline: no disclosure control on the first section, which never collapses.
class ZTFolderOutlineView : public QTreeView
{
    Q_OBJECT
public:
    using QTreeView::QTreeView;

protected:
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
};

// The folder sidebar: builds the tree, announces the chosen folder ("sidebarChangedSelection"),
// remembers the selection and the expanded folders per company, rebuilds after deletions and
// issuing, finds the folder of a document, and expands or collapses everything.
class ZTFolderSidebarViewController : public QObject
{
    Q_OBJECT

public:
    static const QString kSelectionKey; // "ZTFolderSidebarViewSelection"
    static const QString kExpansionKey; // "ZTFolderSidebarView"
    static const QString kMonthsSortAscendingKey; // "ZTMonthsSortAscending"

    ZTFolderSidebarViewController(ManagedObjectContext &context, const ZTDocumentManager &documents,
                                  SettingsStore &settings, QObject *parent = nullptr);
    ~ZTFolderSidebarViewController() override;

    QTreeView *outlineView() const { return m_outline; }
    ZTSidebarModel *model() const { return m_model; }

    void triggerPopulateOutline();
    void triggerPopulateOutlineWithDocumentListUpdate();
    // Null when nothing, a section or the separator is selected.
    ZTTreeNode *selectedSidebarNode() const;
    QList<int> selectedIndexPath() const { return m_selectedIndexPath; }
    void restoreSelectedState();
    void selectDrafts();
    void selectCurrentDocuments();
    void selectElementForDocument(ZTDocument *document);
    void expandAllEntries();
    void collapseAllEntries();
    bool isEverythingExpanded() const;
    bool wholeSidebarExpanded() const { return m_wholeSidebarExpanded; }
    // The click on a row: the folder already selected is announced again.
    void sidebarClicked(const QModelIndex &index);
    // Selects the node at the path; false when the path leads to no selectable node.
    bool selectPath(const QList<int> &path);

private:
    void loadView();
    void announceSelection();
    void itemExpanded(const QModelIndex &index);
    void itemCollapsed(const QModelIndex &index);
    void updateExpandedState();
    void restoreExpandedItems();
    void attach();
    void detach();
    QList<QList<int>> storedExpansion() const;
    void storeExpansion(const QList<QList<int>> &paths);

    SettingsStore &m_settings;
    ZTSidebarModel *m_model;
    QPointer<ZTFolderOutlineView> m_outline;
    QList<int> m_selectedIndexPath;
    QList<int> m_formerClickedPath;
    bool m_stateTracking = false;
    bool m_wholeSidebarExpanded = false;
    bool m_attached = false;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<ScopedObserver> m_observers;
};
