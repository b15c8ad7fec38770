#pragma once

#include "platform/Error.h"

#include <QString>

#include <memory>

class QLockFile;

// The window program holds its company's data folder while it has it open, so that the
// command-line tool does not change or swap the data under it. A lock left by a program that
// has ended does not count.
class ZTCompanyLock
{
public:
    static const QString kLockFileName; // "Tolvana.lock"

    explicit ZTCompanyLock(QString companyFolder);
    ~ZTCompanyLock();
    ZTCompanyLock(const ZTCompanyLock &) = delete;
    ZTCompanyLock &operator=(const ZTCompanyLock &) = delete;

    static QString lockPath(const QString &companyFolder);
    // Takes the folder (made when missing); false when another program holds it.
    bool tryLock();
    bool isLocked() const;
    void unlock();

    // The process of another program that holds the folder; 0 when none does.
    static qint64 holderOf(const QString &companyFolder);
    // The command-line tool's refusal while the window program has the company open: null when
    // nobody else holds the folder.
    static Error refusalFor(const QString &nip, const QString &companyFolder);

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
