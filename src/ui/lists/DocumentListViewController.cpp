/*
 * Builds the list of one sidebar folder's documents on top of MainViewController. The document
 * model feeds the filter proxy, the scope bar drives that filter and the sort, and the multiline
 * cell asks this controller for each row's three lines and its images. Loading a folder sets the
 * model's query, and then contentChanged drops the old totals, starts a background job for the
 * folder's kinds and sums, and schedules the status line. Status updates go through a
 * zero-interval single-shot timer, so a burst of changes leads to one recomputation once the event
 * loop runs again. Each totals job carries a generation number, so a late answer for an earlier
 * folder is dropped.
 */
#include "DocumentListViewController.h"

#include "ZTDocumentScopeBarController.h"

#include "ui/common/ZTDocumentScopeBarSortViewController.h"
#include "ui/common/ZTIcons.h"
#include "ui/common/ZTScopeBar.h"

#include "app/ZTDocumentListSummary.h"
#include "app/ZTNotificationNames.h"
#include "app/ZTNotificationObjects.h"
#include "app/ZTSidebarTree.h"
#include "model/ZTCompanyContext.h"
#include "model/ZTDocument.h"
#include "platform/ZTExtensions.h"
#include "platform/ZTLog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace {

// Space previews the selection; the other keys are the list's own.
class SpacePreviews : public QObject
{
public:
    SpacePreviews(DocumentListViewController *list, QObject *parent) : QObject(parent), m_list(list) {}

protected:
    // Space with no modifier is always consumed, even when nothing is selected, so the table view
    // never receives it. Other keys, and Space held with any modifier, go on to QObject's default
    // filter, which lets them through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
                if (!m_list) {
                    ZTLOG(QStringLiteral("parentController is nil, skipping keyDown event"));
                    return true;
                }
                if (m_list->hasSelectedItems())
                    emit m_list->previewRequested();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    DocumentListViewController *m_list;
};

} // namespace

// filter() casts m_proxy to ZTDocumentListFilter. That cast holds because the base class was given
// a new ZTDocumentListFilter here.
DocumentListViewController::DocumentListViewController(ManagedObjectContext &context, SettingsStore &settings,
                                                       QObject *parent)
    : MainViewController(new ZTDocumentListFilter, parent), m_model(new ZTDocumentListModel(context, this)),
      m_scopeBar(nullptr), m_cell(nullptr), m_statusTimer(new QTimer(this))
{
    m_proxy->setSourceModel(m_model);
    m_scopeBar = new ZTDocumentScopeBarController(settings, *filter(), this);
    setUpView(QStringLiteral("DocumentListView"),
              QStringLiteral("Brak dokumentów.\nNowy dokument: Ctrl+N, nowy dokument wybranego rodzaju: "
                             "Ctrl+Shift+N."));
    m_cell = new ZTMultilineTextCell(this, tableView());
    tableView()->setItemDelegate(m_cell);
    // The filter's parent is the table view, so it is deleted along with the view.
    tableView()->installEventFilter(new SpacePreviews(this, tableView()));
    tableView()->setAccessibleName(QStringLiteral("Lista dokumentów"));
    addBarBelowHeader(m_scopeBar->bar());

    // The sort control: the stored key and direction, "documentID" ascending the first time.
    ZTDocumentScopeBarSortViewController *sort = m_scopeBar->sortController();
    sort->setSortOptions(ZTDocumentListModel::sortOptions());
    sort->prepareDefaultSortOptions();
    // The selection is taken as documents before re-sorting, because sorting moves rows and
    // invalidates proxy indexes. Each document is then found again with rowOf and reselected; any
    // document the model no longer holds (row -1) is skipped. The repaint is needed because the
    // run for the sort key is marked in textLineForCellData.
    connect(sort, &ZTDocumentScopeBarSortViewController::sortChanged, this, [this](const QString &key, bool ascending) {
        const QList<ZTDocument *> selected = selectedDocuments();
        m_model->setSortDescriptors(ZTDocumentListModel::sortDescriptorsFor(key, ascending));
        for (ZTDocument *document : selected)
            if (const int row = m_model->rowOf(document); row >= 0)
                tableView()->selectionModel()->select(m_proxy->mapFromSource(m_model->index(row, 0)),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        tableView()->viewport()->update();
    });
    sort->setListViewController(ZTDocumentScopeBarSortViewController::ListKind::Documents, QStringLiteral("documentID"));
    connect(m_scopeBar, &ZTListViewScopeBarController::filterChanged, this, [this] { refreshStatus(); });
    // A rebuilt scope bar has a new focus chain, and tabChain includes that chain, so the tab
    // order must be set again.
    connect(m_scopeBar->bar(), &ZTScopeBar::rebuilt, this, [this] { orderTabChain(); });

    // The bottom toolbar: the action button moves down beside the commands' buttons.
    m_bottomToolbar = new QWidget(view());
    m_bottomToolbar->setObjectName(QStringLiteral("oBottomToolbar"));
    auto *bottom = new QHBoxLayout(m_bottomToolbar);
    bottom->setContentsMargins(0, 2, 0, 4);
    // The action button stays first and a stretch stays last; setActions inserts its buttons
    // between the two.
    bottom->addWidget(actionButton());
    bottom->addStretch(1);
    addBarBelowList(m_bottomToolbar);

    // The status line is worked out once the rows are shown, and once for a burst of changes.
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(0);
    connect(m_statusTimer, &QTimer::timeout, this, [this] {
        // A large folder as a whole waits for the store's sums rather than reading every
        // document; a small one is summed at once.
        constexpr int kSummedByTheStoreFrom = 500;
        // Example: an unfiltered folder of 1200 rows with nothing selected and its job still
        // running skips this pass, because the job's finish calls refreshStatus again. A folder of
        // 300 rows is summed from its documents at once.
        if (totalsPending() && !hasSelectedItems() && arrangedCount() == m_model->rowCount() &&
            m_model->rowCount() >= kSummedByTheStoreFrom)
            return;
        emit statusChanged(statusLineForItems());
    });

    connect(tableView(), &QListView::activated, this, &DocumentListViewController::open);
    connect(m_model, &ZTFetchedObjectsModel::rowsFollowedSave, this, [this] { contentChanged(); });
    m_selectDocument = ScopedObserver(NotificationCenter::defaultCenter(), ZTNotification::selectDocument,
                                      [this](const Notification &n) {
                                          selectItem(ZTNotificationObject::pointer<ZTDocument>(n.object));
                                      });
}

// m_totalsThread is a QPointer, so it becomes null once a finished thread is deleted through
// deleteLater. Only a thread still alive is waited for.
DocumentListViewController::~DocumentListViewController()
{
    // The sums take moments; the thread is not left running without its owner.
    if (m_totalsThread)
        m_totalsThread->wait();
}

void DocumentListViewController::setActions(const QList<QAction *> &menu, const QList<QAction *> &toolbar)
{
    actionMenu()->clear();
    for (QAction *action : menu) {
        // A null entry in the menu list becomes a separator.
        if (action)
            actionMenu()->addAction(action);
        else
            actionMenu()->addSeparator();
    }
    auto *layout = static_cast<QHBoxLayout *>(m_bottomToolbar->layout());
    for (QAction *action : toolbar) {
        auto *button = new QToolButton(m_bottomToolbar);
        button->setObjectName(QStringLiteral("oBottom_%1").arg(action->objectName()));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        // The accessible name drops the mnemonic ampersand and the ellipsis; for example, "&Usuń…"
        // becomes "Usuń".
        button->setAccessibleName(action->text().remove(QLatin1Char('&')).remove(QStringLiteral("…")));
        // Inserting at count()-1 puts the button just before the trailing stretch, so the buttons
        // stay packed to the left.
        layout->insertWidget(layout->count() - 1, button);
    }
    // Applies the drafts rule to any edit button that was just added.
    setDraftsShown(m_draftsShown);
    orderTabChain();
}

QList<QWidget *> DocumentListViewController::tabChain() const
{
    QList<QWidget *> chain{static_cast<QWidget *>(searchField())};
    chain += m_scopeBar->bar()->focusChain();
    chain << tableView();
    if (m_bottomToolbar)
        for (QToolButton *button : m_bottomToolbar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            chain << button;
    return chain;
}

void DocumentListViewController::setDraftsShown(bool drafts)
{
    // This flag also picks openAction: edit in the drafts folder, preview elsewhere.
    m_draftsShown = drafts;
    // The edit button belongs to the drafts folder.
    for (QToolButton *button : m_bottomToolbar->findChildren<QToolButton *>())
        if (button->defaultAction() && button->defaultAction()->objectName() == QStringLiteral("editDocument"))
            button->setVisible(drafts);
    m_scopeBar->setDraftsSelected(drafts);
}

void DocumentListViewController::updateDocumentListViewFromSidebarNode(const ZTTreeNode *node)
{
    if (!node)
        return;
    const QString query = node->managerMessage;
    const QVariantList args = node->managerMessageArgs;
    // Drafts mode holds when the node has the drafts title or the findDrafts query. A missing
    // argument reads as an invalid QVariant, whose toInt gives 0.
    const bool drafts = node->nodeTitle == QStringLiteral("W edycji") || query == QStringLiteral("findDrafts");
    if (query == QStringLiteral("findDrafts"))
        m_model->showDrafts();
    else if (query == QStringLiteral("documentsIssuedInMonthNumber"))
        m_model->showIssuedIn(currentYear(), args.value(0).toInt());
    else if (query == QStringLiteral("documentsIssuedInYear"))
        m_model->showIssuedIn(args.value(0).toInt());
    else if (query == QStringLiteral("documentsIssuedInYear:month"))
        m_model->showIssuedIn(args.value(0).toInt(), args.value(1).toInt());
    else {
        // An unknown query only logs. The model, header, drafts mode and status all stay as they
        // were.
        ZTLOG(QStringLiteral("No document query %1: request != nil").arg(query));
        return;
    }
    setDraftsShown(drafts);
    setHeader(QStringLiteral("Lista dokumentów %1").arg(node->headerTitlePart));
    contentChanged();
}

void DocumentListViewController::contentChanged()
{
    // The old totals are cleared first, so no status line computed before the new job returns can
    // use the previous folder's sums.
    m_totals.reset();
    startFolderTotals();
    refreshStatus();
}

void DocumentListViewController::startFolderTotals()
{
    // Every start moves to a new generation. A job that finishes after a later start sees a
    // different number and shows nothing.
    const quint64 generation = ++m_totalsGeneration;
    auto job = m_model->folderTotalsJob();
    // With no job, the kinds come straight from the model, and m_totals stays empty, so the status
    // line sums the documents themselves.
    if (!job) {
        // Unsaved changes only this window knows: the kinds are asked here, the sums made of the
        // documents.
        m_scopeBar->updateItems(m_model->presentKinds());
        return;
    }
    // The worker writes this shared optional before finished is emitted, and the handler reads it
    // on this object's thread. An empty result falls back to the model's present kinds.
    auto result = std::make_shared<std::optional<ZTFolderTotals>>();
    QThread *thread = QThread::create([job = std::move(job), result] { *result = job(); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, generation, result, thread] {
        // The pointer is cleared only when it still names this thread, so a newer job's thread
        // stays tracked.
        if (m_totalsThread == thread)
            m_totalsThread = nullptr;
        if (generation != m_totalsGeneration)
            return;
        if (*result) {
            m_totals = *result;
            m_scopeBar->updateItems(m_totals->kinds);
        } else {
            m_scopeBar->updateItems(m_model->presentKinds());
        }
        refreshStatus();
    });
    m_totalsThread = thread;
    thread->start();
}

void DocumentListViewController::open()
{
    // Edit needs exactly one selected document (hasSelectedItem). Preview accepts several.
    if (openAction() == OpenAction::Edit) {
        if (hasSelectedItem())
            emit editRequested();
    } else if (hasSelectedItems()) {
        emit previewRequested();
    }
}

ZTDocument *DocumentListViewController::documentAt(const QModelIndex &proxyIndex) const
{
    return m_model->documentAt(m_proxy->mapToSource(proxyIndex).row());
}

QList<ZTDocument *> DocumentListViewController::selectedDocuments() const
{
    QList<ZTDocument *> documents;
    for (int row : selectedSourceRows())
        documents << m_model->documentAt(row);
    return documents;
}

ZTDocument *DocumentListViewController::selectedItem() const
{
    const QList<ZTDocument *> documents = selectedDocuments();
    return documents.size() == 1 ? documents.first() : nullptr;
}

bool DocumentListViewController::selectItem(ZTDocument *document)
{
    if (!document)
        return false;
    const int row = m_model->rowOf(document);
    return row >= 0 && selectSourceRow(row);
}

QList<ZTDocument *> DocumentListViewController::arrangedDocuments() const
{
    QList<ZTDocument *> documents;
    const int rows = m_proxy->rowCount();
    documents.reserve(rows);
    // Rows are read in proxy order, which means filtered and sorted as shown.
    for (int row = 0; row < rows; ++row)
        documents << documentAt(m_proxy->index(row, 0));
    return documents;
}

void DocumentListViewController::updateSearchFilter(const QString &text)
{
    filter()->setSearchText(text);
}

void DocumentListViewController::refreshStatus()
{
    m_statusTimer->start();
}

QString DocumentListViewController::statusLineForItems() const
{
    const QList<ZTDocument *> selected = selectedDocuments();
    const int listed = arrangedCount();
    // The whole folder, unfiltered: its totals as the store summed them, no document read.
    if (selected.isEmpty() && m_totals && listed == m_model->rowCount())
        return ZTDocumentListSummary::statusLine(m_totals->sums, listed, 0, listed,
                                                 ZTCompanyContext::of(m_model->managedObjectContext()).currencies());
    // With no selection, every listed document is summed. With a selection, only the selected
    // documents are passed, and the listed list is empty.
    return ZTDocumentListSummary::statusLine(selected.isEmpty() ? arrangedDocuments() : QList<ZTDocument *>(), listed,
                                             selected, m_model->rowCount());
}

QPair<QString, QString> DocumentListViewController::titleParts(const ZTDocument &document) const
{
    return ZTDocumentListModel::titleParts(document);
}

ZTTextLine DocumentListViewController::textLineForCellData(const QModelIndex &index, int lineIndex, bool) const
{
    const ZTDocument *document = documentAt(index);
    ZTTextLine line;
    if (!document)
        return line;
    const QString key = m_scopeBar->sortController()->sortKey();
    switch (lineIndex) {
    case 0: {
        const auto [name, address] = titleParts(*document);
        line.runs = {{name, true, 0, true}};
        if (!address.isEmpty())
            line.runs.append({QStringLiteral(" ") + address});
        break;
    }
    case 1: {
        const bool sorted = key == QStringLiteral("documentID");
        line.runs = {{ZTDocumentListModel::numberLine(*document), sorted, sorted ? 1 : 0}};
        line.secondary = true;
        break;
    }
    default: {
        const QStringList parts = ZTDocumentListModel::totalsParts(*document);
        const bool byDue = key == QStringLiteral("dueDate");
        const bool byNet = key == QStringLiteral("totalNetValue");
        line.runs = {{parts.at(0), byDue, byDue ? 1 : 0},
                     {QStringLiteral(" ") + parts.at(1), byNet, byNet ? 1 : 0},
                     {QStringLiteral(" ") + parts.at(2)}};
        line.secondary = true;
        line.rightAligned = true;
        break;
    }
    }
    return line;
}

QPair<QString, QString> DocumentListViewController::imageForCellData(const QModelIndex &index, bool) const
{
    const QModelIndex source = m_proxy->mapToSource(index);
    // Both names are read from the source model's roles, through the source index.
    return {source.data(ZTDocumentListModel::ImageNameRole).toString(),
            source.data(ZTDocumentListModel::MarkNameRole).toString()};
}
