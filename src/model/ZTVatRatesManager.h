#pragma once

#include "ZTVatRateWithDescription.h"

#include "platform/Error.h"

#include <QVariantList>
#include <QVariantMap>

class SettingsStore;

// The list of VAT rates the user may pick, kept in the setting ZTVatRates: entries
// {"rate": "23%", "description": text, "isDefault": bool, "code": "23"}. The code says what the
// entry means under the act (ZTVatRateCodes); the rate and the label are what the user reads.
class ZTVatRatesManager
{
public:
    explicit ZTVatRatesManager(SettingsStore &settings) : m_settings(settings) {}

    static QString rateKey() { return QStringLiteral("rate"); }
    static QString descriptionKey() { return QStringLiteral("description"); }
    static QString defaultKey() { return QStringLiteral("isDefault"); }
    static QString codeKey() { return QStringLiteral("code"); }

    // The stored list; a list from before defaults were marked gets them (first entry), and one
    // from before codes gets them (told apart by the labels, as they were) together with the
    // entries of the sales abroad and the reverse charge it lacks; either is written back.
    QVariantList availableRates();
    // The first entry marked default, else the first entry; never the domestic reverse charge
    // ("oo") while there is another.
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
    // The entry as a line takes it: rate, label and code.
    static ZTVatRateWithDescription rateOfEntry(const QVariantMap &entry);
    // 0.23 -> "23%"
    static QString descriptionFromRate(const Decimal &rate);
    // "23%" -> 0.23; a leading whole number of percent, 0 when there is none.
    static Decimal rateFromDescription(const QString &text);

private:
    SettingsStore &m_settings;
};
