/*
 * Tests the money arithmetic of document lines and documents. Each line gets net, VAT and gross
 * values, computed from the net side or the gross side, with a discount applied by one of two
 * methods. The method is chosen by a setting and by the issue date against an install date stored
 * in settings. Further cases cover bill lines without VAT, VAT summary rows per rate and label,
 * and corrective documents built as triples of lines. A randomised test checks every summary row
 * and total against an independent computation in whole grosze. ZTAmountsTest writes both settings
 * in SetUp and removes them in TearDown, so no test leaves them behind. ZTCorrectiveAmountsTest
 * adds an invoice and its correction draft.
 */
#include "model/ZTDecimalHelpers.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTDocumentVatRateSummary.h"
#include "model/ZTProduct.h"
#include "model/ZTPurchaser.h"
#include "platform/SettingsStore.h"

#include "ZTEntityTestFixture.h"

#include <map>
#include <random>

namespace {

// Parses from Latin-1 text so the case tables can stay plain char strings.
Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

// Document kinds given to setDocumentKind. The tests show margin and simplified lines computing
// from gross, and bill lines reading no VAT.
constexpr int kInvoice = 1;
constexpr int kCorrective = 4;
constexpr int kBill = 16;
constexpr int kMargin = 64;
constexpr int kSimplified = 128;

// Keys in the shared standard settings. Both are removed in TearDown.
const QString kInstallDateKey = QStringLiteral("ZTTolvana1_6InstallDate");
const QString kFromUnitPriceKey = QStringLiteral("ZTDiscountCalculationFromUnitPrice");

} // namespace

class ZTAmountsTest : public ZTEntityTest
{
protected:
    void SetUp() override
    {
        ZTEntityTest::SetUp();
        // An install date well in the past. A new document counts as issued on or after it, so the
        // value method applies unless a case backdates the issue date or removes the key.
        setInstallDate(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        setFromUnitPrice(false);
    }

    void TearDown() override
    {
        SettingsStore::standard().removeValue(kInstallDateKey);
        SettingsStore::standard().removeValue(kFromUnitPriceKey);
        ZTEntityTest::TearDown();
    }

    static void setInstallDate(const QDateTime &date)
    {
        // An invalid date removes the key, which is the "no install date" state that forces the
        // unit-price method everywhere.
        if (date.isValid())
            SettingsStore::standard().setValue(kInstallDateKey, date);
        else
            SettingsStore::standard().removeValue(kInstallDateKey);
    }
    static void setFromUnitPrice(bool on) { SettingsStore::standard().setValue(kFromUnitPriceKey, on); }

    ZTDocument *newDocument(int kind)
    {
        // Inserted as a bare entity with only its kind set: no parties, currency or issue checks
        // are involved.
        auto *document = insert<ZTDocument>(QStringLiteral("Document"));
        document->setDocumentKind(kind);
        return document;
    }

    // A line as the item table makes it: the rate picked as text, then the price typed.
    static ZTDocumentItem *addLine(ZTDocument *document, const char *rate, bool grossBased, const char *price,
                                   const char *quantity, const char *discount = "0")
    {
        ZTDocumentItem *line = ZTDocumentItem::newItemForDocument(document);
        // The rate is set before the price, so the price setter can work out the other side from
        // the rate. The marker true makes the typed side the base, which also sets which direction
        // the line computes from.
        line->setVatRateWithDescriptionString(QString::fromUtf8(rate));
        line->setQuantity(dec(quantity));
        line->setDiscount(dec(discount));
        if (grossBased)
            line->setGrossPriceWithGrossBaseMarker({dec(price), true});
        else
            line->setNetPriceWithGrossBaseMarker({dec(price), true});
        return line;
    }
};

TEST(ZTDecimalHelpersTest, EachStepRoundsToFourPlaces)
{
    // 10 / 1.08 = 9.259259… gives 9.2593; the tax is 0.740740… gives 0.7407.
    EXPECT_EQ(netFromGrossUsingTaxRate(Decimal(10), dec("0.08")), dec("9.2593"));
    EXPECT_EQ(taxFromGrossUsingTaxRate(Decimal(10), dec("0.08")), dec("0.7407"));
    // 0.01 × 1.23 = 0.0123 exactly, with no rounding at four places.
    EXPECT_EQ(grossFromNetUsingTaxRate(dec("0.01"), dec("0.23")), dec("0.0123"));
    EXPECT_EQ(taxFromNetUsingTaxRate(dec("0.0001"), dec("0.5")), dec("0.0001")); // 0.00005 half away from zero
    EXPECT_EQ(taxFromNetUsingTaxRate(dec("-0.0001"), dec("0.5")), dec("-0.0001"));
    // The discount is two operations: 2.31 × 0.333 = 0.76923 -> 0.7692, then 2.31 − 0.7692.
    EXPECT_EQ(valueByApplyingDiscount(dec("2.31"), dec("0.333")), dec("1.5408"));
    // No discount leaves the value as it is.
    EXPECT_EQ(valueByApplyingDiscount(dec("2.31"), std::nullopt), dec("2.31"));
}

// Each row is one line on its own document; the figures are worked out by hand.
TEST_F(ZTAmountsTest, LineValuesFollowDirectionDiscountMethodAndKind)
{
    struct Case
    {
        const char *what;
        int kind;
        const char *rate;
        bool grossBased;
        const char *price;
        const char *quantity;
        const char *discount;
        bool beforeInstallDate;
        bool fromUnitPrice;
        const char *net;
        const char *vat;
        const char *gross;
        // The other direction's unit price. For example, net 10.99 at 23% stores gross 13.5177.
        const char *derivedUnitPrice; // the stored price of the other direction
    };
    // Worked rows. Net 100 × 3 = 300, less 10% = 270, with VAT 62.1. Net 10.99 × 3 = 32.97, less
    // 4.9455 = 28.0245, with VAT 6.445635 giving 6.4456. For 0.33 × 7 at discount 0.333, the value
    // method gives 2.31 − 0.7692 = 1.5408. The unit-price method first makes the unit price 0.33 −
    // 0.1099 = 0.2201, and 0.2201 × 7 = 1.5407. Quantity 2.00051 is kept as 2.001.
    const Case cases[] = {
        {"net, value method", kInvoice, "23%", false, "100", "3", "0.1", false, false, "270", "62.1", "332.1", "123"},
        {"gross 123", kInvoice, "23%", true, "123", "1", "0", false, false, "100", "23", "123", "100"},
        {"gross 10 at 8%", kInvoice, "8%", true, "10", "1", "0", false, false, "9.2593", "0.7407", "10", "9.2593"},
        {"10.99 value method", kInvoice, "23%", false, "10.99", "3", "0.15", false, false, "28.0245", "6.4456",
         "34.4701", "13.5177"},
        {"10.99 from unit price", kInvoice, "23%", false, "10.99", "3", "0.15", false, true, "28.0245", "6.4456",
         "34.4701", "13.5177"},
        {"0.33 value method", kInvoice, "0%", false, "0.33", "7", "0.333", false, false, "1.5408", "0", "1.5408",
         "0.33"},
        {"0.33 from unit price", kInvoice, "0%", false, "0.33", "7", "0.333", false, true, "1.5407", "0", "1.5407",
         "0.33"},
        {"0.33 before install date", kInvoice, "0%", false, "0.33", "7", "0.333", true, false, "1.5407", "0",
         "1.5407", "0.33"},
        // Gross-based lines ignore the unit-price setting: only the issue date picks the method.
        {"gross, value method", kInvoice, "0%", true, "0.33", "7", "0.333", false, true, "1.5408", "0", "1.5408",
         "0.33"},
        {"gross, before install date", kInvoice, "0%", true, "0.33", "7", "0.333", true, false, "1.5407", "0",
         "1.5407", "0.33"},
        {"exemption computes as 0", kInvoice, "zw", false, "100", "2", "0", false, false, "200", "0", "200", "100"},
        {"margin is gross-based", kMargin, "23%", false, "123", "1", "0", false, false, "100", "23", "123", "100"},
        {"simplified is gross-based", kSimplified, "8%", false, "10", "1", "0", false, false, "9.2593", "0.7407", "10",
         "9.2593"},
        {"quantity to 3 places", kInvoice, "0%", false, "1", "2.00051", "0", false, false, "2.0010", "0", "2.001",
         "1"},
        {"negative deduction line", kInvoice, "23%", false, "-50", "1", "0", false, false, "-50", "-11.5", "-61.5",
         "-61.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the document exists, so the line's first calculation already uses this case's
        // method.
        setFromUnitPrice(c.fromUnitPrice);
        ZTDocument *document = newDocument(c.kind);
        // One minute before the install date, which switches the line to the unit-price method.
        if (c.beforeInstallDate)
            document->setIssueDate(QDateTime(QDate(2019, 12, 31), QTime(23, 59)));
        ZTDocumentItem *line = addLine(document, c.rate, c.grossBased, c.price, c.quantity, c.discount);
        // The price is typed on the side the line is not computing from, for the margin and
        // simplified cases: they compute gross-based whatever the flag says.
        if ((c.kind == kMargin || c.kind == kSimplified) && !c.grossBased)
            line->setGrossPrice(dec(c.price));
        EXPECT_EQ(line->netValue(), dec(c.net));
        EXPECT_EQ(line->vatValue(), dec(c.vat));
        EXPECT_EQ(line->grossValue(), dec(c.gross));
        // Whichever side the line computes from, the stored unit price of the other side is the
        // one checked.
        const bool computesGross = line->grossBasedValues();
        EXPECT_EQ(computesGross ? line->storedNetPrice() : line->storedGrossPrice(), dec(c.derivedUnitPrice));
        // A one-line document states that line in grosze: its base rounded, the VAT from it.
        const ZTStatedAmounts stated = line->statedAmounts();
        // Only the base side is compared with its own value rounded to money; the other side is
        // derived from it.
        EXPECT_EQ(computesGross ? stated.gross : stated.net,
                  dec(computesGross ? c.gross : c.net).rounded(Rounding::money()));
        // With one line, the document totals must equal that line's stated amounts exactly.
        EXPECT_EQ(document->totalNetValue(), stated.net);
        EXPECT_EQ(document->totalVatValue(), stated.vat);
        EXPECT_EQ(document->totalGrossValue(), stated.gross);
    }
}

TEST_F(ZTAmountsTest, WithoutInstallDateEveryDocumentUsesUnitPriceMethod)
{
    // No install date means the unit-price method for every issue date, hence 1.5407.
    setInstallDate(QDateTime());
    ZTDocument *document = newDocument(kInvoice);
    ZTDocumentItem *line = addLine(document, "0%", false, "0.33", "7", "0.333");
    EXPECT_EQ(line->netValue(), dec("1.5407"));
    // The issue date on or after the install date turns the value method on; an empty one too.
    setInstallDate(kNow);
    line->recalculate();
    EXPECT_EQ(line->netValue(), dec("1.5408"));
    // An empty issue date also counts as the value method once an install date exists.
    document->setIssueDate(QDateTime());
    line->recalculate();
    EXPECT_EQ(line->netValue(), dec("1.5408"));
}

TEST_F(ZTAmountsTest, BillLineReadsBillPriceAndNoVat)
{
    ZTDocument *bill = newDocument(kBill);
    ZTDocumentItem *line = ZTDocumentItem::newItemForDocument(bill);
    // A bill kind overrides what is set on the line: it stops computing from gross, reads rate 0,
    // and its net price reads the bill price, 50 rather than 999. The value is 50 × 2 = 100.
    line->setGrossBasedValues(true);
    line->setVatRate(dec("0.23"));
    line->setNetPrice(Decimal(999));
    line->setBillPrice(Decimal(50));
    line->setQuantity(Decimal(2));
    EXPECT_FALSE(line->grossBasedValues());
    EXPECT_EQ(line->vatRate(), Decimal(0));
    EXPECT_EQ(line->netPrice(), Decimal(50));
    EXPECT_EQ(line->billValue(), Decimal(100));
    EXPECT_EQ(line->vatValue(), Decimal(0));
    EXPECT_EQ(line->grossValue(), Decimal(100));

    // This line has no quantity set, and its gross 5 adds to 100 to give the expected 105.
    ZTDocumentItem *second = ZTDocumentItem::newItemForDocument(bill);
    second->setVatRate(dec("0.08"));
    second->setBillPrice(Decimal(5));
    const ZTDocumentVatRateSummary summary = bill->vatSummary();
    // The 8% set on the second line still reads 0, so both lines share one row.
    ASSERT_EQ(summary.items().size(), 1); // every bill line reads rate 0
    EXPECT_EQ(summary.totalGrossValue(), Decimal(105));
    EXPECT_EQ(summary.totalVatValue(), Decimal(0));
}

TEST_F(ZTAmountsTest, LineRecalculatesWhenAnInputChanges)
{
    ZTDocument *document = newDocument(kInvoice);
    ZTDocumentItem *line = addLine(document, "23%", false, "100", "1");
    ASSERT_EQ(document->totalGrossValue(), Decimal(123));
    line->setQuantity(Decimal(2));
    // Doubling the quantity recomputes the document total: 123 × 2 = 246.
    EXPECT_EQ(document->totalGrossValue(), Decimal(246));
    line->setDiscount(dec("0.5"));
    // The net 200 less half is 100.
    EXPECT_EQ(line->netValue(), Decimal(100));
    line->setVatRateWithDescriptionString(QStringLiteral("8%"));
    // 8% of the discounted net 100.
    EXPECT_EQ(document->totalVatValue(), Decimal(8));
    // Switching to gross-based computes from the gross unit price worked out so far (108).
    line->setGrossPriceWithGrossBaseMarker({Decimal(216), true});
    EXPECT_TRUE(line->grossBasedValues());
    // Gross 216 at 8%: 216 / 1.08 = 200.
    EXPECT_EQ(line->storedNetPrice(), Decimal(200));
    EXPECT_EQ(line->grossValue(), Decimal(216));
    EXPECT_EQ(document->totalNetValue(), Decimal(200));
    // Without a discount a line only recalculates the document.
    line->setDiscount(std::nullopt);
    line->setQuantity(Decimal(5));
    EXPECT_EQ(line->grossValue(), Decimal(216));
}

TEST_F(ZTAmountsTest, SummaryRowsByRateAndLabel)
{
    ZTDocument *document = newDocument(kInvoice);
    // The labelled 23% line forms its own row, apart from the two unlabelled 23% lines (20 + 30 =
    // 50, VAT 11.5).
    ZTDocumentItem *labelled = addLine(document, "23%", false, "10", "1");
    labelled->setVatDescription(QStringLiteral("23%"));
    addLine(document, "23%", false, "20", "1");
    addLine(document, "23%", false, "30", "1");
    addLine(document, "zw", false, "5", "1");
    addLine(document, "zw", false, "7", "1");
    addLine(document, "0%", false, "1", "1");
    const ZTDocumentVatRateSummary summary = document->vatSummary();
    // Four rows: labelled 23%, plain 23%, the two "zw" lines (5 + 7 = 12), and 0%. Gross total:
    // 12.3 + 61.5 + 12 + 1 = 86.8.
    ASSERT_EQ(summary.items().size(), 4);
    EXPECT_EQ(summary.items()[0].vatRateWithDescription().vatDescription(), QStringLiteral("23%"));
    EXPECT_EQ(summary.items()[0].netValue(), Decimal(10));
    EXPECT_EQ(summary.items()[1].netValue(), Decimal(50));
    EXPECT_EQ(summary.items()[1].vatValue(), dec("11.5"));
    EXPECT_TRUE(summary.items()[2].vatRateWithDescription().rateIsHidden());
    EXPECT_EQ(summary.items()[2].grossValue(), Decimal(12));
    // A hidden rate reads 0 like the 0% rate, but its label keeps the rows apart.
    EXPECT_EQ(summary.items()[3].grossValue(), Decimal(1));
    EXPECT_EQ(document->totalGrossValue(), dec("86.8"));
}

TEST_F(ZTAmountsTest, GrossBasedSummaryDerivesNetFromGrossSum)
{
    ZTDocument *document = newDocument(kInvoice);
    // Three lines at 10 gross, 8%: each line's net is 9.2593, three of them 27.7779; the row
    // works from the gross sum 30: VAT 30 × 8/108 = 2.2222, in grosze 2.22, net 27.78.
    for (int i = 0; i < 3; ++i)
        addLine(document, "8%", true, "10", "1");
    // A single gross-based line is enough to make the whole summary gross-based.
    EXPECT_TRUE(document->grossBasedSummary());
    EXPECT_FALSE(document->hasMixedCalculationDirections());
    const ZTDocumentVatRateSummary summary = document->vatSummary();
    ASSERT_EQ(summary.items().size(), 1);
    EXPECT_EQ(summary.items()[0].netValue(), dec("27.78"));
    EXPECT_EQ(summary.items()[0].vatValue(), dec("2.22"));
    EXPECT_EQ(document->totalNetValue(), dec("27.78"));

    // One net-based line makes the directions mixed; the summary stays gross-based.
    addLine(document, "8%", false, "100", "1");
    EXPECT_TRUE(document->grossBasedSummary());
    EXPECT_TRUE(document->hasMixedCalculationDirections());
    // The added line is net 100 at 8%, so gross 108 and the total is 30 + 108 = 138. The net is
    // worked from the gross: VAT 138 × 8/108 = 10.2222, which is 10.22 in grosze, leaving net
    // 127.78.
    EXPECT_EQ(document->totalGrossValue(), dec("138"));
    EXPECT_EQ(document->totalNetValue(), dec("127.78"));
}

TEST_F(ZTAmountsTest, DraftReadAgainKnowsItsDirectionsWithoutReadingItsLines)
{
    ZTDocument *document = newDocument(kInvoice);
    addLine(document, "23%", true, "123", "1");
    addLine(document, "23%", false, "100", "1");
    // Saving and reopening drops the in-memory objects, so what follows is read back from storage.
    save();
    reopen();
    ZTDocument *draft = fetchOne<ZTDocument>(QStringLiteral("Document"));
    ASSERT_NE(draft, nullptr);
    // Counting registered objects shows that fetching the draft loaded it alone. Asking about its
    // directions then loaded exactly its two lines, and loading them must not mark anything as
    // changed.
    const qsizetype loaded = m_context->registeredObjectCount();
    EXPECT_TRUE(draft->grossBasedSummary());
    EXPECT_TRUE(draft->hasMixedCalculationDirections());
    // Reading the draft left its two lines unread; the question about directions read them.
    EXPECT_EQ(m_context->registeredObjectCount(), loaded + 2);
    EXPECT_FALSE(m_context->hasChanges());

    // A draft stored without a summary direction takes it from its lines as it is read.
    draft->setPrimitiveValue(QStringLiteral("grossBasedSummary"), QVariant());
    save();
    reopen();
    draft = fetchOne<ZTDocument>(QStringLiteral("Document"));
    ASSERT_NE(draft, nullptr);
    EXPECT_TRUE(draft->hasValue(QStringLiteral("grossBasedSummary")));
    EXPECT_TRUE(draft->grossBasedSummary());
    EXPECT_TRUE(draft->hasMixedCalculationDirections());
}

TEST_F(ZTAmountsTest, NewLineTakesDiscountRatePositionFromDocument)
{
    ZTDocument *document = newDocument(kInvoice);
    auto *purchaser = insert<ZTPurchaser>(QStringLiteral("Purchaser"));
    // The purchaser's default discount is copied into each new line. Positions follow creation
    // order: 1, then 2.
    purchaser->setDefaultDiscount(dec("0.05"));
    document->setPurchaser(purchaser);
    ZTDocumentItem *first = ZTDocumentItem::newItemForDocument(document);
    ZTDocumentItem *second = ZTDocumentItem::newItemForDocument(document);
    EXPECT_EQ(first->position(), 1);
    EXPECT_EQ(second->position(), 2);
    EXPECT_EQ(first->discount(), dec("0.05"));
    EXPECT_EQ(first->storedVatRate(), dec("0.23")); // the factory default entry

    ZTDocument *margin = newDocument(kMargin);
    // Under this margin procedure the new line still stores 23%, but carries no rate label.
    margin->setMarginInvoiceProcedure(QStringLiteral("biuropodrozy"));
    ZTDocumentItem *travel = ZTDocumentItem::newItemForDocument(margin);
    EXPECT_EQ(travel->storedVatRate(), dec("0.23"));
    EXPECT_TRUE(travel->vatDescription().isEmpty());
}

TEST_F(ZTAmountsTest, ProductTakeOverAndPriceSlots)
{
    ZTDocument *document = newDocument(kInvoice);
    document->setCurrency(QStringLiteral("EUR"));
    // The product is gross-based at 8% with gross 108 and no bill price. Slot 1 is PLN with both
    // prices; slot 2 is EUR with net 25 and no gross.
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    product->setName(QStringLiteral("Usługa"));
    product->setGrossBasedValues(true);
    product->setVatRate(dec("0.08"));
    product->setVatDescription(QStringLiteral("obniżona"));
    product->setGrossPrice(Decimal(108));
    product->setBillPrice(std::nullopt);
    product->setCurrency1(QStringLiteral("PLN"));
    product->setNetPrice1(Decimal(100));
    product->setGrossPrice1(Decimal(108));
    product->setCurrency2(QStringLiteral("EUR"));
    product->setNetPrice2(Decimal(25)); // a slot without its gross price gets it at the rate
    product->setGrossPrice2(std::nullopt);

    // The document is in EUR, so the line selects slot 2, whose missing gross is worked out as 25
    // × 1.08 = 27. The bill price falls back to the product's gross price, 108.
    ZTDocumentItem *line = document->addNewProduct(product);
    EXPECT_EQ(line->baseProduct(), product);
    EXPECT_EQ(line->name(), QStringLiteral("Usługa"));
    EXPECT_TRUE(line->grossBasedValues());
    EXPECT_EQ(line->netPrice1(), Decimal(100));
    EXPECT_EQ(line->netPrice2(), Decimal(25));
    EXPECT_EQ(line->grossPrice2(), Decimal(27));
    EXPECT_EQ(line->storedNetPrice(), Decimal(0));
    EXPECT_EQ(line->storedBillPrice(), Decimal(108)); // the gross price without a bill price
    EXPECT_EQ(line->selectedCurrency(), QStringLiteral("EUR"));
    EXPECT_EQ(line->vatRateWithDescription(), ZTVatRateWithDescription(dec("0.08"), QStringLiteral("obniżona")));

    // The prices typed for the selected currency go back to its slot, for the catalogue to learn.
    line->setGrossPriceWithGrossBaseMarker({Decimal(27), true});
    // Gross 27 typed for EUR is written back to slot 2. Slot 1 keeps its own prices.
    line->setPricesAccordingToSelectedCurrency();
    EXPECT_EQ(line->grossPrice2(), Decimal(27));
    EXPECT_EQ(line->netPrice2(), Decimal(25));
    EXPECT_EQ(line->grossPrice1(), Decimal(108));
    // No slot holds USD, so the 54 typed next changes no slot, and slot 2 stays at 27.
    line->setSelectedCurrency(QStringLiteral("USD"));
    line->setGrossPriceWithGrossBaseMarker({Decimal(54), true});
    line->setPricesAccordingToSelectedCurrency();
    EXPECT_EQ(line->grossPrice2(), Decimal(27));

    // Without a document currency the line takes the default currency's code.
    ZTDocumentItem *plain = newDocument(kInvoice)->addNewProduct(product);
    EXPECT_EQ(plain->selectedCurrency(), QStringLiteral("PLN"));
}

TEST_F(ZTAmountsTest, DeletingAndRenumberingLines)
{
    ZTDocument *document = newDocument(kInvoice);
    ZTDocumentItem *a = addLine(document, "23%", false, "1", "1");
    ZTDocumentItem *b = addLine(document, "23%", false, "2", "1");
    ZTDocumentItem *c = addLine(document, "23%", false, "3", "1");
    a->setName(QStringLiteral("c"));
    b->setName(QStringLiteral("a"));
    c->setName(QStringLiteral("b"));
    // Renumbers by name, so positions follow the names a, b, c, which belong to lines b, c and a.
    document->renumerateDocumentItemsWithSortDescriptors({{QStringLiteral("name"), true, false}});
    EXPECT_EQ(b->position(), 1);
    EXPECT_EQ(c->position(), 2);
    EXPECT_EQ(a->position(), 3);
    EXPECT_EQ(document->availableItems(), (QList<ZTDocumentItem *>{b, c, a}));

    // Deleting c (net 3) leaves a and b, with net 1 + 2 = 3.
    document->deleteItem(c);
    EXPECT_EQ(document->availableItems().size(), 2);
    EXPECT_EQ(document->totalNetValue(), Decimal(3));
}

class ZTCorrectiveAmountsTest : public ZTAmountsTest
{
protected:
    // An invoice with one line (100 net × 2 at 23%) and its corrective draft.
    void makeCorrection()
    {
        // The source line is 100 × 2 at 23%: net 200, VAT 46, gross 246. Its totals are copied
        // into the draft as the original ones.
        m_source = newDocument(kInvoice);
        m_sourceLine = addLine(m_source, "23%", false, "100", "2");
        m_sourceLine->setName(QStringLiteral("Towar"));
        m_draft = newDocument(kCorrective);
        m_draft->setOriginalTotalNetValue(m_source->totalNetValue());
        m_draft->setOriginalTotalVatValue(m_source->totalVatValue());
        m_draft->setOriginalTotalGrossValue(m_source->totalGrossValue());
        // Each source line produces a was / should-be / difference triple in the draft.
        for (ZTDocumentItem *line : m_source->availableItems())
            line->createCorrectiveItemsForDocument(m_draft);
    }

    ZTDocument *m_source = nullptr;
    ZTDocumentItem *m_sourceLine = nullptr;
    ZTDocument *m_draft = nullptr;
};

TEST_F(ZTCorrectiveAmountsTest, CorrectionLinesShareThePositionAndSortAsTriple)
{
    makeCorrection();
    const QList<ZTDocumentItem *> lines = m_draft->positionedItems();
    // One source line gives three positioned lines, in the order was, should be, difference.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]->subPositionDescription(), QStringLiteral("BYŁO"));
    EXPECT_EQ(lines[1]->subPositionDescription(), QStringLiteral("WINNO BYĆ"));
    EXPECT_EQ(lines[2]->subPositionDescription(), QStringLiteral("RÓŻNICA"));
    EXPECT_EQ(lines[0]->sortPosition(), 140);
    EXPECT_EQ(lines[2]->sortPosition(), 160);
    EXPECT_EQ(lines[1]->netValue(), Decimal(200));
    EXPECT_EQ(lines[2]->netValue(), Decimal(0));
    // Only the should-be line counts as an available item, so the draft's totals come from it:
    // 246.
    EXPECT_EQ(m_draft->availableItems(), QList<ZTDocumentItem *>{lines[1]});
    EXPECT_EQ(m_draft->totalGrossValue(), dec("246"));
    EXPECT_FALSE(m_draft->isOriginalItemCorrected(lines[0]));
    EXPECT_FALSE(lines[0]->hasCorrectedName());
}

TEST_F(ZTCorrectiveAmountsTest, QuantityCorrectionShowsNegativeDifferences)
{
    makeCorrection();
    ZTDocumentItem *corrected = m_draft->correctedDocumentItems().value(0);
    ASSERT_NE(corrected, nullptr);
    // Quantity 2 becomes 1, so the difference line shows −1, −100 net, −23 VAT and −123 gross.
    corrected->setQuantity(Decimal(1));

    ZTDocumentItem *difference = m_draft->differenceItemForCorrectedItem(corrected);
    ASSERT_NE(difference, nullptr);
    EXPECT_EQ(difference->quantity(), Decimal(-1));
    EXPECT_EQ(difference->netValue(), Decimal(-100));
    EXPECT_EQ(difference->vatValue(), Decimal(-23));
    EXPECT_EQ(difference->grossValue(), Decimal(-123));
    EXPECT_EQ(difference->storedVatRate(), Decimal(-1));
    EXPECT_EQ(m_draft->netCorrectiveDifference(), Decimal(-100));
    EXPECT_EQ(m_draft->vatCorrectiveDifference(), Decimal(-23));
    EXPECT_EQ(m_draft->grossCorrectiveDifference(), Decimal(-123));

    // The original line keeps its values when its own inputs are touched.
    ZTDocumentItem *original = m_draft->originalItemForCorrectedItem(corrected);
    // A discount typed on the original line does not change its net of 200, but it does mark the
    // original as corrected.
    original->setDiscount(dec("0.5"));
    EXPECT_EQ(original->netValue(), Decimal(200));
    EXPECT_TRUE(m_draft->isOriginalItemCorrected(original));

    const ZTDocumentVatRateSummary difference23 = m_draft->correctiveDifferenceVatSummary();
    ASSERT_EQ(difference23.items().size(), 1);
    EXPECT_EQ(difference23.items()[0].netValue(), Decimal(-100));
    EXPECT_EQ(difference23.items()[0].grossValue(), Decimal(-123));
}

TEST_F(ZTCorrectiveAmountsTest, FetchedCorrectionWorksOutItsDifferencesAgain)
{
    makeCorrection();
    // Quantity 3 against the original 2 gives a difference of +1. After the reopen it must be
    // worked out again from the stored lines: 100, 23 and 123.
    m_draft->correctedDocumentItems().value(0)->setQuantity(Decimal(3));
    save();
    reopen();
    const QList<ZTDocument *> drafts = m_context->fetchAs<ZTDocument>(
        FetchRequest(QStringLiteral("Document"), Predicate::equal(QStringLiteral("documentKind"), kCorrective)));
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0]->grossCorrectiveDifference(), Decimal(123));
    EXPECT_EQ(drafts[0]->netCorrectiveDifference(), Decimal(100));
    EXPECT_EQ(drafts[0]->vatCorrectiveDifference(), Decimal(23));
    EXPECT_FALSE(drafts[0]->grossBasedSummary());
    EXPECT_EQ(drafts[0]->differenceDocumentItems().value(0)->quantity(), Decimal(1));
}

TEST_F(ZTCorrectiveAmountsTest, RateChangeSplitsTheDifferenceSummary)
{
    makeCorrection();
    ZTDocumentItem *corrected = m_draft->correctedDocumentItems().value(0);
    ZTDocumentItem *original = m_draft->originalItemForCorrectedItem(corrected);
    // A rate change moves the whole value between rows. Renaming the corrected line shows up as
    // the original's corrected name.
    corrected->setVatRateWithDescriptionString(QStringLiteral("8%"));
    corrected->setName(QStringLiteral("Towar poprawiony"));
    EXPECT_EQ(original->correctedName(), QStringLiteral("Towar poprawiony"));

    // The 23% row drops to nothing and the 8% row appears as it is.
    const ZTDocumentVatRateSummary summary = m_draft->correctiveDifferenceVatSummary();
    // The 23% row drops the original's 200 net, 46 VAT and 246 gross. The 8% row adds 200 + 16 =
    // 216. The total is −246 + 216 = −30.
    ASSERT_EQ(summary.items().size(), 2);
    EXPECT_EQ(summary.items()[0].rate(), dec("0.23"));
    EXPECT_EQ(summary.items()[0].vatValue(), Decimal(-46));
    EXPECT_EQ(summary.items()[0].grossValue(), Decimal(-246));
    EXPECT_EQ(summary.items()[1].rate(), dec("0.08"));
    EXPECT_EQ(summary.items()[1].grossValue(), Decimal(216));
    EXPECT_EQ(summary.totalGrossValue(), m_draft->grossCorrectiveDifference());
    EXPECT_EQ(m_draft->grossCorrectiveDifference(), Decimal(-30));
}

// Random documents: a row's base is the sum of its lines' stated values (in grosze) in the document's direction, its VAT is
// worked out from that base in grosze (checked here in whole grosze), and the totals are the rows'.
TEST_F(ZTAmountsTest, RandomDocumentsSummariesAddUp)
{
    // Seven rate texts, each picked with equal chance.
    const char *rates[] = {"23%", "8%", "5%", "0% 0%", "zw", "np", "oo"};
    // A fixed seed makes every run build the same documents, so a failing round can be replayed.
    std::mt19937 random(20240517);
    const auto between = [&random](long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(random);
    };
    // a × b / c in whole units, half away from zero.
    const auto divided = [](long long a, long long b, long long c) {
        const __int128 product = __int128(a) * b;
        __int128 quotient = product / c;
        const __int128 rest = product % c;
        if (2 * (rest < 0 ? -rest : rest) >= c)
            quotient += product < 0 ? -1 : 1;
        return static_cast<long long>(quotient);
    };
    // Rounds to money and scales by 100 to give a whole number of grosze.
    const auto grosze = [](const Decimal &value) { return value.rounded(Rounding::money()).scaledByPowerOf10(2).toLongLong(); };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // Both settings are drawn at random each round, so both discount methods and both
        // install-date states appear.
        setFromUnitPrice(between(0, 1) == 1);
        setInstallDate(between(0, 1) == 1 ? QDateTime(QDate(2020, 1, 1), QTime(0, 0)) : QDateTime());
        ZTDocument *document = newDocument(kInvoice);
        // 0 makes every line net-based, 1 every line gross-based, and 2 chooses per line.
        const int direction = int(between(0, 2)); // net-based, gross-based, mixed
        const int count = int(between(1, 12));
        for (int i = 0; i < count; ++i) {
            const bool grossBased = direction == 2 ? between(0, 1) == 1 : direction == 1;
            // fromParts(n, 4) is n / 10^4, so prices have up to four places. Quantities have three
            // places and reach 999.999. Discounts run from 0 to 0.5.
            const QString price = Decimal::fromParts(between(1, 100000000000LL), 4).toString(); // up to 10^7
            const QString quantity = Decimal::fromParts(between(1, 999999), 3).toString();
            const QString discount = Decimal::fromParts(between(0, 500), 3).toString();
            addLine(document, rates[between(0, 6)], grossBased, price.toLatin1().constData(),
                    quantity.toLatin1().constData(), discount.toLatin1().constData());
        }

        // Each line stated in grosze on its own base, each row worked out from the sum of its
        // lines' stated values.
        struct Row
        {
            long long net = 0, gross = 0;
        };
        std::map<std::pair<QString, QString>, Row> expected;
        bool anyGross = false;
        for (const ZTDocumentItem *line : document->availableItems()) {
            anyGross = anyGross || line->grossBasedValues();
            // A line's net and VAT make its gross to within one rounding step.
            EXPECT_LE((line->netValue()->add(*line->vatValue()).subtract(*line->grossValue())).abs(), dec("0.0001"));
            // The rate in thousandths, for example 0.23 gives 230.
            const long long perMille = line->vatRate()->scaledByPowerOf10(3).toLongLong();
            long long lineNet = 0, lineGross = 0;
            // A gross-based line rounds its gross to grosze and takes VAT as gross × r / (1000 +
            // r); for example, 1000 grosze at 80 gives VAT 74 and net 926. A net-based line adds
            // net × r / 1000.
            if (line->grossBasedValues()) {
                lineGross = grosze(*line->grossValue());
                lineNet = lineGross - divided(lineGross, perMille, 1000 + perMille);
            } else {
                lineNet = grosze(*line->netValue());
                lineGross = lineNet + divided(lineNet, perMille, 1000);
            }
            const ZTStatedAmounts stated = line->statedAmounts();
            EXPECT_EQ(grosze(stated.net), lineNet);
            EXPECT_EQ(grosze(stated.gross), lineGross);
            // Rows are keyed by the normalised rate text plus the label, so equal rates written
            // differently share a row while labelled lines stay apart.
            Row &row = expected[{line->vatRate()->normalized().toString(), line->vatDescription()}];
            row.net += lineNet;
            row.gross += lineGross;
        }
        // The summary is gross-based exactly when some line is.
        ASSERT_EQ(document->grossBasedSummary(), anyGross);
        const ZTDocumentVatRateSummary summary = document->vatSummary();
        ASSERT_EQ(summary.items().size(), qsizetype(expected.size()));
        Decimal net, vat, gross;
        for (const ZTDocumentVatRateSummaryItem &item : summary.items()) {
            const auto found = expected.find({item.rate().normalized().toString(),
                                              item.vatRateWithDescription().vatDescription()});
            ASSERT_NE(found, expected.end()) << item.description().toStdString();
            const Row &lines = found->second;
            const long long perMille = item.rate().scaledByPowerOf10(3).toLongLong();
            long long rowNet = 0, rowVat = 0, rowGross = 0;
            // The summary's direction applies to every row, including rows made only of net-based
            // lines.
            if (anyGross) {
                rowGross = lines.gross;
                rowVat = divided(rowGross, perMille, 1000 + perMille);
                rowNet = rowGross - rowVat;
            } else {
                rowNet = lines.net;
                rowVat = divided(rowNet, perMille, 1000);
                rowGross = rowNet + rowVat;
            }
            EXPECT_EQ(grosze(item.netValue()), rowNet) << item.description().toStdString();
            EXPECT_EQ(grosze(item.vatValue()), rowVat) << item.description().toStdString();
            EXPECT_EQ(grosze(item.grossValue()), rowGross) << item.description().toStdString();
            // Every row's gross must be in whole grosze.
            EXPECT_EQ(item.grossValue(), item.grossValue().rounded(Rounding::money()));
            net += item.netValue();
            vat += item.vatValue();
            gross += item.grossValue();
        }
        // The document totals must be the exact sums of the rows.
        EXPECT_EQ(document->totalNetValue(), net);
        EXPECT_EQ(document->totalVatValue(), vat);
        EXPECT_EQ(document->totalGrossValue(), gross);
    }
}
