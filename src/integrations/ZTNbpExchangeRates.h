#pragma once

#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QDate>
#include <QString>

#include <optional>

class ZTDocument;
class SettingsStore;

// The mid rates of the National Bank of Poland's table A, from its public web API
// ("/exchangerates/rates/a/{code}/{date}/?format=json"), kept per currency and day in the
// company's folder once found, so that a rate is asked for only once.
//
// A foreign-currency invoice converts its VAT at the rate of the last business day before the
// day of the sale (art. 31a of the VAT act): a day without a table answers 404 and the day before
// it is asked.
class ZTNbpExchangeRates
{
public:
    struct Rate
    {
        QString currency; // "EUR"
        Decimal mid;      // PLN for one unit, as published (4 places)
        QString table;    // "012/A/NBP/2026"
        QDate date;       // the table's effective date
    };

    // The setting holding the service's address ("ZTNbpApiURL"), default kDefaultBaseUrl.
    static const QString kBaseUrlKey;
    static const QString kDefaultBaseUrl; // "https://api.nbp.pl/api"
    // How many days before the asked day are tried before giving up (long holidays).
    static constexpr int kDaysBack = 10;

    // cacheFolder empty: nothing is kept.
    ZTNbpExchangeRates(QString baseUrl, QString cacheFolder, int timeoutMs = 8000);
    // The company's address setting and folder.
    static ZTNbpExchangeRates forSettings(const SettingsStore &settings, const QString &companyFolder);

    // The table of the last business day before `day`. Offline or refused: none, with a Polish
    // message saying the rate is to be typed by hand.
    std::optional<Rate> rateBefore(const QString &currency, const QDate &day, Error &error);
    // The table published on `day` itself; none (without error) for a day without one.
    std::optional<Rate> rateOn(const QString &currency, const QDate &day, Error &error);

    // Fills the document's rate, table and date from rateBefore its sale (or issue) day. False
    // with the error when no rate was found; the document is then left as it was.
    bool proposeRateForDocument(ZTDocument &document, Error &error);

    // The rate an answer of the service gives for the currency and day asked, checked before it
    // is taken: the answer names that currency, its table is of that day or earlier, and its mid
    // is a positive decimal number, read from its text (never through a double). None otherwise,
    // with a Polish message saying why.
    static std::optional<Rate> parseRate(const QByteArray &json, const QString &currency, const QDate &day,
                                         Error &error);

private:
    enum class Answer { Found, NoTable, Failed };
    Answer fetch(const QString &currency, const QDate &day, std::optional<Rate> &rate, Error &error);
    QString cachePath(const QString &currency, const QDate &day) const;

    QString m_baseUrl;
    QString m_cacheFolder;
    int m_timeoutMs;
};
