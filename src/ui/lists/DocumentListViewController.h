#pragma once

#include "ui/common/ZTMultilineTextCell.h"
#include "ui/main/MainViewController.h"

#include "app/ZTDocumentListFilter.h"
#include "app/ZTDocumentListModel.h"
#include "platform/NotificationCenter.h"

#include <QPointer>
#include <QThread>

#include <optional>

class ManagedObjectContext;
class QAction;
class QTimer;
class SettingsStore;
class ZTDocument;
class ZTDocumentScopeBarController;
struct ZTTreeNode;

// The documents of one sidebar folder: three-line rows with the kind's image and a mark for paid,
// overdue or cancelled; the scope bar (kinds, payment status) with the sort control; the search
// field; the status line with the sums; the bottom toolbar and the action menu. The commands on
// the selection are the window's (its actions are handed in with setActions); the list decides
// what it shows and which command a double click, Return or Space runs.
class DocumentListViewController : public MainViewController, public ZTMultilineTextCellDelegate
{
    Q_OBJECT

public:
    DocumentListViewController(ManagedObjectContext &context, SettingsStore &settings, QObject *parent = nullptr);
    ~DocumentListViewController() override;

    ZTDocumentListModel *model() const { return m_model; }
    ZTDocumentListFilter *filter() const { return static_cast<ZTDocumentListFilter *>(m_proxy); }
    ZTDocumentScopeBarController *scopeBar() const { return m_scopeBar; }
    ZTMultilineTextCell *cell() const { return m_cell; }
    QWidget *bottomToolbar() const { return m_bottomToolbar; }

    // Loads the documents of a sidebar folder and titles the list after it.
    void updateDocumentListViewFromSidebarNode(const ZTTreeNode *node);
    bool draftsShown() const { return m_draftsShown; }
    QList<ZTDocument *> selectedDocuments() const;
    // The one selected document; null unless exactly one is selected.
    ZTDocument *selectedItem() const;
    bool selectItem(ZTDocument *document);
    // Every listed document, in list order.
    QList<ZTDocument *> arrangedDocuments() const;
    QString statusLineForItems() const override;
    // The search field, the scope bar, the rows, the bottom toolbar.
    QList<QWidget *> tabChain() const override;
    // Whether the folder's totals are still being worked out beside the window.
    bool totalsPending() const { return m_totalsThread != nullptr; }
    // Worked out once the rows are shown, once for a burst of changes, and for the whole folder
    // once the store has summed it.
    void refreshStatus() override;

    // The action menu's commands (separators as null) and the bottom toolbar's; the window owns
    // them and decides when each is enabled.
    void setActions(const QList<QAction *> &menu, const QList<QAction *> &toolbar);
    // The command of a double click and Return: edit in the drafts folder, preview elsewhere.
    enum class OpenAction { Edit, Preview };
    virtual OpenAction openAction() const { return m_draftsShown ? OpenAction::Edit : OpenAction::Preview; }

    // The rows.
    int numberOfTextLinesInCell() const override { return 3; }
    ZTTextLine textLineForCellData(const QModelIndex &index, int lineIndex, bool highlighted) const override;
    QPair<QString, QString> imageForCellData(const QModelIndex &index, bool highlighted) const override;
    ZTDocument *documentAt(const QModelIndex &proxyIndex) const;

signals:
    void editRequested();
    void previewRequested();

protected:
    void updateSearchFilter(const QString &text) override;
    // The first line's two parts: the purchaser's name and address.
    virtual QPair<QString, QString> titleParts(const ZTDocument &document) const;
    // Shows what the model holds now: the kinds on the scope bar, the status line.
    void contentChanged();
    void setDraftsShown(bool drafts);

    ZTDocumentListModel *m_model;
    ZTDocumentScopeBarController *m_scopeBar;

private:
    void open();

    // Works out the folder's kinds and sums on another thread; what it finds is shown when it
    // comes back, unless the folder changed meanwhile.
    void startFolderTotals();

    ZTMultilineTextCell *m_cell;
    QPointer<QThread> m_totalsThread;
    quint64 m_totalsGeneration = 0;
    std::optional<ZTFolderTotals> m_totals; // of the folder as shown, unfiltered
    QWidget *m_bottomToolbar = nullptr;
    QTimer *m_statusTimer;
    bool m_draftsShown = true;
    ScopedObserver m_selectDocument;
};
