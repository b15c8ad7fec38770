#include "ZTDocument.h"

#include "ZTDocumentItem.h"
#include "ZTPurchaser.h"
#include "ZTSeller.h"
#include "ZTSettlementItem.h"

#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/SettingsStore.h"

const QString ZTDocument::kStatusDraft = QStringLiteral("DRAFT");

QString ZTDocument::documentID() const
{
    const QString id = stringAttribute(QStringLiteral("documentID"));
    return id.isNull() ? QStringLiteral("") : id;
}

QList<ZTDocumentItem *> ZTDocument::items() const
{
    return relatedSetAs<ZTDocumentItem>(QStringLiteral("items"));
}

void ZTDocument::addItem(ZTDocumentItem *object)
{
    addRelatedObject(QStringLiteral("items"), object);
}

void ZTDocument::removeItem(ZTDocumentItem *object)
{
    removeRelatedObject(QStringLiteral("items"), object);
}

QList<ZTSettlementItem *> ZTDocument::settlementItems() const
{
    return relatedSetAs<ZTSettlementItem>(QStringLiteral("settlementItems"));
}

void ZTDocument::addSettlementItem(ZTSettlementItem *object)
{
    addRelatedObject(QStringLiteral("settlementItems"), object);
}

void ZTDocument::removeSettlementItem(ZTSettlementItem *object)
{
    removeRelatedObject(QStringLiteral("settlementItems"), object);
}

ZTPurchaser *ZTDocument::purchaser() const
{
    return relatedAs<ZTPurchaser>(QStringLiteral("purchaser"));
}

void ZTDocument::setPurchaser(ZTPurchaser *object)
{
    setRelatedObject(QStringLiteral("purchaser"), object);
}

ZTSeller *ZTDocument::seller() const
{
    return relatedAs<ZTSeller>(QStringLiteral("seller"));
}

void ZTDocument::setSeller(ZTSeller *object)
{
    setRelatedObject(QStringLiteral("seller"), object);
}

ZTDocument *ZTDocument::parentDocument() const
{
    return relatedAs<ZTDocument>(QStringLiteral("parentDocument"));
}

void ZTDocument::setParentDocument(ZTDocument *object)
{
    setRelatedObject(QStringLiteral("parentDocument"), object);
}

ZTDocument *ZTDocument::childDocument() const
{
    return relatedAs<ZTDocument>(QStringLiteral("childDocument"));
}

void ZTDocument::setChildDocument(ZTDocument *object)
{
    setRelatedObject(QStringLiteral("childDocument"), object);
}

ManagedObject *ZTDocument::documentIDSequencer() const
{
    return relatedObject(QStringLiteral("documentIDSequencer"));
}

void ZTDocument::setDocumentIDSequencer(ManagedObject *object)
{
    setRelatedObject(QStringLiteral("documentIDSequencer"), object);
}

ManagedObject *ZTDocument::docIDSequencer() const
{
    return relatedObject(QStringLiteral("docIDSequencer"));
}

void ZTDocument::setDocIDSequencer(ManagedObject *object)
{
    setRelatedObject(QStringLiteral("docIDSequencer"), object);
}
void ZTDocument::setValidationPreventsSave(bool prevents)
{
    setOwnValidationPreventsSave(prevents);
    for (ZTDocumentItem *item : items())
        item->setValidationPreventsSave(prevents);
    if (ZTPurchaser *p = purchaser())
        p->setValidationPreventsSave(prevents);
    if (ZTSeller *s = seller())
        s->setValidationPreventsSave(prevents);
}

void ZTDocument::awakeFromInsert()
{
    ZTManagedObject::awakeFromInsert();
    const QDateTime now = Clock::now();
    setPrimitiveValue(QStringLiteral("status"), kStatusDraft);
    setPrimitiveValue(QStringLiteral("sellDate"), now);
    setPrimitiveValue(QStringLiteral("issueDate"), now);
    setPrimitiveValue(QStringLiteral("dueDate"), now);
    const QString payment = companySettings().stringValue(QStringLiteral("ZTDefaultPaymentMethod"));
    setPrimitiveValue(QStringLiteral("paymentType"), payment.isNull() ? QVariant() : QVariant(payment));
    setPrimitiveValue(QStringLiteral("grossBasedSummary"), false);
    setPrimitiveValue(QStringLiteral("documentSecondLanguage"), 0);
    m_hasMixedCalculationDirections = false;
    m_grossCorrectiveDifference = Decimal();
    m_netCorrectiveDifference = Decimal();
    m_vatCorrectiveDifference = Decimal();
    // A new document is a draft; nothing of it binds yet.
    setOwnValidationPreventsSave(false);
    startObserving();
}

void ZTDocument::awakeFromFetch()
{
    ZTManagedObject::awakeFromFetch();
    // Only the document's own flag: its lines and parties work out the same answer when they
    // are loaded, and a list of documents must not load every line.
    if (isDraft())
        setOwnValidationPreventsSave(false);
    recomputeAfterFetch();
    // Only a draft's number follows its inputs, and a document stored as anything else never
    // becomes a draft again: the others need no observers, which lists would pay for.
    if (isDraft())
        startObserving();
}

void ZTDocument::recomputeAfterFetch()
{
    // A list of documents stays cheap: no lines are loaded and nothing is created here.
    if (isDraft()) {
        // Every recalculation stores the summary direction, so only a draft stored without it
        // reads its lines here; whether its directions are mixed is worked out when asked.
        if (!hasValue(QStringLiteral("grossBasedSummary")))
            updateCalculationDirections();
        else
            m_hasMixedCalculationDirections.reset();
        // The proposed number follows what was issued since it was stored. A draft without a
        // sequencer takes only one its kind already has: reading never creates one.
        if (!useCustomDocumentID() && (docIDSequencer() || kindHasSequencer()))
            updateDocumentID();
    }
    // The differences are transient, so a fetched corrective invoice works them out again.
    if (isCorrectiveInvoice()) {
        updateGrossCorrectiveDifference();
        updateNetCorrectiveDifference();
        updateVatCorrectiveDifference();
    }
}

bool ZTDocument::kindHasSequencer() const
{
    return issueHooks().kindHasSequencer(*this);
}

bool ZTDocument::hasMixedCalculationDirections() const
{
    if (!m_hasMixedCalculationDirections) {
        bool someGross = false;
        bool someNet = false;
        for (const ZTDocumentItem *line : availableItems())
            (line->grossBasedValues() ? someGross : someNet) = true;
        m_hasMixedCalculationDirections = someGross && someNet;
    }
    return *m_hasMixedCalculationDirections;
}
