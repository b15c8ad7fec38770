/*
 * Creates, finds and numbers the sequencers of each document kind. A sequencer keeps one counter
 * record (ZTDocumentSmartSequencerValues) per period in its "values" relation. A period is a year,
 * or a month when monthlyReset is set, as ZTSequencerPeriod::containing decides. Proposing a
 * number only reads the counter of the issue date's period and adds one, while allocating creates
 * that period's record when needed and saves the new value with the document. The number text
 * comes from ZTSequencerFormat applied to the sequencer's format and the issue date. Removed
 * sequencers are filtered out of every fetch and count here, and findAllForDocumentKind creates a
 * default sequencer for a kind that has none, so its list is never empty.
 */
#include "ZTDocumentSmartSequencer.h"

#include "ZTDocumentIDSequencer.h"
#include "ZTDocumentIDSequencerManager.h"
#include "ZTDocumentSmartSequencerValues.h"
#include "ZTSequencerFormat.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"

#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ZTExtensions.h"
#include "platform/ZTLog.h"

// Name given to a kind's default sequencer, and to imported sequencers whose old name is blank.
const QString ZTDocumentSmartSequencer::kDefaultName = QStringLiteral("Domyślna numeracja");
// %1 is the number of not-removed sequencers of the kind plus one: with two of them the new one is
// "Nowa numeracja #3". Removed sequencers are not counted, so a name may come back.
const QString ZTDocumentSmartSequencer::kNewNameFormat = QStringLiteral("Nowa numeracja #%1");
// Format of default and new sequencers, and of imported ones whose old format is empty.
const QString ZTDocumentSmartSequencer::kDefaultFormat = QStringLiteral("%n");

namespace {

// Entity name used both to insert sequencers and to fetch and count them.
const QString kEntity = QStringLiteral("DocumentSmartSequencer");

// Removed sequencers are never listed or counted; older rows may hold no flag at all.
Predicate notRemoved()
{
    // Comparing with an invalid QVariant is what matches the rows without a stored flag.
    return Predicate::equal(QStringLiteral("removed"), false) || Predicate::equal(QStringLiteral("removed"), QVariant());
}

// Kind match joined with notRemoved, so every per-kind fetch and count skips removed sequencers.
Predicate ofKind(int kind)
{
    return Predicate::equal(QStringLiteral("documentKind"), kind) && notRemoved();
}

} // namespace

QList<ZTDocumentSmartSequencerValues *> ZTDocumentSmartSequencer::values() const
{
    return relatedSetAs<ZTDocumentSmartSequencerValues>(QStringLiteral("values"));
}

void ZTDocumentSmartSequencer::addValue(ZTDocumentSmartSequencerValues *object)
{
    addRelatedObject(QStringLiteral("values"), object);
}

void ZTDocumentSmartSequencer::removeValue(ZTDocumentSmartSequencerValues *object)
{
    removeRelatedObject(QStringLiteral("values"), object);
}

// A new object starts not removed and without monthly reset even before createWithFormat sets
// these flags again.
void ZTDocumentSmartSequencer::awakeFromInsert()
{
    ZTManagedObject::awakeFromInsert();
    setPrimitiveValue(QStringLiteral("removed"), false);
    setPrimitiveValue(QStringLiteral("monthlyReset"), false);
}

// ---- creating and finding sequencers

ZTDocumentSmartSequencer *ZTDocumentSmartSequencer::createWithFormat(ManagedObjectContext &context,
                                                                     const QString &format, const QString &name,
                                                                     int documentKind, bool monthlyReset)
{
    // The store model registers ZTDocumentSmartSequencer for this entity, so the cast only fails
    // if that registration changes; the assert stops there.
    auto *sequencer = dynamic_cast<ZTDocumentSmartSequencer *>(context.insertNewObject(kEntity));
    ZT_ASSERT(sequencer);
    sequencer->setFormat(format);
    sequencer->setName(name);
    sequencer->setDocumentKind(documentKind);
    sequencer->setMonthlyReset(monthlyReset);
    sequencer->setRemoved(false);
    return sequencer;
}

ZTDocumentSmartSequencer *ZTDocumentSmartSequencer::createDefaultForDocumentKind(ManagedObjectContext &context,
                                                                                 int documentKind)
{
    return createWithFormat(context, kDefaultFormat, kDefaultName, documentKind, false);
}

ZTDocumentSmartSequencer *ZTDocumentSmartSequencer::createNewForDocumentKind(ManagedObjectContext &context,
                                                                             int documentKind)
{
    // Counted before the insert, so existing + 1 is the new sequencer's place among the kind's
    // live sequencers.
    const qsizetype existing = countSequencersOfKind(context, documentKind);
    return createWithFormat(context, kDefaultFormat, kNewNameFormat.arg(existing + 1), documentKind, false);
}

QList<ZTDocumentSmartSequencer *> ZTDocumentSmartSequencer::findAllForDocumentKind(ManagedObjectContext &context,
                                                                                   int documentKind)
{
    // Creation order, so the default sequencer made first stays the kind's default.
    QList<ZTDocumentSmartSequencer *> found = context.fetchAs<ZTDocumentSmartSequencer>(
        FetchRequest(kEntity, ofKind(documentKind), {SortDescriptor{QStringLiteral("createdAt"), true, false}}));
    // A kind without any live sequencer gets a default one inserted into the context here. Callers
    // such as findSequencerForDocument rely on this when they take constFirst.
    if (found.isEmpty())
        found.append(createDefaultForDocumentKind(context, documentKind));
    return found;
}

ZTDocumentSmartSequencer *ZTDocumentSmartSequencer::findSequencerForDocument(ZTDocument &document)
{
    // A sequencer already set on the document wins; only otherwise is the kind's oldest one
    // chosen.
    if (auto *own = document.docIDSequencerAs<ZTDocumentSmartSequencer>())
        return own;
    ManagedObjectContext *context = document.managedObjectContext();
    ZT_ASSERT(context);
    // A document without a kind is treated as kind 0.
    return findAllForDocumentKind(*context, document.documentKind().value_or(0)).constFirst();
}

qsizetype ZTDocumentSmartSequencer::countAllSequencers(ManagedObjectContext &context)
{
    return context.count(FetchRequest(kEntity, notRemoved()));
}

qsizetype ZTDocumentSmartSequencer::countSequencersOfKind(ManagedObjectContext &context, int documentKind)
{
    return context.count(FetchRequest(kEntity, ofKind(documentKind)));
}

void ZTDocumentSmartSequencer::createInitialSequencers(ManagedObjectContext &context)
{
    for (int kind : ZTDocument::documentKinds()) {
        // Only kinds with no live sequencer get a default one, so running this again adds nothing.
        if (countSequencersOfKind(context, kind) == 0)
            createDefaultForDocumentKind(context, kind);
    }
}

void ZTDocumentSmartSequencer::importFromOldSequencerSystem(ManagedObjectContext &context)
{
    // The import runs only while no live smart sequencer exists at all. It must therefore run
    // before createInitialSequencers, or it is skipped for good.
    if (countAllSequencers(context) > 0)
        return;
    // Both managers work on this same context; the lambdas capture it by reference and are used
    // only within this call.
    ZTDocumentIDSequencerManager legacy([&context] { return &context; });
    ZTDocumentManager documents([&context] { return &context; });
    for (int kind : ZTDocument::documentKinds()) {
        for (ZTDocumentIDSequencer *old : legacy.findActiveSequencersForDocumentKind(kind)) {
            const QString format = old->format().isEmpty() ? kDefaultFormat : old->format();
            const QString name = isBlank(old->name()) ? kDefaultName : old->name();
            ZTDocumentSmartSequencer *sequencer =
                createWithFormat(context, format, name, kind, old->monthlyReset());
            // A stored counter below 1 is raised to 1. setNextValue keeps n - 1 as the last value,
            // so the first allocation yields n.
            sequencer->setNextValue(std::max(1, old->nextValue()));
            // The documents numbered by the old sequencer are pointed at the new one, so
            // findSequencerForDocument returns it for them.
            const QList<ZTDocument *> numbered = documents.documentsForSequencer(old);
            for (ZTDocument *document : numbered)
                document->setDocIDSequencer(sequencer);
            ZTLOG(QStringLiteral("Importing sequencer %1 to %2 documents modified %3")
                      .arg(old->description(), sequencer->description())
                      .arg(numbered.size()));
        }
    }
}

// ---- counters and numbers

ZTDocumentSmartSequencerValues *ZTDocumentSmartSequencer::existingSequencerForDate(const QDateTime &date) const
{
    // An invalid date means now.
    const QDateTime when = date.isValid() ? date : Clock::now();
    const ZTSequencerPeriod period = ZTSequencerPeriod::containing(when, monthlyReset());
    // The period's end is the first instant of the next one and belongs to it: a document
    // issued at midnight of 1 January counts in the new year only. The sequencer's records are
    // few and held in memory with it (a draft's proposed number asks on every fetch of the
    // draft, thousands of times when a list opens): looked through here, not queried.
    ZTDocumentSmartSequencerValues *latest = nullptr;
    // Of the records dated inside the period, the one with the latest lastIssuedDate is taken.
    // Records without a date are skipped, and on equal dates the first one found stays.
    for (ZTDocumentSmartSequencerValues *record : values()) {
        const QDateTime issued = record->lastIssuedDate();
        if (!issued.isValid() || issued < period.start || issued >= period.end)
            continue;
        if (!latest || issued > latest->lastIssuedDate())
            latest = record;
    }
    return latest;
}

ZTDocumentSmartSequencerValues *ZTDocumentSmartSequencer::getNextSequencerForDate(const QDateTime &date)
{
    const QDateTime when = date.isValid() ? date : Clock::now();
    // The period's existing record is reused.
    if (ZTDocumentSmartSequencerValues *record = existingSequencerForDate(when))
        return record;
    // Only a period with no record gets a new one, starting at 0 and dated `when`, so the period's
    // first number is 1.
    return ZTDocumentSmartSequencerValues::createNewWithDate(when, *this);
}

int ZTDocumentSmartSequencer::getNextValueForDate(const QDateTime &date) const
{
    const ZTDocumentSmartSequencerValues *record = existingSequencerForDate(date);
    // Without a record the proposal is 1; with a last value of 41 it is 42. Nothing is stored, so
    // every draft of the period shows the same proposal until one is allocated.
    return (record ? record->valueLastValue() : 0) + 1;
}

int ZTDocumentSmartSequencer::nextValue() const
{
    // Uses the current moment, not any document's issue date.
    return getNextValueForDate(Clock::now());
}

QString ZTDocumentSmartSequencer::exampleNextID() const
{
    return buildDocumentIDForIssueDate(Clock::now(), nextValue());
}

QString ZTDocumentSmartSequencer::availableDocumentIDForDocument(const ZTDocument &document) const
{
    // A proposal for the document's issue date that leaves the counter as it is.
    return buildDocumentIDForDocument(document, getNextValueForDate(document.issueDate()));
}

QString ZTDocumentSmartSequencer::allocateDocumentIDForDocument(ZTDocument &document)
{
    // The record is created here if the period has none yet.
    ZTDocumentSmartSequencerValues *record = getNextSequencerForDate(document.issueDate());
    const int value = record->valueLastValue() + 1;
    // saveNextValue also stores the issue date and the document.
    // recoverLastValueFromDeletedDocument later finds the record through that document.
    record->saveNextValue(value, &document);
    return buildDocumentIDForDocument(document, value);
}

void ZTDocumentSmartSequencer::setNextValue(int n, const QDateTime &date, ZTDocument *document)
{
    // Stored as n - 1 because allocation adds one: n = 100 keeps 99, and the next number is 100.
    getNextSequencerForDate(date)->saveNextValue(n - 1, document);
}

QString ZTDocumentSmartSequencer::buildDocumentIDForDocument(const ZTDocument &document, int value) const
{
    return buildDocumentIDForIssueDate(document.issueDate(), value);
}

QString ZTDocumentSmartSequencer::buildDocumentIDForIssueDate(const QDateTime &issueDate, int value) const
{
    // A document without a valid issue date is numbered for the current moment.
    return ZTSequencerFormat(format()).buildNumber(issueDate.isValid() ? issueDate : Clock::now(), value);
}

// ---- checks

bool ZTDocumentSmartSequencer::validateName(const QVariant &value, Error &error)
{
    // Each validator turns the value into text and leaves the check to ZTSequencerFormat.
    return ZTSequencerFormat::validateName(value.toString(), error);
}

bool ZTDocumentSmartSequencer::validateFormat(const QVariant &value, Error &error)
{
    return ZTSequencerFormat::validateFormat(value.toString(), error);
}

bool ZTDocumentSmartSequencer::validateNextValue(const QVariant &value, Error &error)
{
    return ZTSequencerFormat::validateNextValue(value.toString(), error);
}

bool ZTDocumentSmartSequencer::checkForInsert(Error &error)
{
    // Inserting uses exactly the checks of an update.
    return checkForUpdate(error);
}

bool ZTDocumentSmartSequencer::checkForUpdate(Error &error)
{
    Error nameError;
    Error formatError;
    // Both checks always run, so both messages can be reported together.
    const bool nameValid = validateName(name(), nameError);
    const bool formatValid = validateFormat(format(), formatError);
    if (!nameValid)
        error = nameError;
    // Only the format failing gives formatError alone; both failing give the two messages
    // combined; `error` is left untouched when both pass.
    if (!formatValid)
        error = nameValid ? formatError : Error::combined(error, formatError);
    return nameValid && formatValid;
}

// ---- typed numbers that are taken

ZTDocument *ZTDocumentSmartSequencer::documentWithSameDocumentID(ZTDocument &document)
{
    ManagedObjectContext *context = document.managedObjectContext();
    ZT_ASSERT(context);
    const QDateTime issued = document.issueDate().isValid() ? document.issueDate() : Clock::now();
    const auto *sequencer = document.docIDSequencerAs<ZTDocumentSmartSequencer>();
    // The period follows the monthly reset of the document's own smart sequencer. A document
    // without one is checked by year.
    const ZTSequencerPeriod period = ZTSequencerPeriod::containing(issued, sequencer && sequencer->monthlyReset());
    // Only the issue period's documents can clash, so only they are loaded.
    const Predicate candidates =
        Predicate::in(QStringLiteral("status"), {ZTDocument::kStatusIssued, ZTDocument::kStatusPaid}) &&
        Predicate::equal(QStringLiteral("documentKind"), document.documentKind().value_or(0)) &&
        Predicate::greaterOrEqual(QStringLiteral("issueDate"), period.start) &&
        Predicate::less(QStringLiteral("issueDate"), period.end);
    // IDs are compared without surrounding spaces, so " FV 1 " clashes with "FV 1".
    const QString number = document.documentID().trimmed();
    for (ZTDocument *other : context->fetchAs<ZTDocument>(FetchRequest(QStringLiteral("Document"), candidates))) {
        // Only issued or paid documents other than this one are matched, and the first clash found
        // is returned. Drafts never count as clashes.
        if (other != &document && other->documentID().trimmed() == number)
            return other;
    }
    return nullptr;
}

QString ZTDocumentSmartSequencer::duplicateDocumentIDQuestion(const QString &documentID)
{
    // %1 is the typed document number.
    return QStringLiteral("Dokument o numerze %1 został już wystawiony. Czy na pewno chcesz wystawić dokument o "
                          "takim samym numerze?")
        .arg(documentID);
}
