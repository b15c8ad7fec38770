#pragma once

#include "ui/common/ZTListViewScopeBarController.h"

class ZTDocumentListFilter;

// The document list's scope bar: "Pokaż:" with "Wszystko" and the kinds the folder holds (several
// combine; "Zaliczki" brings the final invoices), and "Status:" with one payment status, off while
// the drafts are shown. Its choice goes to the list's filter.
class ZTDocumentScopeBarController : public ZTListViewScopeBarController
{
    Q_OBJECT

public:
    static constexpr int kKindGroup = 0;
    static constexpr int kStatusGroup = 1;

    ZTDocumentScopeBarController(SettingsStore &settings, ZTDocumentListFilter &filter, QObject *parent = nullptr);

    void setDraftsSelected(bool drafts);
    bool statusGroupEnabled() const { return m_statusEnabled; }
    QString selectedStatus() const { return m_status; }
    // The kind group shows "Wszystko" and, in their fixed order, the kinds present.
    void updateItems(const QList<int> &presentKinds);

    // Every kind in its order, identifier and name.
    static const QList<ZTScopeBarGroup::Item> &kindItems();

protected:
    void singleSelectionChanged(int group, const QString &identifier) override;
    void buildFilterPredicate() override;
    void showSelection() override;

private:
    ZTDocumentListFilter &m_filter;
    QString m_status = QStringLiteral("ANY");
    bool m_statusEnabled = true;
};
