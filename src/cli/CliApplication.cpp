/*
 * Walks the global options, which set environment variables or fix the clock, then finds the
 * command in the registry and runs it. It turns the CliResult into JSON on stdout or text on
 * stderr, with exit code 0 for success, 1 for failure and 2 for bad usage. A hand-over function,
 * held in one function-local static shared by every instance, takes --help, a missing command and
 * any command the registry lacks. answersItself() repeats run()'s walk of the options without side
 * effects, so a caller can choose the answering program before any setup.
 */
#include "CliApplication.h"

#include "CliCommand.h"
#include "CliOutput.h"

#include "app/ZTFactoryDefaults.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

#include <QDateTime>
#include <QJsonObject>

#include <cstdio>

CliApplication::CliApplication(QStringList arguments) : m_arguments(std::move(arguments))
{
    if (!m_arguments.isEmpty())
        m_arguments.removeFirst(); // the program's own name
}

namespace {
CliApplication::HandOver &handOver()
{
    // A function-local static is built on first use, so setting it does not depend on the order in
    // which files are statically initialised.
    static CliApplication::HandOver handOver;
    return handOver;
}
} // namespace

void CliApplication::setHandOver(HandOver function)
{
    handOver() = std::move(function);
}

int CliApplication::usage(const QString &message, bool asHelp)
{
    QString text;
    if (!message.isEmpty())
        text += QStringLiteral("tolvana-cli: %1\n").arg(message);
    text += QStringLiteral("usage: tolvana-cli [--data-dir DIR] [--config-dir DIR] [--now ISO-8601] COMMAND …\n");
    text += QStringLiteral("commands:\n");
    for (const CliCommand &c : CliCommandRegistry::instance().commands()) {
        // trimmed() drops the trailing space when a command takes no arguments, for example
        // "calendar list".
        text += QStringLiteral("  ") + QStringLiteral("%1 %2").arg(c.words.join(QLatin1Char(' ')), c.arguments).trimmed();
        text += QStringLiteral("\n      %1\n").arg(c.summary);
    }
    std::fputs(text.toUtf8().constData(), asHelp ? stdout : stderr);
    // Help goes to stdout and exits 0; a usage fault goes to stderr and exits 2.
    return asHelp ? 0 : 2;
}

bool CliApplication::answersItself(const QStringList &arguments)
{
    QStringList args = arguments.mid(1);
    // This mirrors run() without acting on anything. --version is answered here and --help is
    // handed over. An unknown option, or one missing its value, returns true because run() prints
    // that refusal itself.
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString option = args.takeFirst();
        if (option == QStringLiteral("--version"))
            return true;
        if (option == QStringLiteral("--help"))
            return false;
        if (option != QStringLiteral("--data-dir") && option != QStringLiteral("--config-dir") &&
            option != QStringLiteral("--now"))
            return true; // refused here
        if (args.isEmpty())
            return true;
        args.removeFirst();
    }
    // With no command, or one the registry lacks, run() would hand over, so the answer is false.
    return !args.isEmpty() && CliCommandRegistry::instance().find(args) != nullptr;
}

int CliApplication::run()
{
    QStringList args = m_arguments;
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString option = args.takeFirst();
        if (option == QStringLiteral("--version")) {
            printJson(QJsonObject{{QStringLiteral("name"), QStringLiteral("Tolvana")},
                                  {QStringLiteral("version"), QStringLiteral(TOLVANA_VERSION)},
                                  {QStringLiteral("identifier"), AppPaths::applicationIdentifier()}});
            return 0;
        }
        if (option == QStringLiteral("--help"))
            return handOver() ? handOver()() : usage({}, true);
        if (option != QStringLiteral("--data-dir") && option != QStringLiteral("--config-dir")
            && option != QStringLiteral("--now"))
            return usage(QStringLiteral("unknown option %1").arg(option));
        if (args.isEmpty())
            return usage(QStringLiteral("%1 needs a value").arg(option));
        const QString value = args.takeFirst();
        if (option == QStringLiteral("--data-dir")) {
            // The folders are passed through the environment and are set before the command runs,
            // so they are in place when the command starts reading its folders.
            qputenv("TOLVANA_DATA_DIR", value.toLocal8Bit());
        } else if (option == QStringLiteral("--config-dir")) {
            qputenv("TOLVANA_CONFIG_DIR", value.toLocal8Bit());
        } else {
            // An unparsable value stops with a usage fault; a valid one fixes Clock for the rest
            // of the run.
            const QDateTime now = QDateTime::fromString(value, Qt::ISODateWithMs);
            if (!now.isValid())
                return usage(QStringLiteral("--now needs an ISO 8601 date and time, not %1").arg(value));
            Clock::setFixedNow(now);
        }
    }
    if (args.isEmpty())
        return handOver() ? handOver()() : usage(QStringLiteral("no command given"));

    const CliCommand *command = CliCommandRegistry::instance().find(args);
    // An unknown command goes to the hand-over when one is set; only without it is it reported.
    if (!command && handOver())
        return handOver()();
    if (!command)
        return usage(QStringLiteral("unknown command %1").arg(args.join(QLatin1Char(' '))));
    // For example, "settings get KEY" matches two words, so rest is ["KEY"].
    const QStringList rest = args.mid(command->words.size());

    CliResult result;
    try {
        // Factory defaults are registered inside the try, before every command, so a failure there
        // is caught as well.
        registerFactoryDefaults(SettingsStore::standard());
        result = command->run(rest);
    } catch (const InternalConsistencyError &e) {
        result = CliResult::failed(Error::withMessage(Error::applicationDomain(), 1, e.description()));
    } catch (const DecimalError &e) {
        result = CliResult::failed(Error::withMessage(Error::applicationDomain(), 2,
                                                      QStringLiteral("Błąd obliczeń: %1").arg(QString::fromUtf8(e.what()))));
    }

    switch (result.kind) {
    case CliResult::Kind::Ok:
        printJson(result.output);
        return 0;
    case CliResult::Kind::Failed:
        printError(result.error);
        return 1;
    case CliResult::Kind::FailedWithOutput:
        printJson(result.output);
        return 1;
    case CliResult::Kind::BadUsage:
        // Bad usage prints the command's own usage line, with "wrong arguments" when the command
        // gave no message.
        std::fputs(QStringLiteral("tolvana-cli: %1\nusage: tolvana-cli %2 %3\n")
                       .arg(result.usageMessage.isEmpty() ? QStringLiteral("wrong arguments") : result.usageMessage,
                            command->words.join(QLatin1Char(' ')), command->arguments)
                       .toUtf8()
                       .constData(),
                   stderr);
        return 2;
    }
    // Reached only by a kind not listed above, which is treated as a failure.
    return 1;
}
