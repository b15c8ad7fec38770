#include "ZTDocumentVatRateSummaryItem.h"

#include "ZTDocumentItem.h"

ZTDocumentVatRateSummaryItem::ZTDocumentVatRateSummaryItem(const std::optional<Decimal> &rate,
                                                           const QString &description, bool grossBasedSummary)
    : m_rate(rate, description), m_grossBased(grossBasedSummary)
{
}

bool ZTDocumentVatRateSummaryItem::doesDocumentItemQualify(const ZTDocumentItem &item) const
{
    if (item.vatRate().value_or(Decimal(0)) != rate())
        return false;
    const QString label = item.vatDescription();
    return label == m_rate.vatDescription() || (label.isEmpty() && m_rate.vatDescription().isEmpty());
}

bool ZTDocumentVatRateSummaryItem::hasSameRateAs(const ZTDocumentVatRateSummaryItem &other) const
{
    const QString label = other.m_rate.vatDescription();
    return other.rate() == rate()
        && (label == m_rate.vatDescription() || (label.isEmpty() && m_rate.vatDescription().isEmpty()));
}

void ZTDocumentVatRateSummaryItem::addDocumentItem(const ZTDocumentItem &item)
{
    // A line of this row reads this row's rate.
    const ZTStatedAmounts line = item.statedAmountsAt(rate());
    m_lineNetSum = m_lineNetSum.add(line.net);
    m_lineGrossSum = m_lineGrossSum.add(line.gross);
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
    ZTDocumentVatRateSummaryItem difference(m_rate.storedRate(), m_rate.vatDescription(), m_grossBased);
    difference.m_stated = (newItem ? newItem->statedAmounts() : ZTStatedAmounts{}).minus(statedAmounts());
    return difference;
}

QString ZTDocumentVatRateSummaryItem::description() const
{
    return QStringLiteral("\"%1\" net %2 vat %3 gross %4")
        .arg(m_rate.formattedRateWithDescription(), netValue().toString(), vatValue().toString(),
             grossValue().toString());
}
