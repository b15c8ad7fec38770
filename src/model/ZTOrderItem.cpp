/*
 * Implements the order lines of an advance invoice's order. A line is created in its document's
 * context and numbered after the document's existing lines. Its rate lives in three attributes
 * (rate, label, code), which are always read and written together through
 * ZTVatRateWithDescription. Its stated amounts are derived from quantity and unit net price, and
 * its values can be copied from a document line or from another order line. Name and quantity are
 * checked per property, and whether a failed check blocks saving is left to the owning document.
 */
#include "ZTOrderItem.h"

#include "ZTCheckSupport.h"
#include "ZTDocument.h"
#include "ZTDocumentItem.h"

#include "platform/ManagedObjectContext.h"

ZTOrderItem *ZTOrderItem::newItemForDocument(ZTDocument *document)
{
    // The document is dereferenced, so it must not be null; the line goes into the document's own
    // context so both belong to one store.
    auto *item = document->managedObjectContext()->insertNewObject<ZTOrderItem>(QStringLiteral("OrderItem"));
    item->setDocument(document);
    // The inverse is kept in step, so the count includes the new line.
    item->setPosition(int(document->orderItems().size()));
    return item;
}

ZTVatRateWithDescription ZTOrderItem::vatRateWithDescription() const
{
    // Built from the same three attributes that setVatRateWithDescription writes, so a rate stored
    // and read back keeps its label and code.
    return ZTVatRateWithDescription(vatRate(), vatDescription(), vatRateCode());
}

void ZTOrderItem::setVatRateWithDescription(const ZTVatRateWithDescription &rate)
{
    setVatRate(rate.rateToStore());
    setVatDescription(rate.vatDescription());
    setVatRateCode(rate.storedCode());
}

ZTStatedAmounts ZTOrderItem::statedAmounts() const
{
    // A missing quantity or price counts as zero, giving a zero net, and the product is rounded by
    // Rounding::money(); e.g. 2 × 10.50 gives 21.00.
    const Decimal net = quantity().value_or(Decimal(0)).multiply(netPrice().value_or(Decimal(0)), Rounding::money());
    return ZTStatedAmounts::fromNet(net, vatRateWithDescription().rate());
}

void ZTOrderItem::takeValuesFromDocumentItem(const ZTDocumentItem &item)
{
    setName(item.name());
    setUnitName(item.unitName());
    setQuantity(item.quantity());
    // The price after the line's discount is taken, so the order line carries the discount inside
    // its unit price and has no discount of its own.
    setNetPrice(item.netPriceAfterDiscount());
    setVatRateWithDescription(item.vatRateWithDescription());
}

void ZTOrderItem::takeValuesFromOrderItem(const ZTOrderItem &other)
{
    setName(other.name());
    setUnitName(other.unitName());
    setQuantity(other.quantity());
    // The other line's price is already after discount, so it is copied as is; the position is
    // left alone so the copy keeps its own number.
    setNetPrice(other.netPrice());
    setVatRateWithDescription(other.vatRateWithDescription());
}

ZTDocument *ZTOrderItem::document() const
{
    return relatedAs<ZTDocument>(QStringLiteral("document"));
}

void ZTOrderItem::setDocument(ZTDocument *object)
{
    setRelatedObject(QStringLiteral("document"), object);
}

bool ZTOrderItem::validationPreventsSave() const
{
    const ZTDocument *d = document();
    return d && d->validationPreventsSave();
}

void ZTOrderItem::awakeFromInsert()
{
    ZTManagedObject::awakeFromInsert();
    // Defaults for a new line: empty texts, quantity 1 (which passes validateQuantity), price and
    // rate 0. The empty name fails validateName until it is filled in.
    setPrimitiveValue(QStringLiteral("name"), QStringLiteral(""));
    setPrimitiveValue(QStringLiteral("unitName"), QStringLiteral(""));
    setPrimitiveValue(QStringLiteral("vatDescription"), QStringLiteral(""));
    setPrimitiveValue(QStringLiteral("quantity"), QVariant::fromValue(Decimal(1)));
    setPrimitiveValue(QStringLiteral("netPrice"), QVariant::fromValue(Decimal(0)));
    setPrimitiveValue(QStringLiteral("vatRate"), QVariant::fromValue(Decimal(0)));
    // newItemForDocument replaces this 0 with the line's number right after insertion.
    setPrimitiveValue(QStringLiteral("position"), 0);
}

// ---- checks

const ZTPropertyChecks &ZTOrderItem::propertyChecks() const
{
    // Built once and shared by every order line; it extends the base object's checks with name and
    // quantity.
    static const ZTPropertyChecks checks = ZTPropertyChecks(ZTManagedObject::propertyChecks())
                                               .add(QStringLiteral("name"), &ZTOrderItem::validateName)
                                               .add(QStringLiteral("quantity"), &ZTOrderItem::validateQuantity);
    return checks;
}

bool ZTOrderItem::validateName(const QVariant &value, Error &error) const
{
    if (ztcheck::isEmptyText(value))
        return ztcheck::fail(error,
                             QStringLiteral("Pozycja %1. zamówienia nie ma nazwy").arg(ztcheck::positionText(*this)));
    return true;
}

bool ZTOrderItem::validateQuantity(const QVariant &value, Error &error) const
{
    // A value that does not convert to a decimal counts as missing and fails, as do zero and
    // negatives; e.g. 0 or −1 fail, 0.5 passes.
    const std::optional<Decimal> quantity = ztcheck::decimal(value);
    if (!quantity || quantity->sign() <= 0)
        return ztcheck::fail(error, QStringLiteral("Pozycja %1. zamówienia musi mieć ilość większą od zera")
                                        .arg(ztcheck::positionText(*this)));
    return true;
}
