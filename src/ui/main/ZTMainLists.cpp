#include "ZTMainLists.h"

#include "ZTThreeLineDelegate.h"

#include "model/ZTCustomer.h"

#include <QListView>

// ---------------------------------------------------------------- customers

ZTCustomerListViewController::ZTCustomerListViewController(ManagedObjectContext &context, QObject *parent)
    : MainViewController(new ZTCustomerListFilter, parent), m_model(new ZTCustomerListModel(context, this))
{
    m_proxy->setSourceModel(m_model);
    setUpView(QStringLiteral("CustomerListView"),
              QStringLiteral("Brak kontrahentów.\nKontrahenci trafiają tu z wystawionych dokumentów."));
    setHeader(QStringLiteral("Lista kontrahentów"));
    tableView()->setItemDelegate(new ZTThreeLineDelegate(ZTCustomerListModel::NameAndAddressLineRole,
                                                         ZTCustomerListModel::NipLineRole,
                                                         ZTCustomerListModel::TotalsLineRole, 0,
                                                         QStringLiteral("Customer"), tableView()));
}

QList<ZTCustomer *> ZTCustomerListViewController::selectedCustomers() const
{
    QList<ZTCustomer *> customers;
    for (int row : selectedSourceRows())
        customers << m_model->customerAt(row);
    return customers;
}

ZTCustomer *ZTCustomerListViewController::selectedItem() const
{
    const QList<ZTCustomer *> customers = selectedCustomers();
    return customers.size() == 1 ? customers.first() : nullptr;
}

void ZTCustomerListViewController::updateSearchFilter(const QString &text)
{
    static_cast<ZTCustomerListFilter *>(m_proxy)->setSearchText(text);
}

QString ZTCustomerListViewController::statusLineForItems() const
{
    return m_model->statusLine(selectedCustomers(), arrangedCount());
}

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
    for (int row : selectedSourceRows())
        products << m_model->productAt(row);
    return products;
}

void ZTProductListViewController::updateSearchFilter(const QString &text)
{
    static_cast<ZTProductListFilter *>(m_proxy)->setSearchText(text);
}

QString ZTProductListViewController::statusLineForItems() const
{
    return m_model->statusLine(selectedProducts(), arrangedCount());
}
