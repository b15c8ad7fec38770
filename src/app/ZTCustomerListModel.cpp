/*
 * Shows every customer as one list row, and filters and sorts those rows for the customer list.
 * The model fetches customers ordered by name and answers each role from the customer or from
 * document totals that it works out when first asked and caches per customer. Changes to
 * customers, purchasers and documents are mapped back to the customer they belong to, and that
 * customer's cached totals are dropped before the batch is shown. The proxy filter reads only the
 * model's roles, so its scope checks and its sorting by count or value pull those same cached
 * totals.
 */
#include "ZTCustomerListModel.h"

#include "ZTDocumentListFilter.h"
#include "ZTNumberText.h"

#include "model/ZTCompanyContext.h"
#include "model/ZTCurrencyManager.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTPurchaser.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ZTExtensions.h"

namespace {

// Picks one of the three given forms of the noun by the count, for the totals and status lines.
QString documentsWord(qsizetype count)
{
    return polishNumeralDeclination(quint64(count), QStringLiteral("dokument"), QStringLiteral("dokumenty"),
                                    QStringLiteral("dokumentów"));
}

// Maps a changed object to the customer whose row it touches: the customer itself, a purchaser's
// base customer, or the base customer of a document's purchaser. Anything else, or a document
// without a purchaser, gives null.
ZTCustomer *customerOf(ManagedObject *object)
{
    if (auto *customer = dynamic_cast<ZTCustomer *>(object))
        return customer;
    if (auto *purchaser = dynamic_cast<ZTPurchaser *>(object))
        return purchaser->baseCustomer();
    if (auto *document = dynamic_cast<ZTDocument *>(object))
        return document->purchaser() ? document->purchaser()->baseCustomer() : nullptr;
    return nullptr;
}

} // namespace

ZTCustomerListModel::ZTCustomerListModel(ManagedObjectContext &context, QObject *parent)
    : ZTFetchedObjectsModel(context,
                            {{QStringLiteral("Kontrahent"), [this](const ManagedObject &object, int role) -> QVariant {
                     // Only customers are fetched, so the static cast holds for every object this
                     // column sees; DisplayRole falls through to the name and address line.
                     const auto &customer = static_cast<const ZTCustomer &>(object);
                     switch (role) {
                     case Qt::DisplayRole:
                     case NameAndAddressLineRole: return nameAndAddressLine(customer);
                     case NipLineRole: return nipLine(customer);
                     case TotalsLineRole: return totalsLine(customer);
                     case PicturePathRole: return customer.picturePath();
                     // The count and value roles go through totalsFor, so asking any of them, as
                     // the filter and the sort do, fills the cache for that customer.
                     case DocumentCountRole: return totalsFor(customer).sums.documentCount;
                     case DraftCountRole: return totalsFor(customer).draftCount;
                     case TotalNetRole: return QVariant::fromValue(totalsFor(customer).sums.totalNetValue);
                     case TotalGrossRole: return QVariant::fromValue(totalsFor(customer).sums.totalGrossValue);
                     case SearchTextRole:
                         return QStringList{customer.name(), customer.address(), customer.nip()}.join(QLatin1Char('\n'));
                     default: return {};
                     }
                 }}},
                            parent),
      m_context(context)
{
    // Customers are fetched ordered by name; lessThan falls back on this row order when two folded
    // names compare equal.
    setRequest(FetchRequest(QStringLiteral("Customer"), Predicate(), {{QStringLiteral("name"), true, true}}));
}

ZTCustomer *ZTCustomerListModel::customerAt(int row) const
{
    return static_cast<ZTCustomer *>(objectAt(row));
}

const ZTCustomerListModel::Totals &ZTCustomerListModel::totalsFor(const ZTCustomer &customer) const
{
    // m_totals is mutable so this const getter can cache; an entry lasts until batchWillBeFollowed
    // removes it or clears the whole cache.
    auto cached = m_totals.find(&customer);
    if (cached == m_totals.end()) {
        ZTDocumentManager documents([this] { return &m_context; });
        Totals totals;
        // Sums are asked for the default currency code of the customer's company; drafts are
        // counted by a separate query.
        totals.sums = documents.totalsForCustomer(&customer, customer.companyCurrencies().defaultCurrencyCode());
        totals.draftCount = documents.documentDraftsForCustomer(&customer).size();
        // The returned reference points into the hash, so callers read it at once rather than keep
        // it while the cache changes.
        cached = m_totals.insert(&customer, totals);
    }
    return *cached;
}

ManagedObject *ZTCustomerListModel::listedObjectFor(ManagedObject *changed) const
{
    return customerOf(changed);
}

void ZTCustomerListModel::batchWillBeFollowed(const ContextChanges &changes)
{
    // Inserted and updated objects drop only the entry of the customer they map to, so the next
    // read of that row works its totals out again.
    for (const QList<ManagedObject *> *list : {&changes.inserted, &changes.updated})
        for (ManagedObject *object : *list)
            if (const ZTCustomer *customer = customerOf(object))
                m_totals.remove(customer);
    // A deleted document may no longer say whose it was: every total is worked out again, and
    // every row shown is told so.
    bool documentDeleted = false;
    for (ManagedObject *object : changes.deleted) {
        // A deleted purchaser is treated like a deleted document; a deleted customer only loses
        // its own entry.
        if (dynamic_cast<ZTDocument *>(object) || dynamic_cast<ZTPurchaser *>(object))
            documentDeleted = true;
        if (const auto *customer = dynamic_cast<const ZTCustomer *>(object))
            m_totals.remove(customer);
    }
    // With an empty cache no shown row holds totals that could be stale, so no refresh is sent.
    // Otherwise the whole cache goes and one dataChanged covers every row, for the totals roles
    // only.
    if (documentDeleted && !m_totals.isEmpty()) {
        m_totals.clear();
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {TotalsLineRole, DocumentCountRole, DraftCountRole,
                                                                     TotalNetRole, TotalGrossRole});
    }
}

QPair<QString, QString> ZTCustomerListModel::nameAndAddressParts(const ZTCustomer &customer)
{
    // Newlines become spaces before trimming, so a name of only whitespace ends up as the
    // placeholder.
    QString name = stringWithNewlinesReplacedBySpaces(customer.name()).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("(brak nazwy kontrahenta)");
    QString address = customer.address();
    // Each \n and each \r becomes two spaces, so a \r\n line end gives four: "Ul. A\r\nMiasto"
    // shows as "Ul. A    Miasto".
    address.replace(QLatin1Char('\n'), QStringLiteral("  ")).replace(QLatin1Char('\r'), QStringLiteral("  "));
    if (isBlank(address))
        address = QStringLiteral("(nie podano adresu kontrahenta)");
    return {name, address};
}

QString ZTCustomerListModel::nameAndAddressLine(const ZTCustomer &customer)
{
    const auto [name, address] = nameAndAddressParts(customer);
    return QStringLiteral("%1 %2").arg(name, address);
}

QString ZTCustomerListModel::nipLine(const ZTCustomer &customer)
{
    const QString nip = stringWithStrippedNewlines(customer.nip());
    // A blank NIP shows the placeholder instead of a bare "NIP " prefix.
    return isBlank(nip) ? QStringLiteral("(nie podano NIPu)") : QStringLiteral("NIP %1").arg(nip);
}

QString ZTCustomerListModel::money(const Decimal &value) const
{
    // Amounts are labelled with the symbol of the company's default currency, the one the totals
    // are summed in; with no symbol only the number with two decimals is shown.
    ZTCurrencyManager &currencies = ZTCompanyContext::of(m_context).currencies();
    const QString symbol = currencies.symbolWithCode(currencies.defaultCurrencyCode());
    return symbol.isEmpty() ? ztNumberText(value, 2) : QStringLiteral("%1 %2").arg(ztNumberText(value, 2), symbol);
}

QString ZTCustomerListModel::totalsLine(const ZTCustomer &customer) const
{
    const ZTCustomerTotals &sums = totalsFor(customer).sums;
    // A customer with no counted document gets a fixed sentence instead of zero amounts.
    if (sums.documentCount == 0)
        return QStringLiteral("Nie wystawiono jeszcze żadnych dokumentów");
    return QStringLiteral("Wystawiono %1 %2, netto: %3, brutto: %4")
        .arg(sums.documentCount)
        .arg(documentsWord(sums.documentCount), money(sums.totalNetValue), money(sums.totalGrossValue));
}

QString ZTCustomerListModel::statusLine(const QList<ZTCustomer *> &selected, int listedCount) const
{
    // listedCount is the number of rows after filtering, while the "all selected" wording compares
    // the selection with rowCount(), every fetched customer. With a filter on, selecting every
    // listed row therefore gets the numbered wording.
    if (listedCount == 0)
        return QStringLiteral("Brak kontrahentów");
    if (selected.isEmpty())
        return QStringLiteral("Kontrahentów: %1").arg(listedCount);
    QString prefix;
    if (selected.size() == 1)
        prefix = QStringLiteral("Zaznaczono jednego kontrahenta, utworzono dla niego");
    else if (selected.size() == rowCount())
        prefix = QStringLiteral("Zaznaczono wszystkich kontrahentów, razem utworzono dla nich");
    else
        prefix = QStringLiteral("Zaznaczono %1 kontrahentów, razem utworzono dla nich").arg(selected.size());
    // The selected customers' totals are added field by field; e.g. two customers with 3 and 1
    // documents give 4.
    ZTCustomerTotals sum;
    for (const ZTCustomer *customer : selected) {
        const ZTCustomerTotals &one = totalsFor(*customer).sums;
        sum.documentCount += one.documentCount;
        sum.totalNetValue += one.totalNetValue;
        sum.totalGrossValue += one.totalGrossValue;
        sum.totalVatValue += one.totalVatValue;
        sum.otherCurrencyCount += one.otherCurrencyCount;
    }
    // The first arg fills %1 and the second %2; the last call fills %3 to %6 in order.
    QString line = QStringLiteral("%1 %2 %3, suma kwot netto: %4 brutto: %5 vat: %6")
                       .arg(prefix)
                       .arg(sum.documentCount)
                       .arg(documentsWord(sum.documentCount), money(sum.totalNetValue), money(sum.totalGrossValue),
                            money(sum.totalVatValue));
    // Documents in other currencies are left out of the sums, so the line says so when any
    // selected customer has one.
    if (sum.otherCurrencyCount > 0)
        line += QStringLiteral(" (nie wliczając dokumentów w innych walutach niż domyślna)");
    return line;
}

void ZTCustomerListFilter::setScope(Scope scope, const QSet<const ZTCustomer *> &customersOfMonth)
{
    // The month set is kept under every scope, but only IssuedInMonth reads it.
    m_scope = scope;
    m_month = customersOfMonth;
    invalidateFilter();
}

void ZTCustomerListFilter::setSearchText(const QString &text)
{
    // The search text is folded once here, so each row only has to fold its own text.
    m_search = ZTDocumentListFilter::folded(text.trimmed());
    invalidateFilter();
}

QSet<const ZTCustomer *> ZTCustomerListFilter::customersIssuedFor(const ZTDocumentManager &documents, int year, int month)
{
    QSet<const ZTCustomer *> customers;
    // Documents with no purchaser or no base customer add nothing, and the set keeps each customer
    // once however many documents it has.
    for (const ZTDocument *document : documents.documentsIssuedInYear(year, month))
        if (const ZTCustomer *customer = document->purchaser() ? document->purchaser()->baseCustomer() : nullptr)
            customers.insert(customer);
    return customers;
}

bool ZTCustomerListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    const auto count = [&row](int role) { return row.data(role).toLongLong(); };
    switch (m_scope) {
    case Scope::All: break;
    case Scope::WithDocuments:
        if (count(ZTCustomerListModel::DocumentCountRole) == 0)
            return false;
        break;
    case Scope::WithDrafts:
        if (count(ZTCustomerListModel::DraftCountRole) == 0)
            return false;
        break;
    case Scope::WithoutDocuments:
        if (count(ZTCustomerListModel::DocumentCountRole) != 0)
            return false;
        break;
    case Scope::IssuedInMonth:
        // The row's object pointer is matched by identity against the set filled by
        // customersIssuedFor.
        if (!m_month.contains(static_cast<const ZTCustomer *>(row.data(ZTFetchedObjectsModel::ObjectRole).value<void *>())))
            return false;
        break;
    }
    // The scope check must pass first. An empty search then accepts the row; otherwise the folded
    // name, address and NIP text must contain the search.
    return m_search.isEmpty() ||
           ZTDocumentListFilter::folded(row.data(ZTCustomerListModel::SearchTextRole).toString()).contains(m_search);
}

void ZTCustomerListFilter::setSortKey(const QString &key, bool ascending)
{
    m_sortKey = key;
    // invalidate() makes the proxy ask lessThan again under the new key before sort applies the
    // direction.
    invalidate();
    sort(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool ZTCustomerListFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Any key other than the three handled below, "name" included, sorts by name.
    if (m_sortKey == QStringLiteral("documentCount"))
        return left.data(ZTCustomerListModel::DocumentCountRole).toLongLong() <
               right.data(ZTCustomerListModel::DocumentCountRole).toLongLong();
    if (m_sortKey == QStringLiteral("documentsTotalNetValue") || m_sortKey == QStringLiteral("documentsTotalGrossValue")) {
        const int role = m_sortKey == QStringLiteral("documentsTotalNetValue") ? ZTCustomerListModel::TotalNetRole
                                                                               : ZTCustomerListModel::TotalGrossRole;
        // Net and gross totals are compared as Decimal values, not as text.
        return left.data(role).value<Decimal>() < right.data(role).value<Decimal>();
    }
    // Names ignoring case and the Polish marks; the store's order (by name) for equal ones.
    const int byName = QString::compare(ZTDocumentListFilter::folded(left.data(Qt::DisplayRole).toString()),
                                        ZTDocumentListFilter::folded(right.data(Qt::DisplayRole).toString()));
    return byName != 0 ? byName < 0 : left.row() < right.row();
}
