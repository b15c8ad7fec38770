// The web engine behind ZTWebPage: QtWebEngine's pages in one off-the-record profile. Built as
// a module of its own and loaded on the first document laid out.

#include "output/ZTWebPage.h"

#include <QObject>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

class EnginePage final : public ZTWebPage
{
public:
    explicit EnginePage(QWebEngineProfile *profile) : m_page(profile)
    {
        QObject::connect(&m_page, &QWebEnginePage::loadFinished, [this](bool ok) {
            if (loadFinished)
                loadFinished(ok);
        });
        QObject::connect(&m_page, &QWebEnginePage::pdfPrintingFinished, [this](const QString &path, bool success) {
            if (printingFinished)
                printingFinished(path, success);
        });
    }

    ~EnginePage() override
    {
        // Nothing is told while the page goes.
        loadFinished = nullptr;
        printingFinished = nullptr;
        m_page.disconnect();
    }

    void setHtml(const QString &html, const QUrl &baseUrl) override { m_page.setHtml(html, baseUrl); }

    void runJavaScript(const QString &script, std::function<void()> done) override
    {
        // The page may go before the script has run: then done is not called.
        QPointer<QWebEnginePage> page(&m_page);
        m_page.runJavaScript(script, [page, done = std::move(done)](const QVariant &) {
            if (page && done)
                done();
        });
    }

    void printToPdf(const QString &filePath, const QPageLayout &layout) override { m_page.printToPdf(filePath, layout); }

private:
    QWebEnginePage m_page;
};

class Engine final : public ZTWebEngine
{
public:
    Engine() : m_profile(new QWebEngineProfile)
    {
        QWebEngineSettings *settings = m_profile->settings();
        settings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        // Pictures (seller logo, facsimile) are local files; nothing is fetched from outside.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    }

    ~Engine() override { delete m_profile; }

    std::unique_ptr<ZTWebPage> newPage() override { return std::make_unique<EnginePage>(m_profile); }

private:
    QWebEngineProfile *m_profile;
};

} // namespace

extern "C" Q_DECL_EXPORT ZTWebEngine *tolvanaNewWebEngine()
{
    return new Engine;
}
