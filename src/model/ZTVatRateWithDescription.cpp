/*
 * Parses and formats a rate together with its label. Parsing splits free text into a rate fraction
 * and a label. Formatting, rate(), code() and equality all read the rate through rateIsHidden, so
 * a missing or −1 rate acts as 0 and prints no percentage.
 */
#include "ZTVatRateWithDescription.h"

#include "ZTVatRateCodes.h"

#include "platform/LocaleInfo.h"

ZTVatRateWithDescription ZTVatRateWithDescription::fromText(const QString &text)
{
    // Starts from the default rate 0, which the parse then overwrites.
    ZTVatRateWithDescription value;
    value.setFormattedRateWithDescription(text);
    return value;
}

bool ZTVatRateWithDescription::rateIsHidden() const
{
    return !m_rate || *m_rate == hiddenRateValue();
}

QString ZTVatRateWithDescription::code() const
{
    // A code given explicitly wins; otherwise a value with rate 0.08 reports "8", and a hidden one
    // reports "zw".
    return m_code.isEmpty() ? ZTVatRateCodes::codeForRate(m_rate) : m_code;
}

Decimal ZTVatRateWithDescription::rate() const
{
    if (rateIsHidden())
        return Decimal(0);
    return m_rate->rounded(Rounding::rate());
}

QString ZTVatRateWithDescription::formattedRate() const
{
    if (rateIsHidden())
        return QString();
    return LocaleInfo::formatPercent(rate(), 2);
}

QString ZTVatRateWithDescription::formattedRateWithDescription() const
{
    const QString formatted = formattedRate();
    // A hidden rate prints only its label, even when a description exists.
    if (!m_description.isEmpty() && !rateIsHidden())
        return QStringLiteral("%1 %2").arg(formatted, m_description);
    if (!formatted.isEmpty())
        return formatted;
    if (!m_description.isEmpty())
        return m_description;
    return QStringLiteral("");
}

void ZTVatRateWithDescription::setFormattedRateWithDescription(const QString &text)
{
    // Any digit anywhere sends the text to number parsing, so "np II" and "zw" take the label-only
    // branch.
    const bool hasDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit) {
        // A label alone, such as "zw": an exemption without a rate.
        const QString label = text.trimmed();
        // Blank text keeps the earlier description. This setter never touches m_code, so a
        // previously given code survives a reparse.
        if (!label.isEmpty())
            m_description = label;
        m_rate = hiddenRateValue();
        return;
    }
    QString number;
    QString label;
    // For "8 % obniżona", number collects "8" and label " obniżona", giving rate 0.08 and
    // description "obniżona". A decimal comma becomes a dot, so "5,5" reads as 0.055.
    for (const QChar c : text) {
        if (c == QLatin1Char('%'))
            continue;
        if (c.isDigit() || c == QLatin1Char('.'))
            number.append(c);
        else if (c == QLatin1Char(','))
            number.append(QLatin1Char('.'));
        else
            label.append(c);
    }
    if (number.isEmpty()) {
        m_rate = hiddenRateValue();
    } else {
        Decimal percent;
        // Text the number reader refuses ("1.2.3") gives rate 0, as an unreadable rate does
        // everywhere else.
        m_rate = Decimal::tryParse(number, &percent) ? percent.divide(Decimal(100), Rounding::rate()) : Decimal(0);
    }
    label = label.trimmed();
    if (!label.isEmpty())
        m_description = label;
}

bool ZTVatRateWithDescription::isEqualToVatRateWithDescription(const ZTVatRateWithDescription &other) const
{
    // Codes are not compared, so values differing only in code are equal. Rates are compared after
    // rounding to 3 places.
    return rateIsHidden() == other.rateIsHidden() && rate() == other.rate()
        && m_description == other.m_description;
}
