/*
 * Checks an e-invoice XML file against the FA(3) schema bundled among the resources, using
 * libxml2. schema() parses the schema once per run under a mutex and keeps either the parsed
 * schema or the text of why it failed. While it parses, libxml2's external entity loader is
 * swapped for loadFromResources, which hands out only the bundled type files, and the previous
 * loader is put back afterwards. validate() reads the document with network access off, gathers
 * the schema errors through collect into a Messages, and turns them into one Polish error text.
 */
#include "ZTKsefSchema.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlschemas.h>

namespace {

// Imported type files are served only when their address begins with this prefix.
const char *const kTypesUrl = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2022/01/05/eD/DefinicjeTypy/";
const QString kMainSchema = QStringLiteral(":/ksef-fa3/schemat_FA(3)_v1-0E.xsd");
// Errors beyond these few say nothing a user can act on before the first are mended.
constexpr int kMessagesShown = 3;

// The imported type files by their address, read from the resources once.
QByteArray typeFile(const QString &url)
{
    const QString base = QString::fromLatin1(kTypesUrl);
    if (!url.startsWith(base))
        return {};
    // The rest of the address names the file: the prefix followed by "X.xsd" gives
    // ":/ksef-fa3/bazowe/X.xsd", while a name with a slash in it, such as "a/b.xsd", is refused.
    const QString name = url.mid(base.size());
    if (name.contains(QLatin1Char('/')))
        return {};
    QFile file(QStringLiteral(":/ksef-fa3/bazowe/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Kept so that the loader in place before the schema parse is restored once the parse is done.
xmlExternalEntityLoader g_previousLoader = nullptr;

// Hands libxml2 the bundled copy of a type file; anything else is refused, so that loading the
// schema never reaches the network.
xmlParserInputPtr loadFromResources(const char *url, const char *, xmlParserCtxtPtr context)
{
    // A null address, or one typeFile does not serve, gives empty data, and returning null then
    // makes that load fail.
    const QByteArray data = url ? typeFile(QString::fromUtf8(url)) : QByteArray();
    if (data.isEmpty())
        return nullptr;
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(data.constData(), int(data.size()), XML_CHAR_ENCODING_NONE);
    if (!buffer)
        return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
    // On success the input stream takes the buffer; it is freed here only when the stream could
    // not be made.
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    // Its address, against which the files it includes are found.
    input->filename = reinterpret_cast<const char *>(xmlStrdup(reinterpret_cast<const xmlChar *>(url)));
    return input;
}

// Every error reported is counted in count, but lines keeps the text of only the first
// kMessagesShown of them.
struct Messages
{
    QStringList lines;
    int count = 0;
};

QString withoutNamespaces(QString text)
{
    // Removes every braced group, so "{ns}Faktura" becomes "Faktura".
    static const QRegularExpression namespaces(QStringLiteral("\\{[^}]*\\}"));
    return text.remove(namespaces).trimmed();
}

void collect(void *data, xmlErrorPtr error)
{
    auto *messages = static_cast<Messages *>(data);
    // The count still rises past the limit, which lets validate report how many errors were left
    // out.
    if (!error || ++messages->count > kMessagesShown)
        return;
    const auto *node = static_cast<const xmlNode *>(error->node);
    const QString element = node && node->name ? QString::fromUtf8(reinterpret_cast<const char *>(node->name)) : QString();
    const QString detail = withoutNamespaces(QString::fromUtf8(error->message ? error->message : ""));
    messages->lines << (element.isEmpty() ? QStringLiteral("wiersz %1: %2").arg(error->line).arg(detail)
                                          : QStringLiteral("element „%1” (wiersz %2): %3").arg(element).arg(error->line).arg(detail));
}

void ignore(void *, xmlErrorPtr)
{
}

// The schema, parsed on first use and kept for the run; null when it could not be.
xmlSchemaPtr schema(QString *problem)
{
    // All four statics are read and written only while the mutex is held.
    static QMutex mutex;
    static xmlSchemaPtr parsed = nullptr;
    static QString failure;
    static bool tried = false;
    const QMutexLocker locker(&mutex);
    if (!tried) {
        // Set before the parse, so a schema that failed is not parsed again; later callers get the
        // same failure text.
        tried = true;
        xmlInitParser();
        QFile file(kMainSchema);
        const QByteArray main = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (main.isEmpty()) {
            failure = QStringLiteral("brak pliku schematu wśród zasobów programu");
        } else {
            g_previousLoader = xmlGetExternalEntityLoader();
            xmlSetExternalEntityLoader(loadFromResources);
            xmlSchemaParserCtxtPtr context = xmlSchemaNewMemParserCtxt(main.constData(), int(main.size()));
            Messages messages;
            xmlSchemaSetParserStructuredErrors(context, collect, &messages);
            parsed = xmlSchemaParse(context);
            xmlSchemaFreeParserCtxt(context);
            xmlSetExternalEntityLoader(g_previousLoader);
            // Holds the first errors joined by semicolons, or is empty when the parse failed
            // without reporting any.
            if (!parsed)
                failure = messages.lines.join(QStringLiteral("; "));
        }
    }
    // The problem is written only when there is no schema.
    if (!parsed && problem)
        *problem = failure;
    return parsed;
}

} // namespace

bool ZTKsefSchema::validate(const QByteArray &xml, Error &error)
{
    QString problem;
    xmlSchemaPtr fa3 = schema(&problem);
    if (!fa3) {
        error = Error::withMessage(QStringLiteral("Nie można sprawdzić pliku e-Faktury: schemat FA(3) się nie wczytał (%1).")
                                       .arg(problem));
        return false;
    }
    xmlDocPtr document = xmlReadMemory(xml.constData(), int(xml.size()), "faktura.xml", "UTF-8", XML_PARSE_NONET);
    Messages messages;
    bool valid = false;
    if (!document) {
        messages.lines << QStringLiteral("plik nie jest poprawnym XML-em");
    } else {
        xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(fa3);
        xmlSchemaSetValidStructuredErrors(context, collect, &messages);
        // xmlSchemaValidateDoc returns 0 only for a valid document; invalid documents and internal
        // errors both count as not valid here.
        valid = xmlSchemaValidateDoc(context, document) == 0;
        xmlSchemaSetValidStructuredErrors(context, ignore, nullptr);
        xmlSchemaFreeValidCtxt(context);
        xmlFreeDoc(document);
    }
    if (valid)
        return true;
    // Used when validation failed without reporting any error.
    if (messages.lines.isEmpty())
        messages.lines << QStringLiteral("nieznany błąd");
    // With 5 errors reported, 3 lines are shown and "i jeszcze 2" is added.
    if (messages.count > kMessagesShown)
        messages.lines << QStringLiteral("i jeszcze %1").arg(messages.count - kMessagesShown);
    error = Error::withMessage(QStringLiteral("Plik e-Faktury nie jest zgodny ze schematem FA(3), więc nie został zapisany: %1.")
                                   .arg(messages.lines.join(QStringLiteral("; "))));
    return false;
}
