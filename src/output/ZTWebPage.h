#pragma once

#include <QPageLayout>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// One page of the web engine that lays documents out. The engine's library, with all it pulls
// in (tens of megabytes, a tenth of a second to load), lives in a module of its own that is
// loaded when the first document is laid out: a program that never renders never loads it.
// Plain C++ between the two sides, so that the module needs nothing of the program.
class ZTWebPage
{
public:
    virtual ~ZTWebPage() = default;

    // Told on the main thread: each finished load, and each finished printToPdf.
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QString &filePath, bool success)> printingFinished;

    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    // Runs the script in the page; done is called once it has run.
    virtual void runJavaScript(const QString &script, std::function<void()> done) = 0;
    virtual void printToPdf(const QString &filePath, const QPageLayout &layout) = 0;
};

// The engine's shared state (one off-the-record profile) and the maker of its pages; its pages
// are deleted before it.
class ZTWebEngine
{
public:
    virtual ~ZTWebEngine() = default;
    virtual std::unique_ptr<ZTWebPage> newPage() = 0;
};

// The module's one entry: a new engine, owned by the caller. Needs the application object.
extern "C" {
using ZTNewWebEngineFunction = ZTWebEngine *(*)();
}
#define ZT_NEW_WEB_ENGINE_SYMBOL "tolvanaNewWebEngine"
