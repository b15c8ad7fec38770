#pragma once

// The order of document numbers: Polish collation with digits read as numbers and case ignored,
// so that "FV/9/2024" comes before "FV/10/2024".
#include "platform/NumericTextOrder.h"

inline int compareDocumentNumbers(QStringView a, QStringView b)
{
    return compareNumericTexts(a, b);
}

inline int collateDocumentNumbers(QStringView a, QStringView b)
{
    return collateNumericTexts(a, b);
}
