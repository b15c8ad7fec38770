#pragma once

#include "model/ZTDocument.h"

// The numbering's part of issuing, lent to the documents of a company: drafts show what their
// sequencer offers, issuing uses the number up, deleting gives it back.
class ZTNumberingIssueHooks : public ZTDocument::IssueHooks
{
public:
    void pickSequencer(ZTDocument &document) override;
    bool kindHasSequencer(const ZTDocument &document) override;
    QString availableDocumentID(ZTDocument &document) override;
    QString allocateDocumentID(ZTDocument &document) override;
    void documentWillBeDeleted(ZTDocument &document) override;
};
