/*
 * Builds a document's VAT summary as a list of rows, one per rate, code and label, in the order
 * the rows are first needed. summaryForDocument feeds the document's available lines through
 * addDocumentItem, which puts each line into the first row that qualifies for it or starts a new
 * row. deductRow takes another document's stated row off the matching row, and the totals add up
 * each row's stated amounts. compareWithNewSummary pairs rows by rate to build a third summary
 * holding the differences between two summaries.
 */
#include "ZTDocumentVatRateSummary.h"

#include "ZTDocument.h"
#include "ZTDocumentItem.h"

ZTDocumentVatRateSummary ZTDocumentVatRateSummary::summaryForDocumentItems(const QList<ZTDocumentItem *> &items,
                                                                           bool grossBased)
{
    ZTDocumentVatRateSummary summary(grossBased);
    for (const ZTDocumentItem *item : items) {
        // Null pointers and lines marked deleted add nothing, so they never start a row.
        if (item && !item->isDeleted())
            summary.addDocumentItem(*item);
    }
    return summary;
}

ZTDocumentVatRateSummary ZTDocumentVatRateSummary::summaryForDocument(const ZTDocument &document)
{
    return summaryForDocumentItems(document.availableItems(), document.grossBasedSummary());
}

void ZTDocumentVatRateSummary::addDocumentItem(const ZTDocumentItem &item)
{
    // A new row is made only when no row qualifies, and its rate is the line's rateOfLine, so
    // later lines of the same rate, code and label land in that row.
    for (ZTDocumentVatRateSummaryItem &row : m_items) {
        if (row.doesDocumentItemQualify(item)) {
            row.addDocumentItem(item);
            return;
        }
    }
    // Every row computes in the summary's direction: the document's own, or for the "before"
    // rows of a correction the corrected invoice's.
    // A bill reads every rate as 0, so its row is made with the rate the line reads: otherwise
    // no later bill line would qualify for it.
    ZTDocumentVatRateSummaryItem row(ZTDocumentVatRateSummaryItem::rateOfLine(item), m_grossBased);
    row.addDocumentItem(item);
    m_items.append(row);
}

void ZTDocumentVatRateSummary::deductRow(const ZTDocumentVatRateSummaryItem &row)
{
    // Rows are paired by rate, code and label, the same test lines use, so an advance at 23% comes
    // off the row of this document's 23% lines.
    for (ZTDocumentVatRateSummaryItem &own : m_items) {
        if (own.hasSameRateAs(row)) {
            own.deduct(row.statedAmounts());
            return;
        }
    }
    // The new row has no lines, so its stated amounts are zero minus the deduction. An advance of
    // net 100 with no matching line gives a row of net −100.
    ZTDocumentVatRateSummaryItem own(row.vatRateWithDescription(), m_grossBased);
    own.deduct(row.statedAmounts());
    m_items.append(own);
}

Decimal ZTDocumentVatRateSummary::totalNetValue() const
{
    // The totals add each row's stated values, which already include that row's rounding and
    // deductions, not the values of the separate lines.
    Decimal total(0);
    for (const ZTDocumentVatRateSummaryItem &row : m_items)
        total = total.add(row.netValue());
    return total;
}

Decimal ZTDocumentVatRateSummary::totalVatValue() const
{
    Decimal total(0);
    for (const ZTDocumentVatRateSummaryItem &row : m_items)
        total = total.add(row.vatValue());
    return total;
}

Decimal ZTDocumentVatRateSummary::totalGrossValue() const
{
    Decimal total(0);
    for (const ZTDocumentVatRateSummaryItem &row : m_items)
        total = total.add(row.grossValue());
    return total;
}

ZTDocumentVatRateSummary ZTDocumentVatRateSummary::compareWithNewSummary(const ZTDocumentVatRateSummary &newSummary) const
{
    // The difference rows compute in this summary's direction, even where newSummary's differs.
    ZTDocumentVatRateSummary difference(m_grossBased);
    for (const ZTDocumentVatRateSummaryItem &original : m_items) {
        const ZTDocumentVatRateSummaryItem *match = nullptr;
        for (const ZTDocumentVatRateSummaryItem &candidate : newSummary.m_items) {
            if (candidate.hasSameRateAs(original)) {
                match = &candidate;
                break;
            }
        }
        // A null match makes the row 0 − original. An original 23% row of net 100 that is missing
        // from the new summary becomes net −100.
        difference.appendItem(original.compareWithNewItem(match));
    }
    // Each original row's rate is already in difference, so only new rates that match no original
    // are appended. They keep their positive values.
    for (const ZTDocumentVatRateSummaryItem &candidate : newSummary.m_items) {
        const bool matched = std::any_of(difference.m_items.cbegin(), difference.m_items.cend(),
                                         [&](const ZTDocumentVatRateSummaryItem &row) { return row.hasSameRateAs(candidate); });
        if (!matched)
            difference.appendItem(candidate);
    }
    return difference;
}
