// The settlement lines of a margin invoice, as the settlement sheet edits them.
#include "ZTDocument.h"

#include "ZTDocumentItem.h"
#include "ZTSeller.h"
#include "ZTSettlementItem.h"
#include "ZTStatedAmounts.h"
#include "ZTVatRatesManager.h"

#include "platform/ManagedObjectContext.h"

#include <algorithm>

namespace {

// A settlement is an unordered set: lines of equal position keep the order they were made in.
QList<ZTSettlementItem *> inCreationOrder(QList<ZTSettlementItem *> lines)
{
    std::sort(lines.begin(), lines.end(),
              [](const ZTSettlementItem *a, const ZTSettlementItem *b) { return a->primaryKey() < b->primaryKey(); });
    return lines;
}

} // namespace

ZTSettlementItem *ZTDocument::addNewSettlementItem()
{
    ZTSettlementItem *item = ZTSettlementItem::newItemForDocument(this);
    managedObjectContext()->processPendingChanges();
    return item;
}

void ZTDocument::deleteSettlementItem(ZTSettlementItem *item)
{
    // The settlement is not part of the totals, and the sheet renumbers what is left.
    ManagedObjectContext *context = managedObjectContext();
    context->deleteObject(item);
    context->processPendingChanges();
}

QList<ZTSettlementItem *> ZTDocument::sortedSettlementItems() const
{
    QList<ZTSettlementItem *> lines = inCreationOrder(settlementItems());
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ZTSettlementItem *a, const ZTSettlementItem *b) { return a->comparePositions(b) < 0; });
    return lines;
}

QList<ZTSettlementItem *> ZTDocument::positionedSettlementItems() const
{
    // comparePositions orders by position alone, so both orders are the same.
    return sortedSettlementItems();
}

ZTDocument::MarginSettlement ZTDocument::marginSettlement() const
{
    MarginSettlement settlement;
    for (const ZTSettlementItem *item : positionedSettlementItems())
        settlement.purchaseTotal += item->grossValue().value_or(Decimal(0));
    settlement.purchaseTotal = settlement.purchaseTotal.rounded(Rounding::money());
    settlement.margin = totalGrossValue().value_or(Decimal(0)).rounded(Rounding::money()).subtract(settlement.purchaseTotal);
    const Decimal rate = marginVatRate();
    settlement.rate = rate.isNegative() ? Decimal(0) : rate;
    const QString stored = marginInvoiceVatRateDescription();
    settlement.rateDescription = !stored.isEmpty() && marginInvoiceVatRate() == std::optional<Decimal>(rate)
                                     ? stored
                                     : ZTVatRatesManager::descriptionFromRate(settlement.rate);
    // A sale below its purchase price has no margin to tax (the tax base is never negative).
    if (settlement.margin > Decimal(0))
        settlement.marginVat = ZTStatedAmounts::fromGross(settlement.margin, settlement.rate).vat;
    return settlement;
}

Decimal ZTDocument::marginVatRate() const
{
    const Decimal procedureRate = ZTSeller::validVatRateForMarginProcedure(marginInvoiceProcedure());
    // A draft written before the rate of its procedure changed is held to the rate now in force.
    if (isDraft())
        return procedureRate;
    return marginInvoiceVatRate().value_or(procedureRate);
}

void ZTDocument::chooseMarginVatRate(const Decimal &rate)
{
    if (rate.isNegative())
        return;
    if (marginInvoiceVatRate() != std::optional<Decimal>(rate))
        setMarginInvoiceVatRate(rate);
    const QString description = ZTVatRatesManager::descriptionFromRate(rate);
    if (marginInvoiceVatRateDescription() != description)
        setMarginInvoiceVatRateDescription(description);
}

bool ZTDocument::chooseMarginProcedure(const QString &code)
{
    if (!ZTSeller::marginProcedures().values().contains(code))
        return false;
    const Decimal rate = ZTSeller::validVatRateForMarginProcedure(code);
    setMarginInvoiceProcedure(code);
    chooseMarginVatRate(rate);
    // The procedure decides the rate of every line; a line left at another rate could not be issued.
    for (ZTDocumentItem *line : availableItems())
        line->setVatRateWithDescription(ZTVatRateWithDescription(rate, QString()));
    recalculate();
    return true;
}
