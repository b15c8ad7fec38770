#pragma once

// The product list the window shows until its own view arrives: a plain list over the list
// model, with search, selection and status line.
#include "MainViewController.h"

#include "app/ZTProductListModel.h"

class ManagedObjectContext;
class ZTProduct;

class ZTProductListViewController : public MainViewController
{
    Q_OBJECT

public:
    explicit ZTProductListViewController(ManagedObjectContext &context, QObject *parent = nullptr);

    ZTProductListModel *model() const { return m_model; }
    QList<ZTProduct *> selectedProducts() const;
    QString statusLineForItems() const override;

protected:
    void updateSearchFilter(const QString &text) override;

private:
    ZTProductListModel *m_model;
};
