#pragma once

#include "ZTVatRateWithDescription.h"

#include "platform/Error.h"

#include <QVariantList>
#include <QVariantMap>

class SettingsStore;

// The list of VAT rates the user may pick, kept in the setting ZTVatRates: entries
// {"rate": "23%", "description": text, "isDefault": bool}.
class ZTVatRatesManager
{
public:
    explicit ZTVatRatesManager(SettingsStore &settings) : m_settings(settings) {}

    static QString rateKey() { return QStringLiteral("rate"); }
    static QString descriptionKey() { return QStringLiteral("description"); }
    static QString defaultKey() { return QStringLiteral("isDefault"); }

    // The stored list; a list from before defaults were marked gets them (first entry) and is
    // written back.
    QVariantList availableRates();
    // The first entry marked default, else the first entry.
    QVariantMap defaultRate();
    // The default entry as a value for a new line: rate from numberFromRate, label from the entry.
    ZTVatRateWithDescription defaultVatRateWithDescription();
    void replaceRatesWith(const QVariantList &rates);
    // The rates a line may take, as the item table offers them: one per entry of the list.
    QList<ZTVatRateWithDescription> rateChoices();
    // A rate the user names outside the item table: a choice of the list by its text ("23%",
    // "zw", "8% obniżona"; spaces and letter case do not matter), or a fraction from 0 to 1
    // ("0.23", the label of the list's entry of that rate going with it), or "-1" for a rate
    // without a percentage. Anything else ("17%" when the list has no 17%) is refused with a
    // Polish message naming the text and the choices.
    std::optional<ZTVatRateWithDescription> rateForText(const QString &text, Error &error);

    static QVariantMap emptyNewRate();
    static Decimal numberFromRate(const QVariantMap &entry);
    // 0.23 -> "23%"
    static QString descriptionFromRate(const Decimal &rate);
    // "23%" -> 0.23; a leading whole number of percent, 0 when there is none.
    static Decimal rateFromDescription(const QString &text);

private:
    SettingsStore &m_settings;
};
