#pragma once

#include "platform/Decimal.h"

#include <QString>

// A number as the lists and the item table show it, in the Polish way: thousands grouped by a
// no-break space, a decimal comma. With places ≥ 0 exactly that many places (money: 2); with -1
// up to three places without trailing zeros (quantities, percentages). Worked in decimal, so
// what is shown is exactly what is stored, rounded.
QString ztNumberText(const Decimal &value, int places);

// A unit price: two places at least, up to four when the price has them ("12,50", "0,1234").
QString ztPriceText(const Decimal &value);
