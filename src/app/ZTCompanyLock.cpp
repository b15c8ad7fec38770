/*
 * Guards a company's data folder with a lock file named kLockFileName inside it. tryLock holds the
 * lock for the life of this object, or until unlock, while holderOf and refusalFor probe the same
 * file from a process that holds nothing, to learn whose process has the folder open.
 */
#include "ZTCompanyLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

const QString ZTCompanyLock::kLockFileName = QStringLiteral("Tolvana.lock");

ZTCompanyLock::ZTCompanyLock(QString companyFolder) : m_folder(std::move(companyFolder)) {}

ZTCompanyLock::~ZTCompanyLock() = default;

QString ZTCompanyLock::lockPath(const QString &companyFolder)
{
    return QDir(companyFolder).filePath(kLockFileName);
}

bool ZTCompanyLock::tryLock()
{
    // A second call while the lock is held succeeds without touching the file again.
    if (isLocked())
        return true;
    QDir().mkpath(m_folder);
    auto lock = std::make_unique<QLockFile>(lockPath(m_folder));
    // Held for as long as the program runs: never taken as stale by age.
    lock->setStaleLockTime(0);
    // A timeout of 0 makes the call fail at once instead of waiting when another process holds the
    // file.
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

bool ZTCompanyLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

void ZTCompanyLock::unlock()
{
    m_lock.reset();
}

qint64 ZTCompanyLock::holderOf(const QString &companyFolder)
{
    const QString path = lockPath(companyFolder);
    // With no file there is no holder; otherwise a probe of its own tries the lock, so a free
    // folder and one whose holder has ended both answer 0.
    if (!QFileInfo::exists(path))
        return 0;
    QLockFile probe(path);
    probe.setStaleLockTime(0);
    // A lock whose process has ended is removed by the attempt.
    if (probe.tryLock(0)) {
        probe.unlock();
        return 0;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    // Lock info that cannot be read counts as no holder.
    if (!probe.getLockInfo(&pid, &host, &application))
        return 0;
    return pid;
}

Error ZTCompanyLock::refusalFor(const QString &nip, const QString &companyFolder)
{
    const qint64 pid = holderOf(companyFolder);
    // The caller's own lock is no refusal, so the window program is never refused by the folder it
    // holds itself.
    if (pid == 0 || pid == QCoreApplication::applicationPid())
        return {};
    return Error::withMessage(Error::applicationDomain(), 21,
                              QStringLiteral("Dane firmy %1 są otwarte w programie Tolvana (proces %2). Zamknij program "
                                             "i spróbuj ponownie.")
                                  .arg(nip.isEmpty() ? QStringLiteral("bez NIP") : nip)
                                  .arg(pid));
}
