/*
 * Turns a representation into a PDF by way of a merged HTML page. mergedHtml reads the
 * representation's data and picks a template: the built-in settlements template, the library's
 * document template, or the representation's own text. It renders that template with a parsed
 * merge cached per thread. baseUrl and documentTitle supply the rest of what a view needs. The
 * views come from a pool, or printableView makes one the caller owns. pdfSource wraps this as two
 * functions: one builds a document representation for a version, the other a margin invoice's
 * settlements representation.
 */
#include "ZTDocumentRendering.h"

#include "model/ZTDocument.h"
#include "output/ZTDocumentRepresentation.h"
#include "output/ZTDocumentRepresentationFactory.h"
#include "output/ZTDocumentView.h"
#include "output/ZTRenderTimings.h"
#include "output/ZTSettlementsRepresentation.h"
#include "output/ZTTemplateLibrary.h"
#include "output/ZTTemplateMerge.h"
#include "platform/ZTLog.h"

#include <QDir>
#include <QHash>

#include <memory>

// Settlements are tested before document representations, and anything that is neither uses its
// own documentTemplate text.
QString ZTDocumentRendering::templateText(const ZTDocumentAttributesRepresentation &representation)
{
    if (dynamic_cast<const ZTSettlementsRepresentation *>(&representation))
        return ZTTemplateLibrary::settlementsTemplateText();
    if (dynamic_cast<const ZTDocumentRepresentation *>(&representation))
        return ZTTemplateLibrary::documentTemplateText(representation.documentAttributes());
    return representation.documentTemplate();
}

// The render queue takes this as its joinable flag. Settlements always share pages. A document
// shares only while custom templates are off. Any other representation is laid out alone.
bool ZTDocumentRendering::usesBuiltInTemplate(const ZTDocumentAttributesRepresentation &representation)
{
    if (dynamic_cast<const ZTSettlementsRepresentation *>(&representation))
        return true;
    if (dynamic_cast<const ZTDocumentRepresentation *>(&representation))
        return !ZTTemplateLibrary::useCustomTemplates();
    return false;
}

// The template data is read under the Reading timing and the merge runs under the Merging timing,
// so the two stages are counted apart. parsingFailed is optional and may be null.
QString ZTDocumentRendering::mergedHtml(ZTDocumentAttributesRepresentation &representation, bool *parsingFailed)
{
    QVariantMap data;
    {
        ZTRenderTimings::Scope timing(ZTRenderTimings::Stage::Reading);
        data = representation.templateData();
    }
    ZTRenderTimings::Scope timing(ZTRenderTimings::Stage::Merging);
    // A folder of documents uses a template or two: each is parsed once a thread.
    thread_local QHash<QString, std::shared_ptr<ZTTemplateMerge>> parsedTemplates;
    const QString text = templateText(representation);
    std::shared_ptr<ZTTemplateMerge> merge = parsedTemplates.value(text);
    // Only a template that parsed is cached, so a broken one is parsed again and logged again for
    // every document that uses it.
    if (!merge) {
        merge = std::make_shared<ZTTemplateMerge>();
        if (merge->parse(text)) {
            // The cache is emptied whole rather than trimmed: a 17th distinct template text clears
            // all 16 entries and is then stored alone.
            if (parsedTemplates.size() >= 16)
                parsedTemplates.clear();
            parsedTemplates.insert(text, merge);
        }
    }
    const bool parsed = merge->isValid();
    if (!parsed)
        ZTLOG(QStringLiteral("exception occured while parsing template: %1").arg(merge->errorMessage()));
    if (parsingFailed)
        *parsingFailed = !parsed;
    const QString html = merge->render(data);
    // A render that failed leaves the engine's error behind: the next document parses anew.
    if (parsed && html.isEmpty())
        parsedTemplates.remove(text);
    return html;
}

// An empty base directory falls back to the system temp folder. A trailing slash is added so
// relative links resolve inside the folder, not beside it. For example, ":/templates" becomes
// "qrc:/templates/".
QUrl ZTDocumentRendering::baseUrl(const ZTDocumentAttributesRepresentation &representation)
{
    QString folder = representation.baseDirectory();
    if (folder.isEmpty())
        folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Compiled-in folders (":/templates") are reached through the qrc scheme.
    if (folder.startsWith(QStringLiteral(":/")))
        return QUrl(QStringLiteral("qrc") + folder);
    return QUrl::fromLocalFile(folder);
}

// The title is the documentID attribute as text; a missing attribute gives an empty title.
QString ZTDocumentRendering::documentTitle(const ZTDocumentAttributesRepresentation &representation)
{
    return representation.documentAttributes().value(QStringLiteral("documentID")).toString();
}

namespace {

// The title is set before the HTML is loaded, and the same view is returned so callers can chain.
template <class View> View *loaded(View *view, ZTDocumentAttributesRepresentation &representation)
{
    view->setDocumentTitle(ZTDocumentRendering::documentTitle(representation));
    view->loadHtml(ZTDocumentRendering::mergedHtml(representation), ZTDocumentRendering::baseUrl(representation));
    return view;
}

} // namespace

// The view is made fresh rather than taken from the pool, and the caller owns it through the
// returned pointer.
std::unique_ptr<ZTDocumentView> ZTDocumentRendering::printableView(ZTDocumentAttributesRepresentation &representation,
                                                                   QObject *parent)
{
    return std::unique_ptr<ZTDocumentView>(loaded(new ZTDocumentView(parent), representation));
}

namespace {

// A view from the pool, loaded; it goes back to the pool once its PDF is handed over.
ZTDocumentView *pooledView(ZTDocumentAttributesRepresentation &representation)
{
    return loaded(ZTDocumentView::takeReusable(), representation);
}

} // namespace

// The pooled view is recycled as soon as pdfData returns, so only the copied byte array outlives
// it.
QByteArray ZTDocumentRendering::pdfData(ZTDocumentAttributesRepresentation &representation)
{
    ZTDocumentView *view = pooledView(representation);
    const QByteArray data = view->pdfData();
    view->recycle();
    return data;
}

void ZTDocumentRendering::producePdfData(ZTDocumentAttributesRepresentation &representation,
                                         std::function<void(const QByteArray &)> completion)
{
    // The view goes back to the pool once its PDF is handed over.
    ZTDocumentView *view = pooledView(representation);
    // The view is recycled before the completion runs, so a completion that starts the next
    // document can take the same view from the pool.
    view->producePdfData([view, completion = std::move(completion)](const QByteArray &data) {
        view->recycle();
        completion(data);
    });
}

// The document function's version selects a factory method, with duplicates also taking their
// date. A factory that yields no representation gives an empty PDF. The settlements function
// returns empty for null or for a document that is not a margin invoice.
ZTDocumentPdfSource ZTDocumentRendering::pdfSource()
{
    ZTDocumentPdfSource source;
    source.documentPdf = [](ZTDocument *document, int version, const QDateTime &duplicateDate) -> QByteArray {
        std::unique_ptr<ZTDocumentRepresentation> representation;
        switch (version) {
        case ZTDocumentRepresentation::kVersionDuplicate:
            representation = ZTDocumentRepresentationFactory::duplicateRepresentationForDocument(document, duplicateDate);
            break;
        case ZTDocumentRepresentation::kVersionPlain:
            representation = ZTDocumentRepresentationFactory::plainRepresentationForDocument(document);
            break;
        default:
            representation = ZTDocumentRepresentationFactory::representationOfDocument(document, version);
            break;
        }
        return representation ? pdfData(*representation) : QByteArray();
    };
    source.settlementsPdf = [](ZTDocument *marginInvoice) -> QByteArray {
        if (!marginInvoice || !marginInvoice->isMarginInvoice())
            return {};
        ZTSettlementsRepresentation representation(marginInvoice);
        return pdfData(representation);
    };
    return source;
}
