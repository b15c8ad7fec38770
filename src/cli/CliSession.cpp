/*
 * Opens the active company's store for one CLI command and provides the lookups and input readers
 * the commands share. The constructor picks a full start, a start for reading, or a read-only
 * start beside the window, based on the company lock and the session's Use, and refuses when none
 * fits. findDocument resolves stored identities through findObject and document numbers through
 * the document manager. The option helpers remove what they take from the argument list, so
 * callers run them before counting what is left. Refusals are thrown for cliGuarded to turn into
 * results.
 */
#include "CliSession.h"

#include "app/ZTCompanyLock.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"
#include "platform/ManagedObjectContext.h"
#include "platform/SqliteStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

// All input refusals share application-domain code 20.
Error cliInputError(const QString &message)
{
    return Error::withMessage(Error::applicationDomain(), 20, message);
}

CliSession::CliSession(Use use) : m_use(use)
{
    // No dialogues here: a store that does not open is refused below, and a failed save is
    // answered by the save itself.
    m_controller.setErrorPresenter([](const Error &) {});
    m_controller.setCountsLaunches(false);
    m_controller.setTracksOverdueCount(false);
    // The window program has the company open: its data is not changed under it. Reading it
    // beside the window is safe; a start that would migrate or repair it is the window's.
    m_besideWindow =
        ZTCompanyLock::refusalFor(m_controller.currentNip(), m_controller.applicationSupportFolderForCurrentNip());
    // An Error tests true when the lock refused. A changing session throws that refusal at once; a
    // reading or recording one throws it only when the read-only start beside the window fails.
    if (m_besideWindow) {
        if (use == Use::Changing || !m_controller.startBesideWindow())
            throw m_besideWindow;
    } else if (use == Use::Reading) {
        m_controller.startForReading();
    } else {
        m_controller.start();
    }
    m_context = m_controller.managedObjectContext();
    if (!m_context) {
        // A store older than this build's is migrated by the next start, once the window is closed.
        const Error opening = m_controller.coreData()->openError();
        // A store that needs migration beside the window gets the lock's refusal rather than the
        // generic message, because the migration waits for the window to close.
        if (m_besideWindow && opening.domain() == SqliteStore::errorDomain() &&
            opening.code() == SqliteStore::NeedsMigration)
            throw m_besideWindow;
        throw CliInputError{QStringLiteral("Nie można otworzyć danych aktywnej firmy.")};
    }
}

ManagedObject *CliSession::findObject(const QString &entity, const QString &ref)
{
    // Accepts "Document/p12", "p12" and "12" alike; whatever is not wholly numeric after the
    // stripping gives null.
    QString key = ref;
    if (key.startsWith(entity + QLatin1Char('/')))
        key = key.mid(entity.size() + 1);
    if (key.startsWith(QLatin1Char('p')))
        key = key.mid(1);
    bool numeric = false;
    const qint64 pk = key.toLongLong(&numeric);
    if (numeric) {
        const ManagedObjectID id(m_context->storeUUID(), entity, pk);
        // The object is returned only when it exists and belongs to the entity asked for.
        if (ManagedObject *object = m_context->objectWithID(id); object && object->entity().name() == entity)
            return object;
    }
    return nullptr;
}

ZTDocument *CliSession::findDocument(const QString &ref, const DocumentRefFilter &filter)
{
    // Only "Document/p<digits>" is a stored identity here; "p12" or "12" are read as document
    // numbers.
    static const QRegularExpression storedIdentity(QStringLiteral("^Document/p\\d+$"));
    if (storedIdentity.match(ref).hasMatch()) {
        if (auto *document = dynamic_cast<ZTDocument *>(findObject(QStringLiteral("Document"), ref)))
            return document;
        throw CliInputError{QStringLiteral("Nie ma dokumentu %1.").arg(ref)};
    }
    const QList<ZTDocument *> found =
        m_controller.documentManager().documentsWithDocumentID(ref, filter.kind, filter.year);
    if (found.isEmpty())
        throw CliInputError{QStringLiteral("Nie ma wystawionego dokumentu o numerze %1.").arg(ref)};
    if (found.size() == 1)
        return found.first();
    // Each candidate is listed with the --kind and --year values that single it out, the year
    // taken from the local issue date.
    QStringList lines;
    for (const ZTDocument *document : found)
        lines << QStringLiteral("%1 nr %2 z %3 (--kind %4 --year %5)")
                     .arg(document->titelizeDocumentKind(), document->documentID(),
                          document->issueDate().toLocalTime().date().toString(Qt::ISODate))
                     .arg(document->documentKind().value_or(0))
                     .arg(document->issueDate().toLocalTime().date().year());
    throw CliInputError{QStringLiteral("Numer %1 noszą różne dokumenty; wskaż jeden z nich opcjami --kind i --year: %2.")
                            .arg(ref, lines.join(QStringLiteral("; ")))};
}

bool takeDocumentRefFilter(QStringList &args, DocumentRefFilter &filter)
{
    // Absent option: true, and the value is untouched. A numeric next argument sets the value and
    // both arguments are removed, so ["A1","--kind","3"] leaves ["A1"] with kind 3. Otherwise the
    // result is false, and ["A1","--kind"] stays unchanged.
    const auto take = [&args](const QString &option, std::optional<int> &value) {
        const qsizetype at = args.indexOf(option);
        if (at < 0)
            return true;
        bool ok = false;
        const int number = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : 0;
        if (!ok)
            return false;
        value = number;
        args.remove(at, 2);
        return true;
    };
    // A bad --kind stops before --year is looked at; only the first occurrence of each option is
    // taken.
    return take(QStringLiteral("--kind"), filter.kind) && take(QStringLiteral("--year"), filter.year);
}

bool takeJsonOption(QStringList &args, QString &path)
{
    const qsizetype at = args.indexOf(QStringLiteral("--json"));
    if (at < 0 || at + 1 >= args.size())
        return false;
    path = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

QJsonObject readJsonObject(const QString &path, const QString &subject)
{
    QByteArray data;
    if (path == QStringLiteral("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            throw CliInputError{QStringLiteral("Nie można odczytać standardowego wejścia.")};
        data = in.readAll();
    } else {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw CliInputError{QStringLiteral("Nie można otworzyć pliku %1.").arg(path)};
        data = in.readAll();
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
    // Arrays, scalars and unparsable text are refused, with the parser's message after the
    // subject.
    if (!json.isObject())
        throw CliInputError{
            QStringLiteral("%1 nie jest poprawnym obiektem JSON (%2).").arg(subject, parseError.errorString())};
    return json.object();
}

std::optional<Decimal> jsonDecimal(const QJsonValue &value, const QString &field)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    QString text = value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString().trimmed();
    bool percent = false;
    // "12,5%" loses its sign, becomes "12.5", and gives 12.5 / 100 = 0.125.
    if (text.endsWith(QLatin1Char('%'))) {
        percent = true;
        text.chop(1);
    }
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    Decimal number;
    // Booleans, arrays and objects are refused by their type.
    if (!(value.isDouble() || value.isString()) || !Decimal::tryParse(text.trimmed(), &number))
        throw CliInputError{QStringLiteral("Pole „%1” nie zawiera liczby.").arg(field)};
    return percent ? number / Decimal(100) : number;
}
