/*
 * Sets up the product list. A list model over the context feeds the filter proxy held by
 * MainViewController, and a three-line delegate draws each row. Search text goes to the proxy's
 * filter. Selection and the status line are read back as products from the model, and the status
 * line also uses the count of rows left visible by the filter.
 */
#include "ZTMainLists.h"

#include "ZTThreeLineDelegate.h"


#include <QListView>

// ---------------------------------------------------------------- products

ZTProductListViewController::ZTProductListViewController(ManagedObjectContext &context, QObject *parent)
    : MainViewController(new ZTProductListFilter, parent), m_model(new ZTProductListModel(context, this))
{
    m_proxy->setSourceModel(m_model);
    setUpView(QStringLiteral("ProductListView"),
              QStringLiteral("Brak towarów i usług.\nTrafiają tu pozycje wystawionych dokumentów."));
    setHeader(QStringLiteral("Lista wszystkich produktów"));
    tableView()->setItemDelegate(new ZTThreeLineDelegate(ZTProductListModel::NameLineRole,
                                                         ZTProductListModel::LabelsLineRole,
                                                         ZTProductListModel::PricesLineRole,
                                                         ZTProductListModel::ImageNameRole,
                                                         QStringLiteral("Product"), tableView()));
}

QList<ZTProduct *> ZTProductListViewController::selectedProducts() const
{
    QList<ZTProduct *> products;
    // The rows go straight to m_model's productAt, so they must be source-model rows and not proxy
    // rows.
    for (int row : selectedSourceRows())
        products << m_model->productAt(row);
    return products;
}

void ZTProductListViewController::updateSearchFilter(const QString &text)
{
    // The cast relies on m_proxy being the ZTProductListFilter handed to the base constructor.
    static_cast<ZTProductListFilter *>(m_proxy)->setSearchText(text);
}

QString ZTProductListViewController::statusLineForItems() const
{
    return m_model->statusLine(selectedProducts(), arrangedCount());
}
