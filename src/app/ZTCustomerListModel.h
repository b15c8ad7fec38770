#pragma once

#include "ZTFetchedObjectsModel.h"

#include "model/ZTDocumentManager.h"

#include <QSet>
#include <QSortFilterProxyModel>

class ZTCustomer;

// Every customer, by name, each row the three lines of the customer list (name and address, NIP,
// what was issued for it) with the values its scope bar, search and sort use. A customer's
// totals are worked out when a row is first shown and again after a save that touched its
// documents.
class ZTCustomerListModel : public ZTFetchedObjectsModel
{
    Q_OBJECT

public:
    enum Role {
        NameAndAddressLineRole = Qt::UserRole + 1, // also the display text
        NipLineRole,
        TotalsLineRole,
        PicturePathRole,    // empty when the customer has no picture: the view shows "Customer"
        DocumentCountRole,  // every status
        DraftCountRole,
        TotalNetRole,       // Decimal, documents in the default currency
        TotalGrossRole,     // Decimal
        SearchTextRole      // name, address, NIP
    };

    explicit ZTCustomerListModel(ManagedObjectContext &context, QObject *parent = nullptr);

    ZTCustomer *customerAt(int row) const;
    struct Totals
    {
        ZTCustomerTotals sums;
        qsizetype draftCount = 0;
    };
    const Totals &totalsFor(const ZTCustomer &customer) const;

    static QString nameAndAddressLine(const ZTCustomer &customer);
    // The first line's parts: the name on one line and the address.
    static QPair<QString, QString> nameAndAddressParts(const ZTCustomer &customer);
    static QString nipLine(const ZTCustomer &customer);
    QString totalsLine(const ZTCustomer &customer) const;
    // The list's status line for the selected customers among those listed (after filtering)
    // and all there are.
    QString statusLine(const QList<ZTCustomer *> &selected, int listedCount) const;

protected:
    ManagedObject *listedObjectFor(ManagedObject *changed) const override;
    void batchWillBeFollowed(const ContextChanges &changes) override;

private:
    QString money(const Decimal &value) const;

    ManagedObjectContext &m_context;
    mutable QHash<const ZTCustomer *, Totals> m_totals;
};

// The customer list's scope bar and search field.
class ZTCustomerListFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum class Scope { All, WithDocuments, WithDrafts, WithoutDocuments, IssuedInMonth };

    explicit ZTCustomerListFilter(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}

    // With IssuedInMonth, only the customers whose purchasers' documents were issued in that
    // month (as the month's query finds them).
    void setScope(Scope scope, const QSet<const ZTCustomer *> &customersOfMonth = {});
    void setSearchText(const QString &text);
    // The order of the rows: "name", "documentCount", "documentsTotalNetValue" or
    // "documentsTotalGrossValue".
    void setSortKey(const QString &key, bool ascending);
    // The customers of a month: the base customers of the purchasers of its issued documents.
    static QSet<const ZTCustomer *> customersIssuedFor(const ZTDocumentManager &documents, int year, int month);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString m_sortKey = QStringLiteral("name");
    Scope m_scope = Scope::All;
    QSet<const ZTCustomer *> m_month;
    QString m_search;
};
