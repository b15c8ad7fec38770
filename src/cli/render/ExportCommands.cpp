// export pdf: documents of the active company saved as PDF files in a folder, one file per
// document named as the window names them, never replacing a file that is there.
#include "CliBatch.h"
#include "CliSession.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"
#include "output/ZTDocumentPrintController.h"
#include "output/ZTDocumentRenderQueue.h"
#include "output/ZTDocumentRepresentation.h"
#include "output/ZTDocumentRepresentationFactory.h"
#include "output/ZTDocumentView.h"
#include "output/ZTPdfPageStamper.h"
#include "output/ZTRenderTimings.h"
#include "output/ZTSettlementsRepresentation.h"
#include "platform/FreeFileName.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Command-line choices for export pdf. refs and year are two different ways to pick documents, and
// parseOptions allows exactly one of them.
struct ExportOptions
{
    QString folder;
    QStringList refs;
    int year = 0;
    int month = 0;
    // Stays the original when --version is not given.
    int version = ZTDocumentPrintController::kVersionOriginal;
    bool settlements = false;
};

// "" when the arguments are right, else the usage fault.
QString parseOptions(const QStringList &args, ExportOptions &options)
{
    // An option that takes a value consumes the next argument through ++i. As the last argument,
    // hasValue is false, so "--folder" alone reaches the final else and is reported as a wrong
    // value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (arg == QStringLiteral("--folder") && hasValue) {
            options.folder = args.at(++i);
        } else if (arg == QStringLiteral("--year") && hasValue) {
            options.year = args.at(++i).toInt(&ok);
        } else if (arg == QStringLiteral("--month") && hasValue) {
            options.month = args.at(++i).toInt(&ok);
            ok = ok && options.month >= 1 && options.month <= 12;
        } else if (arg == QStringLiteral("--version") && hasValue) {
            const QString version = args.at(++i);
            if (version == QStringLiteral("original"))
                options.version = ZTDocumentPrintController::kVersionOriginal;
            else if (version == QStringLiteral("copy"))
                options.version = ZTDocumentPrintController::kVersionCopy;
            else if (version == QStringLiteral("both"))
                options.version = ZTDocumentPrintController::kVersionOriginalAndCopy;
            else
                ok = false;
        } else if (arg == QStringLiteral("--settlements")) {
            options.settlements = true;
        } else if (!arg.startsWith(QLatin1Char('-'))) {
            // Every argument not starting with '-' is a document reference; several may be given,
            // and they are exported in the order given.
            options.refs << arg;
        } else {
            ok = false;
        }
        if (!ok)
            return QStringLiteral("wrong value of %1").arg(arg);
    }
    if (options.folder.isEmpty())
        return QStringLiteral("--folder DIR is needed");
    // Both sides are equal exactly when both or neither selection is given. For "REF --year 2023"
    // both sides are false, and with neither both are true. A "--year 0" counts as no year.
    if (options.refs.isEmpty() == (options.year == 0))
        return QStringLiteral("name documents by REF or by --year, not both and not neither");
    // A month alone would pick nothing, as the month is only used together with a year.
    if (options.month != 0 && options.year == 0)
        return QStringLiteral("--month goes with --year");
    return {};
}

CliResult exportPdf(const QStringList &args)
{
    ExportOptions options;
    const QString fault = parseOptions(args, options);
    if (!fault.isEmpty())
        return CliResult::badUsage(fault);
    return cliGuarded([&] {
        // Held in an optional so the Reading timing can be ended with reset() once the documents
        // are found, rather than when the lambda returns.
        std::optional<ZTRenderTimings::Scope> reading(ZTRenderTimings::Stage::Reading);
        CliSession session(CliSession::Use::Reading);
        QList<ZTDocument *> documents;
        for (const QString &ref : std::as_const(options.refs))
            documents << session.findDocument(ref);
        if (options.year != 0) {
            ZTDocumentManager &manager = session.controller().documentManager();
            // This replaces the list; parseOptions already ensured refs was empty.
            documents = options.month != 0 ? manager.documentsIssuedInYear(options.year, options.month)
                                           : manager.documentsIssuedInYear(options.year);
        }
        const QDir folder(options.folder);
        // mkpath also creates missing parent folders, and it succeeds when the folder already
        // exists.
        if (!QDir().mkpath(folder.absolutePath()))
            throw CliInputError{QStringLiteral("Nie można utworzyć katalogu %1.").arg(options.folder)};
        reading.reset();

        // As fast as rendering goes: no timer between documents, unlike the window's export.
        // Every version a document needs is laid out first (many documents per page, several
        // pages at once); the file is then assembled from those pieces, in document order.
        struct Pieces
        {
            // The number of pieces queued for this document that have not come back yet; the
            // document can be written only when this is 0.
            int missing = 0;
            // Rendered PDFs keyed by print-version constant: one entry, or two for "both".
            QMap<int, QByteArray> versions;
            QByteArray settlements;
        };
        const qsizetype count = documents.size();
        // One slot per document, at the same index as in documents.
        std::vector<Pieces> pieces(static_cast<size_t>(count));
        // The rule kept is nextToWrite <= nextToLayOut <= count. Documents before nextToWrite are
        // done and their slots are cleared; documents from nextToLayOut on are not queued yet.
        qsizetype nextToWrite = 0;
        qsizetype nextToLayOut = 0;
        // The printer assembles one document at a time, the one at nextToWrite: its pieces are
        // what the source hands over.
        ZTDocumentPdfSource laidOut;
        // Both callbacks ignore the document they are given and read slot nextToWrite, so they
        // give the right pieces only while writeReady is writing that document. A version that was
        // never laid out comes back as an empty QByteArray from value().
        laidOut.documentPdf = [&](ZTDocument *, int version, const QDateTime &) {
            return pieces[size_t(nextToWrite)].versions.value(version);
        };
        laidOut.settlementsPdf = [&](ZTDocument *) { return pieces[size_t(nextToWrite)].settlements; };
        ZTDocumentPrintController printer(laidOut);

        CliBatchReport report;
        const auto writeReady = [&] {
            // Writing keeps strict document order: it stops at the first document still missing
            // pieces, even if later ones are complete. If document 0 waits for its copy while
            // document 1 is done, both are written when document 0's copy arrives.
            while (nextToWrite < nextToLayOut && pieces[size_t(nextToWrite)].missing == 0) {
                ZTDocument *document = documents.at(nextToWrite);
                const QString path =
                    FreeFileName::freePath(folder.absoluteFilePath(document->filename() + QStringLiteral(".pdf")));
                bool ok = false;
                QString reason;
                {
                    ZTRenderTimings::Scope timing(ZTRenderTimings::Stage::Writing);
                    ok = printer.writeDocument(document, path, options.version,
                                               options.settlements && document->isMarginInvoice(), &reason);
                }
                // The slot is reset right after writing, so the rendered bytes of written
                // documents are not kept until the batch ends.
                pieces[size_t(nextToWrite)] = Pieces{};
                ++nextToWrite;
                // The progress count is the number handled so far, e.g. "3 z 10 <path>", with a
                // suffix when the file was not written.
                std::fprintf(stderr, "%lld z %lld %s%s\n", static_cast<long long>(nextToWrite),
                             static_cast<long long>(count), QDir::toNativeSeparators(path).toUtf8().constData(),
                             ok ? "" : " (nie zapisano)");
                if (!ok) {
                    report.failed(*document, reason);
                    // A failed document is reported once, and the loop goes on to the next
                    // document in order.
                    continue;
                }
                report.written(QJsonObject{{QStringLiteral("documentID"), document->documentID()},
                                           {QStringLiteral("path"), path}});
            }
        };

        QStringList titles;
        for (const ZTDocument *document : std::as_const(documents))
            titles << document->documentID();
        // Every document's ID is passed in document order, together with the header setting,
        // before any page is laid out.
        ZTPdfPageStamper::expectTitles(titles, SettingsStore::standard().boolValue(ZTDocumentView::kShowHeaderKey));
        ZTDocumentRenderQueue queue;
        // The queue calls the feeder to get more work. Each call queues all pieces of one
        // document, and it returns false once every document has been handed over.
        queue.setFeeder([&]() -> bool {
            if (nextToLayOut == count)
                return false;
            const qsizetype index = nextToLayOut;
            ZTDocument *document = documents.at(index);
            // "both" lays out the original and the copy as two separate pieces; any other choice
            // gives one piece.
            const QList<int> versions = options.version == ZTDocumentPrintController::kVersionOriginalAndCopy
                                            ? QList<int>{ZTDocumentPrintController::kVersionOriginal,
                                                         ZTDocumentPrintController::kVersionCopy}
                                            : QList<int>{options.version};
            for (const int version : versions) {
                std::unique_ptr<ZTDocumentRepresentation> representation;
                {
                    ZTRenderTimings::Scope timing(ZTRenderTimings::Stage::Reading);
                    representation = ZTDocumentRepresentationFactory::representationOfDocument(document, version);
                }
                // A version the factory cannot represent is skipped without raising missing, so
                // the document is not left waiting for it.
                if (!representation)
                    continue;
                // The piece is counted before queue.add, so the count already includes it when its
                // callback decrements it.
                ++pieces[size_t(index)].missing;
                // index and version are copied into the callback because they belong to this
                // feeder call; pieces and writeReady are used by reference.
                queue.add(*representation, [&, index, version](const QByteArray &pdf) {
                    Pieces &done = pieces[size_t(index)];
                    done.versions.insert(version, pdf);
                    --done.missing;
                    // Each delivered piece may complete the document at nextToWrite and free
                    // documents after it that were already complete.
                    writeReady();
                });
            }
            if (options.settlements && document->isMarginInvoice()) {
                ZTSettlementsRepresentation sheet(document);
                ++pieces[size_t(index)].missing;
                queue.add(sheet, [&, index](const QByteArray &pdf) {
                    Pieces &done = pieces[size_t(index)];
                    done.settlements = pdf;
                    --done.missing;
                    writeReady();
                });
            }
            // nextToLayOut moves past this document only after all its pieces are counted. Until
            // then writeReady cannot reach it, even if a callback for it runs earlier.
            ++nextToLayOut;
            // A document with nothing to lay out is reported (as not written) in its turn.
            writeReady();
            return true;
        });
        queue.run();
        // The result sums up the written and failed entries, with count as the number of documents
        // asked for.
        return report.result(count);
    });
}

const CliCommandRegistration registration{
    {{QStringLiteral("export"), QStringLiteral("pdf")},
     QStringLiteral("--folder DIR (REF... | --year Y [--month M]) [--version original|copy|both] [--settlements]"),
     QStringLiteral("saves each document as \"<kind> nr <number>.pdf\" in DIR (taken names get -1, -2, ...), "
                    "with a progress line per document on stderr; --settlements adds margin invoices' sheets; prints the files "
                    "written and the documents that failed, with their reasons"),
     exportPdf},
};

} // namespace
