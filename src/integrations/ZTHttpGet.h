#pragma once

#include <QByteArray>
#include <QString>

// One HTTP GET through the network module, loaded on the first request: the network libraries
// (and the Kerberos and proxy libraries they bring) are not loaded when a program starts.
struct ZTHttpAnswer
{
    bool finished = false; // false: no answer in time, or the module could not be loaded
    int status = 0;        // the HTTP status; 0 when no server answered
    QByteArray body;
    QString errorText; // the network's own reason (English), for the log; empty without error
};

// Waits for the answer in a local event loop, for at most timeoutMs.
ZTHttpAnswer ztHttpGet(const QString &url, const QByteArray &accept, int timeoutMs);

// The module's entry: fills the answer.
using ZTHttpGetFunction = void (*)(const QString &url, const QByteArray &accept, int timeoutMs, ZTHttpAnswer &answer);
#define ZT_HTTP_GET_SYMBOL "tolvana_http_get"
