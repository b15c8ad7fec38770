#pragma once

#include <QString>

class ZTManagedObject;

// The company's data folder, which also keeps the company's pictures.
namespace ZTCompanyFolder {

// The data folder of the company whose store holds the object (see ZTCompanyContext); empty for
// an object outside a store or a store opened without a folder.
QString folderOf(const ZTManagedObject &object);

// The folder joined with the last path component of a stored picture path, so that pictures
// survive a move of the data folder; an empty stored value stays as it is.
QString pathInFolder(const QString &folder, const QString &storedPath);

} // namespace ZTCompanyFolder
