/*
 * A document's settlement line: a purchase invoice number, name, description and gross value at a
 * position. New lines are inserted into the document's context, linked to it and numbered by the
 * count of its settlement lines. Fresh inserts start with empty texts, a zero value and position
 * 0, set as primitive values. Validation adds checks for name, purchase invoice and position to
 * the base checks. Whether the line blocks a save follows its owning document.
 */
#include "ZTSettlementItem.h"

#include "ZTCheckSupport.h"
#include "ZTDocument.h"

#include "platform/ManagedObjectContext.h"

ZTSettlementItem *ZTSettlementItem::newItemForDocument(ZTDocument *document)
{
    // The document must be non-null and belong to a context, since both are dereferenced; the line
    // is inserted into that context.
    auto *item = document->managedObjectContext()->insertNewObject<ZTSettlementItem>(QStringLiteral("SettlementItem"));
    // Linking first is what makes the later count include this line: with two lines already
    // present, the new one gets position 3.
    item->setDocument(document);
    // The inverse is kept in step, so the count includes the new line.
    item->setPosition(int(document->settlementItems().size()));
    return item;
}

int ZTSettlementItem::comparePositions(const ZTSettlementItem *other) const
{
    // A missing position counts as 0, so unnumbered lines sort before numbered ones. The result is
    // only ever −1, 0 or 1.
    const int mine = position().value_or(0);
    const int theirs = other->position().value_or(0);
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

ZTDocument *ZTSettlementItem::document() const
{
    return relatedAs<ZTDocument>(QStringLiteral("document"));
}

void ZTSettlementItem::setDocument(ZTDocument *object)
{
    setRelatedObject(QStringLiteral("document"), object);
}
bool ZTSettlementItem::validationPreventsSave() const
{
    const ZTDocument *d = document();
    // A line without a document never blocks a save; otherwise it takes its document's answer.
    return d && d->validationPreventsSave();
}

QStringList ZTSettlementItem::propertiesToSnapshot() const
{
    // These are the properties recorded in a snapshot. The document link is not among them.
    return {QStringLiteral("purchaseInvoice"), QStringLiteral("grossValue"),
            QStringLiteral("itemDescription"), QStringLiteral("position"), QStringLiteral("name")};
}

void ZTSettlementItem::awakeFromInsert()
{
    ZTManagedObject::awakeFromInsert();
    // Primitive values are set right after insertion, so a new line starts with empty texts, a
    // zero gross value and position 0 instead of nulls.
    setPrimitiveValue(QStringLiteral("name"), QStringLiteral(""));
    setPrimitiveValue(QStringLiteral("purchaseInvoice"), QStringLiteral(""));
    setPrimitiveValue(QStringLiteral("itemDescription"), QStringLiteral(""));
    setPrimitiveValue(QStringLiteral("grossValue"), QVariant::fromValue(Decimal(0)));
    setPrimitiveValue(QStringLiteral("position"), 0);
}

// ---- checks

const ZTPropertyChecks &ZTSettlementItem::propertyChecks() const
{
    // Built once, on first use, and shared by every instance: the base checks plus the three
    // registered here.
    static const ZTPropertyChecks checks =
        ZTPropertyChecks(ZTManagedObject::propertyChecks())
            .add(QStringLiteral("name"), &ZTSettlementItem::validateName)
            .add(QStringLiteral("purchaseInvoice"), &ZTSettlementItem::validatePurchaseInvoice)
            .add(QStringLiteral("position"), &ZTSettlementItem::validatePosition);
    return checks;
}

bool ZTSettlementItem::validateName(const QVariant &value, Error &error) const
{
    // An empty name fails with a message that includes the line's position text.
    if (ztcheck::isEmptyText(value))
        return ztcheck::fail(error,
                             QStringLiteral("Towar w rozliczeniu w pozycji %1. nie ma nazwy").arg(ztcheck::positionText(*this)));
    return true;
}

bool ZTSettlementItem::validatePurchaseInvoice(const QVariant &value, Error &error) const
{
    if (ztcheck::isEmptyText(value))
        return ztcheck::fail(error, QStringLiteral("Niepoprawny numer faktury zakupu w rozliczeniu w pozycji %1")
                                        .arg(ztcheck::positionText(*this)));
    return true;
}

bool ZTSettlementItem::validatePosition(const QVariant &value, Error &error) const
{
    const std::optional<qlonglong> position = ztcheck::integer(value);
    // A missing, non-integer, zero or negative position fails without a message. A line still at
    // its inserted 0 therefore fails until newItemForDocument or a caller numbers it.
    if (!position || *position <= 0)
        return ztcheck::failSilently(error);
    return true;
}
