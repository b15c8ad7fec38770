#pragma once

#include "ui/common/ZTMultilineTextCell.h"
#include "ui/main/MainViewController.h"

#include "app/ZTProductListModel.h"
#include "platform/NotificationCenter.h"

class ManagedObjectContext;
class SettingsStore;
class ZTProduct;
class ZTProductScopeBarController;

// The product catalogue in three-line rows (name, labels, unit prices in the default currency),
// narrowed by the labels of the scope bar and the search field, sorted by name; a product not
// offered while typing shows a faded image.
class ZTProductListViewController : public MainViewController, public ZTMultilineTextCellDelegate
{
    Q_OBJECT

public:
    ZTProductListViewController(ManagedObjectContext &context, SettingsStore &settings, QObject *parent = nullptr);

    ZTProductListModel *model() const { return m_model; }
    ZTProductScopeBarController *scopeBar() const { return m_scopeBar; }
    QList<ZTProduct *> selectedProducts() const;
    QString statusLineForItems() const override;
    QList<QWidget *> tabChain() const override;
    // The labels of the catalogue as they are now, on the scope bar.
    void refreshContentArray();
    // Every label of the catalogue, in alphabetical order.
    QStringList catalogueLabels() const;
    // Makes exactly these products the selection.
    void selectProducts(const QList<ZTProduct *> &products);

    int numberOfTextLinesInCell() const override { return 3; }
    ZTTextLine textLineForCellData(const QModelIndex &index, int lineIndex, bool highlighted) const override;
    QPair<QString, QString> imageForCellData(const QModelIndex &index, bool highlighted) const override;

protected:
    void updateSearchFilter(const QString &text) override;

private:
    ZTProductListModel *m_model;
    ManagedObjectContext &m_context;
    ZTProductScopeBarController *m_scopeBar = nullptr;
    ScopedObserver m_currencyObserver;
};
