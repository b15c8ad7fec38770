#pragma once

#include "numbering/ZTNumberingStartup.h"

#include <QtGlobal>

// What start-up asks of the backup controller. The base answers "nothing to do": restore and
// the pre-upgrade backup arrive with the backup work, which derives from this class.
class ZTBackupControlling
{
public:
    virtual ~ZTBackupControlling() = default;
    // A restore was prepared in the last run and must be deployed before the store opens.
    virtual bool needsRestore() { return false; }
    virtual void deployDataFromBackup() {}
    // The data of an older version must be backed up before this version touches it.
    virtual bool requiresBackup() { return false; }
    virtual void backupFormerVersionData() {}
};
