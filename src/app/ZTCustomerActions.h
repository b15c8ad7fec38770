#pragma once

#include "ZTDocumentActions.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class ZTAppController;
class ZTCustomer;

// What the user does to the customer register, for the window and the CLI alike: deleting
// customers (their documents keep their own purchaser data) and making customers of contact
// cards.
class ZTCustomerActions
{
public:
    explicit ZTCustomerActions(ZTAppController &controller) : m_controller(controller) {}

    // The question before deleting that many customers (title, text, "Tak", "Nie").
    static ZTActionQuestion confirmDeleting(qsizetype count);
    // Deletes the customers with their pictures, saved.
    ZTActionOutcome deleteCustomers(const QList<ZTCustomer *> &customers);

    // Customers made of contact cards: the vCard texts and the files given (each file's cards,
    // as read), saved together. A card that cannot be read is told with its number and name and
    // the others are still added.
    struct ContactImport
    {
        QList<ZTCustomer *> customers;
        QStringList problems;
        Error error; // the save's, when it failed (then no customer was kept)
    };
    ContactImport importContacts(const QList<QByteArray> &texts, const QStringList &files);

private:
    ZTAppController &m_controller;
};
