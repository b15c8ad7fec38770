/*
 * Builds and runs the view every main list shares: a header label, an action button with its menu,
 * a search field, and a list over the proxy model, stacked with a label for the empty state. A
 * subclass constructs it with its proxy and then calls setUpView once. Typing goes through
 * updateSearchFilter, updateEmptyState and refreshStatus. Any change of selection or rows runs
 * handleSelectedItemsChange, which sets the action button's picture and enabled state and emits
 * selectionChanged. Selections are taken and given as source-model rows, mapped through the proxy.
 */
#include "MainViewController.h"

#include "ui/common/ZTIcons.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Escape in the search field clears it; Down or Return goes on to the rows found, the first
// one selected when none is.
class SearchKeys : public QObject
{
public:
    // Parented to the search field it watches; the list it moves to is only borrowed.
    SearchKeys(QListView *table, QObject *parent) : QObject(parent), m_table(table) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            // Escape with text in the field clears it and eats the key. On an empty field the key
            // falls through to the default handling.
            if (auto *field = qobject_cast<QLineEdit *>(watched); field && !field->text().isEmpty()) {
                field->clear();
                return true;
            }
        } else if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With no rows the key is left unhandled, so the field keeps the focus.
            if (m_table->model()->rowCount() == 0)
                return false;
            // A selection already made is kept; only when there is none is row 0 made current and
            // selected.
            if (!m_table->selectionModel()->hasSelection())
                m_table->selectionModel()->setCurrentIndex(m_table->model()->index(0, 0),
                                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_table->setFocus(Qt::TabFocusReason);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListView *m_table;
};

} // namespace

MainViewController::MainViewController(QSortFilterProxyModel *proxy, QObject *parent)
    : QObject(parent), m_proxy(proxy)
{
    // The controller becomes the proxy's parent, so Qt deletes the proxy with the controller.
    m_proxy->setParent(this);
}

MainViewController::~MainViewController()
{
    // The view is the controller's to delete. Because m_view is a QPointer, this deletes nothing
    // when the view is already gone.
    delete m_view;
}

void MainViewController::setUpView(const QString &objectName, const QString &emptyText)
{
    m_view = new QWidget;
    m_view->setObjectName(objectName);

    m_header = new QLabel(m_view);
    m_header->setObjectName(QStringLiteral("oHeaderLabel"));
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);

    m_search = new QLineEdit(m_view);
    m_search->setObjectName(QStringLiteral("oSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj"));
    m_search->setClearButtonEnabled(true);
    // The magnifier where the desktop's theme has one; an empty gap otherwise.
    if (const QIcon find = QIcon::fromTheme(QStringLiteral("edit-find")); !find.isNull())
        m_search->addAction(find, QLineEdit::LeadingPosition);
    m_search->setMaximumWidth(260);
    // One text change does three things in order: the subclass filters, the stack then picks the
    // list or the empty label by the new row count, and the status line is sent last.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        updateSearchFilter(text);
        updateEmptyState();
        refreshStatus();
    });

    m_actionMenu = new QMenu(m_view);
    m_actionButton = new QToolButton(m_view);
    m_actionButton->setObjectName(QStringLiteral("oActionButton"));
    m_actionButton->setAccessibleName(QStringLiteral("Akcje"));
    m_actionButton->setToolTip(QStringLiteral("Akcje"));
    m_actionButton->setIcon(ZTIcons::icon(m_actionButtonImage));
    m_actionButton->setMenu(m_actionMenu);
    m_actionButton->setPopupMode(QToolButton::InstantPopup);

    m_table = new QListView(m_view);
    m_table->setObjectName(QStringLiteral("oTableView"));
    m_table->setModel(m_proxy);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setUniformItemSizes(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_search->installEventFilter(new SearchKeys(m_table, m_search));
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A click on a row not selected makes it the selection; below the rows, nothing is.
        const QModelIndex row = m_table->indexAt(at);
        if (!row.isValid())
            m_table->clearSelection();
        else if (!m_table->selectionModel()->isSelected(row))
            m_table->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (!m_actionMenu->isEmpty())
            m_actionMenu->popup(m_table->viewport()->mapToGlobal(at));
    });
    // Connected after setModel, because setting a model gives the view a new selection model and
    // an earlier connection would be to the old one.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainViewController::handleSelectedItemsChange);
    // A change in the listed rows can remove selected rows or change whether selected equals
    // arranged, so both the empty state and the button are worked out again.
    const auto rowsChanged = [this] {
        updateEmptyState();
        handleSelectedItemsChange();
    };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, rowsChanged);

    m_empty = new QLabel(emptyText, m_view);
    m_empty->setObjectName(QStringLiteral("oEmptyLabel"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    // Disabled so that its text draws greyed.
    m_empty->setEnabled(false);
    m_stack = new QStackedWidget(m_view);
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_empty);

    auto *top = new QHBoxLayout;
    top->addWidget(m_header, 1);
    top->addWidget(m_actionButton);
    top->addWidget(m_search);
    auto *layout = new QVBoxLayout(m_view);
    m_layout = layout;
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addLayout(top);
    layout->addWidget(m_stack, 1);
    // Focus given to the view goes on to the list.
    m_view->setFocusProxy(m_table);
    updateEmptyState();
}

void MainViewController::updateEmptyState()
{
    // Guard for calls that come before setUpView has built the stack.
    if (!m_stack)
        return;
    const bool empty = m_proxy->rowCount() == 0;
    m_stack->setCurrentWidget(empty ? static_cast<QWidget *>(m_empty) : m_table);
}

void MainViewController::addBarBelowHeader(QWidget *bar)
{
    // Index 1 is just after the top row, which setUpView adds to the layout first.
    m_layout->insertWidget(1, bar);
}

void MainViewController::addBarBelowList(QWidget *bar)
{
    m_layout->addWidget(bar);
}

QList<QWidget *> MainViewController::tabChain() const
{
    return {static_cast<QWidget *>(m_search), static_cast<QWidget *>(m_table)};
}

void MainViewController::orderTabChain(QWidget *after)
{
    QList<QWidget *> chain = tabChain();
    if (after)
        chain.prepend(after);
    // Each widget is chained to the one before it; e.g. outline, search, list gives two
    // setTabOrder calls.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void MainViewController::setHeader(const QString &text)
{
    m_header->setText(text);
}

int MainViewController::selectedCount() const
{
    // Zero before setUpView. selectedRows counts whole selected rows.
    return m_table ? int(m_table->selectionModel()->selectedRows().size()) : 0;
}

int MainViewController::arrangedCount() const
{
    return m_proxy->rowCount();
}

QList<int> MainViewController::selectedSourceRows() const
{
    QList<int> rows;
    if (!m_table)
        return rows;
    QModelIndexList selected = m_table->selectionModel()->selectedRows();
    // selectedRows comes in selection order; sorting by proxy row gives list order. E.g. proxy
    // rows 5 then 2 selected give the source rows of 2 first, then 5.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : selected)
        rows << m_proxy->mapToSource(index).row();
    return rows;
}

bool MainViewController::selectSourceRow(int sourceRow)
{
    // A source row that the proxy filters out maps to an invalid index, which is the false case.
    const QModelIndex index = m_proxy->mapFromSource(m_proxy->sourceModel()->index(sourceRow, 0));
    if (!index.isValid())
        return false;
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->setFocus();
    m_table->scrollTo(index);
    return true;
}

void MainViewController::selectSourceRows(const QList<int> &sourceRows)
{
    QItemSelection selection;
    QModelIndex first;
    for (int row : sourceRows) {
        const QModelIndex index = m_proxy->mapFromSource(m_proxy->sourceModel()->index(row, 0));
        // Rows filtered out are skipped; the rest form one selection that replaces the old one.
        if (!index.isValid())
            continue;
        selection.select(index, index);
        if (!first.isValid())
            first = index;
    }
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (first.isValid()) {
        // NoUpdate moves the current index to the first row without touching the selection just
        // made.
        m_table->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        m_table->scrollTo(first);
    }
}

void MainViewController::makeSearchFieldFirstResponder()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

void MainViewController::handleSelectedItemsChange()
{
    const int selected = selectedCount();
    const int arranged = arrangedCount();
    // The picture follows the counts: 0 or 1 selected gives the plain one; several give All when
    // they are every listed row, e.g. 3 of 3, and Few otherwise, e.g. 3 of 10.
    if (selected <= 1)
        m_actionButtonImage = QStringLiteral("ToolbarAction");
    else
        m_actionButtonImage = selected == arranged ? QStringLiteral("ToolbarActionAll") : QStringLiteral("ToolbarActionFew");
    m_actionButton->setIcon(ZTIcons::icon(m_actionButtonImage));
    // The button, and so its menu, works only while something is selected.
    m_actionButton->setEnabled(selected > 0);
    refreshStatus();
    emit selectionChanged();
}

void MainViewController::refreshStatus()
{
    emit statusChanged(statusLineForItems());
}
