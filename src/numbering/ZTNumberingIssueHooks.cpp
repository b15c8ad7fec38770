/*
 * Lends the smart sequencers to ZTDocument's issue hooks. A document gets its kind's sequencer, a
 * draft is shown the proposed number, issuing allocates the number, and deleting gives it back.
 */
#include "ZTNumberingIssueHooks.h"

#include "ZTDocumentSmartSequencer.h"
#include "ZTDocumentSmartSequencerValues.h"

#include "platform/ManagedObjectContext.h"

void ZTNumberingIssueHooks::pickSequencer(ZTDocument &document)
{
    // A document outside any context is left without a sequencer.
    if (!document.managedObjectContext())
        return;
    if (ZTDocumentSmartSequencer *sequencer = ZTDocumentSmartSequencer::findSequencerForDocument(document))
        document.setDocIDSequencer(sequencer);
}

bool ZTNumberingIssueHooks::kindHasSequencer(const ZTDocument &document)
{
    ManagedObjectContext *context = document.managedObjectContext();
    return context && ZTDocumentSmartSequencer::countSequencersOfKind(*context, document.documentKind().value_or(0)) > 0;
}

QString ZTNumberingIssueHooks::availableDocumentID(ZTDocument &document)
{
    auto *sequencer = document.docIDSequencerAs<ZTDocumentSmartSequencer>();
    if (!sequencer) {
        ManagedObjectContext *context = document.managedObjectContext();
        if (!context)
            return QString();
        // value(0) yields null on an empty list. The found sequencer is set on the document, so
        // the later allocation uses the one whose proposal was shown.
        sequencer = ZTDocumentSmartSequencer::findAllForDocumentKind(*context, document.documentKind().value_or(0)).value(0);
        if (!sequencer)
            return QString();
        document.setDocIDSequencer(sequencer);
    }
    return sequencer->availableDocumentIDForDocument(document);
}

QString ZTNumberingIssueHooks::allocateDocumentID(ZTDocument &document)
{
    auto *sequencer = document.docIDSequencerAs<ZTDocumentSmartSequencer>();
    // Without a smart sequencer nothing is allocated and the ID is empty.
    return sequencer ? sequencer->allocateDocumentIDForDocument(document) : QString();
}

void ZTNumberingIssueHooks::documentWillBeDeleted(ZTDocument &document)
{
    ZTDocumentSmartSequencerValues::recoverLastValueFromDeletedDocument(document);
}
