#include "ZTWebEngineModule.h"

#include "platform/ZTLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

const QString kModuleFile = QStringLiteral("libtolvana-webengine.so");

} // namespace

QStringList ZTWebEngineModule::searchPaths()
{
    const QString programs = QCoreApplication::applicationDirPath();
    QStringList paths{programs + QStringLiteral("/../lib/tolvana/") + kModuleFile, programs + QLatin1Char('/') + kModuleFile};
#ifdef TOLVANA_WEBENGINE_MODULE_BUILT
    paths << QStringLiteral(TOLVANA_WEBENGINE_MODULE_BUILT);
#endif
    return paths;
}

std::unique_ptr<ZTWebEngine> ZTWebEngineModule::newEngine()
{
    static ZTNewWebEngineFunction newEngineFunction = []() -> ZTNewWebEngineFunction {
        for (const QString &path : searchPaths()) {
            if (!QFileInfo::exists(path))
                continue;
            QLibrary module(path);
            // The engine's threads and exit routines outlive any one use: never unloaded.
            module.setLoadHints(QLibrary::PreventUnloadHint);
            if (auto function = reinterpret_cast<ZTNewWebEngineFunction>(module.resolve(ZT_NEW_WEB_ENGINE_SYMBOL)))
                return function;
            ZTLOG(QStringLiteral("web engine module %1 not loaded: %2").arg(path, module.errorString()));
        }
        ZTLOG(QStringLiteral("no web engine module in %1").arg(searchPaths().join(QStringLiteral(", "))));
        return nullptr;
    }();
    return std::unique_ptr<ZTWebEngine>(newEngineFunction ? newEngineFunction() : nullptr);
}
