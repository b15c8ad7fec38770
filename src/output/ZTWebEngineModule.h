#pragma once

#include "output/ZTWebPage.h"

#include <QStringList>

#include <memory>

// Finds and loads the web engine's module (once; it stays loaded) and makes an engine of it.
namespace ZTWebEngineModule {

// Where the module is looked for, in order: beside the installed programs (../lib/tolvana),
// beside this program, and where the build put it.
QStringList searchPaths();
// A new engine; null, with the reason logged, when the module cannot be loaded.
std::unique_ptr<ZTWebEngine> newEngine();

} // namespace ZTWebEngineModule
