/*
 * Per-period counter records of a smart sequencer: each holds the last value used, the date it was
 * used and the document it went to. createNewWithDate opens a period at zero, saveNextValue
 * records each allocation, and recoverLastValueFromDeletedDocument undoes an allocation when its
 * document is deleted. The "sequencer" relation ties a record to the sequencer whose values list
 * it joins.
 */
#include "ZTDocumentSmartSequencerValues.h"

#include "ZTDocumentSmartSequencer.h"

#include "model/ZTDocument.h"

#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ZTLog.h"

ZTDocumentSmartSequencer *ZTDocumentSmartSequencerValues::sequencer() const
{
    return relatedAs<ZTDocumentSmartSequencer>(QStringLiteral("sequencer"));
}

void ZTDocumentSmartSequencerValues::setSequencer(ZTDocumentSmartSequencer *object)
{
    setRelatedObject(QStringLiteral("sequencer"), object);
}

ZTDocument *ZTDocumentSmartSequencerValues::lastDocument() const
{
    return relatedAs<ZTDocument>(QStringLiteral("lastDocument"));
}

void ZTDocumentSmartSequencerValues::setLastDocument(ZTDocument *object)
{
    setRelatedObject(QStringLiteral("lastDocument"), object);
}

ZTDocumentSmartSequencerValues *ZTDocumentSmartSequencerValues::createNewWithDate(const QDateTime &date,
                                                                                 ZTDocumentSmartSequencer &sequencer)
{
    ManagedObjectContext *context = sequencer.managedObjectContext();
    ZT_ASSERT(context);
    auto *record = dynamic_cast<ZTDocumentSmartSequencerValues *>(
        context->insertNewObject(QStringLiteral("DocumentSmartSequencerValues")));
    ZT_ASSERT(record);
    record->setLastIssuedDate(date);
    record->setLastValue(0);
    // Adding the record to the sequencer's values lets existingSequencerForDate find it at once,
    // without a fetch.
    sequencer.addValue(record);
    return record;
}

void ZTDocumentSmartSequencerValues::saveNextValue(int value, ZTDocument *document)
{
    setLastValue(value);
    // Without a document, or without a valid issue date, the record is dated now.
    setLastIssuedDate(document && document->issueDate().isValid() ? document->issueDate() : Clock::now());
    setLastDocument(document);
}

void ZTDocumentSmartSequencerValues::recoverLastValueFromDeletedDocument(ZTDocument &document)
{
    // A custom document ID took no counter value, so there is nothing to give back.
    if (document.useCustomDocumentID())
        return;
    ManagedObjectContext *context = document.managedObjectContext();
    if (!context)
        return;
    // Finds the record whose last document is this one. Each allocation replaces lastDocument, so
    // only a period's latest allocation can be given back; deleting an earlier document changes no
    // counter.
    const QList<ZTDocumentSmartSequencerValues *> found = context->fetchAs<ZTDocumentSmartSequencerValues>(
        FetchRequest(QStringLiteral("DocumentSmartSequencerValues"),
                     Predicate::equalObject(QStringLiteral("lastDocument"), &document), {}, 1));
    if (found.isEmpty())
        return;
    ZTDocumentSmartSequencerValues *record = found.constFirst();
    // A number known outside the program (in an e-invoice file or in KSeF) is never given back:
    // the next invoice would be a second one under it.
    // The date stays, so the record keeps its period.
    if (!document.hasLeftTheProgram())
        record->setLastValue(std::max(0, record->valueLastValue() - 1));
    // The link is cleared even when the value is kept, so the record cannot be found for this
    // document again.
    record->setLastDocument(nullptr);
}
