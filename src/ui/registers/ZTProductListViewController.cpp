/*
 * Shows the product catalogue through a ZTProductListFilter proxy over ZTProductListModel, and
 * draws its rows itself as the multi-line cell delegate. The constructor wires the scope bar's
 * header and filter signals into the view's header and status line. It also reorders the tab chain
 * each time the bar is rebuilt. A single name sort key drives the proxy's sort.
 * refreshContentArray pushes the current catalogue labels onto the bar. A currency notification
 * reloads the list and keeps the selection and scroll position.
 */
#include "ZTProductListViewController.h"

#include "ZTProductScopeBarController.h"

#include "ui/common/ZTDocumentScopeBarSortViewController.h"
#include "ui/common/ZTScopeBar.h"

#include "app/ZTNotificationNames.h"
#include "model/ZTProduct.h"
#include "model/ZTProductManager.h"

#include <QItemSelection>
#include <QLineEdit>
#include <QListView>

#include <algorithm>

ZTProductListViewController::ZTProductListViewController(ManagedObjectContext &context, SettingsStore &settings,
                                                         QObject *parent)
    : MainViewController(new ZTProductListFilter, parent), m_model(new ZTProductListModel(context, this)),
      m_context(context)
{
    // The proxy needs its source before setUpView builds the table over it.
    m_proxy->setSourceModel(m_model);
    setUpView(QStringLiteral("ProductListView"),
              QStringLiteral("Brak towarów i usług.\nTrafiają tu pozycje wystawionych dokumentów."));
    // The cell delegate asks this controller for each row's lines and image.
    tableView()->setItemDelegate(new ZTMultilineTextCell(this, tableView()));
    tableView()->setAccessibleName(QStringLiteral("Lista towarów i usług"));

    // Relies on m_proxy being the ZTProductListFilter handed to MainViewController above; the
    // scope bar and the sort both act on it directly.
    auto *filter = static_cast<ZTProductListFilter *>(m_proxy);
    m_scopeBar = new ZTProductScopeBarController(settings, *filter, this);
    addBarBelowHeader(m_scopeBar->bar());
    connect(m_scopeBar, &ZTProductScopeBarController::headerChanged, this, [this](const QString &text) { setHeader(text); });
    connect(m_scopeBar, &ZTListViewScopeBarController::filterChanged, this, [this] { refreshStatus(); });
    connect(m_scopeBar->bar(), &ZTScopeBar::rebuilt, this, [this] { orderTabChain(); });
    // Comes after the connections, so the first header and status line produced by reloadItems
    // reach the view. The scope bar's own constructor emitted before anything was connected.
    refreshContentArray();

    ZTDocumentScopeBarSortViewController *sort = m_scopeBar->sortController();
    sort->setSortOptions({{QStringLiteral("name"), QStringLiteral("Nazwa produktu")}});
    sort->prepareDefaultSortOptions();
    filter->setSortCaseSensitivity(Qt::CaseInsensitive);
    filter->setSortLocaleAware(true);
    // The sort key is ignored because name is the only option; the proxy always sorts column 0,
    // only the direction changes.
    connect(sort, &ZTDocumentScopeBarSortViewController::sortChanged, this,
            [filter](const QString &, bool ascending) { filter->sort(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder); });
    sort->setListViewController(ZTDocumentScopeBarSortViewController::ListKind::Products, QStringLiteral("name"));

    // Another default currency: the rows and the status line show the prices in it.
    m_currencyObserver = ScopedObserver(NotificationCenter::defaultCenter(), ZTNotification::ZTCurrencyDidChangeNotification,
                                        [this](const Notification &) {
                                            // Selection is kept as product pointers, because
                                            // reloading can move rows. It is restored by looking
                                            // each product's row up again afterwards.
                                            const QList<ZTProduct *> selected = selectedProducts();
                                            refreshContentArray();
                                            selectProducts(selected);
                                            // The price texts change with the currency even where
                                            // rows stay put, so the visible cells are repainted.
                                            tableView()->viewport()->update();
                                            if (const QModelIndex current = tableView()->currentIndex(); current.isValid())
                                                tableView()->scrollTo(current);
                                        });
}

QStringList ZTProductListViewController::catalogueLabels() const
{
    // ZTProductManager is given a function returning this controller's context. The labels are
    // sorted with localeAwareCompare, so the order follows the system locale rather than code
    // points.
    QStringList labels = ZTProductManager([c = &m_context] { return c; }).labelsForAllProducts().values();
    std::sort(labels.begin(), labels.end(), [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    return labels;
}

void ZTProductListViewController::refreshContentArray()
{
    // reloadItems rebuilds the bar and re-applies the filter, which emits the header and filter
    // signals; refreshStatus then updates the status line directly too.
    m_scopeBar->reloadItems(catalogueLabels());
    refreshStatus();
}

QList<QWidget *> ZTProductListViewController::tabChain() const
{
    // Tab order: search field, then every focusable item of the scope bar, then the table.
    QList<QWidget *> chain{static_cast<QWidget *>(searchField())};
    chain += m_scopeBar->bar()->focusChain();
    chain << tableView();
    return chain;
}

QList<ZTProduct *> ZTProductListViewController::selectedProducts() const
{
    QList<ZTProduct *> products;
    // Selected rows are already in model coordinates, so productAt takes them without proxy
    // mapping.
    for (int row : selectedSourceRows())
        products << m_model->productAt(row);
    return products;
}

void ZTProductListViewController::selectProducts(const QList<ZTProduct *> &products)
{
    QList<int> rows;
    for (ZTProduct *product : products)
        rows << m_model->rowOf(product);
    // Products are turned into model rows here; selectSourceRows is given model rows, not view
    // rows.
    selectSourceRows(rows);
}

void ZTProductListViewController::updateSearchFilter(const QString &text)
{
    static_cast<ZTProductListFilter *>(m_proxy)->setSearchText(text);
}

QString ZTProductListViewController::statusLineForItems() const
{
    return m_model->statusLine(selectedProducts(), arrangedCount());
}

ZTTextLine ZTProductListViewController::textLineForCellData(const QModelIndex &index, int lineIndex, bool) const
{
    ZTTextLine line;
    // The view index is mapped through the proxy, because the model's row order differs from the
    // sorted and filtered view. A row without a product yields an empty line.
    const ZTProduct *product = m_model->productAt(m_proxy->mapToSource(index).row());
    if (!product)
        return line;
    switch (lineIndex) {
    case 0:
        line.runs = {{ZTProductListModel::nameLine(*product), true, 0, true}};
        break;
    case 1:
        line.runs = {{ZTProductListModel::labelsLine(*product)}};
        line.secondary = true;
        break;
    default:
        line.runs = {{ZTProductListModel::pricesLine(*product)}};
        line.secondary = true;
        line.rightAligned = true;
        break;
    }
    return line;
}

QPair<QString, QString> ZTProductListViewController::imageForCellData(const QModelIndex &index, bool) const
{
    // The image name comes from the model's ImageNameRole on the source index; the second element
    // of the pair is always empty here.
    return {m_proxy->mapToSource(index).data(ZTProductListModel::ImageNameRole).toString(), QString()};
}
