/*
 * Keeps one document's purchaser in step with the form. Each setter writes the purchaser only when
 * the value differs, then saves through ZTDocumentActions and emits purchaserChanged. Choosing a
 * customer first snapshots the document's remarks, due date, payment type and second language into
 * m_originals, at most once, and then lets ZTDocumentActions::takeCustomer apply the customer.
 * Clearing the customer puts that snapshot back. Without a document or a purchaser, the setters
 * and customerFound do nothing.
 */
#include "ZTDocumentFormPurchaserController.h"

#include "app/ZTAppController.h"
#include "app/ZTDocumentActions.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTPartyManagers.h"
#include "model/ZTPurchaser.h"

#include <QCollator>

#include <algorithm>

ZTDocumentFormPurchaserController::ZTDocumentFormPurchaserController(ZTAppController &app, ZTDocumentActions &actions,
                                                                     ZTDocument *document, QObject *parent)
    : QObject(parent), m_app(app), m_actions(actions), m_document(document)
{
}

ZTPurchaser *ZTDocumentFormPurchaserController::purchaser() const
{
    // A null document gives a null purchaser, which each setter below checks before writing.
    return m_document ? m_document->purchaser() : nullptr;
}

QList<ZTCustomer *> ZTDocumentFormPurchaserController::searchForCustomerName(const QString &text) const
{
    // The search uses the trimmed text, so "  Ab " and "Ab" find the same customers.
    QList<ZTCustomer *> customers = m_app.customerManager().findWithNameMatching(text.trimmed());
    // Only the empty search is sorted here, by a Polish collator that ignores case; for example,
    // names starting with Ł come after L rather than after Z. A non-empty search keeps the
    // manager's order.
    if (text.trimmed().isEmpty()) {
        QCollator polish{QLocale(QLocale::Polish, QLocale::Poland)};
        polish.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(customers.begin(), customers.end(),
                  [&polish](const ZTCustomer *a, const ZTCustomer *b) { return polish.compare(a->name(), b->name()) < 0; });
    }
    return customers;
}

void ZTDocumentFormPurchaserController::customerFound(ZTCustomer *customer)
{
    ZTPurchaser *p = purchaser();
    if (!p)
        return;
    // Clearing empties the purchaser and, when a customer had been chosen, restores the snapshot.
    // m_originals is kept afterwards, so a later customer cannot replace the snapshot with a
    // customer's defaults.
    if (!customer) {
        p->updateWithCustomer(nullptr);
        if (m_originals) {
            m_document->setRemarks(m_originals->remarks);
            m_document->setPaymentType(m_originals->paymentType);
            m_document->setDueDate(m_originals->dueDate);
            m_document->setDocumentSecondLanguage(m_originals->secondLanguage);
        }
        save();
        return;
    }
    // The snapshot is taken only before the first customer. Choosing A and then B keeps the values
    // from before A, not A's defaults.
    if (!m_originals)
        m_originals = Originals{m_document->remarks(), m_document->dueDate(), m_document->paymentType(),
                                m_document->documentSecondLanguage()};
    ZTDocumentActions::takeCustomer(m_document, customer);
    save();
}

void ZTDocumentFormPurchaserController::setName(const QString &name)
{
    // The comparison skips saving and signalling when the field is retyped with the same value.
    if (purchaser() && purchaser()->name() != name) {
        purchaser()->setName(name);
        save();
    }
}

void ZTDocumentFormPurchaserController::setAddress(const QString &address)
{
    if (purchaser() && purchaser()->address() != address) {
        purchaser()->setAddress(address);
        save();
    }
}

void ZTDocumentFormPurchaserController::setNip(const QString &nip)
{
    if (purchaser() && purchaser()->nip() != nip) {
        purchaser()->setNip(nip);
        save();
    }
}

void ZTDocumentFormPurchaserController::setRecipient(const QString &recipient)
{
    if (purchaser() && purchaser()->recipient() != recipient) {
        purchaser()->setRecipient(recipient);
        save();
    }
}

bool ZTDocumentFormPurchaserController::checksNipAndAddress() const
{
    // Without a document nothing is checked; otherwise only a simplified invoice skips the NIP and
    // address checks.
    return m_document && !m_document->isSimplifiedInvoice();
}

void ZTDocumentFormPurchaserController::save()
{
    // The save comes before the signal, so the view's refresh reads the saved purchaser; the
    // view's handler also turns purchaser validation on.
    m_actions.save(m_document);
    emit purchaserChanged();
}
