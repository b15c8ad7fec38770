#pragma once

#include <QList>

#include <functional>
#include <memory>

class QWidget;
class ZTDocument;

// What a window asks of preview, printing and saving as PDF (ZTDocumentOutputViews). Those
// views, the output layer and their libraries (PDF, printing, the page tools) live in a module
// of their own, loaded with the window's first such request: the window opens without them.
class ZTWindowOutput
{
public:
    virtual ~ZTWindowOutput() = default;

    virtual void previewDocuments(const QList<ZTDocument *> &documents) = 0;
    virtual void printDocuments(const QList<ZTDocument *> &documents) = 0;
    virtual void exportDocuments(const QList<ZTDocument *> &documents) = 0;
    virtual void printDuplicatesOfDocuments(const QList<ZTDocument *> &documents) = 0;
    // One new message per purchaser with the documents as PDF files attached.
    virtual void mailDocuments(const QList<ZTDocument *> &documents) = 0;
    // The invoices as FA(3) files in a folder the user chooses.
    virtual void exportEInvoices(const QList<ZTDocument *> &documents) = 0;
    // Closes the preview window, when one is open.
    virtual void closePreview() = 0;

    using Factory = std::function<std::unique_ptr<ZTWindowOutput>(QWidget *window)>;
    // The views for the window: from the factory set, or else from the module (loaded once; it
    // stays). Null, with the reason logged, when the module cannot be loaded.
    static std::unique_ptr<ZTWindowOutput> create(QWidget *window);
    // Programs and tests that link the views themselves set the factory instead.
    static void setFactory(Factory factory);
};

// The module's one entry: new views for the window, owned by the caller.
extern "C" {
using ZTNewWindowOutputFunction = ZTWindowOutput *(*)(QWidget *window);
}
#define ZT_NEW_WINDOW_OUTPUT_SYMBOL "tolvanaNewWindowOutput"
