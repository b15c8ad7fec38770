// The network module: QtNetwork is linked here only, so the programs load it with the first
// request rather than at start.
#include "integrations/ZTHttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

extern "C" Q_DECL_EXPORT void tolvana_http_get(const QString &url, const QByteArray &accept, int timeoutMs,
                                               ZTHttpAnswer &answer)
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", accept);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The wait ends at finished or at a timer 500 ms past the transfer timeout, whichever comes
    // first, so it is bounded even if the reply never finishes.
    QTimer::singleShot(timeoutMs + 500, &loop, &QEventLoop::quit);
    // exec is skipped for a reply that has already finished.
    if (!reply->isFinished())
        loop.exec();
    answer.finished = reply->isFinished();
    // The status attribute reads as 0 when no HTTP answer arrived.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = answer.finished ? reply->readAll() : QByteArray();
    if (!answer.finished)
        answer.errorText = QStringLiteral("no answer in %1 ms").arg(timeoutMs);
    else if (reply->error() != QNetworkReply::NoError)
        answer.errorText = reply->errorString();
    // abort stops a request still running when the wait ended; the reply is then deleted later.
    reply->abort();
    reply->deleteLater();
}
