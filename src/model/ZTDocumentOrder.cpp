// The order (or contract) an advance invoice is paid on: its lines and its value with VAT.
#include "ZTDocument.h"

#include "ZTDocumentItem.h"
#include "ZTOrderItem.h"

#include "platform/ManagedObjectContext.h"

#include <algorithm>

QList<ZTOrderItem *> ZTDocument::orderItems() const
{
    return relatedSetAs<ZTOrderItem>(QStringLiteral("orderItems"));
}

void ZTDocument::addOrderItem(ZTOrderItem *object)
{
    addRelatedObject(QStringLiteral("orderItems"), object);
}

void ZTDocument::removeOrderItem(ZTOrderItem *object)
{
    removeRelatedObject(QStringLiteral("orderItems"), object);
}

// A line without a position sorts as 0, so positions {2, none, 1} come out as none, 1, 2.
QList<ZTOrderItem *> ZTDocument::positionedOrderItems() const
{
    // The relation is an unordered set: equal positions keep the order the lines were made in.
    QList<ZTOrderItem *> lines = orderItems();
    std::sort(lines.begin(), lines.end(),
              [](const ZTOrderItem *a, const ZTOrderItem *b) { return a->primaryKey() < b->primaryKey(); });
    std::stable_sort(lines.begin(), lines.end(), [](const ZTOrderItem *a, const ZTOrderItem *b) {
        return a->position().value_or(0) < b->position().value_or(0);
    });
    return lines;
}

ZTOrderItem *ZTDocument::addNewOrderItem()
{
    ZTOrderItem *item = ZTOrderItem::newItemForDocument(this);
    managedObjectContext()->processPendingChanges();
    return item;
}

// Deletes every order line. Both copying methods call it first, so a copy replaces the order
// instead of adding to it.
void ZTDocument::clearOrder()
{
    ManagedObjectContext *context = managedObjectContext();
    for (ZTOrderItem *item : orderItems())
        context->deleteObject(item);
    context->processPendingChanges();
}

void ZTDocument::takeOrderFromLinesOf(const ZTDocument &source)
{
    clearOrder();
    // The copy is renumbered 1..n in the source's order. Three source lines get positions 1, 2 and
    // 3 whatever they had.
    int position = 0;
    for (const ZTDocumentItem *line : source.availableItems()) {
        ZTOrderItem *item = addNewOrderItem();
        item->setPosition(++position);
        item->takeValuesFromDocumentItem(*line);
    }
}

void ZTDocument::takeOrderOf(const ZTDocument &source)
{
    // Copies lines in position order and renumbers them, so source positions 2, 2, 5 become 1, 2,
    // 3.
    clearOrder();
    int position = 0;
    for (const ZTOrderItem *line : source.positionedOrderItems()) {
        ZTOrderItem *item = addNewOrderItem();
        item->setPosition(++position);
        item->takeValuesFromOrderItem(*line);
    }
}

Decimal ZTDocument::orderGrossValue() const
{
    // Adds each line's stated gross with money rounding at every step. An order without lines
    // totals 0.
    Decimal total(0);
    for (const ZTOrderItem *line : positionedOrderItems())
        total = total.add(line->statedAmounts().gross, Rounding::money());
    return total;
}
