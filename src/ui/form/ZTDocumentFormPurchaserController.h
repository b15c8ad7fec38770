#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ZTAppController;
class ZTCustomer;
class ZTDocument;
class ZTDocumentActions;
class ZTPurchaser;

// The purchaser's fields of the form: typing a name looks the customer register up; choosing a
// customer fills the purchaser and takes over the customer's document defaults, which go back to
// what the document had when the purchaser is cleared again. Each edit is saved at once.
class ZTDocumentFormPurchaserController : public QObject
{
    Q_OBJECT

public:
    ZTDocumentFormPurchaserController(ZTAppController &app, ZTDocumentActions &actions, ZTDocument *document,
                                      QObject *parent = nullptr);

    ZTDocument *document() const { return m_document; }
    ZTPurchaser *purchaser() const;

    // The customers whose name holds the text; all of them by name for an empty text.
    QList<ZTCustomer *> searchForCustomerName(const QString &text) const;
    // A customer chosen from the suggestions; none: the purchaser cleared.
    void customerFound(ZTCustomer *customer);

    void setName(const QString &name);
    void setAddress(const QString &address);
    void setNip(const QString &nip);
    void setRecipient(const QString &recipient);

    // On a simplified invoice the NIP and the address may stay empty: they are not checked.
    bool checksNipAndAddress() const;

signals:
    void purchaserChanged();

private:
    void save();

    ZTAppController &m_app;
    ZTDocumentActions &m_actions;
    ZTDocument *m_document;
    // What the document had before the first customer was chosen.
    struct Originals
    {
        QString remarks;
        QDateTime dueDate;
        QString paymentType;
        std::optional<int> secondLanguage;
    };
    std::optional<Originals> m_originals;
};
