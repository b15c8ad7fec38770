#include "ZTDocumentRenderQueue.h"

#include "output/ZTDocumentAttributesRepresentation.h"
#include "output/ZTDocumentBatch.h"
#include "output/ZTDocumentRendering.h"
#include "output/ZTDocumentView.h"
#include "output/ZTRenderTimings.h"
#include "platform/ZTLog.h"

#include <QStringList>
#include <QThreadPool>

ZTDocumentRenderQueue::ZTDocumentRenderQueue(int batchSize, int pagesInFlight, QObject *parent)
    : QObject(parent), m_batchSize(std::max(1, batchSize)), m_pagesInFlight(std::max(1, pagesInFlight))
{
}

void ZTDocumentRenderQueue::add(ZTDocumentAttributesRepresentation &representation, Completion completion)
{
    // The user's own templates are laid out alone: their pages may rely on being the whole page.
    add(ZTDocumentRendering::mergedHtml(representation), ZTDocumentRendering::baseUrl(representation),
        ZTDocumentRendering::documentTitle(representation), ZTDocumentRendering::usesBuiltInTemplate(representation),
        std::move(completion));
}

void ZTDocumentRenderQueue::add(const QString &html, const QUrl &baseUrl, const QString &title, bool joinable,
                                Completion completion)
{
    Item item;
    item.html = html;
    item.baseUrl = baseUrl;
    item.title = title;
    if (joinable)
        item.frame = ZTDocumentBatch::pageFrame(html);
    item.completion = std::move(completion);
    m_pending.push_back(std::move(item));
}

void ZTDocumentRenderQueue::run()
{
    m_feederDone = !m_feeder;
    pump();
    if (!finished())
        m_loop.exec();
}

bool ZTDocumentRenderQueue::finished() const
{
    return m_inFlight == 0 && m_handingOver == 0 && m_pending.empty() && m_feederDone;
}

void ZTDocumentRenderQueue::pump()
{
    m_pumpScheduled = false;
    // A page goes out when it can be full, or with the last documents.
    while (m_inFlight < m_pagesInFlight && !m_pending.empty() &&
           (qsizetype(m_pending.size()) >= m_batchSize || m_feederDone))
        dispatch(takeBatch());
    // Up to a page for every renderer is merged ahead, so that a renderer that comes free gets
    // its next page at once.
    if (!m_feederDone && qsizetype(m_pending.size()) < qsizetype(m_batchSize) * m_pagesInFlight)
        scheduleFeed();
    if (finished())
        m_loop.quit();
}

void ZTDocumentRenderQueue::scheduleFeed()
{
    if (m_feedScheduled)
        return;
    m_feedScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // One document a turn of the event loop: the engine's browser side runs on this
            // thread too, and a long merge would keep the renderers waiting on it.
            m_feedScheduled = false;
            if (!m_feederDone)
                m_feederDone = !m_feeder();
            pump();
        },
        Qt::QueuedConnection);
}

void ZTDocumentRenderQueue::schedulePump()
{
    // Pages are loaded from the event loop, not from inside the engine's signal.
    if (m_pumpScheduled)
        return;
    m_pumpScheduled = true;
    QMetaObject::invokeMethod(this, &ZTDocumentRenderQueue::pump, Qt::QueuedConnection);
}

std::vector<ZTDocumentRenderQueue::Item> ZTDocumentRenderQueue::takeBatch()
{
    std::vector<Item> batch;
    batch.push_back(std::move(m_pending.front()));
    m_pending.pop_front();
    const QString frame = batch.front().frame;
    const QUrl baseUrl = batch.front().baseUrl;
    // Only neighbours join, so that documents come back in about the order they were added.
    while (!frame.isNull() && qsizetype(batch.size()) < m_batchSize && !m_pending.empty() &&
           m_pending.front().frame == frame && m_pending.front().baseUrl == baseUrl) {
        batch.push_back(std::move(m_pending.front()));
        m_pending.pop_front();
    }
    return batch;
}

void ZTDocumentRenderQueue::dispatch(std::vector<Item> batch)
{
    QStringList htmls;
    QStringList titles;
    for (const Item &item : batch) {
        htmls << item.html;
        titles << item.title;
    }
    ZTRenderTimings::countPage(int(batch.size()));
    ZTDocumentView *view = ZTDocumentView::takeReusable();
    view->loadDocuments(htmls, titles, batch.front().baseUrl);
    ++m_inFlight;
    auto shared = std::make_shared<std::vector<Item>>(std::move(batch));
    view->producePrintedPage([this, view, shared, stamping = view->pageStamping()](const QByteArray &printed) {
        view->recycle();
        --m_inFlight;
        // The renderer gets its next page first. The printed page is stamped and cut on a
        // worker thread: the engine's browser side runs on this one, and the renderers would
        // wait for it meanwhile. Its documents are handed over here once that is done.
        schedulePump();
        ++m_handingOver;
        QThreadPool::globalInstance()->start([this, shared, printed, stamping] {
            const QList<QByteArray> documents = stamping.documentsOf(printed);
            QMetaObject::invokeMethod(
                this,
                [this, shared, documents] {
                    handOver(*shared, documents);
                    --m_handingOver;
                    schedulePump();
                },
                Qt::QueuedConnection);
        });
    });
}

void ZTDocumentRenderQueue::handOver(std::vector<Item> &items, const QList<QByteArray> &documents)
{
    if (documents.size() == qsizetype(items.size())) {
        for (size_t i = 0; i < items.size(); ++i)
            items[i].completion(documents.at(qsizetype(i)));
    } else if (items.size() > 1) {
        ZTLOG(QStringLiteral("a page of %1 documents is laid out again one by one").arg(items.size()));
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            it->frame = QString();
            m_pending.push_front(std::move(*it));
        }
    } else {
        items.front().completion({});
    }
}
