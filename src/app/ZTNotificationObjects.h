#pragma once

// The objects the program's notifications carry, as QVariant values: a notification names a
// sidebar node, a document, a customer or a list of products by pointer; the poster keeps it
// alive for the synchronous delivery.
#include "ZTSidebarTree.h"

#include <QList>
#include <QMetaType>
#include <QVariant>

class ZTCustomer;
class ZTDocument;
class ZTProduct;

Q_DECLARE_OPAQUE_POINTER(ZTCustomer *)
Q_DECLARE_OPAQUE_POINTER(ZTDocument *)
Q_DECLARE_OPAQUE_POINTER(ZTProduct *)
Q_DECLARE_METATYPE(ZTTreeNode *)
Q_DECLARE_METATYPE(ZTCustomer *)
Q_DECLARE_METATYPE(ZTDocument *)
Q_DECLARE_METATYPE(ZTProduct *)

namespace ZTNotificationObject {

// The carried object of type T, or null when the value carries none (or another type).
template <class T> T *pointer(const QVariant &value)
{
    return value.canConvert<T *>() && value.metaType() == QMetaType::fromType<T *>() ? value.value<T *>() : nullptr;
}

template <class T> QVariant of(T *object)
{
    return QVariant::fromValue(object);
}

} // namespace ZTNotificationObject
