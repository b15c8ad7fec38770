/*
 * Turns lists of documents into joined PDF stacks for preview, printing of originals and copies
 * with optional settlement sheets, dated duplicates, and export of one document to a file. The
 * entry methods store the documents in m_documents, which the dialogue completion handlers later
 * read, so printDocuments or printDuplicatesOfDocuments must come before its PanelDidEnd. Every
 * PDF is rendered through m_source. Preview, dialogue and file work is queued with a zero-delay
 * timer, and its results leave through signals. The two preference accessories are made on first
 * use and kept, so their values last between prints.
 */
#include "ZTDocumentPrintController.h"

#include "ZTDuplicatePrintPreferencesController.h"
#include "ZTPrintPreferencesController.h"

#include "model/ZTDocument.h"
#include "platform/FreeFileName.h"
#include "platform/ZTLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

// An invalid source falls back to the standard one, so m_source is used later without checks.
ZTDocumentPrintController::ZTDocumentPrintController(ZTDocumentPdfSource source, QObject *parent)
    : QObject(parent)
    , m_source(source.isValid() ? std::move(source) : ZTDocumentPdfSource::standard())
{
}

ZTDocumentPrintController::~ZTDocumentPrintController() = default;

void ZTDocumentPrintController::avoidFooterQuirkBySchedulingAndPerformingBlockOnMainLoop(std::function<void()> work)
{
    // Because this is the context object, the work waits until the current event has finished and
    // is dropped if the controller is destroyed first.
    QTimer::singleShot(0, this, std::move(work));
}

// ---- preview

void ZTDocumentPrintController::previewDocuments(const QList<ZTDocument *> &documents)
{
    // The lambda holds its own copy of the list, so a later call that replaces m_documents does
    // not change what this preview shows.
    m_documents = documents;
    avoidFooterQuirkBySchedulingAndPerformingBlockOnMainLoop([this, documents] {
        const PdfDocument content = previewContent(documents);
        emit previewReady(content.data(), previewTitle(documents));
    });
}

PdfDocument ZTDocumentPrintController::previewContent(const QList<ZTDocument *> &documents)
{
    PdfDocument stack;
    // For example, an ordinary invoice followed by a margin invoice gives three parts: original,
    // original, settlement sheet.
    for (ZTDocument *document : documents) {
        stack.appendPdfData(PDFDataWithDocument(document));
        if (document->isMarginInvoice())
            stack.appendPdfData(PDFDataWithSettlements(document));
    }
    return stack;
}

QString ZTDocumentPrintController::previewTitle(const QList<ZTDocument *> &documents)
{
    // Zero or several documents share the plural title; a single document gets its number after a
    // space when it has one.
    if (documents.size() != 1)
        return QStringLiteral("Podgląd dokumentów");
    QString title = QStringLiteral("Podgląd dokumentu");
    const QString number = documents.first()->documentID();
    if (!number.isEmpty())
        title += QStringLiteral(" %1").arg(number);
    return title;
}

// ---- originals and copies

void ZTDocumentPrintController::printDocuments(const QList<ZTDocument *> &documents)
{
    m_documents = documents;
    // This only tells the accessory whether to offer settlement sheets; nothing is rendered until
    // printPanelDidEnd.
    printPrefsController()->setContainsMarginInvoice(containsMarginInvoice(documents));
}

void ZTDocumentPrintController::printPanelDidEnd(int returnCode)
{
    // Any other code, such as a cancelled dialogue, ends quietly with no signal.
    if (returnCode != 1)
        return;
    avoidFooterQuirkBySchedulingAndPerformingBlockOnMainLoop([this] {
        ZTPrintPreferencesController *prefs = printPrefsController();
        const PdfDocument content =
            assemblePrintContent(prefs->originalsCount(), prefs->copiesCount(), prefs->includeSettlements());
        emit printContentReady(content.data());
    });
}

void ZTDocumentPrintController::appendOriginalsAndCopies(PdfDocument &stack, ZTDocument *document, unsigned originals,
                                                         unsigned copies, bool withSettlements)
{
    // Each version is rendered once; its pages are repeated.
    if (originals > 0)
        stack.appendPdfData(m_source.documentPdf(document, kVersionOriginal, {}), originals);
    if (copies > 0)
        stack.appendPdfData(m_source.documentPdf(document, kVersionCopy, {}), copies);
    // The settlement sheet comes once per document, after all its originals and copies, and is
    // never repeated.
    if (withSettlements && document->isMarginInvoice())
        stack.appendPdfData(PDFDataWithSettlements(document));
}

PdfDocument ZTDocumentPrintController::assemblePrintContent(unsigned originalsCount, unsigned copiesCount,
                                                            bool withSettlements)
{
    PdfDocument stack;
    // Documents stay in order. With 2 originals and 1 copy, A and B give A-original twice, A-copy,
    // then B-original twice, B-copy.
    for (ZTDocument *document : std::as_const(m_documents))
        appendOriginalsAndCopies(stack, document, originalsCount, copiesCount, withSettlements);
    return stack;
}

// ---- duplicates

void ZTDocumentPrintController::printDuplicatesOfDocuments(const QList<ZTDocument *> &documents)
{
    m_documents = documents;
    // Called only so the accessory exists before the view opens the dialogue; the returned pointer
    // is not needed here.
    duplicatePrintPrefsController();
}

void ZTDocumentPrintController::duplicatePrintPanelDidEnd(int returnCode)
{
    if (returnCode != 1)
        return;
    avoidFooterQuirkBySchedulingAndPerformingBlockOnMainLoop([this] {
        ZTDuplicatePrintPreferencesController *prefs = duplicatePrintPrefsController();
        for (ZTDocument *document : std::as_const(m_documents)) {
            Error refused;
            // One refused document cancels the whole print: the first refusal's message is emitted
            // and nothing is assembled.
            if (!document->validateDuplicateDate(prefs->issueDate(), refused)) {
                emit printRefused(refused.message());
                return;
            }
        }
        const PdfDocument content = assemblePrintContentForDuplicate(prefs->issueDate(), prefs->count());
        emit printContentReady(content.data());
    });
}

PdfDocument ZTDocumentPrintController::assemblePrintContentForDuplicate(const QDateTime &date, unsigned count)
{
    PdfDocument stack;
    // With a count of zero, no document is rendered.
    if (count == 0)
        return stack;
    for (ZTDocument *document : std::as_const(m_documents))
        stack.appendPdfData(m_source.documentPdf(document, kVersionDuplicate, date), count);
    return stack;
}

// ---- files

PdfDocument ZTDocumentPrintController::contentForDocument(ZTDocument *document, int version, bool includeSettlements)
{
    PdfDocument stack;
    // Version 4 cannot be rendered by itself, so it is split into one original and one copy.
    if (version == kVersionOriginalAndCopy) {
        appendOriginalsAndCopies(stack, document, 1, 1, includeSettlements);
        return stack;
    }
    stack.appendPdfData(m_source.documentPdf(document, version, {}));
    if (includeSettlements && document->isMarginInvoice())
        stack.appendPdfData(PDFDataWithSettlements(document));
    return stack;
}

bool ZTDocumentPrintController::writeDocument(ZTDocument *document, const QString &path, int version,
                                              bool includeSettlements, QString *reason)
{
    QByteArray data;
    if (version != kVersionOriginalAndCopy && !(includeSettlements && document->isMarginInvoice())) {
        // One rendered version is a whole PDF already: written as it is, not re-assembled.
        data = m_source.documentPdf(document, version, {});
    } else {
        const PdfDocument content = contentForDocument(document, version, includeSettlements);
        // An empty stack leaves data empty, so control falls into the no-pages branch below.
        if (!content.isEmpty())
            data = content.data();
    }
    if (data.isEmpty()) {
        // Nothing could be rendered: better no file than an empty one under the document's name.
        ZTLOG(QStringLiteral("PDF not written to %1: the document has no pages").arg(path));
        if (reason)
            *reason = QStringLiteral("Dokumentu nie udało się złożyć w strony.");
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    // A short write also counts as failure. The Polish reason shows the path with native
    // separators.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        ZTLOG(QStringLiteral("PDF not written to %1: %2").arg(path, file.errorString()));
        if (reason)
            *reason = QStringLiteral("Nie można zapisać pliku %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

QString ZTDocumentPrintController::printDocumentToFile(ZTDocument *document, const QString &path, int version,
                                                       bool includeSettlements, bool overwriteExisting)
{
    // The target is chosen now, before the deferred write, so the caller gets the final path at
    // once.
    const QString target = overwriteExisting ? path : FreeFileName::freePath(path);
    // The document pointer is captured as it is, so the document must still exist when the queued
    // work runs.
    avoidFooterQuirkBySchedulingAndPerformingBlockOnMainLoop([this, document, target, version, includeSettlements] {
        const bool ok = writeDocument(document, target, version, includeSettlements);
        // The signal reports the same path this call returned, with ok false when writeDocument
        // failed.
        emit documentWritten(target, ok);
    });
    return target;
}

QByteArray ZTDocumentPrintController::PDFDataWithDocument(ZTDocument *document)
{
    // The preview renders the original version with no duplicate date.
    return m_source.documentPdf(document, kVersionOriginal, {});
}

QByteArray ZTDocumentPrintController::PDFDataWithSettlements(ZTDocument *marginInvoice)
{
    return m_source.settlementsPdf(marginInvoice);
}

bool ZTDocumentPrintController::containsMarginInvoice(const QList<ZTDocument *> &documents)
{
    // Stops at the first margin invoice; an empty list gives false.
    return std::any_of(documents.begin(), documents.end(),
                       [](const ZTDocument *document) { return document->isMarginInvoice(); });
}

ZTPrintPreferencesController *ZTDocumentPrintController::printPrefsController()
{
    // Parented to the controller, so Qt deletes it along with the controller, and its values last
    // between print runs.
    if (!m_printPrefs)
        m_printPrefs = new ZTPrintPreferencesController(this);
    return m_printPrefs;
}

ZTDuplicatePrintPreferencesController *ZTDocumentPrintController::duplicatePrintPrefsController()
{
    if (!m_duplicatePrefs)
        m_duplicatePrefs = new ZTDuplicatePrintPreferencesController(this);
    return m_duplicatePrefs;
}
