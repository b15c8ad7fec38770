#include "ZTSingleInstance.h"

#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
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

// The socket's address; false when the path does not fit in one.
bool addressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

// A connected socket to the name, or -1 when nobody listens there. A listener whose queue is
// full still counts as one that listens.
int connectTo(const QString &path, bool *someoneListens = nullptr)
{
    sockaddr_un address;
    if (!addressOf(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        if (someoneListens)
            *someoneListens = true;
        return fd;
    }
    if (someoneListens)
        *someoneListens = errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return -1;
}

// Writes all of data before the deadline.
bool writeAll(int fd, const QByteArray &data, const QDeadlineTimer &deadline)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + written, size_t(data.size() - written), MSG_NOSIGNAL);
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd wait{fd, POLLOUT, 0};
        const qint64 left = deadline.remainingTime();
        if (left == 0 || ::poll(&wait, 1, int(left)) <= 0)
            return false;
    }
    return true;
}

} // namespace

ZTSingleInstance::ZTSingleInstance(QObject *parent) : QObject(parent) {}

ZTSingleInstance::~ZTSingleInstance()
{
    stopListening();
}

QString ZTSingleInstance::serverName()
{
    const QByteArray folder = AppPaths::applicationFolder().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("%1-%2-%3").arg(AppPaths::applicationIdentifier()).arg(::getuid()).arg(QString::fromLatin1(digest));
}

QString ZTSingleInstance::socketPath(const QString &name)
{
    return QDir(QDir::tempPath()).filePath(name);
}

bool ZTSingleInstance::handOver(const QString &name, const QStringList &arguments, int timeoutMs)
{
    const int fd = connectTo(socketPath(name));
    if (fd < 0)
        return false;
    // The empty line at the end: even no arguments are something to send. Closing the
    // connection tells the program the arguments are complete.
    const bool sent = writeAll(fd, encode(arguments) + '\n', QDeadlineTimer(timeoutMs));
    ::close(fd);
    return sent;
}

bool ZTSingleInstance::listen(const QString &name)
{
    stopListening();
    const QString path = socketPath(name);
    sockaddr_un address;
    if (!addressOf(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto bindTo = [&] { return ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0; };
    bool bound = bindTo();
    if (!bound && errno == EADDRINUSE) {
        // A socket file nobody answers on is what a program that crashed leaves behind.
        bool someoneListens = false;
        const int probe = connectTo(path, &someoneListens);
        if (probe >= 0)
            ::close(probe);
        if (!someoneListens) {
            QFile::remove(path);
            bound = bindTo();
        }
    }
    if (!bound || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_path = path;
    m_listenerNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_listenerNotifier.get(), &QSocketNotifier::activated, this, [this] { acceptConnections(); });
    return true;
}

void ZTSingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        Connection &connection = m_connections[fd];
        connection.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
    }
}

void ZTSingleInstance::readFrom(int fd)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            found->second.received.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return; // more to come
        break; // the sender closed (or the connection failed)
    }
    // A hand-over always sends at least its closing line; a connection that sent nothing only
    // asked whether a program listens.
    const QByteArray received = found->second.received;
    // The notifier is in the middle of its signal: it goes when the signal is done.
    found->second.notifier->setEnabled(false);
    found->second.notifier.release()->deleteLater();
    m_connections.erase(found);
    ::close(fd);
    if (!received.isEmpty())
        emit argumentsReceived(decode(received));
}

void ZTSingleInstance::stopListening()
{
    for (auto &[fd, connection] : m_connections) {
        connection.notifier->setEnabled(false);
        ::close(fd);
    }
    m_connections.clear();
    if (m_listener < 0)
        return;
    m_listenerNotifier.reset();
    ::close(m_listener);
    m_listener = -1;
    QFile::remove(m_path);
}
