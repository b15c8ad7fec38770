#pragma once

#include "ui/common/ZTMultilineTextCell.h"
#include "ui/main/MainViewController.h"

#include "app/ZTCustomerListModel.h"

#include <memory>

class ManagedObjectContext;
class SettingsStore;
class ZTCustomer;
class ZTCustomerScopeBarController;

// Every customer in three-line rows with its picture: name and address, NIP, what was issued for
// it. The scope bar narrows by the customers' documents, the sort control orders by name, number
// of documents or sums; Return or a double click opens the customer's documents.
class ZTCustomerListViewController : public MainViewController, public ZTMultilineTextCellDelegate
{
    Q_OBJECT

public:
    ZTCustomerListViewController(ManagedObjectContext &context, SettingsStore &settings, QObject *parent = nullptr);
    ~ZTCustomerListViewController() override;

    ZTCustomerListModel *model() const { return m_model; }
    ZTCustomerScopeBarController *scopeBar() const { return m_scopeBar; }
    QList<ZTCustomer *> selectedCustomers() const;
    ZTCustomer *selectedItem() const;
    QString statusLineForItems() const override;
    QList<QWidget *> tabChain() const override;
    // The list shown again: the scope bar's months anew.
    void refreshContentArray();

    // Makes exactly these customers the selection, the first one in view.
    void selectCustomers(const QList<ZTCustomer *> &customers);

    // The sort keys with their titles.
    static const QList<QPair<QString, QString>> &sortOptions();

    int numberOfTextLinesInCell() const override { return 3; }
    ZTTextLine textLineForCellData(const QModelIndex &index, int lineIndex, bool highlighted) const override;
    QPair<QString, QString> imageForCellData(const QModelIndex &index, bool highlighted) const override;

signals:
    // Contact cards dropped on the list: vCard texts and the paths of vCard files.
    void contactsDropped(const QList<QByteArray> &texts, const QStringList &files);

protected:
    void updateSearchFilter(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZTCustomer *customerAt(const QModelIndex &proxyIndex) const;

    ZTCustomerListModel *m_model;
    std::unique_ptr<class ZTDocumentManager> m_documents;
    ZTCustomerScopeBarController *m_scopeBar = nullptr;
};
