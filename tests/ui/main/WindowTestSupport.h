#pragma once

// What the tests of the main window share: a launched company with its document actions, issued
// documents, and a log of the program's notifications.
#include "../../app/DocumentModelsFixture.h"

#include "app/ZTNotificationObjects.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>
#include <algorithm>

// Every posting of the named notifications, in order.
class NotificationLog
{
public:
    explicit NotificationLog(const QStringList &names)
    {
        for (const QString &name : names) {
            m_observers.emplace_back(NotificationCenter::defaultCenter(), name,
                                     [this](const Notification &n) { m_posted.append({n.name, n.object}); });
        }
    }
    qsizetype count(const QString &name) const
    {
        return std::count_if(m_posted.begin(), m_posted.end(), [&](const auto &p) { return p.first == name; });
    }
    QVariant last(const QString &name) const
    {
        for (auto it = m_posted.rbegin(); it != m_posted.rend(); ++it) {
            if (it->first == name)
                return it->second;
        }
        return {};
    }
    // The title of the last announced sidebar node.
    QString lastAnnouncedTitle() const
    {
        const ZTTreeNode *node = ZTNotificationObject::pointer<ZTTreeNode>(last(QStringLiteral("sidebarChangedSelection")));
        return node ? node->nodeTitle : QString();
    }
    void clear() { m_posted.clear(); }

private:
    std::vector<ScopedObserver> m_observers;
    QList<std::pair<QString, QVariant>> m_posted;
};

// Lets queued work (deferred deletions, queued saves, sockets) run.
inline void settleEvents(int ms = 50)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // deleteLater() waits for an event loop this test never enters.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < ms);
}

class WindowFixture : public DocumentModelsFixture
{
protected:
    ZTDocument *issued(const QString &number, const QDate &date, int kind = 1,
                       const QString &purchaser = QStringLiteral("ACME"))
    {
        ZTDocument *document = draft(number, purchaser, date, kind);
        const ZTActionOutcome outcome = actions->issue(document);
        EXPECT_TRUE(outcome.done()) << number.toStdString() << ": " << outcome.error.localizedDescription().toStdString();
        return document;
    }

    ZTDocument *savedDraft(const QString &number, int kind = 1)
    {
        ZTDocument *document = draft(number, QStringLiteral("ACME"), QDate(2026, 3, 2), kind);
        EXPECT_TRUE(actions->save(document).done());
        return document;
    }

    static void settle(int ms = 50) { settleEvents(ms); }
};
