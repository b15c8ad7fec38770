#include "ObjectSortOrder.h"

#include "AttributeValue.h"
#include "KeyPath.h"
#include "ManagedObject.h"
#include "ZTLog.h"

bool objectSortsBefore(const ManagedObject *a, const ManagedObject *b, const QList<SortDescriptor> &sort)
{
    for (const SortDescriptor &d : sort) {
        const KeyPath path = KeyPath::resolve(a->entity(), d.keyPath);
        ZT_PRECONDITION(path.attribute);
        const AttributeType type = path.attribute->type;
        int c = AttributeValue::sortCompare(type, a->valueForKeyPath(d.keyPath), b->valueForKeyPath(d.keyPath),
                                            d.caseInsensitive && type == AttributeType::String);
        if (!d.ascending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return a->primaryKey() < b->primaryKey();
}
