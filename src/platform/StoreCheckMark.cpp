#include "StoreCheckMark.h"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr char kAttribute[] = "user.pl.tolvana.sound";

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000LL + qint64(time.tv_nsec);
}

} // namespace

StoreCheckMark StoreCheckMark::observe(const QString &path)
{
    StoreCheckMark mark;
    mark.m_path = path;
    const QByteArray file = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(file.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return mark;
    mark.m_observed = true;
    struct stat journal = {};
    const QByteArray journalFile = file + "-wal";
    mark.m_journalEmpty = ::stat(journalFile.constData(), &journal) != 0 ? errno == ENOENT : journal.st_size == 0;
    // A file system that keeps whole seconds (FAT keeps two) gives a file written in the
    // same second the same time; one with finer times steps at most a clock tick.
    const qint64 changed = nanoseconds(status.st_mtim);
    const qint64 margin = status.st_mtim.tv_nsec == 0 ? 3000000000LL : 1000000000LL;
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    mark.m_quiet = nanoseconds(now) - changed > margin;
    mark.m_state = QByteArray("1 ") + QByteArray::number(quint64(status.st_dev)) + ' ' +
                   QByteArray::number(quint64(status.st_ino)) + ' ' + QByteArray::number(qint64(status.st_size)) +
                   ' ' + QByteArray::number(changed);
    return mark;
}

bool StoreCheckMark::isMarkedSound() const
{
    if (!m_observed || !m_journalEmpty)
        return false;
    char stored[128];
    const ssize_t length = ::getxattr(QFile::encodeName(m_path).constData(), kAttribute, stored, sizeof stored);
    return length > 0 && QByteArray(stored, qsizetype(length)) == m_state;
}

void StoreCheckMark::markSound() const
{
    if (!m_observed || !m_journalEmpty || !m_quiet)
        return;
    // A file that cannot take the mark (a read-only or foreign file system) is checked each time.
    ::setxattr(QFile::encodeName(m_path).constData(), kAttribute, m_state.constData(), size_t(m_state.size()), 0);
}
