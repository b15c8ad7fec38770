// tolvana [--data-dir DIR] [--config-dir DIR] [faktura://NUMBER]
//
// The window program. A second start hands its link (or nothing, to bring the window
// forward) to the program already running for this user and data folder, and ends.

#include "ui/main/ZTDesktopProgram.h"
#include "ui/common/ZTIcons.h"
#include "ui/main/ZTInterfaceTranslation.h"
#include "ui/main/ZTSingleInstance.h"

#include "output/ZTRenderingEnvironment.h"
#include "platform/ProcessSetup.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcessEnvironment();
    QStringList links;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if ((argument == QStringLiteral("--data-dir") || argument == QStringLiteral("--config-dir")) && i + 1 < argc) {
            qputenv(argument == QStringLiteral("--data-dir") ? "TOLVANA_DATA_DIR" : "TOLVANA_CONFIG_DIR", argv[++i]);
        } else if (argument == QStringLiteral("--help")) {
            print(stdout, QStringLiteral("użycie: tolvana [--data-dir KATALOG] [--config-dir KATALOG] [faktura://NUMER]\n"));
            return 0;
        } else if (argument.startsWith(QStringLiteral("--"))) {
            print(stderr, QStringLiteral("tolvana: nieznana opcja %1 (tolvana --help)\n").arg(argument));
            return 2;
        } else {
            links << argument;
        }
    }
    // Before any window: a program already running takes the link over.
    if (ZTSingleInstance::handOver(ZTSingleInstance::serverName(), links, 1000))
        return 0;
    if (!hasDisplay()) {
        print(stderr, QStringLiteral("tolvana: brak ekranu (zmienne DISPLAY i WAYLAND_DISPLAY są puste); z danymi "
                                     "można pracować poleceniem tolvana-cli (tolvana-cli --help).\n"));
        return 1;
    }

    ZTRenderingEnvironment::prepare();
    QApplication app(argc, argv);
    // The application's name stays the program file's ("tolvana"): the company lock compares it
    // with the running process's name to tell a live holder from a stale one.
    QApplication::setOrganizationDomain(QStringLiteral("tolvana.pl"));
    QApplication::setDesktopFileName(QStringLiteral("pl.tolvana.Tolvana"));
    QApplication::setWindowIcon(ZTIcons::icon(QStringLiteral("tolvana")));
    ZTInterfaceTranslation::install(app);

    ZTSingleInstance instance;
    if (!instance.listen(ZTSingleInstance::serverName())) {
        // Another start got there in the same moment.
        return ZTSingleInstance::handOver(ZTSingleInstance::serverName(), links, 2000) ? 0 : 1;
    }

    // Until the main window shows, the first start's dialogue is the only window: closing it
    // must not end the program by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    ZTDesktopProgram program;
    QObject::connect(&instance, &ZTSingleInstance::argumentsReceived, &program, &ZTDesktopProgram::handleArguments);
    QObject::connect(&program, &ZTDesktopProgram::started, &app, [&](bool ok) {
        if (!ok) {
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
            return;
        }
        QApplication::setQuitOnLastWindowClosed(true);
        if (!links.isEmpty())
            program.handleArguments(links);
    });
    // For measuring the start: once its window and first list are painted, the program says
    // "shown" on its standard output and ends.
    if (!qEnvironmentVariableIsEmpty("TOLVANA_EXIT_WHEN_SHOWN")) {
        QObject::connect(&program, &ZTDesktopProgram::windowShown, &app, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        });
        QObject::connect(&program, &ZTDesktopProgram::windowShown, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    program.start();
    return app.exec();
}
