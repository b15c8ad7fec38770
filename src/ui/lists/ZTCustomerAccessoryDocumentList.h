#pragma once

#include "DocumentListViewController.h"

#include "platform/Observation.h"
#include "platform/Predicate.h"

class QComboBox;
class QLabel;
class QToolButton;
class ZTRolloverableBox;

// One customer's documents, every status: the document list with a box on top that shows the
// customer's picture, name, NIP and address (lit under the pointer; a click edits the customer)
// and a pop-up that narrows the list to the drafts, the issued documents, or those issued in a
// year or a month. A double click edits the document; the other actions are the document list's.
class ZTCustomerAccessoryDocumentList : public DocumentListViewController
{
    Q_OBJECT

public:
    ZTCustomerAccessoryDocumentList(ManagedObjectContext &context, SettingsStore &settings, QObject *parent = nullptr);
    ~ZTCustomerAccessoryDocumentList() override;

    ZTCustomer *customer() const { return m_customer; }
    void setCustomer(ZTCustomer *customer);
    // The customer's documents and picture fetched again (after the customer's sheet closed).
    void refreshAccessoryView();
    void refreshContentArray();
    void populateScopeMenuPopup();
    // The pop-up's choice at that index.
    void filterDocumentList(int index);

    QComboBox *scopePopup() const { return m_popup; }
    ZTRolloverableBox *customerBox() const { return m_box; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *addressLabel() const { return m_address; }
    QLabel *pictureView() const { return m_picture; }

    static QString customerNameText(const ZTCustomer *customer);
    static QString customerNipText(const ZTCustomer *customer);
    static QString customerAddressText(const ZTCustomer *customer);

    OpenAction openAction() const override { return OpenAction::Edit; }

    // The customer box's click: the customer, in the customer list, for editing.
    void editItem();

protected:
    QPair<QString, QString> titleParts(const ZTDocument &document) const override;

private:
    void updateCustomerTexts();
    void updateSheetCustomerPicture();

    ZTCustomer *m_customer = nullptr;
    std::vector<Observation> m_observations;
    ScopedObserver m_refreshObserver;
    ZTRolloverableBox *m_box;
    QLabel *m_picture;
    QLabel *m_name;
    QLabel *m_address;
    QToolButton *m_editButton;
    QComboBox *m_popup;
    QList<Predicate> m_scopes; // the pop-up's conditions, by item index
};
