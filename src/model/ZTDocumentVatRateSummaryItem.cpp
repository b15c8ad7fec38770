/*
 * Keeps one row of a VAT summary: the running net and gross sums of its lines, read at the row's
 * rate, and the amounts deducted from it. The stated net, VAT and gross are worked out from these
 * only when first read, and they are cached in m_stated. Every change to the sums or the
 * deductions clears the cache. Lines and rows are matched on rate, code and label through one
 * shared test.
 */
#include "ZTDocumentVatRateSummaryItem.h"

#include "ZTDocument.h"
#include "ZTDocumentItem.h"

ZTDocumentVatRateSummaryItem::ZTDocumentVatRateSummaryItem(const ZTVatRateWithDescription &rate,
                                                           bool grossBasedSummary)
    : m_rate(rate), m_grossBased(grossBasedSummary)
{
    m_rate.setCode(rate.code());
}

ZTVatRateWithDescription ZTDocumentVatRateSummaryItem::rateOfLine(const ZTDocumentItem &item)
{
    const ZTDocument *document = item.document();
    // A line with no document keeps its own rate. A bill line keeps its label but takes rate 0.
    if (document && document->isBill())
        return ZTVatRateWithDescription(Decimal(0), item.vatDescription());
    return item.vatRateWithDescription();
}

namespace {

bool sameRate(const ZTVatRateWithDescription &a, const ZTVatRateWithDescription &b)
{
    const QString label = a.vatDescription();
    // A line or row qualifies only when the rate, the code and the label all match.
    return a.rate() == b.rate() && a.code() == b.code()
        && (label == b.vatDescription() || (label.isEmpty() && b.vatDescription().isEmpty()));
}

} // namespace

bool ZTDocumentVatRateSummaryItem::doesDocumentItemQualify(const ZTDocumentItem &item) const
{
    return sameRate(rateOfLine(item), m_rate);
}

bool ZTDocumentVatRateSummaryItem::hasSameRateAs(const ZTDocumentVatRateSummaryItem &other) const
{
    return sameRate(other.m_rate, m_rate);
}

void ZTDocumentVatRateSummaryItem::addDocumentItem(const ZTDocumentItem &item)
{
    // A line of this row reads this row's rate.
    const ZTStatedAmounts line = item.statedAmountsAt(rate());
    m_lineNetSum = m_lineNetSum.add(line.net);
    m_lineGrossSum = m_lineGrossSum.add(line.gross);
    // Clearing the cache makes the next read recompute the row from the new sums.
    m_stated.reset();
}

void ZTDocumentVatRateSummaryItem::deduct(const ZTStatedAmounts &stated)
{
    m_deducted = m_deducted.plus(stated);
    m_stated.reset();
}

const ZTStatedAmounts &ZTDocumentVatRateSummaryItem::statedAmounts() const
{
    // Not the sum of the lines' VAT: each line's own rounding would add up to a grosz or more.
    if (!m_stated)
        m_stated = (m_grossBased ? ZTStatedAmounts::fromGross(m_lineGrossSum, rate())
                                 : ZTStatedAmounts::fromNet(m_lineNetSum, rate()))
                       .minus(m_deducted);
    return *m_stated;
}

ZTDocumentVatRateSummaryItem
ZTDocumentVatRateSummaryItem::compareWithNewItem(const ZTDocumentVatRateSummaryItem *newItem) const
{
    ZTDocumentVatRateSummaryItem difference(m_rate, m_grossBased);
    // Only the cache is filled here; the line sums stay zero. A later addDocumentItem or deduct
    // clears the cache and would replace the difference with amounts worked out from those zero
    // sums.
    difference.m_stated = (newItem ? newItem->statedAmounts() : ZTStatedAmounts{}).minus(statedAmounts());
    return difference;
}

QString ZTDocumentVatRateSummaryItem::description() const
{
    return QStringLiteral("\"%1\" net %2 vat %3 gross %4")
        .arg(m_rate.formattedRateWithDescription(), netValue().toString(), vatValue().toString(),
             grossValue().toString());
}
