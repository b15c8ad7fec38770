/*
 * Turns a window's document actions into output: preview, print, duplicate print, mail, PDF export
 * and e-invoice files. The print controller is made on first use and answers through signals, with
 * preview content going to one reused preview window and print content to the shared printer under
 * a progress dialogue. A PDF export keeps its controller, progress sheet and panel until the next
 * export or destruction, and its outcome comes back through the export protocol callbacks, which
 * are passed on as signals.
 */
#include "ZTDocumentOutputViews.h"

#include "ZTPDFExportPanel.h"
#include "ZTPDFExportProgressSheet.h"
#include "ZTPDFPrinter.h"
#include "ZTPreviewWindow.h"
#include "ZTPrintPanel.h"

#include "output/ZTDocumentPrintController.h"
#include "output/ZTKsefInvoiceWriter.h"
#include "output/ZTMailSender.h"
#include "model/ZTDocument.h"
#include "platform/ManagedObjectContext.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

// Parented to the window, so it is destroyed with it; the one high-resolution printer carries the
// user's print choices from one print dialogue to the next.
ZTDocumentOutputViews::ZTDocumentOutputViews(QWidget *window, ZTDocumentPdfSource source)
    : QObject(window)
    , m_window(window)
    , m_source(std::move(source))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

ZTDocumentOutputViews::~ZTDocumentOutputViews()
{
    // The export's panel and sheet go before its controller; QPointer members read null for
    // anything already gone, and deleting null does nothing.
    discardExport();
    // A dialogue still open reports to nobody once we are gone.
    delete m_printDialog;
    delete m_previewWindow;
}

ZTDocumentPrintController *ZTDocumentOutputViews::printController()
{
    // Made once and reused, so the connections below are made only once; a print request ends in
    // printed from either the ready content or a refusal.
    if (!m_printController) {
        m_printController = new ZTDocumentPrintController(m_source, this);
        connect(m_printController, &ZTDocumentPrintController::previewReady, this, &ZTDocumentOutputViews::showPreview);
        connect(m_printController, &ZTDocumentPrintController::printContentReady, this,
                [this](const QByteArray &pdf) { emit printed(printContent(pdf)); });
        connect(m_printController, &ZTDocumentPrintController::printRefused, this, [this](const QString &message) {
            QMessageBox::warning(m_window, QStringLiteral("Nie można wydrukować duplikatu"), message);
            emit printed(false);
        });
    }
    return m_printController;
}

void ZTDocumentOutputViews::previewDocuments(const QList<ZTDocument *> &documents)
{
    printController()->previewDocuments(documents);
}

void ZTDocumentOutputViews::showPreview(const QByteArray &pdf, const QString &title)
{
    if (!m_previewWindow)
        m_previewWindow = new ZTPreviewWindow(m_window);
    m_previewWindow->showPdf(pdf, title);
}

void ZTDocumentOutputViews::printDocuments(const QList<ZTDocument *> &documents)
{
    printController()->printDocuments(documents);
    // The controller is told what to print before the sheet opens; the dialogue is held in a
    // QPointer, so it reads null once the dialogue is gone.
    m_printDialog = ZTPrintPanel::beginPrintSheet(printController(), m_printer.get(), m_window);
}

void ZTDocumentOutputViews::printDuplicatesOfDocuments(const QList<ZTDocument *> &documents)
{
    printController()->printDuplicatesOfDocuments(documents);
    m_printDialog = ZTPrintPanel::beginDuplicatePrintSheet(printController(), m_printer.get(), m_window);
}

bool ZTDocumentOutputViews::printContent(const QByteArray &pdf)
{
    // A range of 0 to 0 shows a busy indicator until the first callback sets the real maximum; the
    // dialogue appears only if printing lasts over 500 ms.
    QProgressDialog progress(QStringLiteral("Drukowanie dokumentów…"), QStringLiteral("Anuluj"), 0, 0, m_window);
    progress.setWindowTitle(QStringLiteral("Drukowanie"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // The callback returns false to stop printing once Cancel is pressed; for printed 3 of total
    // 10 it sets maximum 10 and value 3.
    return ZTPDFPrinter::printPdf(pdf, m_printer.get(), [&progress](int printed, int total) {
        progress.setMaximum(total);
        progress.setValue(printed);
        return !progress.wasCanceled();
    });
}

void ZTDocumentOutputViews::exportDocuments(const QList<ZTDocument *> &documents)
{
    // One export at a time is kept, until the next starts.
    discardExport();
    m_exportController = new ZTPDFExportController(documents, false, m_source, this);
    m_exportController->setTickInterval(m_exportTick);
    m_exportController->setCloseDelay(m_exportCloseDelay);
    // With this object as delegate, the finish and cancel callbacks below reach the window as
    // exportFinished and exportCancelled.
    m_exportController->setDelegate(this);
    m_progressSheet = new ZTPDFExportProgressSheet(m_exportController, m_window);
    m_exportPanel = new ZTPDFExportPanel(m_exportController, m_window);
    m_exportPanel->begin();
}

void ZTDocumentOutputViews::discardExport()
{
    delete m_exportPanel;
    delete m_progressSheet;
    delete m_exportController;
}

void ZTDocumentOutputViews::setExportTiming(int tickMs, int closeDelayMs)
{
    // Only stored: a running export keeps its timing, and the next exportDocuments applies these.
    m_exportTick = tickMs;
    m_exportCloseDelay = closeDelayMs;
}

void ZTDocumentOutputViews::PDFExportControllerDidFinishedExportingDocuments(ZTPDFExportController *,
                                                                             const QList<ZTDocument *> &,
                                                                             const QStringList &paths)
{
    emit exportFinished(paths);
}

void ZTDocumentOutputViews::PDFExportControllerCancelledExportingDocuments(ZTPDFExportController *)
{
    emit exportCancelled();
}

void ZTDocumentOutputViews::closePreview()
{
    if (m_previewWindow)
        m_previewWindow->close();
}

void ZTDocumentOutputViews::mailDocuments(const QList<ZTDocument *> &documents)
{
    if (!documents.isEmpty())
        ZTMailSender::sharedMailSender().sendDocumentsToPurchasers(documents);
}

void ZTDocumentOutputViews::exportEInvoices(const QList<ZTDocument *> &documents)
{
    if (documents.isEmpty())
        return;
    auto *dialog = new QFileDialog(m_window, QStringLiteral("Zapisz jako e-Fakturę"));
    dialog->setObjectName(QStringLiteral("oEInvoiceFolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Zapisz"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The list is captured by value, so it still holds the documents when a folder is chosen;
    // cancelling emits nothing, and the dialogue deletes itself on close.
    connect(dialog, &QFileDialog::fileSelected, this, [this, documents](const QString &folder) {
        writeEInvoices(documents, folder);
    });
    dialog->open();
}

void ZTDocumentOutputViews::writeEInvoices(const QList<ZTDocument *> &documents, const QString &folder)
{
    // The documents must not be empty: the first one's context is what the writer saves, through
    // the callback passed below.
    ManagedObjectContext *context = documents.first()->managedObjectContext();
    QList<ZTKsefInvoiceWriter::FolderItem> items;
    Error error;
    const bool saved = ZTKsefInvoiceWriter::writeDocumentsToFolder(
        documents, folder, [context](Error &e) { return context->save(e); }, items, error);
    QStringList paths;
    QStringList refusals;
    // Written items give a path, refused ones a line "ID: reason"; an item with neither is left
    // out of both lists.
    for (const ZTKsefInvoiceWriter::FolderItem &item : std::as_const(items)) {
        if (!item.path.isEmpty())
            paths << item.path;
        else if (!item.refusal.isEmpty())
            refusals << QStringLiteral("%1: %2").arg(item.document->documentID(), item.refusal);
    }
    // A failed save is reported first, above the per-document refusals.
    if (!saved)
        refusals.prepend(error.localizedDescription());
    // Emitted on every call; the warning follows only when something was refused. With 3
    // documents, 2 written and 1 refused, paths has 2 entries and the box reads "Zapisano plików:
    // 2." above one refusal line.
    emit eInvoicesWritten(paths, refusals);
    if (refusals.isEmpty())
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Nie zapisano wszystkich e-Faktur"),
                                QStringLiteral("Zapisano plików: %1.").arg(paths.size()), QMessageBox::Ok, m_window);
    box->setObjectName(QStringLiteral("oEInvoiceRefusals"));
    box->setInformativeText(refusals.join(QLatin1Char('\n')));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
