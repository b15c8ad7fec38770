/*
 * Formats decimals the Polish way by reworking the decimal's plain text: the sign is split off,
 * the whole part gets a no-break space every three digits from the right, and the point becomes a
 * comma.
 */
#include "ZTNumberText.h"

#include <algorithm>

QString ztNumberText(const Decimal &value, int places)
{
    const QString plain = places >= 0 ? value.toString(places) : value.rounded(3).normalized().toString();
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QChar(0x00A0));
    const QString fraction = point < 0 ? QString() : QLatin1Char(',') + digits.mid(point + 1);
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

QString ztPriceText(const Decimal &value)
{
    const Decimal four = value.rounded(4);
    // A price that is whole cents after rounding to four places shows two places, otherwise its
    // normalized scale: 0.1234 shows four.
    return ztNumberText(four, four.rounded(2) == four ? 2 : std::max(2, four.normalized().scale()));
}
