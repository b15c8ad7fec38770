// tolvana-cli: the quick commands (they only read, or touch the settings) run here and start as
// fast as a plain Qt program; every other command is handed to tolvana-cli-full beside it,
// which runs the same command line.
#include "CliApplication.h"

#include "platform/ProcessSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

char **g_argv = nullptr;

int runFullProgram()
{
    // Beside this program; asked of the kernel, as there may be no application object yet.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString program = QFileInfo(self).dir().filePath(QStringLiteral("tolvana-cli-full"));
    const QByteArray path = QFile::encodeName(program);
    std::fflush(stdout);
    ::execv(path.constData(), g_argv);
    std::fprintf(stderr, "tolvana-cli: nie można uruchomić %s: %s\n", path.constData(), std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    g_argv = argv;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!CliApplication::answersItself(arguments))
        return runFullProgram();
    prepareProcessEnvironment();
    QCoreApplication app(argc, argv);
    CliApplication::setHandOver(runFullProgram);
    return CliApplication(app.arguments()).run();
}
