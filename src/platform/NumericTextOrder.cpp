#include "NumericTextOrder.h"

#include <QCollator>
#include <QLocale>

#include <optional>
#include <string_view>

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

char16_t unit(QChar c)
{
    return c.unicode();
}

char16_t unit(char c)
{
    return static_cast<unsigned char>(c);
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Printable ASCII only: no character the collation ignores, contracts or reads as a digit
// beyond 0-9 (other scripts' digits would join a run of these into one number).
template <class Text>
bool isPlainText(const Text &text)
{
    for (const auto c : text)
        if (unit(c) < 0x20 || unit(c) > 0x7e)
            return false;
    return true;
}

// The collation compares the texts' weights from the left and the first difference decides;
// runs of digits weigh as their values, leading zeros left out. So where the texts agree
// character for character up to a pair of runs of different value, those values decide. Nothing
// when the texts first differ in anything else, or only in how equal numbers are written.
template <class Text>
std::optional<int> orderByNumberValues(const Text &a, const Text &b)
{
    // Longer runs are read by the collation in pieces; numbers this long are not ordered here.
    constexpr qsizetype longestRun = 30;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < qsizetype(a.size()) && j < qsizetype(b.size())) {
        const char16_t ca = unit(a[i]);
        const char16_t cb = unit(b[j]);
        if (!isDigit(ca) || !isDigit(cb)) {
            if (ca != cb)
                return std::nullopt;
            ++i;
            ++j;
            continue;
        }
        qsizetype endA = i;
        while (endA < qsizetype(a.size()) && isDigit(unit(a[endA])))
            ++endA;
        qsizetype endB = j;
        while (endB < qsizetype(b.size()) && isDigit(unit(b[endB])))
            ++endB;
        if (endA - i > longestRun || endB - j > longestRun)
            return std::nullopt;
        while (i < endA - 1 && unit(a[i]) == u'0')
            ++i;
        while (j < endB - 1 && unit(b[j]) == u'0')
            ++j;
        if (endA - i != endB - j)
            return endA - i < endB - j ? -1 : 1;
        // Runs of equal length: the first differing digit decides.
        for (qsizetype k = 0; k < endA - i; ++k) {
            const char16_t da = unit(a[i + k]);
            const char16_t db = unit(b[j + k]);
            if (da != db)
                return da < db ? -1 : 1;
        }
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

int compareNumericUtf8Texts(std::string_view a, std::string_view b)
{
    if (a == b)
        return 0;
    // Plain ASCII is ordered on its bytes; anything else as text.
    if (isPlainText(a) && isPlainText(b))
        if (const std::optional<int> order = orderByNumberValues(a, b))
            return *order;
    return compareNumericTexts(QString::fromUtf8(a.data(), qsizetype(a.size())),
                               QString::fromUtf8(b.data(), qsizetype(b.size())));
}

int collateNumericTexts(QStringView a, QStringView b)
{
    return numericCollator().compare(a, b);
}
