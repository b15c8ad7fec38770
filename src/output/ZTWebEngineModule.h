#pragma once

#include "output/ZTWebPage.h"

#include <memory>

// Loads the web engine's module (once; it stays loaded) and makes an engine of it.
namespace ZTWebEngineModule {

// A new engine; null, with the reason logged, when the module cannot be loaded.
std::unique_ptr<ZTWebEngine> newEngine();

} // namespace ZTWebEngineModule
