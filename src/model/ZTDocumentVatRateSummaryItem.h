#pragma once

#include "ZTStatedAmounts.h"
#include "ZTVatRateWithDescription.h"

class ZTDocumentItem;

// One row of a document's VAT summary: the lines of one rate and label, stated in grosze.
class ZTDocumentVatRateSummaryItem
{
public:
    ZTDocumentVatRateSummaryItem(const ZTVatRateWithDescription &rate, bool grossBasedSummary);
    // The rate a line counts under in a summary: its own, or on a bill, which reads every rate as
    // 0, that of 0 %.
    static ZTVatRateWithDescription rateOfLine(const ZTDocumentItem &item);

    const ZTVatRateWithDescription &vatRateWithDescription() const { return m_rate; }
    // 0 for a rate without a percentage, else the stored rate rounded to 3 places.
    Decimal rate() const { return m_rate.rate(); }
    Decimal netValue() const { return statedAmounts().net; }
    Decimal vatValue() const { return statedAmounts().vat; }
    Decimal grossValue() const { return statedAmounts().gross; }
    // Worked out when first read after a line was added: only the row's sum counts.
    const ZTStatedAmounts &statedAmounts() const;
    bool grossBased() const { return m_grossBased; }

    // Same rate as read by the line and the same code, and equal labels or both empty.
    bool doesDocumentItemQualify(const ZTDocumentItem &item) const;
    // The row's base adds up the lines' stated values, in grosze (gross in a gross-based row,
    // net otherwise), so that the printed lines add up to it; the row's VAT is worked out once
    // from that sum and may differ from the sum of the lines' VAT by up to half a grosz a line,
    // as the act has it (the VAT of a rate comes from the rate's sum).
    void addDocumentItem(const ZTDocumentItem &item);
    // Another document's stated row taken off this one as it stands (a final invoice's advance).
    void deduct(const ZTStatedAmounts &stated);
    // This row's rate, label and direction with the values newItem − this (0 − this without one).
    ZTDocumentVatRateSummaryItem compareWithNewItem(const ZTDocumentVatRateSummaryItem *newItem) const;
    // Same rate, code and label (as for qualifying lines).
    bool hasSameRateAs(const ZTDocumentVatRateSummaryItem &other) const;

    // Diagnostics only: "\"23%\" net 100 vat 23 gross 123".
    QString description() const;

private:
    ZTVatRateWithDescription m_rate;
    Decimal m_lineNetSum;
    Decimal m_lineGrossSum;
    ZTStatedAmounts m_deducted;
    mutable std::optional<ZTStatedAmounts> m_stated;
    bool m_grossBased = false;
};
