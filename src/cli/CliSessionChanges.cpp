// The session's changes: document actions with the calendar's due-date events, and the save.
// Kept apart from the session so that tolvana-cli, which runs only commands that read, links
// neither them nor the calendar.
#include "CliSession.h"

#include "CliCalendar.h"

#include "integrations/ZTCalendarDueDateEvents.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ZTLog.h"

ZTDocumentActions &CliSession::actions()
{
    // The actions save what they change: a session that reads, or one beside the window, has none.
    ZT_PRECONDITION(m_use != Use::Reading && !m_besideWindow);
    if (!m_actions)
        m_actions = std::make_unique<ZTDocumentActions>(
            m_controller, std::make_shared<ZTCalendarDueDateEvents>(cliCalendarManager(), &m_controller));
    return *m_actions;
}

bool CliSession::save(Error &error)
{
    ZT_PRECONDITION(m_use != Use::Reading);
    if (m_besideWindow) {
        if (!m_context->hasChanges())
            return true;
        error = m_besideWindow;
        return false;
    }
    const ZTActionOutcome saved = actions().save();
    if (!saved.done())
        error = saved.error;
    return saved.done();
}
