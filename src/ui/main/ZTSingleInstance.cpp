#include "ZTSingleInstance.h"

#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

// Arguments travel as UTF-8 lines; the sender closes the connection when done.
QByteArray encode(const QStringList &arguments)
{
    QByteArray data;
    for (const QString &argument : arguments)
        data += argument.toUtf8().toPercentEncoding() + '\n';
    return data;
}

QStringList decode(const QByteArray &data)
{
    QStringList arguments;
    for (const QByteArray &line : data.split('\n')) {
        if (!line.isEmpty())
            arguments << QString::fromUtf8(QByteArray::fromPercentEncoding(line));
    }
    return arguments;
}

} // namespace

ZTSingleInstance::ZTSingleInstance(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    // No socket options: with them Qt puts its socket in place by renaming, which would take
    // the name from a program already listening.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            auto *buffer = new QByteArray;
            connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] { *buffer += socket->readAll(); });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                // A hand-over always sends at least its closing line; a connection that sent
                // nothing only asked whether a program listens.
                const bool handedOver = !buffer->isEmpty();
                const QStringList arguments = decode(*buffer);
                delete buffer;
                socket->deleteLater();
                if (handedOver)
                    emit argumentsReceived(arguments);
            });
        }
    });
}

ZTSingleInstance::~ZTSingleInstance() = default;

QString ZTSingleInstance::serverName()
{
    const QByteArray folder = AppPaths::applicationFolder().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("%1-%2-%3").arg(AppPaths::applicationIdentifier()).arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool ZTSingleInstance::handOver(const QString &name, const QStringList &arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The empty line at the end: even no arguments are something to send.
    socket.write(encode(arguments) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool ZTSingleInstance::listen(const QString &name)
{
    if (m_server->listen(name))
        return true;
    // A socket file nobody answers on is what a program that crashed leaves behind.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(300))
        return false;
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

bool ZTSingleInstance::isListening() const
{
    return m_server->isListening();
}
