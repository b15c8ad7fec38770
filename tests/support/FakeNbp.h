#pragma once

#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

// A small stand-in for the NBP web API on a local port: the tables it knows answer in NBP's
// JSON, every other day 404 as the service does for weekends and holidays. It answers from the
// event loop the client runs while it waits.
class FakeNbp
{
public:
    FakeNbp()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort()); }
    void addTable(const QString &day, const QString &number, const QString &mid) { m_tables.insert(day, {number, mid}); }
    // The answer for a day written out in full, whatever was asked.
    void addAnswer(const QString &day, const QByteArray &json) { m_answers.insert(day, json); }
    QStringList asked; // the days asked for, in order

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        static const QRegularExpression path(QStringLiteral("^GET /api/exchangerates/rates/a/([a-z]{3})/(\\d{4}-\\d{2}-\\d{2})/"));
        const QRegularExpressionMatch match = path.match(QString::fromLatin1(request));
        QByteArray status = "404 Not Found";
        QByteArray body = "404 NotFound - Not Found - Brak danych";
        if (match.hasMatch()) {
            asked << match.captured(2);
            if (m_answers.contains(match.captured(2))) {
                status = "200 OK";
                body = m_answers.value(match.captured(2));
            } else if (m_tables.contains(match.captured(2))) {
                const auto [number, mid] = m_tables.value(match.captured(2));
                status = "200 OK";
                body = QStringLiteral(R"({"table":"A","currency":"euro","code":"%1","rates":[{"no":"%2","effectiveDate":"%3","mid":%4}]})")
                           .arg(match.captured(1).toUpper(), number, match.captured(2), mid)
                           .toUtf8();
            }
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QString, QPair<QString, QString>> m_tables;
    QMap<QString, QByteArray> m_answers;
};
