#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A module of the program's own (a shared library loaded on first use, never unloaded: its
// objects and routines outlive any one use). Looked for beside the installed programs
// (../lib/tolvana), beside this program, then where the build put it.
namespace ProgramModule {

QStringList searchPaths(const QString &fileName, const QString &builtPath);
// The module's entry; null, with the reason logged, when the module cannot be loaded. With
// resolveAllNow every symbol is resolved at load: a missing one fails the load, not a later call.
QFunctionPointer entry(const QString &fileName, const QString &builtPath, const char *symbol, bool resolveAllNow);

} // namespace ProgramModule
