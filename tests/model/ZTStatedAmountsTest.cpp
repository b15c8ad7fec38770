// What a document states: every row in grosze, net + VAT = gross, the VAT of each rate worked
// out from the sum of that rate's values, totals the sums of the rows.
#include "DocumentTestSupport.h"

#include "model/ZTDocumentVatRateSummary.h"
#include "model/ZTSettlementItem.h"
#include "model/ZTStatedAmounts.h"

#include <gtest/gtest.h>

namespace {

// Test data are always well-formed here, so the parse result is used as it is.
Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

// Every row adds up and is in grosze; the totals are the sums of the rows.
void expectStatedSummary(const ZTDocumentVatRateSummary &summary, const std::optional<Decimal> &net,
                         const std::optional<Decimal> &vat, const std::optional<Decimal> &gross)
{
    // The sums start from a default-constructed Decimal, which the tests below treat as zero.
    Decimal netSum, vatSum, grossSum;
    for (const ZTDocumentVatRateSummaryItem &row : summary.items()) {
        SCOPED_TRACE(row.description().toStdString());
        EXPECT_EQ(row.netValue().add(row.vatValue()), row.grossValue());
        // A value that rounding to money leaves unchanged is already in whole grosze.
        EXPECT_EQ(row.grossValue().rounded(Rounding::money()), row.grossValue());
        EXPECT_EQ(row.vatValue().rounded(Rounding::money()), row.vatValue());
        netSum += row.netValue();
        vatSum += row.vatValue();
        grossSum += row.grossValue();
    }
    // The stated totals must equal the row sums exactly, with no rounding of their own.
    EXPECT_EQ(net, netSum);
    EXPECT_EQ(vat, vatSum);
    EXPECT_EQ(gross, grossSum);
}

} // namespace

// Table test of the two ways to state an amount. fromGross takes the VAT out of the gross, gross ×
// rate / (1 + rate), rounded to grosze, and the net is the rest: 10 at 0.08 gives 0.7407 → 0.74,
// net 9.26. fromNet rounds the net to grosze first, then adds the rounded VAT: 99.995 → 100, VAT
// 5, gross 105.
TEST(ZTStatedAmountsTest, VatFromTheBaseInGrosze)
{
    const struct
    {
        bool grossBased;
        const char *base, *rate, *net, *vat, *gross;
    } cases[] = {
        // 159,98 × 23/123 = 29,91496: not the 29,92 that 159,98 − 130,065 rounds to.
        {true, "159.98", "0.23", "130.07", "29.91", "159.98"},
        {true, "10", "0.08", "9.26", "0.74", "10"},
        {true, "123", "0.23", "100", "23", "123"},
        // Half a grosz goes away from zero, on either side of it.
        {true, "0.43", "0.23", "0.35", "0.08", "0.43"},     // 0.0804…
        {false, "0.15", "0.23", "0.15", "0.03", "0.18"},    // 0.0345
        {false, "4.5", "0.23", "4.5", "1.04", "5.54"},      // 1.035
        {false, "-4.5", "0.23", "-4.5", "-1.04", "-5.54"},
        {false, "28.0245", "0", "28.02", "0", "28.02"},     // a line's four places to grosze first
        {false, "270.0049", "0.23", "270", "62.1", "332.1"},
        // A rate without a percentage computes as none.
        {true, "100", "-1", "100", "0", "100"},
        {false, "99.995", "0.05", "100", "5", "105"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.base) + " at " + c.rate);
        const ZTStatedAmounts stated = c.grossBased ? ZTStatedAmounts::fromGross(dec(c.base), dec(c.rate))
                                                    : ZTStatedAmounts::fromNet(dec(c.base), dec(c.rate));
        EXPECT_EQ(stated.net, dec(c.net));
        EXPECT_EQ(stated.vat, dec(c.vat));
        EXPECT_EQ(stated.gross, dec(c.gross));
        // The stated amounts always add up, whichever direction they were computed in.
        EXPECT_EQ(stated.net.add(stated.vat), stated.gross);
    }
}

// Adds helpers for one-unit gross-based lines and for checking a document's totals against its VAT
// summary.
class ZTStatedDocumentTest : public ZTDocumentTest
{
protected:
    // The line is recalculated right after its gross price is set, so its values are current
    // before any check.
    ZTDocumentItem *grossLine(ZTDocument *document, const char *name, const char *gross, const char *rate)
    {
        ZTDocumentItem *item = document->addNewDocumentItem();
        item->setName(QString::fromUtf8(name));
        item->setQuantity(Decimal(1));
        item->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QString::fromLatin1(rate)));
        item->setGrossPriceWithGrossBaseMarker({dec(gross), true});
        document->recalculateAllItems();
        return item;
    }

    // Checks the three totals and then that the summary rows add up to them.
    static void expectTotals(const ZTDocument *document, const char *net, const char *vat, const char *gross)
    {
        EXPECT_EQ(document->totalNetValue(), dec(net));
        EXPECT_EQ(document->totalVatValue(), dec(vat));
        EXPECT_EQ(document->totalGrossValue(), dec(gross));
        expectStatedSummary(document->vatSummary(), document->totalNetValue(), document->totalVatValue(),
                            document->totalGrossValue());
    }
};

TEST_F(ZTStatedDocumentTest, GrossBasedLineOf159_98)
{
    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    ZTDocumentItem *line = grossLine(document, "Czajnik", "159.98", "23%");
    // The line keeps its own four places; what it states is in grosze.
    EXPECT_EQ(line->netValue(), dec("130.065"));
    // The stated amounts round the line's four places to grosze: VAT 29.91 and net 130.07, not
    // 130.065.
    const ZTStatedAmounts stated = line->statedAmounts();
    EXPECT_EQ(stated.vat, dec("29.91"));
    EXPECT_EQ(stated.net, dec("130.07"));
    expectTotals(document, "130.07", "29.91", "159.98");
}

TEST_F(ZTStatedDocumentTest, ThirtyNetLinesTakeTheVatOfTheirSum)
{
    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    Decimal lineVats;
    for (int i = 0; i < 30; ++i)
        lineVats += addLine(document, QStringLiteral("Śruba %1").arg(i), QStringLiteral("0.15"))->statedAmounts().vat;
    // Thirty lines of 0,03 VAT each print 0,90 together; the rate's VAT is 4,50 × 23 % = 1,04.
    EXPECT_EQ(lineVats, dec("0.9"));
    // The VAT of the sum, 1.04, is 0.14 more than the 0.90 that the lines' own VATs add up to.
    expectTotals(document, "4.5", "1.04", "5.54");
}

TEST_F(ZTStatedDocumentTest, MixedRatesAndDirections)
{
    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    grossLine(document, "Książka", "39.99", "5%");
    grossLine(document, "Kawa", "21.37", "8%");
    grossLine(document, "Kubek", "19.99", "23%");
    grossLine(document, "Kubek drugi", "19.99", "23%");
    addLine(document, QStringLiteral("Porada"), QStringLiteral("100"), QStringLiteral("zw"));
    // The summary is gross-based here, so each rate's VAT comes from that rate's gross sum.
    ASSERT_TRUE(document->grossBasedSummary());
    const ZTDocumentVatRateSummary summary = document->vatSummary();
    // Four rows for five lines: the two 23 % mugs share one row, and the exempt line has its own
    // row with zero VAT.
    ASSERT_EQ(summary.items().size(), 4);
    // 39,99 × 5/105 = 1,9043; 21,37 × 8/108 = 1,5830; 39,98 × 23/123 = 7,4760.
    EXPECT_EQ(summary.items()[0].vatValue(), dec("1.90"));
    EXPECT_EQ(summary.items()[1].vatValue(), dec("1.58"));
    EXPECT_EQ(summary.items()[2].vatValue(), dec("7.48"));
    EXPECT_EQ(summary.items()[3].vatValue(), Decimal(0));
    // Gross 39.99 + 21.37 + 39.98 + 100 = 201.34, VAT 1.90 + 1.58 + 7.48 = 10.96, and net is the
    // rest: 190.38.
    expectTotals(document, "190.38", "10.96", "201.34");
}

TEST_F(ZTStatedDocumentTest, CorrectionBeforeAfterAndDifferenceAddUp)
{
    ZTDocument *invoice = draft(ZTDocument::kKindInvoice);
    grossLine(invoice, "Czajnik", "159.98", "23%");
    grossLine(invoice, "Kawa", "24.27", "8%");
    issued(invoice, QStringLiteral("FV/1/2026"));
    // 24.27 at 8 % gives 1.7978 → 1.80 VAT, net 22.47. Added to the first line's 130.07 and 29.91,
    // that makes 152.54 net and 31.71 VAT.
    expectTotals(invoice, "152.54", "31.71", "184.25");

    ZTDocument *correction = ZTDocument::newDraftForCorrectiveInvoiceOfDocument(invoice);
    const QList<ZTDocumentItem *> corrected = correction->correctedDocumentItems();
    ASSERT_EQ(corrected.size(), 2);
    // The first line drops to 137.50 gross and the second is removed by setting its quantity to 0;
    // recalculate then refreshes the correction.
    corrected[0]->setGrossPriceWithGrossBaseMarker({dec("137.50"), true});
    corrected[1]->setQuantity(Decimal(0));
    correction->recalculate();

    // Before: the invoice's own rows and totals.
    expectStatedSummary(correction->originalVatSummary(), correction->originalTotalNetValue(),
                        correction->originalTotalVatValue(), correction->originalTotalGrossValue());
    EXPECT_EQ(correction->originalTotalGrossValue(), dec("184.25"));
    // After: 137.50 × 23/123 = 25.7114 → 25.71 VAT, net 111.79.
    expectTotals(correction, "111.79", "25.71", "137.5");
    // Difference: per rate after − before, and the document's differences their sums.
    const ZTDocumentVatRateSummary difference = correction->correctiveDifferenceVatSummary();
    expectStatedSummary(difference, correction->netCorrectiveDifference(), correction->vatCorrectiveDifference(),
                        correction->grossCorrectiveDifference());
    // 137.50 − 184.25 = −46.75.
    EXPECT_EQ(correction->grossCorrectiveDifference(), dec("-46.75"));
    // Each difference line states corrected − original, and adds up.
    for (const ZTDocumentItem *line : correction->differenceDocumentItems()) {
        const ZTStatedAmounts stated = line->statedAmounts();
        EXPECT_EQ(stated.net.add(stated.vat), stated.gross);
    }
    // The second line goes from 24.27 to nothing, so its difference is the original amounts
    // negated.
    EXPECT_EQ(correction->differenceDocumentItems().value(1)->statedAmounts(),
              (ZTStatedAmounts{dec("-22.47"), dec("-1.8"), dec("-24.27")}));
}

TEST_F(ZTStatedDocumentTest, MarginSettlementVatInGrosze)
{
    // The margin is the sale minus the purchases, and its VAT follows 23/123 of it: 100 × 23/123 =
    // 18.699 → 18.70 and 2500 × 23/123 = 467.479 → 467.48.
    const struct
    {
        const char *procedure;
        const char *sale, *purchases, *margin, *vat;
    } cases[] = {
        {"towaryuzywane", "1500", "1377", "123", "23"},
        {"towaryuzywane", "1100", "1000", "100", "18.7"},
        {"biuropodrozy", "12000", "9500", "2500", "467.48"},
        // A sale below its purchase price has no margin to tax.
        {"dzielasztuki", "950", "1000", "-50", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sale);
        ZTDocument *margin = draft(ZTDocument::kKindMarginInvoice);
        ZTDocumentItem *line = grossLine(margin, "Rower", c.sale, "23%");
        // Choosing a known procedure returns true and resets the rate of lines that already exist.
        ASSERT_TRUE(margin->chooseMarginProcedure(QString::fromLatin1(c.procedure)));
        // The procedure decides the rate: a line made before it follows it.
        EXPECT_EQ(line->vatRate(), ZTSeller::validVatRateForMarginProcedure(QString::fromLatin1(c.procedure)));
        ZTSettlementItem *purchase = margin->addNewSettlementItem();
        // One purchase line carries all the purchases, so the purchase total equals its gross
        // value.
        purchase->setGrossValue(dec(c.purchases));
        const ZTDocument::MarginSettlement settlement = margin->marginSettlement();
        EXPECT_EQ(settlement.purchaseTotal, dec(c.purchases));
        EXPECT_EQ(settlement.margin, dec(c.margin));
        EXPECT_EQ(settlement.marginVat, dec(c.vat));
    }
    ZTDocument *none = draft(ZTDocument::kKindMarginInvoice);
    // An unknown code is refused and leaves the procedure empty.
    EXPECT_FALSE(none->chooseMarginProcedure(QStringLiteral("towary")));
    EXPECT_TRUE(none->marginInvoiceProcedure().isEmpty());
}
