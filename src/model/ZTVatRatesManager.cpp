/*
 * Keeps the user's VAT rate list in the settings store under one key, as a list of maps holding
 * rate text, label, default flag and code. availableRates reads that list on every call and
 * upgrades older shapes in place: it first adds default flags, then adds codes, writing each
 * change back at once. defaultRate, rateChoices and rateForText all build on availableRates.
 * rateOfEntry turns a map into a ZTVatRateWithDescription by parsing "rate label" text. The static
 * helpers convert between a rate text such as "23%" and a fraction.
 */
#include "ZTVatRatesManager.h"

#include "ZTVatRateCodes.h"

#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

namespace {
const QString kSettingKey = QStringLiteral("ZTVatRates");

QVariantMap entry(const QString &rate, const QString &description, const QString &code)
{
    // Built-in entries are never the default, so they never displace the user's chosen one.
    return {{ZTVatRatesManager::rateKey(), rate},
            {ZTVatRatesManager::descriptionKey(), description},
            {ZTVatRatesManager::defaultKey(), false},
            {ZTVatRatesManager::codeKey(), code}};
}

// A list from before codes: each entry gets the code its label gave it then, and the entries of
// sales abroad and of the reverse charge that it has no entry for are added at its end.
QVariantList withCodes(QVariantList rates)
{
    QStringList codes;
    // A blank rate text yields no rate, and so the code "zw" before the label is consulted; a
    // blank rate labelled "np" therefore becomes "np I".
    for (QVariant &value : rates) {
        QVariantMap map = value.toMap();
        const QString rateText = map.value(ZTVatRatesManager::rateKey()).toString().trimmed();
        const std::optional<Decimal> rate =
            rateText.isEmpty() ? std::optional<Decimal>() : ZTVatRatesManager::numberFromRate(map);
        const QString code =
            ZTVatRateCodes::codeFromOlderLabel(rate, map.value(ZTVatRatesManager::descriptionKey()).toString());
        map.insert(ZTVatRatesManager::codeKey(), code);
        codes << code;
        value = map;
    }
    const QList<QVariantMap> added{entry(QStringLiteral("0%"), QStringLiteral("WDT"), ZTVatRateCodes::kZeroIntraEu),
                                   entry(QStringLiteral("0%"), QStringLiteral("eksport"), ZTVatRateCodes::kZeroExport),
                                   entry(QString(), QStringLiteral("np I"), ZTVatRateCodes::kOutsidePoland),
                                   entry(QString(), QStringLiteral("np II"), ZTVatRateCodes::kEuServices),
                                   entry(QString(), QStringLiteral("oo"), ZTVatRateCodes::kReverseCharge)};
    // An extra entry is appended only when no existing entry already produced its code, so an old
    // list that already had a WDT row gets no second one.
    for (const QVariantMap &map : added) {
        if (!codes.contains(map.value(ZTVatRatesManager::codeKey()).toString()))
            rates.append(map);
    }
    return rates;
}

bool hasCodes(const QVariantList &rates)
{
    // One entry carrying a code key marks the whole list as upgraded, so rows added later without
    // a code are left without one.
    return std::any_of(rates.cbegin(), rates.cend(),
                       [](const QVariant &value) { return value.toMap().contains(ZTVatRatesManager::codeKey()); });
}
} // namespace

QVariantList ZTVatRatesManager::availableRates()
{
    QVariantList rates = m_settings.arrayValue(kSettingKey);
    ZT_ASSERT_TEXT(!rates.isEmpty(), "[rates count] > 0");
    // Two keys or fewer on the first entry means rate and description only; only the first entry
    // is inspected.
    if (rates.first().toMap().size() <= 2) {
        // A list from before defaults were marked: the first entry becomes the default.
        for (qsizetype i = 0; i < rates.size(); ++i) {
            QVariantMap entry = rates.at(i).toMap();
            entry.insert(defaultKey(), i == 0);
            rates[i] = entry;
        }
        // Each upgrade is written back immediately, so the next read sees the new shape and skips
        // this step.
        replaceRatesWith(rates);
    }
    if (!hasCodes(rates)) {
        rates = withCodes(rates);
        replaceRatesWith(rates);
    }
    return rates;
}

QVariantMap ZTVatRatesManager::defaultRate()
{
    const QVariantList rates = availableRates();
    // The domestic reverse charge is offered but never given unasked: the seller must mean it.
    const auto offeredOnly = [](const QVariant &entry) {
        return entry.toMap().value(codeKey()).toString() == ZTVatRateCodes::kReverseCharge;
    };
    // First pass: the first entry flagged default that is not the reverse charge. Second pass: the
    // first entry that is not the reverse charge. If every entry is the reverse charge, the first
    // entry is used anyway.
    for (const QVariant &entry : rates) {
        if (entry.toMap().value(defaultKey()).toBool() && !offeredOnly(entry))
            return entry.toMap();
    }
    for (const QVariant &entry : rates) {
        if (!offeredOnly(entry))
            return entry.toMap();
    }
    return rates.first().toMap();
}

ZTVatRateWithDescription ZTVatRatesManager::defaultVatRateWithDescription()
{
    return rateOfEntry(defaultRate());
}

ZTVatRateWithDescription ZTVatRatesManager::rateOfEntry(const QVariantMap &entry)
{
    // The entry {"0%", "WDT"} parses as rate 0 with label "WDT". The entry {"", "np I"} gives " np
    // I", which has no digit, so it parses as hidden with label "np I".
    ZTVatRateWithDescription rate = ZTVatRateWithDescription::fromText(
        QStringLiteral("%1 %2").arg(entry.value(rateKey()).toString(), entry.value(descriptionKey()).toString()));
    // An entry without its own code (added by hand) means what its rate says.
    const QString code = entry.value(codeKey()).toString().trimmed();
    rate.setCode(code.isEmpty() ? rate.code() : code);
    return rate;
}

void ZTVatRatesManager::replaceRatesWith(const QVariantList &rates)
{
    m_settings.setValue(kSettingKey, rates);
    // Synchronizing right after setting makes the next availableRates call read what was just
    // written.
    m_settings.synchronize();
}

QList<ZTVatRateWithDescription> ZTVatRatesManager::rateChoices()
{
    QList<ZTVatRateWithDescription> choices;
    // Same order as availableRates; rateForText depends on index i of both lists naming the same
    // entry.
    for (const QVariant &entry : availableRates())
        choices << rateOfEntry(entry.toMap());
    return choices;
}

std::optional<ZTVatRateWithDescription> ZTVatRatesManager::rateForText(const QString &text, Error &error)
{
    const auto plain = [](QString value) {
        // Drops ordinary and no-break spaces, turns commas into dots and folds case, so "8 %
        // Obniżona" and "8%obniżona" compare equal.
        return value.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.')).toCaseFolded();
    };
    const QString typed = plain(text);
    const QVariantList entries = availableRates();
    const QList<ZTVatRateWithDescription> choices = rateChoices();
    QStringList names;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        const ZTVatRateWithDescription &choice = choices.at(i);
        const QString rateText = entry.value(rateKey()).toString().trimmed();
        const QString description = entry.value(descriptionKey()).toString().trimmed();
        // An entry is named by its rate when it has one, else by its label; with both when the
        // label says more (0 % at home, in an intra-EU supply, in an export). Its code names it too.
        const QString name = rateText.isEmpty() ? description
                             : description.isEmpty() || plain(description) == plain(rateText)
                                 ? rateText
                                 : QStringLiteral("%1 %2").arg(rateText, description);
        // A code of digits alone ("23") would read as a fraction: only codes with words name an entry.
        const bool wordCode = std::any_of(choice.code().cbegin(), choice.code().cend(), [](QChar c) { return c.isLetter(); });
        // Accepted spellings are the display name, the rate or label alone, "rate label", the
        // parsed value's own formatting and, for worded codes only, the code. An empty candidate
        // never matches.
        const QStringList accepted{name, rateText.isEmpty() ? description : rateText,
                                   QStringLiteral("%1 %2").arg(rateText, description),
                                   choice.formattedRateWithDescription(), wordCode ? choice.code() : QString()};
        // The first entry in list order with any matching spelling wins.
        for (const QString &candidate : accepted) {
            if (!plain(candidate).isEmpty() && plain(candidate) == typed)
                return choice;
        }
        if (!names.contains(name))
            names << name;
    }

    Decimal fraction;
    // Numeric fallback: the text is read as a fraction, not a percentage, with a comma taken as a
    // decimal point.
    if (Decimal::tryParse(QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed(), &fraction)) {
        // −1 gives a hidden rate with no label rather than any list entry.
        if (fraction == ZTVatRateWithDescription::hiddenRateValue())
            return ZTVatRateWithDescription(fraction, QString());
        // Only fractions in [0, 1) with at most 3 places are accepted. "0.23" returns the first
        // non-hidden choice of rate 0.23, and "0.5" with no such choice returns a bare rate. "23"
        // and "1" fall through to the error.
        if (!fraction.isNegative() && fraction < Decimal(1) && fraction.rounded(Rounding::rate()) == fraction) {
            for (const ZTVatRateWithDescription &choice : choices) {
                if (!choice.rateIsHidden() && choice.rate() == fraction)
                    return choice;
            }
            return ZTVatRateWithDescription(fraction, QString());
        }
    }
    // The message lists each entry's display name once, in list order.
    error = Error::withMessage(Error::applicationDomain(), 0,
                               QStringLiteral("Nieznana stawka VAT „%1”. Podaj stawkę z listy stawek (%2), ułamek od 0 "
                                              "do 1 (np. 0.23) albo -1 dla stawki bez procentu.")
                                   .arg(text, names.join(QStringLiteral(", "))));
    return std::nullopt;
}

QVariantMap ZTVatRatesManager::emptyNewRate()
{
    // No code: a row the user types means what its rate will say.
    return {{rateKey(), QStringLiteral("0%")}, {descriptionKey(), QStringLiteral("")}, {defaultKey(), false}};
}

Decimal ZTVatRatesManager::numberFromRate(const QVariantMap &entry)
{
    // The stored rate text is a percentage string, so "23%" gives 0.23 and an empty text gives 0.
    return rateFromDescription(entry.value(rateKey()).toString().trimmed());
}

QString ZTVatRatesManager::descriptionFromRate(const Decimal &rate)
{
    // 0.23 gives "23%"; any fraction of a percent is rounded away by the rounding to 0 places.
    const Decimal percent = rate.multiply(Decimal(100)).rounded(0);
    return QStringLiteral("%1%").arg(percent.toLongLong());
}

Decimal ZTVatRatesManager::rateFromDescription(const QString &text)
{
    if (text.isEmpty())
        return Decimal(0);
    // Only an optional sign and the leading digits are read. "8,5%" stops at the comma and gives
    // 8, and so 0.08; a text with no leading digit gives 0.
    qsizetype end = 0;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))
        end = 1;
    const qsizetype digitsStart = end;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    if (end == digitsStart)
        return Decimal(0);
    Decimal whole;
    // Localised digits (other scripts) read through their digit values.
    QString ascii;
    // Each digit is rewritten as its ASCII value while the sign is copied unchanged, so the number
    // reader sees plain ASCII.
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        ascii.append(c.isDigit() ? QChar(u'0' + c.digitValue()) : c);
    }
    if (!Decimal::tryParse(ascii, &whole))
        return Decimal(0);
    return whole.divide(Decimal(100));
}
