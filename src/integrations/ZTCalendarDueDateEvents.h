#pragma once

#include "app/ZTDocumentActions.h"

class QObject;
class ZTCalendarManager;

// The calendar manager lent to the document actions: due-date events follow issuing, payment
// and deletion. The owner holds what the work touches (the documents' context); work answered
// after the owner has gone is dropped.
class ZTCalendarDueDateEvents : public ZTDueDateEvents
{
public:
    ZTCalendarDueDateEvents(ZTCalendarManager &manager, QObject *owner) : m_manager(manager), m_owner(owner) {}

    void documentIssued(ZTDocument &document) override;
    void paymentChanged(const QList<ZTDocument *> &documents, bool paid) override;
    void documentsWillBeDeleted(const QList<ZTDocument *> &documents) override;

private:
    ZTCalendarManager &m_manager;
    QObject *m_owner;
};
