#include "ZTNumberFormatters.h"

#include "app/ZTNumberText.h"
#include "model/ZTCurrency.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ZTNumberFormatters", text);
}

bool isMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212) || c == QChar(0x2013);
}

// The value with as many places as it has, between the two bounds, rounded half away from zero.
QString placesText(const Decimal &value, int minimum, int maximum)
{
    const Decimal shown = value.rounded(maximum);
    return ztNumberText(shown, std::clamp(shown.normalized().scale(), minimum, maximum));
}

// The digits of a typed number with one decimal comma, or an empty text when it holds none. Text
// before the first digit and after the last one (a currency, a percent sign) is left out; digits
// interrupted by anything but spaces and separators are no number ("12a5"): `broken` says so.
QString numberDigits(const QString &text, bool *broken)
{
    QString kept;
    bool seenDigit = false;
    bool gap = false;
    *broken = false;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            if (gap)
                *broken = true;
            kept.append(c);
            seenDigit = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (gap)
                *broken = true;
            kept.append(c);
        } else if (c.isSpace()) {
            continue; // thousands grouped by spaces, no-break or narrow
        } else if (seenDigit) {
            gap = true;
        }
    }
    if (!seenDigit)
        return {};
    // With a comma, dots group thousands ("1.234,50"); several dots alone do too ("1.234.567");
    // one dot alone is the decimal point ("12.5").
    if (kept.contains(QLatin1Char(',')) || kept.count(QLatin1Char('.')) > 1)
        kept.remove(QLatin1Char('.'));
    else
        kept.replace(QLatin1Char('.'), QLatin1Char(','));
    if (kept.count(QLatin1Char(',')) > 1)
        *broken = true;
    while (kept.endsWith(QLatin1Char(',')))
        kept.chop(1);
    return kept;
}

// The common reading of every number field: the value of the digits, its sign, and the rounding
// to the places the field keeps.
ZTNumberReading readNumber(const QString &typed, bool allowsNegative, int places)
{
    ZTNumberReading reading;
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        reading.value = Decimal(0);
        return reading;
    }
    bool broken = false;
    const QString digits = numberDigits(text, &broken);
    Decimal value;
    if (digits.isEmpty() || broken) {
        reading.error = tr("„%1” nie jest liczbą – wpisz np. 1 234,50.").arg(text);
        return reading;
    }
    try {
        value = Decimal::parse(digits);
    } catch (const DecimalError &) {
        reading.error = tr("Ta liczba jest zbyt duża.");
        return reading;
    }
    if (isMinus(text.front()) && !value.isZero()) {
        if (allowsNegative)
            value = -value;
        else
            reading.note = tr("Ta wartość nie może być ujemna – pominięto znak minus.");
    }
    const Decimal rounded = value.rounded(places);
    if (rounded != value) {
        const QString roundedText = placesText(rounded, 0, places);
        reading.note += (reading.note.isEmpty() ? QString() : QStringLiteral(" "))
            + tr("Zaokrąglono do %1.").arg(roundedText);
    }
    reading.value = rounded;
    return reading;
}

// The places of a percent a percentage field takes (12,3456789012 %).
constexpr int kPercentPlaces = 10;

} // namespace

// ---- amounts, quantities and prices

void ZTDecimalFormatter::setPlaces(int minimum, int maximum)
{
    m_maximumPlaces = std::clamp(maximum, 0, 10);
    m_minimumPlaces = std::clamp(minimum, 0, m_maximumPlaces);
}

QString ZTDecimalFormatter::numberText(const Decimal &value) const
{
    return placesText(value, m_minimumPlaces, m_maximumPlaces);
}

QString ZTDecimalFormatter::text(const Decimal &value) const
{
    return numberText(value);
}

ZTNumberReading ZTDecimalFormatter::read(const QString &typed) const
{
    return readNumber(typed, m_allowsNegative, m_maximumPlaces);
}

ZTLargerPrecisionDecimalFormatter::ZTLargerPrecisionDecimalFormatter(int precision)
{
    setPrecision(precision);
}

void ZTLargerPrecisionDecimalFormatter::setPrecision(int precision)
{
    setPlaces(0, std::clamp(precision, 0, 5));
}

ZTPriceDecimalFormatter::ZTPriceDecimalFormatter()
{
    setPlaces(2, 4);
    setAllowsNegative(true);
}

void ZTCurrencyFormatter::setCurrency(const QString &code, const QString &symbol)
{
    m_code = code;
    m_symbol = symbol;
}

void ZTCurrencyFormatter::setCurrency(const ZTCurrency &currency)
{
    setCurrency(currency.code(), currency.symbol());
}

QString ZTCurrencyFormatter::text(const Decimal &value) const
{
    const QString number = numberText(value);
    return m_symbol.isEmpty() ? number : number + QChar(0x00A0) + m_symbol;
}

// ---- percentages

QString ZTPercentFormatter::text(const Decimal &value) const
{
    return placesText(value.scaledByPowerOf10(2), 0, kPercentPlaces) + QLatin1Char('%');
}

ZTNumberReading ZTPercentFormatter::read(const QString &typed) const
{
    QString text = typed.trimmed();
    while (text.endsWith(QLatin1Char('%')) || (!text.isEmpty() && text.back().isSpace()))
        text.chop(1);
    if (text.isEmpty())
        return {};
    ZTNumberReading reading = readNumber(text, false, kPercentPlaces);
    if (reading.value)
        reading.value = reading.value->scaledByPowerOf10(-2);
    if (!reading.refused())
        limit(reading);
    return reading;
}

void ZTDiscountPercentFormatter::limit(ZTNumberReading &reading) const
{
    static const Decimal highest = Decimal::parse(QStringLiteral("0.99999"));
    if (reading.value && *reading.value > highest) {
        reading.value.reset();
        reading.note.clear();
        reading.error = tr("Rabat musi być mniejszy niż 100%.");
    }
}
