/*
 * Drives the customer list: a model over the managed object context, shown through the
 * ZTCustomerListFilter proxy given to the base class, with a scope bar that sets that filter's
 * scope and sort and the list's header. Rows are translated between proxy and model through
 * mapToSource and the base's source-row helpers, so selection and cell data always refer to model
 * rows. Drops on the list's viewport are caught by an event filter and passed on as
 * contactsDropped when they carry vCard data or files. Cells are described line by line for the
 * multiline cell delegate: name and address, NIP, totals.
 */
#include "ZTCustomerListViewController.h"

#include "ZTCustomerScopeBarController.h"

#include "ui/common/ZTDocumentScopeBarSortViewController.h"
#include "ui/common/ZTScopeBar.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocumentManager.h"
#include "platform/ManagedObjectContext.h"

#include <algorithm>

#include <QDropEvent>
#include <QItemSelection>
#include <QLineEdit>
#include <QMimeData>
#include <QListView>

ZTCustomerListViewController::ZTCustomerListViewController(ManagedObjectContext &context, SettingsStore &settings,
                                                           QObject *parent)
    : MainViewController(new ZTCustomerListFilter, parent), m_model(new ZTCustomerListModel(context, this)),
      m_documents(std::make_unique<ZTDocumentManager>([c = &context] { return c; }))
{
    // The proxy is the filter handed to the base class; it gets its source model before setUpView
    // builds the view.
    m_proxy->setSourceModel(m_model);
    setUpView(QStringLiteral("CustomerListView"),
              QStringLiteral("Brak kontrahentów.\nKontrahenci trafiają tu z wystawionych dokumentów."));
    tableView()->setItemDelegate(new ZTMultilineTextCell(this, tableView()));
    tableView()->setAccessibleName(QStringLiteral("Lista kontrahentów"));
    // Contact cards (vCard files or data) dropped on the list become customers.
    tableView()->viewport()->setAcceptDrops(true);
    tableView()->viewport()->installEventFilter(this);

    // This cast holds because the base class was constructed with a ZTCustomerListFilter.
    auto *filter = static_cast<ZTCustomerListFilter *>(m_proxy);
    m_scopeBar = new ZTCustomerScopeBarController(settings, *m_documents, *filter, this);
    addBarBelowHeader(m_scopeBar->bar());
    setHeader(m_scopeBar->textForListViewHeader());
    connect(m_scopeBar, &ZTCustomerScopeBarController::headerChanged, this, [this](const QString &text) { setHeader(text); });
    connect(m_scopeBar, &ZTListViewScopeBarController::filterChanged, this, [this] { refreshStatus(); });
    // A rebuilt bar may have different focusable controls, so the tab order is rebuilt with it.
    connect(m_scopeBar->bar(), &ZTScopeBar::rebuilt, this, [this] { orderTabChain(); });

    ZTDocumentScopeBarSortViewController *sort = m_scopeBar->sortController();
    sort->setSortOptions(sortOptions());
    sort->prepareDefaultSortOptions();
    // Connected before setListViewController, so any sort change emitted from then on already
    // reaches the filter.
    connect(sort, &ZTDocumentScopeBarSortViewController::sortChanged, this,
            [filter](const QString &key, bool ascending) { filter->setSortKey(key, ascending); });
    sort->setListViewController(ZTDocumentScopeBarSortViewController::ListKind::Customers, QStringLiteral("name"));
}

ZTCustomerListViewController::~ZTCustomerListViewController() = default;

namespace {

// The MIME types whose data is taken as vCard text.
const QStringList &vCardTypes()
{
    static const QStringList types{QStringLiteral("text/vcard"), QStringLiteral("text/x-vcard"),
                                   QStringLiteral("text/directory")};
    return types;
}

// The vCard files among the dropped ones.
QStringList vCardFiles(const QMimeData &data)
{
    QStringList files;
    for (const QUrl &url : data.urls()) {
        const QString path = url.toLocalFile();
        // Recognised by extension alone, in any letter case; URLs that are not local files give an
        // empty path and are skipped.
        if (!path.isEmpty() && (path.endsWith(QStringLiteral(".vcf"), Qt::CaseInsensitive) ||
                                path.endsWith(QStringLiteral(".vcard"), Qt::CaseInsensitive)))
            files << path;
    }
    return files;
}

} // namespace

bool ZTCustomerListViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only the viewport's events are handled here; everything else goes to the base class.
    if (watched != tableView()->viewport())
        return MainViewController::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A single cast covers both cases, because a drag-enter event is a drag-move event.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const QMimeData *data = drag->mimeData();
        const bool cards = std::any_of(vCardTypes().cbegin(), vCardTypes().cend(),
                                       [data](const QString &type) { return data->hasFormat(type); }) ||
                           !vCardFiles(*data).isEmpty();
        if (cards) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Consumed whether accepted or not, so the view's own drag handling never runs on the
        // viewport.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QList<QByteArray> texts;
        // Only the first format present is read, so a card offered in several formats arrives
        // once.
        for (const QString &type : vCardTypes())
            if (drop->mimeData()->hasFormat(type)) {
                texts << drop->mimeData()->data(type);
                break;
            }
        const QStringList files = vCardFiles(*drop->mimeData());
        // Nothing usable: returning false leaves the drop to the view.
        if (texts.isEmpty() && files.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Inline card data and files may arrive together in one signal.
        emit contactsDropped(texts, files);
        return true;
    }
    default:
        return MainViewController::eventFilter(watched, event);
    }
}

void ZTCustomerListViewController::selectCustomers(const QList<ZTCustomer *> &customers)
{
    QList<int> rows;
    for (ZTCustomer *customer : customers)
        rows << m_model->rowOf(customer);
    selectSourceRows(rows);
}

const QList<QPair<QString, QString>> &ZTCustomerListViewController::sortOptions()
{
    static const QList<QPair<QString, QString>> options{
        {QStringLiteral("name"), QStringLiteral("Nazwa klienta")},
        {QStringLiteral("documentCount"), QStringLiteral("Ilość wystawionych dokumentów")},
        {QStringLiteral("documentsTotalNetValue"), QStringLiteral("Suma netto")},
        {QStringLiteral("documentsTotalGrossValue"), QStringLiteral("Suma brutto")},
    };
    return options;
}

void ZTCustomerListViewController::refreshContentArray()
{
    m_scopeBar->reloadItems();
    refreshStatus();
}

QList<QWidget *> ZTCustomerListViewController::tabChain() const
{
    QList<QWidget *> chain{static_cast<QWidget *>(searchField())};
    chain += m_scopeBar->bar()->focusChain();
    chain << tableView();
    return chain;
}

ZTCustomer *ZTCustomerListViewController::customerAt(const QModelIndex &proxyIndex) const
{
    // Proxy rows differ from model rows whenever the list is filtered or sorted, so the index is
    // mapped first.
    return m_model->customerAt(m_proxy->mapToSource(proxyIndex).row());
}

QList<ZTCustomer *> ZTCustomerListViewController::selectedCustomers() const
{
    QList<ZTCustomer *> customers;
    // These rows are already model rows, so no mapping is needed.
    for (int row : selectedSourceRows())
        customers << m_model->customerAt(row);
    return customers;
}

ZTCustomer *ZTCustomerListViewController::selectedItem() const
{
    const QList<ZTCustomer *> customers = selectedCustomers();
    // No selection and a multiple selection both give null.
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

ZTTextLine ZTCustomerListViewController::textLineForCellData(const QModelIndex &index, int lineIndex, bool) const
{
    ZTTextLine line;
    const ZTCustomer *customer = customerAt(index);
    if (!customer)
        return line;
    switch (lineIndex) {
    case 0: {
        const auto [name, address] = ZTCustomerListModel::nameAndAddressParts(*customer);
        line.runs = {{name, true, 0, true}, {QStringLiteral(" ") + address}};
        break;
    }
    case 1:
        line.runs = {{ZTCustomerListModel::nipLine(*customer)}};
        line.secondary = true;
        break;
    default:
        line.runs = {{m_model->totalsLine(*customer)}};
        line.secondary = true;
        line.rightAligned = true;
        break;
    }
    return line;
}

QPair<QString, QString> ZTCustomerListViewController::imageForCellData(const QModelIndex &index, bool) const
{
    // The customer's own picture; "Customer" without one (or when its file cannot be read).
    const QString path = m_proxy->mapToSource(index).data(ZTCustomerListModel::PicturePathRole).toString();
    // The second element is always an empty string.
    return {path.isEmpty() ? QStringLiteral("Customer") : path, QString()};
}
