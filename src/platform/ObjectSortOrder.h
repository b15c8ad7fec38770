#pragma once

#include "FetchRequest.h"

class ManagedObject;

// The order of a fetch: the sort descriptors, then the identity, as SQL gives it and as lists
// that follow the store's changes keep it.
bool objectSortsBefore(const ManagedObject *a, const ManagedObject *b, const QList<SortDescriptor> &sort);
