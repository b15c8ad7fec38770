// tolvana-cli: the quick commands (they only read, or touch the settings) run here and start as
// fast as a plain Qt program; every other command is handed to tolvana-cli-full beside it,
// which runs the same command line.
#include "CliApplication.h"

#include "platform/ProcessSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

char **g_argv = nullptr;

int runFullProgram()
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tolvana-cli-full"));
    const QByteArray path = QFile::encodeName(program);
    std::fflush(stdout);
    ::execv(path.constData(), g_argv);
    std::fprintf(stderr, "tolvana-cli: nie można uruchomić %s: %s\n", path.constData(), std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcessEnvironment();
    g_argv = argv;
    QCoreApplication app(argc, argv);
    CliApplication::setHandOver(runFullProgram);
    return CliApplication(app.arguments()).run();
}
