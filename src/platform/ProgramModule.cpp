/*
 * Finds one of the program's shared libraries in a fixed list of places and resolves a single
 * entry symbol in it. Each existing path is tried in turn, and the reason each one failed is
 * logged.
 */
#include "ProgramModule.h"

#include "ZTLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

QStringList ProgramModule::searchPaths(const QString &fileName, const QString &builtPath)
{
    const QString programs = QCoreApplication::applicationDirPath();
    QStringList paths{programs + QStringLiteral("/../lib/tolvana/") + fileName, programs + QLatin1Char('/') + fileName};
    if (!builtPath.isEmpty())
        paths << builtPath;
    return paths;
}

QFunctionPointer ProgramModule::entry(const QString &fileName, const QString &builtPath, const char *symbol,
                                      bool resolveAllNow)
{
    const QStringList paths = searchPaths(fileName, builtPath);
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary module(path);
        // PreventUnloadHint keeps the library loaded even if it is unloaded through another
        // handle, so the returned function pointer stays callable.
        QLibrary::LoadHints hints = QLibrary::PreventUnloadHint;
        if (resolveAllNow)
            hints |= QLibrary::ResolveAllSymbolsHint;
        module.setLoadHints(hints);
        if (QFunctionPointer function = module.resolve(symbol))
            return function;
        // The path exists but would not load or lacks the symbol; the next path is tried.
        ZTLOG(QStringLiteral("module %1 not loaded: %2").arg(path, module.errorString()));
    }
    ZTLOG(QStringLiteral("no module %1 in %2").arg(fileName, paths.join(QStringLiteral(", "))));
    return nullptr;
}
