#include "ZTVatRatesManager.h"

#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

namespace {
const QString kSettingKey = QStringLiteral("ZTVatRates");
}

QVariantList ZTVatRatesManager::availableRates()
{
    QVariantList rates = m_settings.arrayValue(kSettingKey);
    ZT_ASSERT_TEXT(!rates.isEmpty(), "[rates count] > 0");
    if (rates.first().toMap().size() <= 2) {
        // A list from before defaults were marked: the first entry becomes the default.
        for (qsizetype i = 0; i < rates.size(); ++i) {
            QVariantMap entry = rates.at(i).toMap();
            entry.insert(defaultKey(), i == 0);
            rates[i] = entry;
        }
        replaceRatesWith(rates);
    }
    return rates;
}

QVariantMap ZTVatRatesManager::defaultRate()
{
    const QVariantList rates = availableRates();
    for (const QVariant &entry : rates) {
        if (entry.toMap().value(defaultKey()).toBool())
            return entry.toMap();
    }
    return rates.first().toMap();
}

ZTVatRateWithDescription ZTVatRatesManager::defaultVatRateWithDescription()
{
    const QVariantMap entry = defaultRate();
    return ZTVatRateWithDescription(numberFromRate(entry), entry.value(descriptionKey()).toString());
}

void ZTVatRatesManager::replaceRatesWith(const QVariantList &rates)
{
    m_settings.setValue(kSettingKey, rates);
    m_settings.synchronize();
}

QList<ZTVatRateWithDescription> ZTVatRatesManager::rateChoices()
{
    QList<ZTVatRateWithDescription> choices;
    for (const QVariant &entry : availableRates()) {
        const QVariantMap map = entry.toMap();
        choices << ZTVatRateWithDescription::fromText(
            QStringLiteral("%1 %2").arg(map.value(rateKey()).toString(), map.value(descriptionKey()).toString()));
    }
    return choices;
}

std::optional<ZTVatRateWithDescription> ZTVatRatesManager::rateForText(const QString &text, Error &error)
{
    const auto plain = [](QString value) {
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
        // An entry is named by its rate when it has one, else by its label.
        const QString name = rateText.isEmpty() ? description : rateText;
        const QStringList accepted{name, QStringLiteral("%1 %2").arg(rateText, description),
                                   choice.formattedRateWithDescription()};
        for (const QString &candidate : accepted) {
            if (!plain(candidate).isEmpty() && plain(candidate) == typed)
                return choice;
        }
        if (!names.contains(name))
            names << name;
    }

    Decimal fraction;
    if (Decimal::tryParse(QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed(), &fraction)) {
        if (fraction == ZTVatRateWithDescription::hiddenRateValue())
            return ZTVatRateWithDescription(fraction, QString());
        if (!fraction.isNegative() && fraction < Decimal(1) && fraction.rounded(Rounding::rate()) == fraction) {
            for (const ZTVatRateWithDescription &choice : choices) {
                if (!choice.rateIsHidden() && choice.rate() == fraction)
                    return choice;
            }
            return ZTVatRateWithDescription(fraction, QString());
        }
    }
    error = Error::withMessage(Error::applicationDomain(), 0,
                               QStringLiteral("Nieznana stawka VAT „%1”. Podaj stawkę z listy stawek (%2), ułamek od 0 "
                                              "do 1 (np. 0.23) albo -1 dla stawki bez procentu.")
                                   .arg(text, names.join(QStringLiteral(", "))));
    return std::nullopt;
}

QVariantMap ZTVatRatesManager::emptyNewRate()
{
    return {{rateKey(), QStringLiteral("0%")}, {descriptionKey(), QStringLiteral("")}, {defaultKey(), false}};
}

Decimal ZTVatRatesManager::numberFromRate(const QVariantMap &entry)
{
    return rateFromDescription(entry.value(rateKey()).toString().trimmed());
}

QString ZTVatRatesManager::descriptionFromRate(const Decimal &rate)
{
    const Decimal percent = rate.multiply(Decimal(100)).rounded(0);
    return QStringLiteral("%1%").arg(percent.toLongLong());
}

Decimal ZTVatRatesManager::rateFromDescription(const QString &text)
{
    if (text.isEmpty())
        return Decimal(0);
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
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        ascii.append(c.isDigit() ? QChar(u'0' + c.digitValue()) : c);
    }
    if (!Decimal::tryParse(ascii, &whole))
        return Decimal(0);
    return whole.divide(Decimal(100));
}
