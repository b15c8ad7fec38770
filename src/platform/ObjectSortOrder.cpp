/*
 * Decides whether one object comes before another in a fetch's order. Each descriptor compares the
 * key path's values in turn, and the first difference decides. When every descriptor ties, the
 * primary key decides, so equal values still give a fixed order.
 */
#include "ObjectSortOrder.h"

#include "AttributeValue.h"
#include "KeyPath.h"
#include "ManagedObject.h"
#include "NumericTextOrder.h"
#include "ZTLog.h"

bool objectSortsBefore(const ManagedObject *a, const ManagedObject *b, const QList<SortDescriptor> &sort)
{
    for (const SortDescriptor &d : sort) {
        const KeyPath path = KeyPath::resolve(a->entity(), d.keyPath);
        ZT_PRECONDITION(path.attribute);
        const AttributeType type = path.attribute->type;
        const QVariant va = a->valueForKeyPath(d.keyPath);
        const QVariant vb = b->valueForKeyPath(d.keyPath);
        int c = 0;
        // Numeric text order applies only to string attributes with both values present. An
        // invalid value always goes to sortCompare.
        if (d.numeric && type == AttributeType::String && va.isValid() && vb.isValid())
            c = compareNumericTexts(va.toString(), vb.toString());
        else
            c = AttributeValue::sortCompare(type, va, vb, d.caseInsensitive && type == AttributeType::String);
        if (!d.ascending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return a->primaryKey() < b->primaryKey();
}
