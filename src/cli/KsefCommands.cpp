// document ksef / export ksef: issued invoices of the active company as FA(3) structured
// invoices for the national e-invoicing system, with their verification links.
#include "CliBatch.h"
#include "CliSession.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"
#include "output/ZTKsefInvoiceWriter.h"
#include "platform/FreeFileName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>

namespace {

// The refusal when the file cannot be written, else empty.
QString writtenFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit therefore leaves any earlier file at path untouched, and
    // each of these failures gives the same refusal, with the path in native separators.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Nie można zapisać pliku %1.").arg(QDir::toNativeSeparators(path));
    return {};
}

// This is the throwing form of writtenFile, used by the single-document command, where a write
// failure is an input error rather than one failed entry in a batch report.
void writeFile(const QString &path, const QByteArray &bytes)
{
    if (const QString refusal = writtenFile(path, bytes); !refusal.isEmpty())
        throw CliInputError{refusal};
}

// sha256 is passed through as the writer returned it. sha256Hex is computed here as the hex
// SHA-256 of the exact bytes in written.xml. ksefNumber becomes null when the document has none,
// so a missing number never prints as an empty string.
QJsonObject writtenJson(const ZTDocument &document, const QString &path, const ZTKsefInvoiceWriter::Written &written)
{
    return {{QStringLiteral("documentID"), document.documentID()},
            {QStringLiteral("path"), path},
            {QStringLiteral("sha256"), written.sha256},
            {QStringLiteral("sha256Hex"),
             QString::fromLatin1(QCryptographicHash::hash(written.xml, QCryptographicHash::Sha256).toHex())},
            {QStringLiteral("link"), ZTKsefInvoiceWriter::verificationLinkForDocument(document)},
            {QStringLiteral("ksefNumber"),
             document.ksefNumber().isEmpty() ? QJsonValue() : QJsonValue(document.ksefNumber())}};
}

// The document filter options are taken out first, then "-o" with its value, and exactly one REF
// must remain. Example: ["FV/1", "-o", "a.xml"] gives output "a.xml" and args ["FV/1"].
CliResult documentKsef(const QStringList &arguments)
{
    QStringList args = arguments;
    DocumentRefFilter filter;
    if (!takeDocumentRefFilter(args, filter))
        return CliResult::badUsage(QStringLiteral("--kind and --year need a number"));
    QString output;
    const qsizetype option = args.indexOf(QStringLiteral("-o"));
    // A trailing "-o" with no value stays in args and leaves output empty, so the usage check
    // below refuses it.
    if (option >= 0 && option + 1 < args.size()) {
        output = args.at(option + 1);
        args.remove(option, 2);
    }
    if (output.isEmpty() || args.size() != 1)
        return CliResult::badUsage();
    return cliGuarded([&] {
        CliSession session(CliSession::Use::Recording);
        ZTDocument *document = session.findDocument(args.first(), filter);
        ZTKsefInvoiceWriter::Written written;
        Error error;
        // The XML and its digest are produced in memory first, so a document the writer refuses
        // leaves both the store and the disk unchanged.
        if (!ZTKsefInvoiceWriter::writeDocument(*document, written, error))
            return CliResult::failed(error);
        // The digest is kept before the file is there: a file without its digest stored would
        // print no code; a digest without its file is written again the same.
        if (!session.save(error))
            return CliResult::failed(error);
        // A write failure throws here, after the save, which is the order the comment above
        // accepts.
        writeFile(output, written.xml);
        // The printed path is absolute, so a relative "-o" is reported as resolved against the
        // current directory.
        return CliResult::ok(writtenJson(*document, QFileInfo(output).absoluteFilePath(), written));
    });
}

CliResult exportKsef(const QStringList &args)
{
    QString folderPath;
    QStringList refs;
    int year = 0;
    int month = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        // Each option consumes the following argument only when one exists. A known option without
        // a value, or any other word starting with "-", sets ok to false. For --month, the range
        // test overwrites ok, so "13" or a non-number (which gives 0) is refused.
        if (arg == QStringLiteral("--folder") && hasValue)
            folderPath = args.at(++i);
        else if (arg == QStringLiteral("--year") && hasValue)
            year = args.at(++i).toInt(&ok);
        else if (arg == QStringLiteral("--month") && hasValue)
            ok = (month = args.at(++i).toInt(&ok)) >= 1 && month <= 12;
        else if (!arg.startsWith(QLatin1Char('-')))
            refs << arg;
        else
            ok = false;
        if (!ok)
            return CliResult::badUsage(QStringLiteral("wrong value of %1").arg(arg));
    }
    if (folderPath.isEmpty())
        return CliResult::badUsage(QStringLiteral("--folder DIR is needed"));
    // The documents must come from exactly one source. Example: REF "a" together with --year 2024
    // gives false == false, which is refused. --year 0 counts as no year.
    if (refs.isEmpty() == (year == 0))
        return CliResult::badUsage(QStringLiteral("name documents by REF or by --year, not both and not neither"));
    if (month != 0 && year == 0)
        return CliResult::badUsage(QStringLiteral("--month goes with --year"));
    return cliGuarded([&] {
        CliSession session(CliSession::Use::Recording);
        QList<ZTDocument *> documents;
        // Documents named by REF are looked up before any period documents and keep their
        // command-line order.
        for (const QString &ref : std::as_const(refs))
            documents << session.findDocument(ref);
        if (year != 0) {
            ZTDocumentManager &manager = session.controller().documentManager();
            // A period's export takes its invoices: pro formas, bills, drafts and cancelled
            // documents are no e-invoices.
            for (ZTDocument *document :
                 month != 0 ? manager.documentsIssuedInYear(year, month) : manager.documentsIssuedInYear(year)) {
                // Within the period, only documents that are e-invoices and are issued or paid are
                // taken.
                if (document->isKsefInvoice() && (document->isIssued() || document->isPaid()))
                    documents << document;
            }
            // Only the period list is sorted; named documents are not reordered.
            ZTDocument::sortNumerically(documents);
        }
        QList<ZTKsefInvoiceWriter::FolderItem> items;
        Error error;
        // The writer receives the session's save as a callback, so this command decides how the
        // store is saved. Progress goes to stderr as "done z total path", with the refusal and "
        // (nie zapisano)" in place of the path, so stdout carries only the JSON result.
        const bool saved = ZTKsefInvoiceWriter::writeDocumentsToFolder(
            documents, folderPath, [&session](Error &e) { return session.save(e); }, items, error,
            [](const ZTKsefInvoiceWriter::FolderItem &item, qsizetype done, qsizetype total) {
                std::fprintf(stderr, "%lld z %lld %s%s\n", static_cast<long long>(done), static_cast<long long>(total),
                             QDir::toNativeSeparators(item.path.isEmpty() ? item.refusal : item.path).toUtf8().constData(),
                             item.path.isEmpty() ? " (nie zapisano)" : "");
            });
        // A failure before any item was produced is reported as an input error. A failure after
        // some items were written is reported as a failed result.
        if (!saved) {
            if (items.isEmpty())
                throw CliInputError{error.localizedDescription()};
            return CliResult::failed(error);
        }
        CliBatchReport report;
        // An item with an empty path is a document that was not written, and its refusal goes into
        // the report.
        for (const ZTKsefInvoiceWriter::FolderItem &item : std::as_const(items)) {
            if (item.path.isEmpty())
                report.failed(*item.document, item.refusal);
            else
                report.written(writtenJson(*item.document, item.path, item.written));
        }
        // The report receives the number of documents asked for, which may be greater than the
        // number of items when the writer stopped early.
        return report.result(documents.size());
    });
}

const CliCommandRegistration registration{
    {{QStringLiteral("document"), QStringLiteral("ksef")}, QStringLiteral("REF -o FILE"),
     QStringLiteral("writes an issued invoice as an FA(3) e-invoice and prints its path, SHA-256 and verification "
                    "link"),
     documentKsef},
    {{QStringLiteral("export"), QStringLiteral("ksef")}, QStringLiteral("--folder DIR (REF... | --year Y [--month M])"),
     QStringLiteral("writes each invoice as \"<kind> nr <number>.xml\" (FA(3)) in DIR; a period takes its issued "
                    "invoices; prints the files written and the documents that failed, with their reasons"),
     exportKsef},
};

} // namespace
