#include "NumericTextOrder.h"

#include <QCollator>
#include <QLocale>

#include <optional>

namespace {

const QCollator &numericCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        c.setNumericMode(true);
        // Case-insensitive compares at secondary strength, which also ignores character width.
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Printable ASCII only: no character the collation ignores, contracts or reads as a digit
// beyond 0-9 (other scripts' digits would join a run of these into one number).
bool isPlainText(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// The collation compares the texts' weights from the left and the first difference decides;
// runs of digits weigh as their values, leading zeros left out. So where the texts agree
// character for character up to a pair of runs of different value, those values decide. Nothing
// when the texts first differ in anything else, or only in how equal numbers are written.
std::optional<int> orderByNumberValues(QStringView a, QStringView b)
{
    // Longer runs are read by the collation in pieces; numbers this long are not ordered here.
    constexpr qsizetype longestRun = 30;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[j].unicode();
        if (!isDigit(ca) || !isDigit(cb)) {
            if (ca != cb)
                return std::nullopt;
            ++i;
            ++j;
            continue;
        }
        qsizetype endA = i;
        while (endA < a.size() && isDigit(a[endA].unicode()))
            ++endA;
        qsizetype endB = j;
        while (endB < b.size() && isDigit(b[endB].unicode()))
            ++endB;
        if (endA - i > longestRun || endB - j > longestRun)
            return std::nullopt;
        while (i < endA - 1 && a[i] == u'0')
            ++i;
        while (j < endB - 1 && b[j] == u'0')
            ++j;
        if (endA - i != endB - j)
            return endA - i < endB - j ? -1 : 1;
        if (const int order = a.mid(i, endA - i).compare(b.mid(j, endB - j)); order != 0)
            return order < 0 ? -1 : 1;
        i = endA;
        j = endB;
    }
    return std::nullopt;
}

} // namespace

int compareNumericTexts(QStringView a, QStringView b)
{
    if (a == b)
        return 0;
    if (isPlainText(a) && isPlainText(b))
        if (const std::optional<int> order = orderByNumberValues(a, b))
            return *order;
    return collateNumericTexts(a, b);
}

int collateNumericTexts(QStringView a, QStringView b)
{
    return numericCollator().compare(a, b);
}
