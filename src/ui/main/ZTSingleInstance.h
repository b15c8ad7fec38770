#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <map>
#include <memory>

class QSocketNotifier;

// One program per user and data folder: the first start listens on a local socket; a later
// start hands its arguments (a "faktura://" link, or nothing to bring the window forward) to
// it and ends. A plain Unix socket: the network library and those under it stay unloaded.
class ZTSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit ZTSingleInstance(QObject *parent = nullptr);
    ~ZTSingleInstance() override;

    // The socket's name: the user and the application folder, so that a test's private data
    // folder has a program of its own.
    static QString serverName();
    // The socket file of a name, in the temporary folder.
    static QString socketPath(const QString &name);
    // Gives the arguments to the running program; false when none answers in time.
    static bool handOver(const QString &name, const QStringList &arguments, int timeoutMs = 1000);
    // Starts listening; a socket left by a program that ended is removed first. False when
    // another program listens already.
    bool listen(const QString &name);
    bool isListening() const { return m_listener >= 0; }

signals:
    void argumentsReceived(const QStringList &arguments);

private:
    struct Connection
    {
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray received;
    };
    void acceptConnections();
    void readFrom(int socket);
    void stopListening();

    int m_listener = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_listenerNotifier;
    std::map<int, Connection> m_connections;
};
