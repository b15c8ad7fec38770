#include "ZTNbpExchangeRates.h"

#include "ZTHttpGet.h"

#include "model/ZTDocument.h"
#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

const QString ZTNbpExchangeRates::kBaseUrlKey = QStringLiteral("ZTNbpApiURL");
const QString ZTNbpExchangeRates::kDefaultBaseUrl = QStringLiteral("https://api.nbp.pl/api");

namespace {

const QString kRatesFolder = QStringLiteral("Kursy NBP");

Error offlineError(const QString &currency, const QString &why)
{
    return Error::withMessage(QStringLiteral("Nie udało się pobrać kursu %1 z NBP (%2). Wpisz kurs, numer tabeli i jej "
                                             "datę ręcznie.")
                                  .arg(currency, why));
}

} // namespace

ZTNbpExchangeRates::ZTNbpExchangeRates(QString baseUrl, QString cacheFolder, int timeoutMs)
    : m_baseUrl(std::move(baseUrl)), m_cacheFolder(std::move(cacheFolder)), m_timeoutMs(timeoutMs)
{
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

ZTNbpExchangeRates ZTNbpExchangeRates::forSettings(const SettingsStore &settings, const QString &companyFolder)
{
    QString base = settings.stringValue(kBaseUrlKey);
    if (base.trimmed().isEmpty())
        base = kDefaultBaseUrl;
    return ZTNbpExchangeRates(base, companyFolder.isEmpty() ? QString() : QDir(companyFolder).filePath(kRatesFolder));
}

std::optional<ZTNbpExchangeRates::Rate> ZTNbpExchangeRates::parseRate(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonObject root = document.object();
    const QJsonObject first = root.value(QStringLiteral("rates")).toArray().first().toObject();
    // The rate as the service wrote it: a JSON number read as a double would not give it back.
    static const QRegularExpression mid(QStringLiteral("\"mid\"\\s*:\\s*\"?([0-9]+(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch match = mid.match(QString::fromUtf8(json));
    Rate rate;
    rate.currency = root.value(QStringLiteral("code")).toString().toUpper();
    rate.table = first.value(QStringLiteral("no")).toString();
    rate.date = QDate::fromString(first.value(QStringLiteral("effectiveDate")).toString(), Qt::ISODate);
    if (!match.hasMatch() || rate.currency.isEmpty() || rate.table.isEmpty() || !rate.date.isValid())
        return std::nullopt;
    if (!Decimal::tryParse(match.captured(1), &rate.mid) || rate.mid.sign() <= 0)
        return std::nullopt;
    return rate;
}

QString ZTNbpExchangeRates::cachePath(const QString &currency, const QDate &day) const
{
    return QDir(m_cacheFolder).filePath(QStringLiteral("%1-%2.json").arg(currency, day.toString(Qt::ISODate)));
}

ZTNbpExchangeRates::Answer ZTNbpExchangeRates::fetch(const QString &currency, const QDate &day, QByteArray &body,
                                                     Error &error)
{
    if (!m_cacheFolder.isEmpty()) {
        QFile cached(cachePath(currency, day));
        if (cached.open(QIODevice::ReadOnly)) {
            body = cached.readAll();
            if (parseRate(body))
                return Answer::Found;
        }
    }
    const QString url = QStringLiteral("%1/exchangerates/rates/a/%2/%3/?format=json")
                            .arg(m_baseUrl, currency.toLower(), day.toString(Qt::ISODate));
    const ZTHttpAnswer answer = ztHttpGet(url, "application/json", m_timeoutMs);
    const bool finished = answer.finished;
    const int status = answer.status;
    body = answer.body;
    // Qt's own reasons are English: the user is told in Polish, the log keeps Qt's words.
    const QString why = !finished      ? QStringLiteral("brak odpowiedzi")
                        : status == 0 ? QStringLiteral("brak połączenia z serwisem")
                                      : QStringLiteral("odpowiedź HTTP %1").arg(status);
    if (!answer.errorText.isEmpty() && status != 404)
        ZTLOG(QStringLiteral("NBP %1: %2").arg(url, answer.errorText));
    if (finished && status == 404)
        return Answer::NoTable;
    if (!finished || status != 200) {
        error = offlineError(currency, why);
        return Answer::Failed;
    }
    if (!parseRate(body)) {
        error = offlineError(currency, QStringLiteral("nieczytelna odpowiedź"));
        return Answer::Failed;
    }
    if (!m_cacheFolder.isEmpty() && QDir().mkpath(m_cacheFolder)) {
        QSaveFile file(cachePath(currency, day));
        if (file.open(QIODevice::WriteOnly) && file.write(body) == body.size())
            file.commit();
    }
    return Answer::Found;
}

std::optional<ZTNbpExchangeRates::Rate> ZTNbpExchangeRates::rateOn(const QString &currency, const QDate &day,
                                                                   Error &error)
{
    const QString code = currency.trimmed().toUpper();
    QByteArray body;
    if (fetch(code, day, body, error) != Answer::Found)
        return std::nullopt;
    return parseRate(body);
}

std::optional<ZTNbpExchangeRates::Rate> ZTNbpExchangeRates::rateBefore(const QString &currency, const QDate &day,
                                                                       Error &error)
{
    const QString code = currency.trimmed().toUpper();
    static const QRegularExpression iso(QStringLiteral("^[A-Z]{3}$"));
    if (!iso.match(code).hasMatch() || code == QStringLiteral("PLN")) {
        error = Error::withMessage(QStringLiteral("„%1” nie jest walutą obcą z tabeli NBP.").arg(currency));
        return std::nullopt;
    }
    if (!day.isValid()) {
        error = Error::withMessage(QStringLiteral("Brak daty, dla której szukać kursu."));
        return std::nullopt;
    }
    for (int back = 1; back <= kDaysBack; ++back) {
        QByteArray body;
        switch (fetch(code, day.addDays(-back), body, error)) {
        case Answer::Found:
            return parseRate(body);
        case Answer::NoTable:
            continue;
        case Answer::Failed:
            return std::nullopt;
        }
    }
    error = Error::withMessage(QStringLiteral("NBP nie ma kursu %1 z %2 dni przed %3. Wpisz kurs ręcznie.")
                                   .arg(code)
                                   .arg(kDaysBack)
                                   .arg(day.toString(Qt::ISODate)));
    return std::nullopt;
}

bool ZTNbpExchangeRates::proposeRateForDocument(ZTDocument &document, Error &error)
{
    const std::optional<Rate> rate = rateBefore(document.currency(), document.exchangeRateReferenceDay(), error);
    if (!rate)
        return false;
    document.setExchangeRate(rate->mid);
    document.setExchangeRateTable(rate->table);
    document.setExchangeRateDate(QDateTime(rate->date, QTime(12, 0)));
    return true;
}
