#pragma once

#include <QSortFilterProxyModel>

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

    // Lower case without Polish diacritics: how the search compares texts.
    static QString folded(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_kind = 0;
    QString m_status = QStringLiteral("ANY");
    bool m_statusEnabled = true;
    QString m_search;
};
