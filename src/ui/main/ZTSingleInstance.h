#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One program per user and data folder: the first start listens on a local socket; a later
// start hands its arguments (a "faktura://" link, or nothing to bring the window forward) to
// it and ends.
class ZTSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit ZTSingleInstance(QObject *parent = nullptr);
    ~ZTSingleInstance() override;

    // The socket's name: the user and the application folder, so that a test's private data
    // folder has a program of its own.
    static QString serverName();
    // Gives the arguments to the running program; false when none answers in time.
    static bool handOver(const QString &name, const QStringList &arguments, int timeoutMs = 1000);
    // Starts listening; a socket left by a program that ended is removed first. False when
    // another program listens already.
    bool listen(const QString &name);
    bool isListening() const;

signals:
    void argumentsReceived(const QStringList &arguments);

private:
    QLocalServer *m_server;
};
