#pragma once

#include "ui/common/ZTListViewScopeBarController.h"

#include <QSet>

class ZTCustomer;
class ZTCustomerListFilter;
class ZTDocumentManager;

// The customer list's scope bar: "Wszyscy", "Z dokumentami" (those "w edycji" or "wystawionymi w"
// any time or one month, the months carrying their years when there are several) and "Bez
// dokumentów". Each choice sets the list's filter and the header line above it.
class ZTCustomerScopeBarController : public ZTListViewScopeBarController
{
    Q_OBJECT

public:
    ZTCustomerScopeBarController(SettingsStore &settings, const ZTDocumentManager &documents,
                                 ZTCustomerListFilter &filter, QObject *parent = nullptr);

    QString textForListViewHeader() const { return m_header; }
    // The months with issued documents built anew, "Wszyscy" chosen.
    void reloadItems();
    // The month items' identifiers and names ("2026-3": "marcu", or "marcu 2026" over several years).
    QList<ZTScopeBarGroup::Item> monthItems() const;

signals:
    void headerChanged(const QString &text);

protected:
    void singleSelectionChanged(int group, const QString &identifier) override;
    void buildFilterPredicate() override;
    void showSelection() override;

private:
    void setHeader(const QString &text);

    const ZTDocumentManager &m_documents;
    SettingsStore &m_settings;
    ZTCustomerListFilter &m_filter;
    QSet<QString> m_chosen;   // the toggles' identifiers chosen
    QString m_month = QStringLiteral("all");
    QSet<const ZTCustomer *> m_monthCustomers;
    QString m_header;
};
