// numbering list / add / set-next: the numbering sequencers of the active company.
#include "CliFields.h"
#include "CliSession.h"

#include "model/ZTDocument.h"
#include "numbering/ZTDocumentSmartSequencer.h"
#include "platform/ManagedObjectContext.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A sequencer without a document kind is printed with kind 0.
QJsonObject sequencerJson(const ZTDocumentSmartSequencer *sequencer)
{
    const int kind = sequencer->documentKind().value_or(0);
    return {{QStringLiteral("ref"), sequencer->objectID().objectPart()},
            {QStringLiteral("name"), sequencer->name()},
            {QStringLiteral("format"), sequencer->format()},
            {QStringLiteral("documentKind"), kind},
            {QStringLiteral("documentKindName"), ZTDocument::documentKindsWithNames().value(kind)},
            {QStringLiteral("monthlyReset"), sequencer->monthlyReset()},
            {QStringLiteral("nextValue"), sequencer->nextValue()},
            {QStringLiteral("exampleNextID"), sequencer->exampleNextID()}};
}

// Text that is not a number, or a number that is not a valid kind, is refused with the text as
// given.
int kindArgument(const QString &text)
{
    bool numeric = false;
    const int kind = text.toInt(&numeric);
    if (!numeric || !ZTDocument::isValidKind(kind))
        throw CliInputError{QStringLiteral("Nieznany rodzaj dokumentu %1.").arg(text)};
    return kind;
}

CliResult list(const QStringList &args)
{
    if (args.size() > 1)
        return CliResult::badUsage();
    return cliGuarded([&] {
        // The kinds are worked out before the session opens, so a bad KIND fails without touching
        // the company.
        const QList<int> kinds = args.isEmpty() ? ZTDocument::documentKinds() : QList<int>{kindArgument(args.first())};
        CliSession session(CliSession::Use::Recording);
        QJsonArray sequencers;
        for (int kind : kinds) {
            for (const ZTDocumentSmartSequencer *s : ZTDocumentSmartSequencer::findAllForDocumentKind(session.context(), kind))
                sequencers.append(sequencerJson(s));
        }
        // A kind that had none got its default one, which is kept.
        Error error;
        // The session is saved only when it has changes, so listing kinds that all have sequencers
        // writes nothing.
        if (session.context().hasChanges() && !session.save(error))
            return CliResult::failed(error);
        return CliResult::ok(sequencers);
    });
}

// The sequencer's checks, all of them, in field order.
void checkFields(const QString &name, const QString &format)
{
    // Both checks always run, so one call reports every problem. If the name and the format both
    // fail, the thrown error combines the name error first and the format error second.
    Error all;
    Error error;
    if (!ZTDocumentSmartSequencer::validateName(name, error))
        all = error;
    if (!ZTDocumentSmartSequencer::validateFormat(format, error))
        all = all.isNull() ? error : Error::combined(all, error);
    if (!all.isNull())
        throw all;
}

CliResult add(const QStringList &arguments)
{
    QStringList args = arguments;
    QString path;
    if (!takeJsonOption(args, path) || !args.isEmpty())
        return CliResult::badUsage();
    return cliGuarded([&] {
        const QJsonObject fields = readJsonObject(path, QStringLiteral("Opis numeracji"));
        cliRefuseUnknownFields(fields, {QStringLiteral("name"), QStringLiteral("format"), QStringLiteral("documentKind"),
                                        QStringLiteral("monthlyReset")});
        const QJsonValue kindValue = fields.value(QStringLiteral("documentKind"));
        // A documentKind that is missing or not a number becomes 0 and is judged by isValidKind.
        // The message shows the given value as text.
        const int kind = kindValue.isDouble() ? kindValue.toInt() : 0;
        if (!ZTDocument::isValidKind(kind))
            throw CliInputError{QStringLiteral("Nieznany rodzaj dokumentu %1.").arg(kindValue.toVariant().toString())};
        const QString name = fields.value(QStringLiteral("name")).toString();
        const QString format = fields.value(QStringLiteral("format")).toString();
        try {
            // The fields are checked before a session is opened, so invalid input creates no
            // sequencer.
            checkFields(name, format);
        } catch (const Error &error) {
            return CliResult::failed(error);
        }
        CliSession session;
        ZTDocumentSmartSequencer *sequencer = ZTDocumentSmartSequencer::createWithFormat(
            session.context(), format, name, kind, fields.value(QStringLiteral("monthlyReset")).toBool());
        Error error;
        if (!session.save(error))
            return CliResult::failed(error);
        return CliResult::ok(sequencerJson(sequencer));
    });
}

CliResult setNext(const QStringList &args)
{
    if (args.size() != 2)
        return CliResult::badUsage();
    return cliGuarded([&] {
        Error error;
        // The value is validated before the company is opened, so a bad N never loads the store.
        if (!ZTDocumentSmartSequencer::validateNextValue(args.at(1), error))
            return CliResult::failed(error);
        CliSession session;
        // findObject may return an object of another class. A failed cast or a removed sequencer
        // both count as not found.
        auto *sequencer = dynamic_cast<ZTDocumentSmartSequencer *>(
            session.findObject(QStringLiteral("DocumentSmartSequencer"), args.first()));
        if (!sequencer || sequencer->removed())
            throw CliInputError{QStringLiteral("Nie ma numeracji %1.").arg(args.first())};
        bool fits = false;
        // Passing validateNextValue does not guarantee the value fits an int. Text such as
        // "3000000000" fails toInt and is refused here.
        const int next = args.at(1).toInt(&fits);
        if (!fits)
            return CliResult::failed(cliInputError(QStringLiteral("Numer jest nieprawidłowy")));
        sequencer->setNextValue(next);
        if (!session.save(error))
            return CliResult::failed(error);
        return CliResult::ok(sequencerJson(sequencer));
    });
}

const CliCommandRegistration registration{
    {{QStringLiteral("numbering"), QStringLiteral("list")}, QStringLiteral("[KIND]"),
     QStringLiteral("lists the numbering sequencers, of one document kind or of all"), list},
    {{QStringLiteral("numbering"), QStringLiteral("add")}, QStringLiteral("--json FILE|-"),
     QStringLiteral("adds a numbering sequencer (name, format, documentKind, monthlyReset)"), add},
    {{QStringLiteral("numbering"), QStringLiteral("set-next")}, QStringLiteral("REF N"),
     QStringLiteral("sets the number the next document of the current period gets"), setNext},
};

} // namespace
