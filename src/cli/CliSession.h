#pragma once

// What the commands that work on a company's data share: the open company, its save, the
// refusal of bad input and the reading of JSON descriptions.
#include "CliCommand.h"

#include "app/ZTAppController.h"
#include "app/ZTDocumentActions.h"
#include "platform/Decimal.h"
#include "platform/NamedException.h"

#include <QJsonObject>

#include <optional>

class ManagedObject;
class ManagedObjectContext;
class ZTDocument;

// A refusal of bad input: a Polish message, exit 1.
struct CliInputError
{
    QString message;
};

Error cliInputError(const QString &message);

// "--kind K" and "--year Y" after a document's number: which of the documents carrying it.
struct DocumentRefFilter
{
    std::optional<int> kind;
    std::optional<int> year;
};
// Takes the two options out of the arguments; false when a value is not a number.
bool takeDocumentRefFilter(QStringList &args, DocumentRefFilter &filter);

// The active company opened as the window opens it, or, for a command that only reads,
// opened without the start's writes (ZTAppController::startForReading).
//
// While the window program has the company open (ZTCompanyLock), what the command does with the
// data decides: a changing command is refused (code 21) before anything is read, so that
// nothing changes under the window; a reading or recording one opens the store read-only beside
// the window's connection (ZTAppController::startBesideWindow), and a save that would write
// anything is refused the same way.
class CliSession
{
public:
    enum class Use {
        Changing,  // changes documents, registers or numbering
        Reading,   // only reads; never saves
        Recording, // reads, and saves what the reading itself set down (a kind's first numbering,
                   // the moment and digest of an invoice's e-invoice file): beside the window only
                   // while there is nothing to set down
    };
    explicit CliSession(Use use = Use::Changing);

    ZTAppController &controller() { return m_controller; }
    // The program's document actions, with the calendar's due-date events. Made when first
    // asked for; only the full program links them, so a command that changes documents cannot
    // end up in tolvana-cli's quick start by mistake.
    ZTDocumentActions &actions();
    ManagedObjectContext &context() { return *m_context; }

    // A stored identity ("Entity/p12" or "p12" or "12") of the entity, or null.
    ManagedObject *findObject(const QString &entity, const QString &ref);
    // "Document/p12" is a stored identity; anything else is the number of an issued document,
    // narrowed by kind and year when given. A number that several documents carry is refused
    // with the list of them, as is a REF that names none (CliInputError).
    ZTDocument *findDocument(const QString &ref, const DocumentRefFilter &filter = {});

    // The window's save: synchronous, and a failure leaves nothing half-saved. Not for a session
    // that reads. Beside the window it saves nothing: without changes it succeeds, with them it
    // is refused as a changing command is.
    bool save(Error &error);

private:
    Use m_use;
    // The refusal the window program's lock gives, when it holds the company's folder.
    Error m_besideWindow;
    ZTAppController m_controller;
    ManagedObjectContext *m_context = nullptr;
    std::unique_ptr<ZTDocumentActions> m_actions;
};

// Runs a command's work, turning refusals into failures with their message; a refusal thrown
// as an Error keeps its own code.
template <class Work> CliResult cliGuarded(Work work)
{
    try {
        return work();
    } catch (const CliInputError &e) {
        return CliResult::failed(cliInputError(e.message));
    } catch (const NamedException &e) {
        return CliResult::failed(cliInputError(e.reason()));
    } catch (const Error &e) {
        return CliResult::failed(e);
    }
}

// A decimal from JSON: a number or a text ("12,50" and "12.50" alike); a trailing "%" divides
// by 100. Missing or null gives none; anything else is refused naming the field.
std::optional<Decimal> jsonDecimal(const QJsonValue &value, const QString &field);

// "--json PATH" taken out of the arguments; false when missing.
bool takeJsonOption(QStringList &args, QString &path);
// A JSON object from a file, or from standard input for "-". `subject` names it in the
// refusal ("Opis dokumentu").
QJsonObject readJsonObject(const QString &path, const QString &subject = QStringLiteral("Opis"));
