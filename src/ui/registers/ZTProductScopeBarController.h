#pragma once

#include "ui/common/ZTListViewScopeBarController.h"

class ZTProductListFilter;

// The product list's scope bar: "Pokaż:" with "Wszystko" and each label of the catalogue. Labels
// combine: a product shown carries every label chosen. The header line says which.
class ZTProductScopeBarController : public ZTListViewScopeBarController
{
    Q_OBJECT

public:
    ZTProductScopeBarController(SettingsStore &settings, ZTProductListFilter &filter, QObject *parent = nullptr);

    // The labels of the catalogue as they are now; labels chosen that are gone are dropped.
    void reloadItems(const QStringList &labels);
    QString textForListViewHeader() const;

signals:
    void headerChanged(const QString &text);

protected:
    void singleSelectionChanged(int, const QString &) override {}
    void buildFilterPredicate() override;

private:
    ZTProductListFilter &m_filter;
};
