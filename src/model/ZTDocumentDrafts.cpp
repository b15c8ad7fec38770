// New drafts: of a kind, and derived from an existing document (copy, correction, advance,
// final invoice, regular invoice from a pro forma).
#include "ZTDocument.h"

#include "ZTDocumentItem.h"
#include "ZTDocumentManager.h"
#include "ZTPartyManagers.h"
#include "ZTProduct.h"
#include "ZTProductManager.h"
#include "ZTPurchaser.h"
#include "ZTSeller.h"
#include "ZTSellerTemplate.h"

#include "platform/ManagedObjectContext.h"
#include "platform/SettingsStore.h"

#include <algorithm>

namespace {

// Wraps the context pointer in a callable so the entity managers built below query the same
// context the draft lives in. The pointer is captured by value, so the context has to outlive any
// manager built from it.
ZTEntityManager::ContextProvider providerFor(ManagedObjectContext *context)
{
    return [context] { return context; };
}

// The draft's purchaser takes over the source's values; with the customer link when the draft
// stays with the same customer.
void copyPurchaser(const ZTDocument *source, ZTDocument *draft, bool withBaseCustomer)
{
    const ZTPurchaser *from = source->purchaser();
    ZTPurchaser *to = draft->purchaser();
    // Either document may lack a purchaser. In that case nothing is copied and the draft keeps the
    // empty purchaser that newDraftOfKind attached.
    if (!from || !to)
        return;
    to->copyValuesFromPurchaser(*from);
    // Only when asked does the draft link to the source's customer record. The corrective draft
    // passes false, so it gets the purchaser's values without the link.
    if (withBaseCustomer)
        to->setBaseCustomer(from->baseCustomer());
}

void copySeller(const ZTDocument *source, ZTDocument *draft)
{
    // If the source has no seller, the draft keeps the seller data newDraftOfKind took from the
    // default template.
    if (const ZTSeller *from = source->seller())
        draft->seller()->copyValuesFromSeller(*from);
}

void copyItems(const ZTDocument *source, ZTDocument *draft)
{
    // Each available item of the source becomes a new line appended to the draft, in the order
    // availableItems returns them. Lines already on the draft stay, so calling this twice doubles
    // the lines.
    for (const ZTDocumentItem *item : source->availableItems()) {
        ZTDocumentItem *line = ZTDocumentItem::newItemForDocument(draft);
        line->copyValuesFromItem(*item);
    }
}

void copyTotals(const ZTDocument *source, ZTDocument *draft)
{
    // The totals are taken as stored on the source, not recalculated from the copied lines.
    draft->setTotalNetValue(source->totalNetValue());
    draft->setTotalVatValue(source->totalVatValue());
    draft->setTotalGrossValue(source->totalGrossValue());
}

void keepDueOffset(const ZTDocument *source, ZTDocument *draft)
{
    // Carries over the gap between issue and due date, not the due date itself. Without both dates
    // valid, the due date set by newDraftOfKind stays.
    if (!source->issueDate().isValid() || !source->dueDate().isValid())
        return;
    // Worked example: the source was issued on the 1st and is due on the 15th, a 14-day gap. A
    // draft issued today is then due today plus 14 days. A due date before the issue date gives a
    // negative offset, and that offset is kept as it is.
    draft->setDueDate(draft->issueDate().addMSecs(source->issueDate().msecsTo(source->dueDate())));
}

void copyLanguageAndCurrency(const ZTDocument *source, ZTDocument *draft)
{
    draft->setCurrency(source->currency());
    draft->setDocumentSecondLanguage(source->documentSecondLanguage());
}

// Seller data of the default template, the margin one for a margin invoice.
void fillSellerFromDefaultTemplate(ZTDocument *draft, int kind)
{
    ZTSellerTemplateManager templates(providerFor(draft->managedObjectContext()));
    ZTSellerTemplate *sellerTemplate = nullptr;
    // A margin invoice only looks at templates with a margin procedure. When there are none, the
    // seller stays empty and the regular default template is not used instead.
    if (kind == ZTDocument::kKindMarginInvoice) {
        if (templates.hasSellerTemplatesWithMarginProcedure())
            sellerTemplate = templates.defaultSellerTemplateWithMarginProcedure();
    } else if (templates.hasSellerTemplates()) {
        sellerTemplate = templates.defaultSellerTemplate();
    }
    if (!sellerTemplate)
        return;
    ZTSeller *seller = draft->seller();
    seller->updateWithSellerTemplate(*sellerTemplate);
    // The place of issue is read from the seller after the template update, so it reflects the
    // template's value.
    draft->setIssuedIn(seller->issuesIn());
    // A margin invoice is issued under its template's procedure, at the rate it requires.
    if (kind == ZTDocument::kKindMarginInvoice)
        draft->chooseMarginProcedure(seller->marginInvoiceProcedure());
}

// 0 − value, empty staying empty.
std::optional<Decimal> negated(const std::optional<Decimal> &value)
{
    // Example: 123.00 becomes -123.00. An empty slot stays empty instead of becoming zero, so a
    // price slot the advance never had is not created on the deduction line.
    return value ? std::optional<Decimal>(Decimal(0) - *value) : std::nullopt;
}

// The getter is a member of ZTProduct called through ZTDocumentItem pointers, which compiles only
// because ZTDocumentItem derives from ZTProduct. Empty values count as zero, so the result is
// never empty: lines of 100, empty and 50 sum to 150, and an empty list gives 0.
std::optional<Decimal> sumOfLines(const QList<ZTDocumentItem *> &lines,
                             std::optional<Decimal> (ZTProduct::*getter)() const)
{
    Decimal sum(0);
    for (const ZTDocumentItem *line : lines)
        sum += (line->*getter)().value_or(Decimal(0));
    return sum;
}

} // namespace

// The seller must be attached before the template fill, because the fill writes through
// draft->seller(). The due-day count comes from the purchaser's own default if it has one, else
// from the document's default: 14 days gives the issue date plus 14 × 86400 seconds. The qint64
// cast keeps that product from overflowing int.
ZTDocument *ZTDocument::newDraftOfKind(ManagedObjectContext &context, int kind)
{
    auto *draft = context.insertNewObject<ZTDocument>(QStringLiteral("Document"));
    auto *seller = context.insertNewObject<ZTSeller>(QStringLiteral("Seller"));
    draft->setValidDocumentKind(kind);
    draft->setSeller(seller);
    fillSellerFromDefaultTemplate(draft, kind);
    auto *purchaser = context.insertNewObject<ZTPurchaser>(QStringLiteral("Purchaser"));
    draft->setPurchaser(purchaser);
    const int days = purchaser->defaultDueDays().value_or(draft->defaultDueDays());
    draft->setDueDate(draft->issueDate().addSecs(qint64(days) * 86400));
    draft->setInitialDocumentID();
    return draft;
}

// Only acts on a draft whose seller has neither a name nor an address; the NIP is not considered.
// It returns true only if the template actually supplied a name or an address. A document without
// a kind is treated as a regular invoice when choosing the template.
bool ZTDocument::takeSellerFromDefaultTemplateIfEmpty()
{
    // The company's NIP alone (what a new company's template starts with) is no seller data.
    ZTSeller *own = seller();
    if (!isDraft() || !own || !own->name().trimmed().isEmpty() || !own->address().trimmed().isEmpty())
        return false;
    fillSellerFromDefaultTemplate(this, documentKind().value_or(kKindInvoice));
    return !own->name().trimmed().isEmpty() || !own->address().trimmed().isEmpty();
}

// All three fields must be non-blank after trimming, so a field holding only whitespace counts as
// missing.
bool ZTDocument::hasCompleteSeller() const
{
    const ZTSeller *own = seller();
    return own && !own->name().trimmed().isEmpty() && !own->address().trimmed().isEmpty() &&
           !own->nip().trimmed().isEmpty();
}

// Returns null for a null source. The kind falls back to a regular invoice. The custom number is
// switched off so the number comes from the sequencers. Each sequencer is taken from the source
// only when the source has one; otherwise the draft keeps the one newDraftOfKind gave it. The
// issue date is today's, and the due date is re-derived from the source's offset.
ZTDocument *ZTDocument::newDraftForCopyOfDocument(ZTDocument *source)
{
    if (!source)
        return nullptr;
    ManagedObjectContext &context = *source->managedObjectContext();
    ZTDocument *draft = newDraftOfKind(context, source->documentKind().value_or(kKindInvoice));
    draft->setRemarks(source->remarks());
    draft->setPaymentType(source->paymentType());
    copySeller(source, draft);
    draft->setUseCustomDocumentID(false);
    if (source->documentIDSequencer())
        draft->setDocumentIDSequencer(source->documentIDSequencer());
    if (source->docIDSequencer())
        draft->setDocIDSequencer(source->docIDSequencer());
    copyItems(source, draft);
    copyTotals(source, draft);
    // A copy of an advance invoice is paid on the same order.
    draft->takeOrderOf(*source);
    copyPurchaser(source, draft, true);
    keepDueOffset(source, draft);
    copyLanguageAndCurrency(source, draft);
    // Runs last, once the sequencers and dates are in place, so the number is built from them.
    draft->updateDocumentID();
    return draft;
}

// The source may be any document of a correction chain. Seller, totals, purchaser, lines and rates
// come from the newest document of that chain, while language and currency come from the source
// itself.
ZTDocument *ZTDocument::newDraftForCorrectiveInvoiceOfDocument(ZTDocument *source)
{
    if (!source)
        return nullptr;
    // A correction always corrects the newest document of the chain.
    ZTDocument *corrected = source->finalCorrectedDocument();
    ManagedObjectContext &context = *source->managedObjectContext();
    ZTDocument *draft = newDraftOfKind(context, kKindCorrectiveInvoice);
    draft->setParentDocument(corrected);
    copySeller(corrected, draft);
    draft->setPaymentType(corrected->paymentType());
    copyTotals(corrected, draft);
    // These original values keep the state of the corrected document, and the totals copied just
    // before start equal to them.
    draft->setOriginalTotalNetValue(corrected->totalNetValue());
    draft->setOriginalTotalVatValue(corrected->totalVatValue());
    draft->setOriginalTotalGrossValue(corrected->totalGrossValue());
    draft->setOriginalDocumentID(corrected->documentID());
    draft->setOriginalIssueDate(corrected->issueDate());
    draft->setOriginalGrossBasedSummary(corrected->grossBasedSummary());
    draft->setSellDate(corrected->sellDate());
    copyPurchaser(corrected, draft, false);
    // Each corrected line decides for itself which corrective lines it adds to the draft.
    for (const ZTDocumentItem *item : corrected->availableItems())
        item->createCorrectiveItemsForDocument(draft);
    copyLanguageAndCurrency(source, draft);
    // A correction converts its VAT at the corrected invoice's rate and keeps its annotations.
    draft->setExchangeRate(corrected->exchangeRate());
    draft->setExchangeRateTable(corrected->exchangeRateTable());
    draft->setExchangeRateDate(corrected->exchangeRateDate());
    draft->chooseSplitPayment(corrected->splitPayment());
    draft->setVatExemptionBasis(corrected->vatExemptionBasis());
    return draft;
}

// Returns null unless the source is a pro forma. No parent document is set on this draft.
ZTDocument *ZTDocument::newDraftForAdvanceInvoiceWithProforma(ZTDocument *source)
{
    if (!source || !source->isProformaInvoice())
        return nullptr;
    ZTDocument *draft = newDraftOfKind(*source->managedObjectContext(), kKindAdvanceInvoice);
    copySeller(source, draft);
    draft->setRemarks(source->remarks());
    draft->setPaymentType(source->paymentType());
    draft->setUseCustomDocumentID(false);
    copyItems(source, draft);
    copyTotals(source, draft);
    // What the pro forma offers is what was ordered.
    draft->takeOrderFromLinesOf(*source);
    copyPurchaser(source, draft, true);
    keepDueOffset(source, draft);
    copyLanguageAndCurrency(source, draft);
    return draft;
}

ZTDocument *ZTDocument::newDraftForAdvanceInvoiceOfDocument(ZTDocument *source)
{
    if (!source)
        return nullptr;
    ZTDocument *draft = newDraftOfKind(*source->managedObjectContext(), kKindAdvanceInvoice);
    // Links the draft to the source as its parent. Because of this, the root lookup in
    // gatherAdvanceItemsWithFinalDocument can later walk to it.
    draft->setParentDocument(source);
    draft->setPaymentType(source->paymentType());
    draft->setSellDate(source->sellDate());
    copyItems(source, draft);
    copyTotals(source, draft);
    // A further advance is paid on the same order.
    draft->takeOrderOf(*source);
    draft->setDownpaymentValue(source->downpaymentValue());
    copySeller(source, draft);
    copyPurchaser(source, draft, true);
    keepDueOffset(source, draft);
    copyLanguageAndCurrency(source, draft);
    return draft;
}

// No lines are copied from the source. The lines are rebuilt from every other document of the
// source's chain, and the seller comes from the default template set by newDraftOfKind.
ZTDocument *ZTDocument::newDraftForFinalInvoiceOfDocument(ZTDocument *source)
{
    if (!source)
        return nullptr;
    ZTDocument *draft = newDraftOfKind(*source->managedObjectContext(), kKindInvoice);
    draft->setParentDocument(source);
    draft->setPaymentType(source->paymentType());
    copyPurchaser(source, draft, true);
    // The currency first: the catalogue prices of the gathered lines are picked by it.
    copyLanguageAndCurrency(source, draft);
    // The draft is already linked to the source, so the chain walk reaches it and then skips it.
    injectFinalInvoiceItemsWithDocument(draft, gatherAdvanceItemsWithFinalDocument(draft));
    // The rows take the deduction lines out of the order: known only once they are marked.
    draft->recalculate();
    // The due date normally keeps newDraftOfKind's default. Only when this company setting is true
    // does it take the source's due date.
    if (draft->companySettings().boolValue(QStringLiteral("ZTFinalInvoiceDueDateFromLastAdvance")))
        draft->setDueDate(source->dueDate());
    return draft;
}

// Unlike the other drafts, this one copies the due date itself, not the issue-to-due offset.
ZTDocument *ZTDocument::newRegularInvoiceDraftForProformaDocument(ZTDocument *source)
{
    if (!source)
        return nullptr;
    ZTDocument *draft = newDraftOfKind(*source->managedObjectContext(), kKindInvoice);
    draft->setParentDocument(source);
    draft->setRemarks(source->remarks());
    draft->setPaymentType(source->paymentType());
    draft->setDueDate(source->dueDate());
    copyItems(source, draft);
    copyTotals(source, draft);
    draft->setCurrency(source->currency());
    if (source->isPaid()) {
        draft->setPaidAt(source->paidAt());
        static const QMap<QString, QString> paidTypes{
            {QStringLiteral("Przelew"), QStringLiteral("Zapłacono przelewem")},
            {QStringLiteral("Gotówka"), QStringLiteral("Zapłacono gotówką")},
            {QStringLiteral("Płatność kartą"), QStringLiteral("Zapłacono kartą")},
        };
        draft->setPaymentType(paidTypes.value(draft->paymentType(), draft->paymentType()));
    }
    copyPurchaser(source, draft, true);
    draft->setInitialDocumentID();
    draft->setDocumentSecondLanguage(source->documentSecondLanguage());
    return draft;
}

// Walks the chain from its root through childDocument. The seen list ends the walk at the first
// document reached twice, so a cycle cannot loop forever. Lines of every chain document except the
// final one are grouped by name plus VAT rate string, in order of first appearance. Example:
// advance A has "Sofa 23%" and advance B has "Sofa 23%" and "Delivery 8%", giving [[A.Sofa,
// B.Sofa], [B.Delivery]].
QList<QList<ZTDocumentItem *>> ZTDocument::gatherAdvanceItemsWithFinalDocument(ZTDocument *finalDocument)
{
    QList<QList<ZTDocumentItem *>> groups;
    QList<QPair<QString, QString>> keys;
    ZTDocument *document = ZTDocumentManager::rootDocumentWithDocument(finalDocument);
    QList<ZTDocument *> seen;
    for (; document && !seen.contains(document); document = document->childDocument()) {
        seen.append(document);
        if (document == finalDocument)
            continue;
        for (ZTDocumentItem *item : document->availableItems()) {
            const QPair<QString, QString> key{item->name(), item->vatRateWithDescriptionString()};
            // The keys and groups lists are parallel, so the same index identifies a key and its
            // group.
            const qsizetype index = keys.indexOf(key);
            if (index < 0) {
                keys.append(key);
                groups.append({item});
            } else {
                groups[index].append(item);
            }
        }
    }
    return groups;
}

// For each group it adds one full line for the whole order, then one negative deduction line per
// advance line.
void ZTDocument::injectFinalInvoiceItemsWithDocument(ZTDocument *finalDocument,
                                                     const QList<QList<ZTDocumentItem *>> &formerItems)
{
    ZTProductManager products(providerFor(finalDocument->managedObjectContext()));
    const QString currency = finalDocument->currency();
    for (const QList<ZTDocumentItem *> &group : formerItems) {
        if (group.isEmpty())
            continue;
        const ZTDocumentItem *first = group.first();
        ZTDocumentItem *line = ZTDocumentItem::newItemForDocument(finalDocument);
        // The catalogue product is looked up by the first line's name and stored rate. A line
        // without a rate is looked up at rate 0.
        ZTProduct *product = products.findWithName(first->name(), first->vatRateWithDescription().storedRate().value_or(Decimal(0)));
        bool priced = false;
        if (product) {
            line->copyFromProduct(product);
            // The whole order at the catalogue's price in the final invoice's currency, for the
            // quantity the advances were taken on.
            line->setQuantity(first->storedQuantity());
            // There are three currency slots, and the first slot whose currency equals the draft's
            // wins. It counts as priced only if its net or gross price is non-zero. A matching
            // slot with both prices zero or empty is still written to the line, but the fallback
            // below overwrites it.
            const struct
            {
                QString currency;
                std::optional<Decimal> net;
                std::optional<Decimal> gross;
            } priceSlots[] = {{product->currency1(), product->netPrice1(), product->grossPrice1()},
                         {product->currency2(), product->netPrice2(), product->grossPrice2()},
                         {product->currency3(), product->netPrice3(), product->grossPrice3()}};
            for (const auto &slot : priceSlots) {
                if (slot.currency == currency) {
                    priced = slot.net.value_or(Decimal(0)) != Decimal(0) || slot.gross.value_or(Decimal(0)) != Decimal(0);
                    line->setNetPrice(slot.net);
                    line->setGrossPrice(slot.gross);
                    line->setSelectedCurrency(currency);
                    break;
                }
            }
        }
        if (!priced) {
            // No catalogue price to go by: the line sums up what the advances asked for.
            ZTProduct *linked = line->baseProduct();
            line->copyValuesFromItem(*first);
            if (linked)
                line->setBaseProduct(linked);
            // Example: advances of 300 and 200 net give a line net price of 500. Each of the three
            // currency slots is summed the same way.
            line->setNetPrice(sumOfLines(group, &ZTProduct::storedNetPrice));
            line->setGrossPrice(sumOfLines(group, &ZTProduct::storedGrossPrice));
            // The position is set to the current item count of the document.
            line->setPosition(int(finalDocument->items().size()));
            line->setNetPrice1(sumOfLines(group, &ZTProduct::netPrice1));
            line->setNetPrice2(sumOfLines(group, &ZTProduct::netPrice2));
            line->setNetPrice3(sumOfLines(group, &ZTProduct::netPrice3));
            line->setGrossPrice1(sumOfLines(group, &ZTProduct::grossPrice1));
            line->setGrossPrice2(sumOfLines(group, &ZTProduct::grossPrice2));
            line->setGrossPrice3(sumOfLines(group, &ZTProduct::grossPrice3));
        }
        for (const ZTDocumentItem *advance : group) {
            ZTDocumentItem *deduction = ZTDocumentItem::newItemForDocument(finalDocument);
            const std::optional<int> position = deduction->position();
            deduction->copyValuesFromItem(*advance);
            // The position newItemForDocument assigned is restored, because copyValuesFromItem
            // would otherwise give the deduction the advance line's position.
            deduction->setPosition(position);
            // Only the price the advance was based on is negated. Example: a gross-based advance
            // of 1230 gives a deduction gross price of -1230, and its net price stays as copied.
            if (advance->grossBasedValues())
                deduction->setGrossPrice(negated(advance->storedGrossPrice()));
            else
                deduction->setNetPrice(negated(advance->storedNetPrice()));
            const ZTDocument *advanceDocument = advance->document();
            // An advance line without a document gets an empty number in its name.
            deduction->setName(QStringLiteral("%1 (zaliczka nr %2)")
                                   .arg(advance->name(), advanceDocument ? advanceDocument->documentID() : QString()));
            deduction->setAdvancePart(true);
            deduction->setSelectedCurrency(advance->selectedCurrency());
            deduction->setGrossPrice1(negated(advance->grossPrice1()));
            deduction->setGrossPrice2(negated(advance->grossPrice2()));
            deduction->setGrossPrice3(negated(advance->grossPrice3()));
            deduction->setNetPrice1(negated(advance->netPrice1()));
            deduction->setNetPrice2(negated(advance->netPrice2()));
            deduction->setNetPrice3(negated(advance->netPrice3()));
            deduction->setCurrency1(advance->currency1());
            deduction->setCurrency2(advance->currency2());
            deduction->setCurrency3(advance->currency3());
        }
    }
}
