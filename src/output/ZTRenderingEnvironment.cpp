#include "ZTRenderingEnvironment.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>

#include <unistd.h>

namespace ZTRenderingEnvironment {

void prepare(Workload workload)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Without a display (cron, CI, a terminal over ssh) pages are laid out offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Documents need no GPU; the engine's sandbox refuses to start as root.
    QString flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    const auto add = [&flags](const QString &flag) {
        if (!flags.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(flag))
            flags += (flags.isEmpty() ? QString() : QStringLiteral(" ")) + flag;
    };
    add(QStringLiteral("--disable-gpu"));
    // The engine's older layout code prints our pages a third faster, sheet for sheet the same.
    add(QStringLiteral("--disable-features=LayoutNG"));
    // Renderers are forked from the one zygote; a second, unsandboxed one is started for
    // helper processes documents never need, and costs a start of the engine's libraries.
    add(QStringLiteral("--no-unsandboxed-zygote"));
    if (workload == Workload::OneDocument) {
        add(QStringLiteral("--single-process"));
        // The engine then reports, as errors, the services it runs without (a proxy resolver);
        // nothing a user of the command can act on.
        add(QStringLiteral("--log-level=3"));
    }
    if (::geteuid() == 0) {
        add(QStringLiteral("--no-sandbox"));
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.toUtf8());
    // The engine describes its graphics set-up on every start; documents do not use it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

} // namespace ZTRenderingEnvironment
