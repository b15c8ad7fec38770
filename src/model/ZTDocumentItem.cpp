/*
 * Keeps one document line's stored values and works out from them the amounts the line shows and
 * sums. Reads such as vatRate, netPrice and grossBasedValues adjust the stored values by the
 * document's kind, and recalculateValues turns them into net, VAT and gross values. Observers set
 * up on insert and fetch rerun that calculation and then the document's whenever an input key
 * changes. A reentry flag stops the calculation's own writes from starting it over. Corrections
 * add three lines per original line (original, corrected, difference), linked through the document
 * by position, and the difference line states corrected minus original.
 */
#include "ZTDocumentItem.h"

#include "ZTCompanyContext.h"

#include "ZTCurrencyManager.h"
#include "ZTDecimalHelpers.h"
#include "ZTDocument.h"
#include "ZTProductManager.h"
#include "ZTPurchaser.h"
#include "ZTSeller.h"
#include "ZTVatRatesManager.h"

#include "platform/ManagedObjectContext.h"
#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

namespace {

// Compared against documentKind(); a line without a document, or a document without a kind, reads
// 0 and matches none of these.
constexpr int kCorrectiveKind = 4;
constexpr int kBillKind = 16;
constexpr int kMarginKind = 64;
constexpr int kSimplifiedKind = 128;

int kindOf(const ZTDocument *document)
{
    return document ? document->documentKind().value_or(0) : 0;
}

// An empty number stays empty rather than becoming 0, so callers can tell an unset price from a
// zero one.
std::optional<Decimal> roundedOrEmpty(const std::optional<Decimal> &number, Rounding rounding = Rounding::standard())
{
    if (!number)
        return std::nullopt;
    return number->rounded(rounding);
}

// An empty side counts as 0: a corrected quantity of 5 against an empty original gives 5.
Decimal differenceOf(const std::optional<Decimal> &corrected, const std::optional<Decimal> &original)
{
    return corrected.value_or(Decimal(0)).subtract(original.value_or(Decimal(0)));
}

// The values a line recalculates from; a change of any of them recomputes the line.
const QStringList &inputKeys()
{
    // Each key gets an observer in startObserving; "document" is among them, so moving a line to
    // another document recalculates it.
    static const QStringList keys{QStringLiteral("quantity"),   QStringLiteral("discount"),
                                  QStringLiteral("vatRate"),    QStringLiteral("netPrice"),
                                  QStringLiteral("billPrice"),  QStringLiteral("grossPrice"),
                                  QStringLiteral("document"),   QStringLiteral("grossBasedValues")};
    return keys;
}

// The stored values a copy of a line takes over (not subPosition, advancePart or the document).
const QStringList &copiedKeys()
{
    // Position is copied, so original and corrected lines made from one line share its position.
    static const QStringList keys{
        QStringLiteral("grossBasedValues"), QStringLiteral("discount"),     QStringLiteral("netValue"),
        QStringLiteral("vatValue"),         QStringLiteral("grossValue"),   QStringLiteral("position"),
        QStringLiteral("quantity"),         QStringLiteral("netPrice"),     QStringLiteral("grossPrice"),
        QStringLiteral("selectedCurrency"), QStringLiteral("currency1"),    QStringLiteral("currency2"),
        QStringLiteral("currency3"),        QStringLiteral("netPrice1"),    QStringLiteral("netPrice2"),
        QStringLiteral("netPrice3"),        QStringLiteral("grossPrice1"),  QStringLiteral("grossPrice2"),
        QStringLiteral("grossPrice3"),      QStringLiteral("name"),         QStringLiteral("unitName"),
        QStringLiteral("label"),            QStringLiteral("pkwiu"),        QStringLiteral("vatRate"),
        QStringLiteral("billPrice"),        QStringLiteral("vatDescription"), QStringLiteral("splitPaymentGoods"),
        QStringLiteral("vatRateCode")};
    return keys;
}

} // namespace

// The document must already be in a managed object context, because the line is inserted into that
// same context.
ZTDocumentItem *ZTDocumentItem::newItemForDocument(ZTDocument *document)
{
    ZT_ASSERT(document && document->managedObjectContext());
    auto *item = document->managedObjectContext()->insertNewObject<ZTDocumentItem>(QStringLiteral("DocumentItem"));
    item->setDocument(document);
    // The purchaser's default discount is applied only when the purchaser has one.
    if (ZTPurchaser *purchaser = document->purchaser(); purchaser && purchaser->defaultDiscount())
        item->setDiscount(purchaser->defaultDiscount());
    // A margin invoice with a procedure takes the seller's rate for that procedure, and its
    // description is cleared.
    if (kindOf(document) == kMarginKind && !document->marginInvoiceProcedure().isEmpty()) {
        item->setVatRate(ZTSeller::validVatRateForMarginProcedure(document->marginInvoiceProcedure()));
        item->setVatDescription(QString());
    } else {
        // The company's own list of rates.
        item->setVatRateWithDescription(item->company().vatRates().defaultVatRateWithDescription());
    }
    // The new line's position is the document's item count at this moment; recalculate then fills
    // in its values and the document's.
    item->setPosition(static_cast<int>(document->items().size()));
    item->recalculate();
    return item;
}

ZTDocument *ZTDocumentItem::document() const
{
    return relatedAs<ZTDocument>(QStringLiteral("document"));
}

void ZTDocumentItem::setDocument(ZTDocument *object)
{
    setRelatedObject(QStringLiteral("document"), object);
}

ZTProduct *ZTDocumentItem::baseProduct() const
{
    return relatedAs<ZTProduct>(QStringLiteral("baseProduct"));
}

void ZTDocumentItem::setBaseProduct(ZTProduct *object)
{
    setRelatedObject(QStringLiteral("baseProduct"), object);
}

// ---- what the line reads

std::optional<Decimal> ZTDocumentItem::vatRate() const
{
    // A bill reads a rate of 0 whatever is stored.
    if (kindOf(document()) == kBillKind)
        return Decimal(0);
    const std::optional<Decimal> stored = storedVatRate();
    if (!stored)
        return std::nullopt;
    // The hidden rate value, stored for a rate without a percentage and on difference lines, reads
    // as 0.
    if (*stored == ZTVatRateWithDescription::hiddenRateValue())
        return Decimal(0);
    return stored->rounded(Rounding::rate());
}

std::optional<Decimal> ZTDocumentItem::netPrice() const
{
    // The unit price read on a bill is the bill price, so all net, gross and bill reads agree
    // there.
    return roundedOrEmpty(kindOf(document()) == kBillKind ? storedBillPrice() : storedNetPrice());
}

std::optional<Decimal> ZTDocumentItem::grossPrice() const
{
    return roundedOrEmpty(kindOf(document()) == kBillKind ? storedBillPrice() : storedGrossPrice());
}

std::optional<Decimal> ZTDocumentItem::billPrice() const
{
    return roundedOrEmpty(kindOf(document()) == kBillKind ? storedBillPrice() : storedNetPrice());
}

std::optional<Decimal> ZTDocumentItem::quantity() const
{
    // The precision is read from the company's policy once and cached on this object, so a later
    // policy change does not reach an already loaded line.
    if (!m_quantityPrecision)
        m_quantityPrecision = company().calculationPolicy().quantityPrecision;
    return roundedOrEmpty(storedQuantity(), Rounding{*m_quantityPrecision, RoundingMode::HalfAwayFromZero});
}

bool ZTDocumentItem::grossBasedValues() const
{
    // The document's kind overrides the stored flag; only other kinds read the stored value.
    switch (kindOf(document())) {
    case kBillKind:
        return false;
    case kMarginKind:
    case kSimplifiedKind:
        return true;
    default:
        return storedGrossBasedValues();
    }
}

std::optional<Decimal> ZTDocumentItem::netPriceAfterDiscount() const
{
    const std::optional<Decimal> price = netPrice();
    if (!price)
        return std::nullopt;
    return valueByApplyingDiscount(*price, discount());
}

int ZTDocumentItem::sortPosition() const
{
    // On a correction each position spreads into sub-positions: position 3 with sub-position 50
    // sorts as 350, between its original line (340) and its difference line (360).
    const int base = position().value_or(0);
    if (kindOf(document()) == kCorrectiveKind && subPosition())
        return base * 100 + *subPosition();
    return base;
}

QString ZTDocumentItem::subPositionDescription() const
{
    // A line without a sub-position, or with any other value, gets the empty label.
    switch (subPosition().value_or(0)) {
    case kSubPositionOriginal:
        return QStringLiteral("BYŁO");
    case kSubPositionCorrected:
        return QStringLiteral("WINNO BYĆ");
    case kSubPositionDifference:
        return QStringLiteral("RÓŻNICA");
    default:
        return QStringLiteral("");
    }
}

bool ZTDocumentItem::hasNegativePrice() const
{
    // Reads the stored net price, not the bill price; an empty price does not count as negative.
    const std::optional<Decimal> price = storedNetPrice();
    return price && price->isNegative();
}

// ---- editing pairs

void ZTDocumentItem::setNetPriceWithGrossBaseMarker(const PriceWithGrossBaseMarker &pair)
{
    // A fixed net price means the line computes from net, so the gross-based flag is the marker's
    // opposite; the gross setter below uses the marker as it is.
    setGrossBasedValues(!pair.fixed);
    setNetPrice(pair.price);
}

void ZTDocumentItem::setGrossPriceWithGrossBaseMarker(const PriceWithGrossBaseMarker &pair)
{
    setGrossBasedValues(pair.fixed);
    setGrossPrice(pair.price);
}

bool ZTDocumentItem::setTypedNetPrice(const Decimal &net, Error &error)
{
    switch (kindOf(document())) {
    case kMarginKind:
        error = Error::withMessage(Error::applicationDomain(), 0, QStringLiteral("Podaj cenę brutto (do zapłaty)"));
        return false;
    case kSimplifiedKind:
        // The rate read at this moment turns the net price into gross, so a later change of rate
        // is not applied to the price typed here.
        setGrossPriceWithGrossBaseMarker({grossFromNetUsingTaxRate(net, vatRate().value_or(Decimal(0))), true});
        return true;
    default:
        setNetPriceWithGrossBaseMarker({net, true});
        return true;
    }
}

ZTVatRateWithDescription ZTDocumentItem::vatRateWithDescription() const
{
    // Built from the stored rate, not the read one, so the hidden value and the description
    // round-trip unchanged.
    return ZTVatRateWithDescription(storedVatRate(), vatDescription(), vatRateCode());
}

void ZTDocumentItem::setVatRateWithDescription(const ZTVatRateWithDescription &rate)
{
    setVatRate(rate.rateToStore());
    setVatDescription(rate.vatDescription());
    setVatRateCode(rate.storedCode());
}

QString ZTDocumentItem::vatRateWithDescriptionString() const
{
    return vatRateWithDescription().formattedRateWithDescription();
}

void ZTDocumentItem::setVatRateWithDescriptionString(const QString &text)
{
    setVatRateWithDescription(ZTVatRateWithDescription::fromText(text));
}

// ---- calculation

void ZTDocumentItem::recalculate()
{
    // The line's values are computed first, so the document's totals are built from them.
    recalculateValues();
    if (ZTDocument *d = document())
        d->recalculate();
}

void ZTDocumentItem::recalculateValues()
{
    // Set while this method writes derived prices, whose notifications come back through
    // inputDidChange.
    if (m_recalculating)
        return;
    const std::optional<Decimal> d = discount();
    const std::optional<Decimal> q = quantity();
    // Without a discount or a quantity nothing is written and the previous values stay.
    if (!d || !q)
        return;
    // Writing the derived unit price notifies this line's own observer; it must not start over.
    m_recalculating = true;
    // The guard clears the flag on every exit, including a DecimalError thrown from the
    // arithmetic; otherwise one failed calculation would block every later one on this line.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_recalculating};

    const ZTDocument *doc = document();
    // The read rate is dereferenced only when a rate is stored and the document is not a bill; in
    // that case vatRate() always returns a value.
    const Decimal r = (!storedVatRate() || kindOf(doc) == kBillKind) ? Decimal(0) : *vatRate();
    const ZTCalculationPolicy policy = company().calculationPolicy();
    const QDateTime &installed = policy.installDate;
    const QDateTime issued = doc ? doc->issueDate() : QDateTime();
    // Documents issued before the discount rule changed keep the unit-price method.
    const bool valueMethod = installed.isValid() && (!issued.isValid() || issued >= installed);

    Decimal net;
    Decimal vat;
    Decimal gross;
    // A gross-based line derives its net unit price from the gross price and computes gross first,
    // then splits it into net and VAT at the same rate.
    if (grossBasedValues()) {
        const std::optional<Decimal> price = grossPrice();
        if (!price) {
            ZTLOG(QStringLiteral("grossPrice == nil"));
            return;
        }
        setDerivedDecimal(QStringLiteral("netPrice"), netFromGrossUsingTaxRate(*price, r));
        // The value method discounts the whole quantity times price at once; the other method
        // discounts the unit price and then multiplies, so rounding can differ between them.
        gross = valueMethod ? valueByApplyingDiscount(price->multiply(*q), d)
                            : valueByApplyingDiscount(*price, d).multiply(*q);
        net = netFromGrossUsingTaxRate(gross, r);
        vat = taxFromGrossUsingTaxRate(gross, r);
    } else {
        const std::optional<Decimal> price = netPrice();
        if (!price)
            return;
        setDerivedDecimal(QStringLiteral("grossPrice"), grossFromNetUsingTaxRate(*price, r));
        const bool fromUnitPrice = policy.discountFromUnitPrice;
        // A net-based line also falls back to the unit-price method when the company's policy asks
        // for discount from the unit price, even on documents issued after the install date.
        net = (valueMethod && !fromUnitPrice) ? valueByApplyingDiscount(price->multiply(*q), d)
                                              : valueByApplyingDiscount(*price, d).multiply(*q);
        vat = taxFromNetUsingTaxRate(net, r);
        gross = grossFromNetUsingTaxRate(net, r);
    }
    setDerivedDecimal(QStringLiteral("netValue"), net);
    setDerivedDecimal(QStringLiteral("vatValue"), vat);
    setDerivedDecimal(QStringLiteral("grossValue"), gross);
}

ZTStatedAmounts ZTDocumentItem::statedAmounts() const
{
    // The difference line's partners are found through the document by this line's position.
    if (isDifference()) {
        // The partners share this line's position.
        const ZTDocument *doc = document();
        const ZTDocumentItem *corrected = doc ? doc->correctedItemForOriginalItem(this) : nullptr;
        const ZTDocumentItem *original = doc ? doc->originalItemForCorrectedItem(this) : nullptr;
        // When either partner is missing, the line states its own stored values at its read rate,
        // which is 0 for the hidden difference rate.
        if (corrected && original)
            return corrected->statedAmounts().minus(original->statedAmounts());
    }
    return ownStatedAmounts(vatRate().value_or(Decimal(0)));
}

ZTStatedAmounts ZTDocumentItem::statedAmountsAt(const Decimal &rate) const
{
    // The rate passed in is ignored for a difference line, whose amounts come from its partners.
    return isDifference() ? statedAmounts() : ownStatedAmounts(rate);
}

ZTStatedAmounts ZTDocumentItem::ownStatedAmounts(const Decimal &rate) const
{
    const bool gross = grossBasedValues();
    const Decimal base = (gross ? grossValue() : netValue()).value_or(Decimal(0));
    // The cached statement is reused only while the base value, the rate and the gross-based flag
    // all match the ones it was made from.
    if (!m_stated || m_stated->grossBased != gross || m_stated->base != base || m_stated->rate != rate)
        m_stated = StatedCache{base, rate, gross,
                               gross ? ZTStatedAmounts::fromGross(base, rate) : ZTStatedAmounts::fromNet(base, rate)};
    return m_stated->stated;
}

void ZTDocumentItem::setDerivedDecimal(const QString &key, const std::optional<Decimal> &number)
{
    // Writing an equal value is skipped, so no change notification goes out for it.
    if (decimalAttribute(key) != number)
        setDecimalAttribute(key, number);
}

void ZTDocumentItem::copyFromProduct(ZTProduct *product)
{
    // With no product only the link is cleared; every value of the line stays.
    if (product) {
        setGrossBasedValues(product->grossBasedValues());
        setCurrency1(product->currency1());
        setCurrency2(product->currency2());
        setCurrency3(product->currency3());
        // A product priced on one side only (net or gross) gives the line both, the other worked
        // out at the product's rate: never a line at 0.
        const Decimal productRate = product->vatRate().value_or(Decimal(0)).isNegative()
                                        ? Decimal(0)
                                        : product->vatRate().value_or(Decimal(0));
        const auto slot = [&productRate](std::optional<Decimal> net, std::optional<Decimal> gross) {
            if (net && !gross)
                gross = grossFromNetUsingTaxRate(*net, productRate);
            else if (gross && !net)
                net = netFromGrossUsingTaxRate(*gross, productRate);
            // A slot with neither price becomes 0 and 0; a slot with both keeps them as they are.
            return (net && gross) ? std::pair(net, gross) : std::pair(std::optional(Decimal(0)), std::optional(Decimal(0)));
        };
        const auto [net1, gross1] = slot(product->netPrice1(), product->grossPrice1());
        const auto [net2, gross2] = slot(product->netPrice2(), product->grossPrice2());
        const auto [net3, gross3] = slot(product->netPrice3(), product->grossPrice3());
        setNetPrice1(net1);
        setGrossPrice1(gross1);
        setNetPrice2(net2);
        setGrossPrice2(gross2);
        setNetPrice3(net3);
        setGrossPrice3(gross3);
        // The line's own prices start at 0; takePricesInDocumentCurrency can fill them from the
        // slot in the document's currency.
        setNetPrice(Decimal(0));
        setGrossPrice(Decimal(0));
        const QString documentCurrency = document() ? document()->currency() : QString();
        // The document's currency is used when it has one, otherwise the company's default
        // currency.
        setSelectedCurrency(!documentCurrency.isEmpty() ? documentCurrency
                                                        : companyCurrencies().defaultCurrencyCode());
        const std::optional<Decimal> bill = product->billPrice();
        // A product without a bill price lends its gross price as the bill price.
        setBillPrice(bill ? bill : product->grossPrice());
        setVatRateWithDescription(product->productVatRateWithDescription());
        setUnitName(product->unitName());
        setPkwiu(product->pkwiu());
        setSplitPaymentGoods(product->splitPaymentGoods());
        setName(product->name());
    }
    setBaseProduct(product);
}

void ZTDocumentItem::copyValuesFromItem(const ZTDocumentItem &other)
{
    // Only the keys in copiedKeys are copied, so subPosition, advancePart and the document stay
    // this line's own.
    for (const QString &key : copiedKeys())
        setPrimitiveValue(key, other.primitiveValue(key));
    setBaseProduct(other.baseProduct());
}

void ZTDocumentItem::setPricesAccordingToSelectedCurrency()
{
    // A line without a currency has no slot, not even an empty one.
    const int slot = slotForCurrency(selectedCurrency());
    // No currency, or a currency held in no slot, gives a slot of 0 or less and nothing is
    // written.
    if (slot > 0)
        setSlot(slot, slotCurrency(slot), storedNetPrice(), storedGrossPrice());
}

bool ZTDocumentItem::takePricesInDocumentCurrency()
{
    // The selected currency changes even when no slot matches and false is returned.
    if (document() && !document()->currency().isEmpty())
        setSelectedCurrency(document()->currency());
    const int slot = slotForCurrency(selectedCurrency());
    if (slot <= 0)
        return false;
    setNetPrice(slotNetPrice(slot));
    setGrossPrice(slotGrossPrice(slot));
    // The bill price is taken from the slot's gross price.
    setBillPrice(slotGrossPrice(slot));
    return true;
}

// ---- product exchange

void ZTDocumentItem::setProductInheritedName(const QString &text)
{
    ManagedObjectContext *context = managedObjectContext();
    // When no product has that name copyFromProduct receives nullptr and only unlinks the line.
    copyFromProduct(ZTProductManager([context] { return context; }).findWithName(text));
    // The typed text replaces the product's name, so its spelling is kept.
    setName(text);
}

void ZTDocumentItem::saveAsProduct()
{
    ManagedObjectContext *context = managedObjectContext();
    // Finds an existing catalogue product by the line's name, or makes a new one in the same
    // context.
    ZTProduct *product = ZTProductManager([context] { return context; }).findWithName(name());
    if (!product)
        product = ZTProduct::newProduct(*context);
    product->updateWithDocumentItem(*this);
    setBaseProduct(product);
}

// ---- corrections

void ZTDocumentItem::createCorrectiveItemsForDocument(ZTDocument *correctiveDocument) const
{
    // Each line made here first gets the next position and a recalculation from
    // newItemForDocument; the copy then overwrites its values, position included.
    ZTDocumentItem *original = newItemForDocument(correctiveDocument);
    original->copyValuesFromItem(*this);
    original->setSubPosition(kSubPositionOriginal);

    ZTDocumentItem *corrected = newItemForDocument(correctiveDocument);
    corrected->copyValuesFromItem(*this);
    corrected->setSubPosition(kSubPositionCorrected);

    // The difference is worked out last, from the two lines just made, and gets this line's
    // position explicitly because it copies nothing.
    ZTDocumentItem *difference = newItemForDocument(correctiveDocument);
    difference->setSubPosition(kSubPositionDifference);
    difference->setPosition(position());
    difference->calculateDifferenceForCorrectedItem(*corrected, *original);
}

void ZTDocumentItem::calculateDifferenceForCorrectedItem(const ZTDocumentItem &corrected, const ZTDocumentItem &original)
{
    // Values read through the getters, so on a bill these are bill prices; empty sides count as 0.
    setNetPrice(differenceOf(corrected.netPrice(), original.netPrice()));
    setGrossPrice(differenceOf(corrected.grossPrice(), original.grossPrice()));
    // The hidden rate makes the difference line read a rate of 0.
    setVatRate(ZTVatRateWithDescription::hiddenRateValue());
    setNetValue(differenceOf(corrected.netValue(), original.netValue()));
    setVatValue(differenceOf(corrected.vatValue(), original.vatValue()));
    setGrossValue(differenceOf(corrected.grossValue(), original.grossValue()));
    // Corrected quantity 5 against original 3 stores 2.
    setQuantity(differenceOf(corrected.quantity(), original.quantity()));
}

bool ZTDocumentItem::isDifferentFromCorrectedItem(const ZTDocumentItem &corrected) const
{
    // Only name, prices, values, rate, description, PKWiU, unit and quantity are compared here;
    // sameLine in changesCorrectedDocument adds discount, VAT value and split payment.
    return name() != corrected.name() || netPrice() != corrected.netPrice() || netValue() != corrected.netValue()
        || grossBasedValues() != corrected.grossBasedValues() || vatRate() != corrected.vatRate()
        || vatDescription() != corrected.vatDescription() || grossPrice() != corrected.grossPrice()
        || grossValue() != corrected.grossValue() || pkwiu() != corrected.pkwiu() || unitName() != corrected.unitName()
        || quantity() != corrected.quantity();
}

QString ZTDocumentItem::correctedName() const
{
    const ZTDocument *d = document();
    const ZTDocumentItem *corrected = d ? d->correctedItemForOriginalItem(this) : nullptr;
    // Returns a null string, not just an empty one, because hasCorrectedName tests isNull.
    if (!corrected || corrected->name() == name())
        return QString();
    return corrected->name();
}

// ---- life cycle

void ZTDocumentItem::awakeFromInsert()
{
    ZTProduct::awakeFromInsert();
    // Defaults are written before the observers exist, so they trigger no recalculation.
    setPrimitiveValue(QStringLiteral("grossBasedValues"),
                      companySettings().boolValue(QStringLiteral("ZTGrossCalculationsEnabled")));
    setPrimitiveValue(QStringLiteral("grossPrice"), QVariant::fromValue(Decimal(0)));
    setPrimitiveValue(QStringLiteral("netPrice"), QVariant::fromValue(Decimal(0)));
    setPrimitiveValue(QStringLiteral("billPrice"), QVariant::fromValue(Decimal(0)));
    setPrimitiveValue(QStringLiteral("quantity"), QVariant::fromValue(Decimal(1)));
    setPrimitiveValue(QStringLiteral("discount"), QVariant::fromValue(Decimal(0)));
    startObserving();
    followDocument();
    // A line on a draft document does not block saving through its own checks.
    if (ZTDocument *d = document(); d && d->isDraft())
        setOwnValidationPreventsSave(false);
}

void ZTDocumentItem::awakeFromFetch()
{
    ZTProduct::awakeFromFetch();
    startObserving();
    followDocument();
    if (ZTDocument *d = document(); d && d->isDraft())
        setOwnValidationPreventsSave(false);
}

void ZTDocumentItem::willTurnIntoFault()
{
    // The observations are dropped before the base class turns the object into a fault, so their
    // callbacks, which capture this line, stop running.
    m_documentObservation.reset();
    m_inputObservations.clear();
    ZTProduct::willTurnIntoFault();
}

void ZTDocumentItem::startObserving()
{
    // Cleared first so that a second call does not stack observers and recalculate twice per
    // change.
    m_inputObservations.clear();
    for (const QString &key : inputKeys())
        m_inputObservations.push_back(observe(key, [this](ManagedObject &, const QString &) { inputDidChange(); }));
}

void ZTDocumentItem::inputDidChange()
{
    // Original and difference lines hold copied or derived values: their prices never count.
    if (m_recalculating || !storedQuantity() || isOriginal() || isDifference())
        return;
    try {
        // Recalculates the line and then its document.
        recalculate();
    } catch (const DecimalError &error) {
        // An amount out of range abandons this recalculation; the edit itself stays.
        ZTLOG(QStringLiteral("recalculation abandoned: %1").arg(QString::fromUtf8(error.what())));
    }
}

void ZTDocumentItem::followDocument()
{
    m_documentObservation = observe(QStringLiteral("document"),
                                    [this](ManagedObject &, const QString &) { documentDidChange(); });
}

void ZTDocumentItem::documentDidChange()
{
    // A line moved to another document is bound exactly as that document is.
    if (ZTDocument *d = document())
        setValidationPreventsSave(d->validationPreventsSave());
}
