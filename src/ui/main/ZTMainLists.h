#pragma once

// The customer and product lists the window shows until their own views arrive: plain lists over
// the list models, with search, selection and status line.
#include "MainViewController.h"

#include "app/ZTCustomerListModel.h"
#include "app/ZTProductListModel.h"

class ManagedObjectContext;
class ZTCustomer;
class ZTProduct;

class ZTCustomerListViewController : public MainViewController
{
    Q_OBJECT

public:
    explicit ZTCustomerListViewController(ManagedObjectContext &context, QObject *parent = nullptr);

    ZTCustomerListModel *model() const { return m_model; }
    QList<ZTCustomer *> selectedCustomers() const;
    ZTCustomer *selectedItem() const;
    QString statusLineForItems() const override;

protected:
    void updateSearchFilter(const QString &text) override;

private:
    ZTCustomerListModel *m_model;
};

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
