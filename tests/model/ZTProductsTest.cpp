/*
 * Tests ZTProduct, a catalogue entry with three numbered price slots, each holding a currency code
 * with a net and a gross price. Its price getters read the slot whose code matches the
 * default-currency setting, while its stored prices are kept apart. Issuing a document line finds
 * the product by name or creates one, and it teaches that product the line's prices, name and
 * calculation direction. In the other direction, copyFromProduct and setProductInheritedName fill
 * a line from the catalogue. The remaining tests cover comma-joined labels and the bulk switch of
 * gross-based products to net-based. Small helpers turn Qt and Decimal values into std::string, so
 * gtest prints them on failure.
 */
#include "PartiesTestSupport.h"

#include "model/ZTProduct.h"
#include "model/ZTProductManager.h"

namespace {

using ZTProducts = ZTPartiesTest;

// QString has no gtest printer, so the text is compared as std::string to make failures readable.
std::string s(const QString &text)
{
    return text.toStdString();
}

std::string d(const std::optional<Decimal> &value)
{
    return value ? value->toString().toStdString() : std::string("<none>");
}

// A null pointer leaves the price unset, which lets a Slot row say "no price" with nullptr.
std::optional<Decimal> dec(const char *text)
{
    if (!text)
        return std::nullopt;
    return Decimal::parse(QString::fromLatin1(text));
}

// One price slot as text; nullptr in any member means unset, and a null currency becomes an empty
// QString.
struct Slot
{
    const char *currency;
    const char *net;
    const char *gross;
};

// Slots are numbered from 1, so vector element i fills slot i + 1; slots beyond the vector are
// left untouched.
void fillSlots(ZTProduct *product, const std::vector<Slot> &priceSlots)
{
    for (size_t i = 0; i < priceSlots.size(); ++i) {
        const Slot &slot = priceSlots.at(i);
        product->setSlot(int(i) + 1, slot.currency ? QString::fromLatin1(slot.currency) : QString(), dec(slot.net),
                         dec(slot.gross));
    }
}

// Only the slots in the vector are checked. It takes a const ZTProduct pointer and is also called
// with a document line, so lines share these slot getters.
void expectSlots(const ZTProduct *product, const std::vector<Slot> &priceSlots)
{
    for (size_t i = 0; i < priceSlots.size(); ++i) {
        const int n = int(i) + 1;
        SCOPED_TRACE("slot " + std::to_string(n));
        const Slot &slot = priceSlots.at(i);
        EXPECT_EQ(s(product->slotCurrency(n)), slot.currency ? slot.currency : "");
        EXPECT_EQ(d(product->slotNetPrice(n)), slot.net ? slot.net : "<none>");
        EXPECT_EQ(d(product->slotGrossPrice(n)), slot.gross ? slot.gross : "<none>");
    }
}

} // namespace

// ---- prices by the default currency

TEST_F(ZTProducts, PricesAreReadFromTheSlotOfTheDefaultCurrency)
{
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    fillSlots(product, {{"PLN", "100", "123"}, {"EUR", "25", "30.75"}, {nullptr, nullptr, nullptr}});
    // The stored prices and the default-currency slot are separate values: the getters below never
    // return 99 or 120.
    product->setNetPrice(Decimal(99)); // stored, but not what the getters read
    product->setGrossPrice(Decimal(120));
    // Index -1 means no slot has the default currency; the getters then give 0, not an absent
    // value.
    const struct
    {
        const char *defaultCurrency;
        int index;
        const char *net;
        const char *gross;
    } cases[] = {{"PLN", 1, "100", "123"}, {"EUR", 2, "25", "30.75"}, {"USD", -1, "0", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.defaultCurrency);
        // The same product is read again after each change of the setting, so its getters follow
        // the setting on every call.
        setSetting(QStringLiteral("ZTCurrencyDefaultISO4217"), QString::fromLatin1(c.defaultCurrency));
        EXPECT_EQ(product->defaultCurrencyIndex(), c.index);
        EXPECT_EQ(d(product->netPrice()), c.net);
        EXPECT_EQ(d(product->grossPrice()), c.gross);
        // Looking a price up by key name gives the same default-currency value as the getter.
        EXPECT_EQ(d(product->defaultCurrencyValueForKey(QStringLiteral("grossPrice"))), c.gross);
    }
    // Whatever the default currency, the stored prices keep what setNetPrice and setGrossPrice
    // wrote.
    EXPECT_EQ(d(product->storedNetPrice()), "99");
    EXPECT_EQ(d(product->storedGrossPrice()), "120");
}

TEST_F(ZTProducts, TheFirstSlotOfTheCurrencyCountsAndAnEmptyCodeMatchesNone)
{
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    // Slot 1 is empty and slots 2 and 3 are both PLN. With the fixture's default currency, slot 2
    // wins, so the net price is 1 and not 2.
    fillSlots(product, {{nullptr, nullptr, nullptr}, {"PLN", "1", "1.23"}, {"PLN", "2", "2.46"}});
    EXPECT_EQ(product->defaultCurrencyIndex(), 2);
    EXPECT_EQ(d(product->netPrice()), "1");
    // An empty code does not even match the empty slot 1.
    EXPECT_EQ(product->slotForCurrency(QString()), -1);
}

// ---- lines into the catalogue on issue

TEST_F(ZTProducts, IssuingALineTeachesTheSlotOfItsCurrency)
{
    // Each row gives the product's slots before and after issuing one line in lineCurrency.
    // addLine's default rate turns the net 40 into a gross of 49.2. Taken together, the rows show
    // the rules: the slot already holding the line's currency is updated; otherwise a slot with
    // zero prices is taken whatever its code; if all three slots are priced in other currencies,
    // nothing changes.
    const struct
    {
        const char *label;
        const char *lineCurrency;
        std::vector<Slot> before;
        std::vector<Slot> after;
    } cases[] = {
        {"USD fills the empty third slot", "USD",
         {{"PLN", "100", "123"}, {"EUR", "25", "30.75"}, {nullptr, nullptr, nullptr}},
         {{"PLN", "100", "123"}, {"EUR", "25", "30.75"}, {"USD", "40", "49.2"}}},
        {"all three priceSlots priced: nothing changes", "USD",
         {{"PLN", "100", "123"}, {"EUR", "25", "30.75"}, {"GBP", "20", "24.6"}},
         {{"PLN", "100", "123"}, {"EUR", "25", "30.75"}, {"GBP", "20", "24.6"}}},
        {"the slot of the currency is updated", "EUR",
         {{"PLN", "100", "123"}, {"EUR", "25", "30.75"}, {nullptr, nullptr, nullptr}},
         {{"PLN", "100", "123"}, {"EUR", "40", "49.2"}, {nullptr, nullptr, nullptr}}},
        {"a slot with zero prices is taken whatever its code", "USD",
         {{"PLN", "100", "123"}, {"CHF", "0", "0"}, {nullptr, nullptr, nullptr}},
         {{"PLN", "100", "123"}, {"USD", "40", "49.2"}, {nullptr, nullptr, nullptr}}},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ZTProduct *product = ZTProduct::newProduct(*m_context);
        // Each case has its own name, so each line is matched to its own product. The line uses
        // the upper-cased name, which still finds the product, and the product then takes that
        // spelling.
        const QString name = QStringLiteral("Towar %1").arg(++number);
        product->setName(name);
        fillSlots(product, c.before);
        ZTDocument *invoice = draft(1);
        // The document's currency and the line's selected currency are both set, so the line is
        // priced in that currency.
        invoice->setCurrency(QString::fromLatin1(c.lineCurrency));
        ZTDocumentItem *line = addLine(invoice, name.toUpper(), QStringLiteral("40"));
        line->setSelectedCurrency(QString::fromLatin1(c.lineCurrency));
        issued(invoice, QStringLiteral("FV %1").arg(number));
        EXPECT_EQ(line->baseProduct(), product);
        expectSlots(product, c.after);
        // The stored prices and the name always follow the line.
        EXPECT_EQ(d(product->storedNetPrice()), "40");
        EXPECT_EQ(d(product->storedGrossPrice()), "49.2");
        EXPECT_EQ(s(product->name()), s(name.toUpper()));
    }
    // Four products for four cases: no line created a product of its own, so each one was matched
    // by name.
    EXPECT_EQ(fetchAll<ZTProduct>(QStringLiteral("Product")).size(), 4);
    save();
}

TEST_F(ZTProducts, IssuingANewLineMakesAProductOfIt)
{
    ZTDocument *invoice = draft(1);
    invoice->setCurrency(QStringLiteral("EUR"));
    // The line is exempt ("zw"), so in slot 1 below the gross equals the net of 80.
    ZTDocumentItem *line = addLine(invoice, QStringLiteral("Doradztwo"), QStringLiteral("80"), QStringLiteral("zw"));
    line->setSelectedCurrency(QStringLiteral("EUR"));
    line->setUnitName(QStringLiteral("godz."));
    line->setPkwiu(QStringLiteral("70.22"));
    line->setLabel(QStringLiteral("usługi")); // a line's label is not the catalogue's
    issued(invoice, QStringLiteral("FV 9"));

    const QList<ZTProduct *> products = fetchAll<ZTProduct>(QStringLiteral("Product"));
    ASSERT_EQ(products.size(), 1);
    ZTProduct *product = products.first();
    EXPECT_EQ(line->baseProduct(), product);
    EXPECT_EQ(s(product->name()), "Doradztwo");
    // A new product gets the line's currency in slot 1 and leaves the other two slots empty.
    expectSlots(product, {{"EUR", "80", "80"}, {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}});
    EXPECT_EQ(d(product->vatRate()), "-1"); // the exemption keeps its marker
    EXPECT_EQ(s(product->vatDescription()), "zw");
    EXPECT_EQ(s(product->unitName()), "godz.");
    EXPECT_EQ(s(product->pkwiu()), "70.22");
    // This line leaves the product net-based; the next test shows a case where the product learns
    // the gross direction.
    EXPECT_FALSE(product->grossBasedValues());
    EXPECT_TRUE(product->label().isNull());
    EXPECT_FALSE(product->billPrice().has_value()); // not a bill
    save();
}

TEST_F(ZTProducts, ABillTeachesTheBillPriceAndGrossLinesTheirDirection)
{
    // The bill's line carries only a bill price, and issuing copies it into the product it
    // creates.
    ZTDocument *bill = draft(16);
    ZTDocumentItem *line = bill->addNewDocumentItem();
    line->setName(QStringLiteral("Korepetycje"));
    line->setBillPrice(Decimal(60));
    issued(bill, QStringLiteral("R 1"));
    ASSERT_NE(line->baseProduct(), nullptr);
    EXPECT_EQ(d(line->baseProduct()->billPrice()), "60");

    ZTDocument *simplified = draft(128);
    ZTDocumentItem *gross = simplified->addNewDocumentItem();
    gross->setName(QStringLiteral("Kawa"));
    gross->setGrossPrice(Decimal(12));
    // Stored net-based, yet a simplified invoice computes from the gross price: the product
    // learns the direction the line was computed in.
    gross->setGrossBasedValues(false);
    issued(simplified, QStringLiteral("FU 1"));
    ASSERT_NE(gross->baseProduct(), nullptr);
    EXPECT_TRUE(gross->baseProduct()->grossBasedValues());
    // A line from a document that is not a bill teaches no bill price.
    EXPECT_FALSE(gross->baseProduct()->billPrice().has_value());
    save();
}

// ---- the catalogue into lines

TEST_F(ZTProducts, TakingOverAProductCopiesItsSlotsAndLeavesTheLinePricesToTheTable)
{
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    product->setName(QStringLiteral("Krzesło"));
    product->setUnitName(QStringLiteral("szt."));
    product->setPkwiu(QStringLiteral("31.01"));
    product->setVatRate(Decimal::parse(QStringLiteral("0.08")));
    product->setVatDescription(QStringLiteral("obniżona"));
    product->setGrossBasedValues(true);
    // Slot 2 has a net price only, slot 3 a gross price only: the other is worked out at the
    // product's rate, never left at zero.
    fillSlots(product, {{"PLN", "100", "108"}, {"EUR", "25", nullptr}, {"USD", nullptr, "29.16"}});

    ZTDocument *invoice = draft(1);
    invoice->setCurrency(QStringLiteral("USD"));
    ZTDocumentItem *line = invoice->addNewDocumentItem();
    line->copyFromProduct(product);
    expectSlots(line, {{"PLN", "100", "108"}, {"EUR", "25", "27"}, {"USD", "27", "29.16"}});
    // The line's own stored prices stay 0; only the slots come from the product.
    EXPECT_EQ(d(line->storedNetPrice()), "0");
    EXPECT_EQ(d(line->storedGrossPrice()), "0");
    // The selected currency is taken from the document's currency.
    EXPECT_EQ(s(line->selectedCurrency()), "USD");
    EXPECT_EQ(d(line->storedBillPrice()), "108"); // no bill price: the default currency's gross
    EXPECT_EQ(s(line->name()), "Krzesło");
    EXPECT_EQ(s(line->unitName()), "szt.");
    EXPECT_EQ(s(line->pkwiu()), "31.01");
    EXPECT_EQ(d(line->storedVatRate()), "0.08");
    EXPECT_EQ(s(line->vatDescription()), "obniżona");
    EXPECT_TRUE(line->storedGrossBasedValues());
    EXPECT_EQ(line->baseProduct(), product);

    // A document without a currency takes the default one; a bill price wins over the gross.
    invoice->setCurrency(QString());
    product->setBillPrice(Decimal(90));
    line->copyFromProduct(product);
    EXPECT_EQ(s(line->selectedCurrency()), "PLN");
    EXPECT_EQ(d(line->storedBillPrice()), "90");

    // No product: only the link goes.
    line->copyFromProduct(nullptr);
    EXPECT_EQ(line->baseProduct(), nullptr);
    EXPECT_EQ(s(line->name()), "Krzesło");
    save();
}

TEST_F(ZTProducts, TypingANameTakesOverTheProductOfThatName)
{
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    product->setName(QStringLiteral("Żółta farba"));
    product->setUnitName(QStringLiteral("l"));
    ZTDocument *invoice = draft(1);
    ZTDocumentItem *line = invoice->addNewDocumentItem();

    // The lookup ignores case and Polish letters: "zolta FARBA" finds "Żółta farba".
    line->setProductInheritedName(QStringLiteral("zolta FARBA"));
    EXPECT_EQ(line->baseProduct(), product);
    EXPECT_EQ(s(line->unitName()), "l");
    EXPECT_EQ(s(line->productInheritedName()), "zolta FARBA"); // the typed text stays

    // With no product of that name, the link is dropped and the typed text becomes the line's
    // name.
    line->setProductInheritedName(QStringLiteral("Niebieska farba"));
    EXPECT_EQ(line->baseProduct(), nullptr);
    EXPECT_EQ(s(line->name()), "Niebieska farba");
    EXPECT_EQ(s(line->unitName()), "l"); // nothing else changes without a product
    save();
}

// ---- labels

TEST_F(ZTProducts, LabelsAreKeptOnceAndJoinedByCommas)
{
    // Each row starts from a stored label string, optionally adds one label and removes one, and
    // gives the stored result. Labels are kept comma-joined with no spaces.
    const struct
    {
        const char *before;
        const char *add;
        const char *remove;
        const char *after; // nullptr: no labels
    } cases[] = {
        {nullptr, "meble", nullptr, "meble"},
        {"meble", "biuro", nullptr, "meble,biuro"},
        {"meble,biuro", "meble", nullptr, "meble,biuro"}, // a second time changes nothing
        {"meble", nullptr, "meble", nullptr},             // the only label: the list is cleared
        {"meble,biuro,dom", nullptr, "biuro", "meble,dom"},
        {"meble,biuro,meble", nullptr, "meble", "biuro"}, // every equal entry goes
        {"meble", nullptr, "ogród", "meble"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.before ? c.before : "-") + " " + (c.add ? c.add : "-") + " " +
                     (c.remove ? c.remove : "-"));
        ZTProduct *product = ZTProduct::newProduct(*m_context);
        // A null "before" leaves the label as a null QString.
        product->setLabel(c.before ? QString::fromUtf8(c.before) : QString());
        if (c.add)
            product->addLabel(QString::fromUtf8(c.add));
        if (c.remove)
            product->removeLabel(QString::fromUtf8(c.remove));
        // A null "after" means no labels, which is checked as an empty string.
        if (c.after)
            EXPECT_EQ(s(product->label()), c.after);
        else
            EXPECT_TRUE(product->label().isEmpty());
    }
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    product->setLabel(QStringLiteral("meble,biuro,dom"));
    // Spaces after the commas appear only in this display form; the stored label has none.
    EXPECT_EQ(s(product->commaSeparatedLabels()), "meble, biuro, dom");
}

// ---- gross-based products

TEST_F(ZTProducts, GrossBasedProductsCanAllBeTurnedNetBased)
{
    // A fresh context has no gross-based products.
    EXPECT_FALSE(ZTProduct::grossBasedCalculationProductsExist(*m_context));
    ZTProduct *gross = ZTProduct::newProduct(*m_context);
    gross->setGrossBasedValues(true);
    ZTProduct *net = ZTProduct::newProduct(*m_context);
    net->setGrossBasedValues(false);
    ZTDocument *invoice = draft(1);
    ZTDocumentItem *line = invoice->addNewDocumentItem();
    line->setGrossBasedValues(true); // a line is no catalogue product
    save();

    EXPECT_TRUE(ZTProduct::grossBasedCalculationProductsExist(*m_context));
    // Only the catalogue product flagged gross-based is listed: not the net one, and not the
    // gross-based line.
    EXPECT_EQ(ZTProduct::grossBasedCalculationProducts(*m_context), QList<ZTProduct *>{gross});
    // After the conversion, no gross-based product remains, but the document line keeps its own
    // flag.
    ZTProduct::convertAllProductCalculationsToNetBased(*m_context);
    EXPECT_FALSE(gross->grossBasedValues());
    EXPECT_FALSE(ZTProduct::grossBasedCalculationProductsExist(*m_context));
    EXPECT_TRUE(line->storedGrossBasedValues());
    save();
}
