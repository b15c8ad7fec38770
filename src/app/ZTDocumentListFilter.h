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

// The document list's scope bar and search field over its model: the kinds shown (all by
// default; advance invoices bring their final invoices with them), a payment status (ANY, PAID,
// UNPAID, OVERDUE, CANCELED; off for the drafts), and text the purchaser's name or address, the
// remarks or the number contains, ignoring case and diacritics.
class ZTDocumentListFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ZTDocumentListFilter(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}

    void setKinds(const QList<int> &kinds); // none: every kind
    // The scope bar's whole choice at once: the rows are filtered once.
    void setScope(const QList<int> &kinds, const QString &status, bool statusEnabled);
    QList<int> kinds() const { return m_kinds; }
    void setStatus(const QString &status);  // "ANY" by default
    void setStatusEnabled(bool enabled);    // off while the drafts are shown
    void setSearchText(const QString &text);
    // A further condition on the documents (the customer list's pop-up); none by default.
    void setScopePredicate(const Predicate &predicate);
    void setSourceModel(QAbstractItemModel *model) override;

    // The pop-up of a customer's documents: all, the drafts, the issued ones, then each year and
    // month in which one was issued.
    static QList<ZTDocumentScope> customerScopes(const ZTDocumentManager &documents, const ZTCustomer *customer);

    // Lower case without Polish diacritics: how the search compares texts.
    static QString folded(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // The folded search text of a source row, kept until the rows change: each keystroke then
    // compares texts only.
    const QString &foldedSearchText(int sourceRow) const;

    QList<int> m_kinds;
    QString m_status = QStringLiteral("ANY");
    bool m_statusEnabled = true;
    QString m_search;
    Predicate m_scope;
    mutable QList<QString> m_foldedTexts;
    mutable QList<bool> m_folded;
};
