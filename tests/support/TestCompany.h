#pragma once

#include "model/ZTCompanyContext.h"
#include "platform/ManagedObjectContext.h"
#include "platform/SettingsStore.h"

#include <memory>

// A store a test opens belongs to the test's company, whose settings are the process's (pointed
// at the test's own folder): a store opened without saying whose it is computes nothing.
inline std::unique_ptr<ManagedObjectContext> ofTestCompany(std::unique_ptr<ManagedObjectContext> context)
{
    if (context && !ZTCompanyContext::of(*context).hasCompany())
        ZTCompanyContext::of(*context).setSettings(SettingsStore::standard());
    return context;
}
