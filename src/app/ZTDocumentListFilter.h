#pragma once

#include "platform/Predicate.h"

#include <QSortFilterProxyModel>

class ZTCustomer;
class ZTDocumentManager;

// One choice of the customer document list's pop-up: its title (indented by tabs) and the
// condition on the documents it lists.
struct ZTDocumentScope
{
    QString title;
    Predicate predicate;
    bool separatorBefore = false;
};

// The document list's scope bar and search field over its model: one kind or all, a payment
// status (ANY, PAID, UNPAID, OVERDUE, CANCELED; off for the drafts), and text the purchaser's
// name or address, the remarks or the number contains, ignoring case and diacritics.
class ZTDocumentListFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ZTDocumentListFilter(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}

    void setKind(int kind);                 // 0: every kind
    void setStatus(const QString &status);  // "ANY" by default
    void setStatusEnabled(bool enabled);    // off while the drafts are shown
    void setSearchText(const QString &text);
    // A further condition on the documents (the customer list's pop-up); none by default.
    void setScopePredicate(const Predicate &predicate);

    // The pop-up of a customer's documents: all, the drafts, the issued ones, then each year and
    // month in which one was issued.
    static QList<ZTDocumentScope> customerScopes(const ZTDocumentManager &documents, const ZTCustomer *customer);

    // Lower case without Polish diacritics: how the search compares texts.
    static QString folded(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_kind = 0;
    QString m_status = QStringLiteral("ANY");
    bool m_statusEnabled = true;
    QString m_search;
    Predicate m_scope;
};
