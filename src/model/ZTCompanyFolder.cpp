/*
 * Finds the data folder of the company that owns an object, and moves stored picture paths into a
 * given folder.
 */
#include "ZTCompanyFolder.h"

#include "ZTCompanyContext.h"

#include <QDir>
#include <QFileInfo>

namespace ZTCompanyFolder {

QString folderOf(const ZTManagedObject &object)
{
    return object.company().folder();
}

QString pathInFolder(const QString &folder, const QString &storedPath)
{
    if (storedPath.isEmpty())
        return storedPath;
    // Only the file name survives. "/old/Customers/a.png" in folder "/new/Customers" becomes
    // "/new/Customers/a.png".
    return QDir(folder).filePath(QFileInfo(storedPath).fileName());
}

} // namespace ZTCompanyFolder
