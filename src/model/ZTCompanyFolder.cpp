#include "ZTCompanyFolder.h"

#include "ZTCompanyContext.h"

#include <QDir>
#include <QFileInfo>

namespace ZTCompanyFolder {

QString folderOf(const ManagedObject &object)
{
    ManagedObjectContext *context = object.managedObjectContext();
    return context ? ZTCompanyContext::of(*context).folder() : QString();
}

QString pathInFolder(const QString &folder, const QString &storedPath)
{
    if (storedPath.isEmpty())
        return storedPath;
    return QDir(folder).filePath(QFileInfo(storedPath).fileName());
}

} // namespace ZTCompanyFolder
