#include "ZTWebEngineModule.h"

#include "platform/ProgramModule.h"

namespace {

// Where the build put the module (the build defines it).
const QString kBuiltPath = QStringLiteral(TOLVANA_WEBENGINE_MODULE_BUILT);

} // namespace

std::unique_ptr<ZTWebEngine> ZTWebEngineModule::newEngine()
{
    static const auto newEngineFunction = reinterpret_cast<ZTNewWebEngineFunction>(
        ProgramModule::entry(QStringLiteral("libtolvana-webengine.so"), kBuiltPath, ZT_NEW_WEB_ENGINE_SYMBOL, false));
    return std::unique_ptr<ZTWebEngine>(newEngineFunction ? newEngineFunction() : nullptr);
}
