#pragma once

#include <QStringList>

#include <functional>

// tolvana-cli: the headless face of the program. Global options come before the command:
//   --data-dir DIR     the application folder (all companies' data)
//   --config-dir DIR   the folder of the settings file
//   --now ISO-8601     fixes the clock
//   --version, --help
// Output is JSON on stdout. A failure prints {"error": {"domain", "code", "messages"}} and
// exits 1; bad usage prints a usage line on stderr and exits 2.
class CliApplication
{
public:
    explicit CliApplication(QStringList arguments);
    int run();

    // The commands that render live in a second program with the HTML engine, so that every
    // other command starts without loading it. The first program hands a command it does not
    // have (and the help, which lists them all) to whoever set this; its result is the exit code.
    using HandOver = std::function<int()>;
    static void setHandOver(HandOver handOver);
    // Whether run() answers the command line (the program's name first) itself rather than
    // handing it over: asked before anything else is set up, so that a handed-over command
    // costs this program as little as possible.
    static bool answersItself(const QStringList &arguments);

private:
    int usage(const QString &message, bool asHelp = false);
    QStringList m_arguments;
};

// What the command lays out with the web engine, which needs a QGuiApplication prepared for it:
// one document (document pdf), many (export pdf), or nothing.
enum class CliRendering { None, OneDocument, ManyDocuments };
CliRendering cliRenderingOf(const QStringList &arguments);
