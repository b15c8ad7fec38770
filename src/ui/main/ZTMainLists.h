#pragma once

// The three lists the window shows until their own views arrive: plain lists over the list
// models, with search, selection and status line.
#include "MainViewController.h"

#include "app/ZTCustomerListModel.h"
#include "app/ZTDocumentListFilter.h"
#include "app/ZTDocumentListModel.h"
#include "app/ZTProductListModel.h"
#include "platform/NotificationCenter.h"

class ManagedObjectContext;
class ZTCustomer;
class ZTDocument;
class ZTProduct;
struct ZTTreeNode;

class DocumentListViewController : public MainViewController
{
    Q_OBJECT

public:
    explicit DocumentListViewController(ManagedObjectContext &context, QObject *parent = nullptr);

    ZTDocumentListModel *model() const { return m_model; }
    ZTDocumentListFilter *filter() const { return static_cast<ZTDocumentListFilter *>(m_proxy); }

    // Loads the documents of a sidebar folder and titles the list after it.
    void updateDocumentListViewFromSidebarNode(const ZTTreeNode *node);
    // Every document of one customer (the customer's document list).
    void showDocumentsOfCustomer(const ZTCustomer *customer);
    QList<ZTDocument *> selectedDocuments() const;
    // The one selected document; null unless exactly one is selected.
    ZTDocument *selectedItem() const;
    bool selectItem(ZTDocument *document);
    QString statusLineForItems() const override;

protected:
    void updateSearchFilter(const QString &text) override;

private:
    ZTDocumentListModel *m_model;
    ScopedObserver m_selectDocument;
};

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
