#include "ZTMainLists.h"

#include "ZTThreeLineDelegate.h"

#include "app/ZTNotificationNames.h"
#include "app/ZTNotificationObjects.h"
#include "app/ZTSidebarTree.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "platform/ZTExtensions.h"

#include <QListView>

// ---------------------------------------------------------------- documents

DocumentListViewController::DocumentListViewController(ManagedObjectContext &context, QObject *parent)
    : MainViewController(new ZTDocumentListFilter, parent), m_model(new ZTDocumentListModel(context, this))
{
    m_proxy->setSourceModel(m_model);
    setUpView(QStringLiteral("DocumentListView"),
              QStringLiteral("Brak dokumentów w tym folderze.\nNowy dokument: Ctrl+N, nowy dokument wybranego rodzaju: "
                             "Ctrl+Shift+N."));
    tableView()->setItemDelegate(new ZTThreeLineDelegate(ZTDocumentListModel::TitleLineRole,
                                                         ZTDocumentListModel::NumberLineRole,
                                                         ZTDocumentListModel::TotalsLineRole, 0,
                                                         QStringLiteral("Document"), tableView()));
    m_selectDocument = ScopedObserver(NotificationCenter::defaultCenter(), ZTNotification::selectDocument,
                                      [this](const Notification &n) {
                                          selectItem(ZTNotificationObject::pointer<ZTDocument>(n.object));
                                      });
}

void DocumentListViewController::updateDocumentListViewFromSidebarNode(const ZTTreeNode *node)
{
    if (!node)
        return;
    const QString query = node->managerMessage;
    const QVariantList args = node->managerMessageArgs;
    const bool drafts = query == QStringLiteral("findDrafts");
    if (drafts)
        m_model->showDrafts();
    else if (query == QStringLiteral("documentsIssuedInMonthNumber"))
        m_model->showIssuedIn(currentYear(), args.value(0).toInt());
    else if (query == QStringLiteral("documentsIssuedInYear"))
        m_model->showIssuedIn(args.value(0).toInt());
    else if (query == QStringLiteral("documentsIssuedInYear:month"))
        m_model->showIssuedIn(args.value(0).toInt(), args.value(1).toInt());
    filter()->setStatusEnabled(!drafts);
    setHeader(QStringLiteral("Lista dokumentów %1").arg(node->headerTitlePart));
    refreshStatus();
}

void DocumentListViewController::showDocumentsOfCustomer(const ZTCustomer *customer)
{
    m_model->showDocumentsOfCustomer(customer);
    filter()->setStatusEnabled(true);
    setHeader(QStringLiteral("Dokumenty kontrahenta %1").arg(customer ? customer->name() : QString()));
    refreshStatus();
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

void DocumentListViewController::updateSearchFilter(const QString &text)
{
    filter()->setSearchText(text);
}

QString DocumentListViewController::statusLineForItems() const
{
    const int listed = arrangedCount();
    if (listed == 0)
        return QStringLiteral("Brak dokumentów");
    const QString count = QStringLiteral("%1 %2").arg(listed).arg(
        polishNumeralDeclination(listed, QStringLiteral("dokument"), QStringLiteral("dokumenty"), QStringLiteral("dokumentów")));
    const int selected = selectedCount();
    if (selected == 0)
        return count;
    // "z" takes the genitive: "z 1 dokumentu", "z 3 dokumentów".
    return QStringLiteral("Zaznaczono %1 z %2 %3")
        .arg(selected)
        .arg(listed)
        .arg(listed == 1 ? QStringLiteral("dokumentu") : QStringLiteral("dokumentów"));
}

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
