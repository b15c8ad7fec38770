/*
 * Looks up NBP table A mid rates for a currency and day, keeping each accepted answer as a JSON
 * file per currency and day. rateBefore checks the code and date and walks back day by day through
 * fetch, which tries the kept file, then the web API, and sorts the result into found, no table
 * (404) or failed. parseRate checks every answer, kept or fresh, before it becomes a Rate, so a
 * kept file that fails is asked for again. proposeRateForDocument copies the found rate onto a
 * document.
 */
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

// Used when the service gave no answer, no connection or a status other than 200 and 404; why
// carries the Polish reason.
Error offlineError(const QString &currency, const QString &why)
{
    return Error::withMessage(QStringLiteral("Nie udało się pobrać kursu %1 z NBP (%2). Wpisz kurs, numer tabeli i jej "
                                             "datę ręcznie.")
                                  .arg(currency, why));
}

// Used when an answer arrived but failed one of parseRate's checks.
Error refusedAnswer(const QString &currency, const QString &why)
{
    return Error::withMessage(QStringLiteral("Nie przyjęto kursu %1 z NBP: %2. Wpisz kurs, numer tabeli i jej datę "
                                             "ręcznie.")
                                  .arg(currency, why));
}

// The text of the answer's one "mid" value as written; empty when there is none or more than one.
QString midText(const QByteArray &json)
{
    // The capture stops at the first comma, brace, bracket or space, so "mid":4.2312} gives
    // "4.2312"; a quoted value keeps its quotes and later fails the plain decimal test.
    static const QRegularExpression mid(QStringLiteral("\"mid\"\\s*:\\s*([^,}\\]\\s]+)"));
    QRegularExpressionMatchIterator matches = mid.globalMatch(QString::fromUtf8(json));
    if (!matches.hasNext())
        return {};
    const QString text = matches.next().captured(1);
    // A second mid anywhere in the text empties the result, so an answer with two rates is never
    // read as one.
    return matches.hasNext() ? QString() : text;
}

} // namespace

ZTNbpExchangeRates::ZTNbpExchangeRates(QString baseUrl, QString cacheFolder, int timeoutMs)
    : m_baseUrl(std::move(baseUrl)), m_cacheFolder(std::move(cacheFolder)), m_timeoutMs(timeoutMs)
{
    // Trailing slashes are cut so the URL built in fetch has one slash before exchangerates, e.g.
    // ".../api/" becomes ".../api".
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

ZTNbpExchangeRates ZTNbpExchangeRates::forSettings(const SettingsStore &settings, const QString &companyFolder)
{
    QString base = settings.stringValue(kBaseUrlKey);
    if (base.trimmed().isEmpty())
        base = kDefaultBaseUrl;
    // Without a company folder the cache folder is empty, and fetch then neither reads nor writes
    // kept files.
    return ZTNbpExchangeRates(base, companyFolder.isEmpty() ? QString() : QDir(companyFolder).filePath(kRatesFolder));
}

std::optional<ZTNbpExchangeRates::Rate> ZTNbpExchangeRates::parseRate(const QByteArray &json, const QString &currency,
                                                                      const QDate &day, Error &error)
{
    // The asked code is normalised like the answer's code, so " eur" matches "EUR".
    const QString code = currency.trimmed().toUpper();
    const auto refuse = [&](const QString &why) {
        error = refusedAnswer(code, why);
        return std::nullopt;
    };
    QJsonParseError parsing;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parsing);
    const QJsonObject root = document.object();
    const QJsonArray rates = root.value(QStringLiteral("rates")).toArray();
    const QJsonObject first = rates.first().toObject();
    Rate rate;
    rate.currency = root.value(QStringLiteral("code")).toString().toUpper();
    rate.table = first.value(QStringLiteral("no")).toString();
    rate.date = QDate::fromString(first.value(QStringLiteral("effectiveDate")).toString(), Qt::ISODate);
    // The fields are read first and checked together here: a parse error, not exactly one rate, or
    // an empty code, table or date refuses the answer.
    if (parsing.error != QJsonParseError::NoError || rates.size() != 1 || rate.currency.isEmpty() ||
        rate.table.isEmpty() || !rate.date.isValid())
        return refuse(QStringLiteral("nieczytelna odpowiedź"));
    if (rate.currency != code)
        return refuse(QStringLiteral("odpowiedź podaje kurs %1 zamiast %2").arg(rate.currency, code));
    // Only a table dated after the asked day is refused; the same day or an earlier one passes.
    if (rate.date > day)
        return refuse(QStringLiteral("tabela %1 jest z dnia %2, późniejszego niż %3")
                          .arg(rate.table, rate.date.toString(Qt::ISODate), day.toString(Qt::ISODate)));
    // The rate as the service wrote it: a JSON number read as a double would not give it back,
    // and a text such as "4,2312" is no number at all (read leniently it would become 4).
    const QJsonValue mid = first.value(QStringLiteral("mid"));
    const QString written = midText(json);
    // Digits with an optional dotted part only: "4.2312" passes, while "4,2312", "-1" or "4e0"
    // fail.
    static const QRegularExpression plainDecimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    // mid must be a JSON number and its written text a plain decimal that Decimal reads as above
    // zero, so "0.0000" is refused too.
    if (!mid.isDouble() || !plainDecimal.match(written).hasMatch() || !Decimal::tryParse(written, &rate.mid) ||
        rate.mid.sign() <= 0)
        return refuse(QStringLiteral("kurs „%1” nie jest dodatnią liczbą dziesiętną")
                          .arg(mid.isString() ? mid.toString() : written));
    return rate;
}

QString ZTNbpExchangeRates::cachePath(const QString &currency, const QDate &day) const
{
    // The name is the code and the ISO day, e.g. EUR-<day>.json, so each currency and day has one
    // file.
    return QDir(m_cacheFolder).filePath(QStringLiteral("%1-%2.json").arg(currency, day.toString(Qt::ISODate)));
}

ZTNbpExchangeRates::Answer ZTNbpExchangeRates::fetch(const QString &currency, const QDate &day,
                                                     std::optional<Rate> &rate, Error &error)
{
    if (!m_cacheFolder.isEmpty()) {
        QFile cached(cachePath(currency, day));
        Error unfit; // a kept answer that no longer passes is asked for again
        // The kept file is checked with its own error object, so a failing file leaves the
        // caller's error untouched and falls through to a new request.
        if (cached.open(QIODevice::ReadOnly) && (rate = parseRate(cached.readAll(), currency, day, unfit)))
            return Answer::Found;
    }
    const QString url = QStringLiteral("%1/exchangerates/rates/a/%2/%3/?format=json")
                            .arg(m_baseUrl, currency.toLower(), day.toString(Qt::ISODate));
    const ZTHttpAnswer answer = ztHttpGet(url, "application/json", m_timeoutMs);
    const bool finished = answer.finished;
    const int status = answer.status;
    // Qt's own reasons are English: the user is told in Polish, the log keeps Qt's words.
    const QString why = !finished      ? QStringLiteral("brak odpowiedzi")
                        : status == 0 ? QStringLiteral("brak połączenia z serwisem")
                                      : QStringLiteral("odpowiedź HTTP %1").arg(status);
    // A 404 is the expected answer for a day without a table, so it is not logged.
    if (!answer.errorText.isEmpty() && status != 404)
        ZTLOG(QStringLiteral("NBP %1: %2").arg(url, answer.errorText));
    // Only a finished 404 means no table; any other failure, including no answer, is Failed and
    // ends the search in rateBefore.
    if (finished && status == 404)
        return Answer::NoTable;
    if (!finished || status != 200) {
        error = offlineError(currency, why);
        return Answer::Failed;
    }
    // Only an answer that passes its checks becomes a rate, and only such a one is kept.
    rate = parseRate(answer.body, currency, day, error);
    if (!rate) {
        ZTLOG(QStringLiteral("NBP %1 refused: %2").arg(url, error.message()));
        return Answer::Failed;
    }
    // The body is written only after it passed parseRate, through QSaveFile so a partial write
    // never replaces the file; a failed mkpath or write only skips keeping it, and the rate is
    // still returned.
    if (!m_cacheFolder.isEmpty() && QDir().mkpath(m_cacheFolder)) {
        QSaveFile file(cachePath(currency, day));
        if (file.open(QIODevice::WriteOnly) && file.write(answer.body) == answer.body.size())
            file.commit();
    }
    return Answer::Found;
}

std::optional<ZTNbpExchangeRates::Rate> ZTNbpExchangeRates::rateOn(const QString &currency, const QDate &day,
                                                                   Error &error)
{
    const QString code = currency.trimmed().toUpper();
    std::optional<Rate> rate;
    // A 404 gives none with error left as the caller passed it.
    if (fetch(code, day, rate, error) != Answer::Found)
        return std::nullopt;
    return rate;
}

std::optional<ZTNbpExchangeRates::Rate> ZTNbpExchangeRates::rateBefore(const QString &currency, const QDate &day,
                                                                       Error &error)
{
    const QString code = currency.trimmed().toUpper();
    static const QRegularExpression iso(QStringLiteral("^[A-Z]{3}$"));
    // Three capital letters other than PLN after upper-casing: "eur" passes, "EURO" and "PLN"
    // fail.
    if (!iso.match(code).hasMatch() || code == QStringLiteral("PLN")) {
        error = Error::withMessage(QStringLiteral("„%1” nie jest walutą obcą z tabeli NBP.").arg(currency));
        return std::nullopt;
    }
    if (!day.isValid()) {
        error = Error::withMessage(QStringLiteral("Brak daty, dla której szukać kursu."));
        return std::nullopt;
    }
    // The asked day itself is never tried: for day D the walk tries D-1 back to D-10.
    for (int back = 1; back <= kDaysBack; ++back) {
        std::optional<Rate> rate;
        // Days that answered 404 are not kept, so a repeated search asks them again.
        switch (fetch(code, day.addDays(-back), rate, error)) {
        case Answer::Found:
            return rate;
        case Answer::NoTable:
            continue;
        // A failure on any day ends the search at once with fetch's error instead of trying
        // earlier days.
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
    // The document is changed only after a rate was found, so a failure leaves it as it was.
    document.setExchangeRate(rate->mid);
    document.setExchangeRateTable(rate->table);
    // The table's date is stored as noon of that day.
    document.setExchangeRateDate(QDateTime(rate->date, QTime(12, 0)));
    return true;
}
