// document pdf / document html: one document rendered through its template, as the window
// prints or previews it.
#include "CliApplication.h"
#include "CliSession.h"

#include "model/ZTDocument.h"
#include "output/ZTDocumentRendering.h"
#include "output/ZTDocumentRepresentation.h"
#include "output/ZTDocumentRepresentationFactory.h"
#include "output/ZTRenderTimings.h"
#include "output/ZTSettlementsRepresentation.h"
#include "platform/PdfPages.h"

#include <QDate>
#include <QJsonObject>
#include <QSaveFile>

#include <functional>

#include <memory>
#include <optional>

namespace {

// Choices for document pdf and document html. Which fields are required depends on the command and
// is checked in parseOptions.
struct RenderOptions
{
    QString ref;
    DocumentRefFilter filter;
    // Empty when --version is missing, and that fails the check after the loop.
    QString version; // original, copy, both, plain
    // Left invalid unless --duplicate-date is given; an invalid value means no duplicate.
    QDateTime duplicateDate;
    bool settlements = false;
    // Required for pdf. For html, when it is empty the HTML goes into the JSON result instead.
    QString outputPath;
};

// REF --version V [--duplicate-date DATE] [--settlements] [-o PATH]; "" when they are right,
// else the usage fault.
QString parseOptions(const QStringList &arguments, bool forPdf, RenderOptions &options)
{
    // Works on a copy that takeDocumentRefFilter may change; the loop below parses what remains
    // after it.
    QStringList args = arguments;
    if (!takeDocumentRefFilter(args, options.filter))
        return QStringLiteral("--kind and --year need a number");
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QStringLiteral("--version") && hasValue) {
            options.version = args.at(++i);
        } else if (arg == QStringLiteral("--duplicate-date") && hasValue) {
            const QDate date = QDate::fromString(args.at(++i), Qt::ISODate);
            if (!date.isValid())
                return QStringLiteral("--duplicate-date needs a date YYYY-MM-DD");
            // The duplicate date is taken as midnight at the start of the given day.
            options.duplicateDate = QDateTime(date, QTime(0, 0));
        } else if (arg == QStringLiteral("--settlements") && forPdf) {
            options.settlements = true;
        } else if (arg == QStringLiteral("-o") && hasValue) {
            options.outputPath = args.at(++i);
        } else if (!arg.startsWith(QLatin1Char('-')) && options.ref.isEmpty()) {
            options.ref = arg;
        } else {
            return QStringLiteral("wrong arguments");
        }
    }
    static const QStringList versions{QStringLiteral("original"), QStringLiteral("copy"), QStringLiteral("both"),
                                      QStringLiteral("plain")};
    // The check is exact and case-sensitive: "--version Copy" is refused, as is a missing
    // --version.
    if (options.ref.isEmpty() || !versions.contains(options.version))
        return QStringLiteral("a document and --version original|copy|both|plain are needed");
    if (forPdf && options.outputPath.isEmpty())
        return QStringLiteral("-o PATH is needed");
    // A duplicate re-issues the original.
    if (options.duplicateDate.isValid() && options.version != QStringLiteral("original") &&
        options.version != QStringLiteral("both"))
        return QStringLiteral("--duplicate-date goes with --version original or both");
    return {};
}

// The representations in print order: the original (or its duplicate) before the copy.
std::vector<std::unique_ptr<ZTDocumentRepresentation>> representations(ZTDocument *document, const RenderOptions &options)
{
    // Holds one representation, or two for "both"; the version was already checked in
    // parseOptions.
    std::vector<std::unique_ptr<ZTDocumentRepresentation>> list;
    Error refused;
    // The duplicate date is checked against the document before anything is built, and a refusal's
    // message becomes the input error.
    if (options.duplicateDate.isValid() && !document->validateDuplicateDate(options.duplicateDate, refused))
        throw CliInputError{refused.message()};
    // Built only when the original is needed. The duplicate representation takes its place
    // whenever a duplicate date was given.
    const auto original = [&] {
        return options.duplicateDate.isValid()
                   ? ZTDocumentRepresentationFactory::duplicateRepresentationForDocument(document, options.duplicateDate)
                   : ZTDocumentRepresentationFactory::originalRepresentationForDocument(document);
    };
    if (options.version == QStringLiteral("plain"))
        list.push_back(ZTDocumentRepresentationFactory::plainRepresentationForDocument(document));
    if (options.version == QStringLiteral("original") || options.version == QStringLiteral("both"))
        list.push_back(original());
    if (options.version == QStringLiteral("copy") || options.version == QStringLiteral("both"))
        list.push_back(ZTDocumentRepresentationFactory::copyRepresentationForDocument(document));
    // The factory can return null for a kind of document it cannot print, and then the whole
    // command fails with that message.
    for (const auto &representation : list) {
        if (!representation)
            throw CliInputError{QStringLiteral("Dokumentu tego rodzaju nie można wydrukować.")};
    }
    return list;
}

// QSaveFile writes to a temporary file and replaces path only on commit. A failed open or a short
// write skips the commit, so an existing file at path is left as it was.
bool writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// Reads the options, finds the document and fills it as the form would show it, then does the work.
CliResult onDocument(const QStringList &args, bool writesPdf,
                     const std::function<CliResult(ZTDocument *, const RenderOptions &)> &work)
{
    // Options are parsed before any session is opened, so usage errors never open the company.
    RenderOptions options;
    const QString fault = parseOptions(args, writesPdf, options);
    if (!fault.isEmpty())
        return CliResult::badUsage(fault);
    return cliGuarded([&] {
        std::optional<ZTRenderTimings::Scope> reading(ZTRenderTimings::Stage::Reading);
        CliSession session(CliSession::Use::Reading);
        ZTDocument *document = session.findDocument(options.ref, options.filter);
        // A draft without seller data prints the default seller's; nothing is saved.
        document->takeSellerFromDefaultTemplateIfEmpty();
        // Timing for reading ends here, so rendering and writing are not counted as reading.
        reading.reset();
        return work(document, options);
    });
}

CliResult pdf(const QStringList &args)
{
    return onDocument(args, true, [](ZTDocument *document, const RenderOptions &options) {
        // A settlement sheet is refused for any document that is not a margin invoice, before
        // anything is rendered.
        if (options.settlements && !document->isMarginInvoice())
            throw CliInputError{QStringLiteral("Rozliczenie marży ma tylko faktura marża.")};
        QList<QByteArray> parts;
        for (const auto &representation : representations(document, options))
            parts << ZTDocumentRendering::pdfData(*representation);
        if (options.settlements) {
            ZTSettlementsRepresentation sheet(document);
            parts << ZTDocumentRendering::pdfData(sheet);
        }
        for (const QByteArray &part : parts) {
            // An empty part means rendering failed. The command then stops before anything is
            // written, so no partial file is left.
            if (part.isEmpty())
                throw CliInputError{QStringLiteral("Nie udało się utworzyć pliku PDF dokumentu %1.").arg(document->documentID())};
        }
        // A single part is written as it is. Several parts are joined into one PDF in the order
        // original, copy, settlement sheet.
        const QByteArray data = parts.size() == 1 ? parts.first() : PdfDocument::joined(parts);
        ZTRenderTimings::Scope writing(ZTRenderTimings::Stage::Writing);
        if (!writeFile(options.outputPath, data))
            throw CliInputError{QStringLiteral("Nie udało się zapisać pliku %1.").arg(options.outputPath)};
        // pages is counted from the final bytes, so it covers every part that was joined.
        return CliResult::ok(QJsonObject{{QStringLiteral("documentID"), document->documentID()},
                                         {QStringLiteral("path"), options.outputPath},
                                         {QStringLiteral("pages"), PdfDocument::pageCount(data)},
                                         {QStringLiteral("bytes"), qint64(data.size())}});
    });
}

CliResult html(const QStringList &args)
{
    // With false, --settlements is not accepted, and -o may be left out.
    return onDocument(args, false, [](ZTDocument *document, const RenderOptions &options) {
        QStringList pages;
        for (const auto &representation : representations(document, options))
            pages << ZTDocumentRendering::mergedHtml(*representation);
        // "both" gives the original's page and the copy's, one after the other.
        const QString merged = pages.join(QLatin1Char('\n'));
        QJsonObject result{{QStringLiteral("documentID"), document->documentID()}};
        // Without -o the merged HTML is returned in the "html" field; with -o only the path is
        // returned.
        if (options.outputPath.isEmpty()) {
            result.insert(QStringLiteral("html"), merged);
        } else {
            if (!writeFile(options.outputPath, merged.toUtf8()))
                throw CliInputError{QStringLiteral("Nie udało się zapisać pliku %1.").arg(options.outputPath)};
            result.insert(QStringLiteral("path"), options.outputPath);
        }
        return CliResult::ok(result);
    });
}

const CliCommandRegistration registration{
    {{QStringLiteral("document"), QStringLiteral("pdf")},
     QStringLiteral("REF --version original|copy|both|plain [--duplicate-date YYYY-MM-DD] [--settlements] -o PATH"),
     QStringLiteral("renders the document to PDF as printed: original, copy, both (original's pages, then the "
                    "copy's), or plain; a duplicate date re-issues the original; --settlements adds a margin "
                    "invoice's settlement sheet"),
     pdf},
    {{QStringLiteral("document"), QStringLiteral("html")},
     QStringLiteral("REF --version original|copy|both|plain [--duplicate-date YYYY-MM-DD] [-o PATH]"),
     QStringLiteral("the document's merged HTML, in {\"html\"} or written to PATH"), html},
};

} // namespace

// Finds the pair "document pdf" or "export pdf" anywhere in the arguments, including the
// program-name position, and the first pair found decides. "document html" and every other command
// give None.
CliRendering cliRenderingOf(const QStringList &arguments)
{
    // i + 1 < size keeps the pair in range, so an empty or one-element list returns None.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString &first = arguments.at(i);
        if (arguments.at(i + 1) != QStringLiteral("pdf"))
            continue;
        if (first == QStringLiteral("document"))
            return CliRendering::OneDocument;
        if (first == QStringLiteral("export"))
            return CliRendering::ManyDocuments;
    }
    return CliRendering::None;
}
