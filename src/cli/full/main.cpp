#include "CliApplication.h"

#include "output/ZTDocumentRenderQueue.h"
#include "output/ZTDocumentView.h"
#include "output/ZTRenderTimings.h"
#include "output/ZTRenderingEnvironment.h"
#include "platform/ProcessSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    QElapsedTimer wall;
    wall.start();
    prepareProcessEnvironment();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Laying pages out needs the web engine and so a GUI application (offscreen without a
    // display); every other command stays a plain core application.
    std::unique_ptr<QCoreApplication> app;
    const CliRendering rendering = cliRenderingOf(arguments);
    if (rendering != CliRendering::None) {
        ZTRenderingEnvironment::prepare(rendering == CliRendering::OneDocument
                                            ? ZTRenderingEnvironment::Workload::OneDocument
                                            : ZTRenderingEnvironment::Workload::Pages);
        ZTRenderTimings::Scope timing(ZTRenderTimings::Stage::EngineStart);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The engine starts while the command opens the company and reads its documents: for a
    // folder of documents, with a renderer for each page laid out at once.
    if (rendering != CliRendering::None)
        ZTDocumentView::warmUp(rendering == CliRendering::OneDocument ? 1 : ZTDocumentRenderQueue::kDefaultPagesInFlight);
    const int status = CliApplication(app->arguments()).run();
    // Measuring: where a rendering command's time went, from here to its end.
    if (ZTRenderTimings::enabled())
        std::fprintf(stderr, "%s\n", qPrintable(ZTRenderTimings::report(wall.nsecsElapsed())));
    if (rendering != CliRendering::None) {
        // Every file is written and closed by now, the company's store too, and the engine
        // keeps nothing on disk. Its orderly shutdown (threads joined, renderers waited for)
        // takes a tenth of a one-document command: the process ends without it.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
