/*
 * Each of the three overrides passes straight to one calendar manager call, adding the owner
 * object stored at construction.
 */
#include "ZTCalendarDueDateEvents.h"

#include "ZTCalendarManager.h"

void ZTCalendarDueDateEvents::documentIssued(ZTDocument &document)
{
    m_manager.updateCalendarEventForIssuedDocument(m_owner, &document);
}

void ZTCalendarDueDateEvents::paymentChanged(const QList<ZTDocument *> &documents, bool paid)
{
    m_manager.updateCalendarEventsForDocuments(m_owner, documents, paid);
}

void ZTCalendarDueDateEvents::documentsWillBeDeleted(const QList<ZTDocument *> &documents)
{
    m_manager.removeCalendarEventsForDocuments(m_owner, documents);
}
