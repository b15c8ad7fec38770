#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ZTWebPage;
class QPainter;
class QRectF;

// One merged document laid out by the web engine as A4 pages. After the page has loaded, the
// page scripts ("jQuery", then "PrintingPageJavaScript") run in it; the PDF then gets the page
// header (document number, page n of m) and the footer (logo, program and version) stamped
// onto every page.
//
// Needs a QGuiApplication created with Qt::AA_ShareOpenGLContexts, on the main thread.
class ZTDocumentView : public QObject
{
    Q_OBJECT
public:
    static const QString kShowHeaderKey; // "ZTRepresentationShowHeader"

    explicit ZTDocumentView(QObject *parent = nullptr);
    ~ZTDocumentView() override;

    // A view from the pool of views kept between documents (a new one when none is idle), and
    // back into the pool once its PDF has been handed over.
    static ZTDocumentView *takeReusable();
    void recycle();
    // Starts the engine and `views` pooled views' renderers now, on empty pages, so that what
    // the caller does next (opening the company, merging) overlaps with the start. A document
    // loaded into such a view waits until its renderer is up.
    static void warmUp(int views = 1);

    QString documentTitle() const { return m_titles.value(0); }
    void setDocumentTitle(const QString &title) { m_titles = QStringList{title}; }

    // Loads the merged HTML; relative links resolve against baseUrl (a folder URL).
    void loadHtml(const QString &html, const QUrl &baseUrl);
    // Loads several merged documents of the same page frame (ZTDocumentBatch::canJoin) as one
    // page, each beginning on a sheet of its own; they are printed together and handed back
    // one by one (producePdfDocuments).
    void loadDocuments(const QStringList &htmls, const QStringList &titles, const QUrl &baseUrl);
    bool isLoading() const { return m_loading; }
    bool loadSucceeded() const { return m_loadOk; }

    // A4 portrait, 23 pt left, right and top; the bottom margin leaves room for the footer.
    static QPageLayout printInfo();

    // The laid-out pages as PDF data, handed to the completion on the main thread once the
    // page has loaded and its scripts have run; empty data when laying out or writing failed.
    void producePdfData(std::function<void(const QByteArray &)> completion);
    // The PDF of each loaded document, in order; an empty list when laying out, writing or
    // telling the documents apart failed.
    void producePdfDocuments(std::function<void(const QList<QByteArray> &)> completion);
    // The loaded page as printed, before its headers and footers are stamped and its documents
    // cut apart (pageStamping()); empty when laying out or writing failed. The view is free for
    // its next page once this is handed over.
    void producePrintedPage(std::function<void(const QByteArray &)> completion);
    // What turns the loaded page, as printed, into its documents: their titles and the header
    // and footer settings, read here on the main thread; documentsOf() runs on any thread.
    struct PageStamping
    {
        QStringList titles;
        bool withHeader = false;
        QString footer;
        // Each document stamped, in order; an empty list for an empty page or one whose
        // documents cannot be told apart.
        QList<QByteArray> documentsOf(const QByteArray &printed) const;
    };
    PageStamping pageStamping() const;
    // The same, waiting in a local event loop (for the command line and tests).
    QByteArray pdfData();

    // "%@ - strona %ld z %lu"
    static QString pageHeader(const QString &title, int page, int pageCount);
    // The program and its version; with custom templates on also the active company's NIP.
    static QString pageFooter();

    // Draws the header and footer of every page of the PDF data onto those pages.
    static QByteArray stampHeaderAndFooter(const QByteArray &pdf, const QString &title, bool withHeader);

    // The temporary PDF files live in "Tolvana/Previews" under the temporary folder.
    static QString previewFilesDirectory();
    QString previewFilePath() const { return m_previewFilePath; }

signals:
    void loadFinished(bool ok);

private:
    void pageLoaded(bool ok);
    void runPageScripts(int index);
    void startPrinting();
    void printingFinished(const QString &filePath, bool success);
    void finish(const QByteArray &printed);
    bool preparePreviewFile();
    void removePreviewFile();

    std::unique_ptr<ZTWebPage> m_page; // null when the engine's module could not be loaded
    bool m_ending = false;             // in the destructor: the page tells nothing more
    QStringList m_titles;
    QString m_previewFilePath;
    bool m_loading = false;
    bool m_loadOk = false;
    bool m_scriptsDone = false;
    QElapsedTimer m_stageTimer; // the load, then the printing, for measuring
    bool m_loadedBefore = false;
    bool m_warming = false; // the empty page of warmUp() still loading
    std::optional<std::pair<QString, QUrl>> m_waitingLoad; // HTML and base URL asked for meanwhile
    bool m_printing = false;
    std::function<void(const QByteArray &)> m_completion;
};
