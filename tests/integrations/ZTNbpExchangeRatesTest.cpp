/*
 * Tests the client that looks up an exchange rate for a currency against a fake service. For a
 * sale day it takes the last table published before that day, asking one day at a time backwards
 * over days without a table. It keeps each accepted answer as a JSON file named by currency and
 * table day, and refuses answers that do not match what was asked. The NbpRates fixture seeds the
 * fake with two tables and gives a cache folder, and client() builds a new client on that folder
 * each time. Tests clear nbp.asked and then compare it to see exactly which days were requested. A
 * failure is an empty optional with its reason in Error.
 */
#include "integrations/ZTNbpExchangeRates.h"
#include "platform/SettingsStore.h"

#include "FakeNbp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class NbpRates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        // Only these two days have tables. Every other day asked answers with none, which is what
        // makes the client step further back.
        nbp.addTable(QStringLiteral("2026-01-16"), QStringLiteral("011/A/NBP/2026"), QStringLiteral("4.2207"));
        nbp.addTable(QStringLiteral("2026-01-05"), QStringLiteral("002/A/NBP/2026"), QStringLiteral("4.2163"));
    }

    // A new client on every call, sharing only the cache folder. A second call can therefore reuse
    // a rate only through what the first one wrote to disk.
    ZTNbpExchangeRates client() const { return ZTNbpExchangeRates(nbp.baseUrl(), cache.path(), 3000); }

    FakeNbp nbp;
    QTemporaryDir cache;
};

} // namespace

TEST_F(NbpRates, TakesTheLastTableBeforeTheSaleDayAcrossWeekendsAndHolidays)
{
    const struct
    {
        const char *label;
        QDate saleDay;
        const char *table;
        const char *mid;
        // The days requested, in order. For the Monday sale that is Sunday, Saturday, then Friday,
        // where the search stops.
        QStringList asked;
    } cases[] = {
        // Monday: Sunday and Saturday have no table, Friday's is taken.
        {"monday", QDate(2026, 1, 19), "011/A/NBP/2026", "4.2207",
         {QStringLiteral("2026-01-18"), QStringLiteral("2026-01-17"), QStringLiteral("2026-01-16")}},
        // The day after Epiphany (6 January, no table): the Monday before it.
        {"after a holiday", QDate(2026, 1, 7), "002/A/NBP/2026", "4.2163",
         {QStringLiteral("2026-01-06"), QStringLiteral("2026-01-05")}},
        // A table of the sale day itself is not the one: the day before is.
        {"sale on a table day", QDate(2026, 1, 17), "011/A/NBP/2026", "4.2207", {QStringLiteral("2026-01-16")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        nbp.asked.clear();
        // Each case gets its own empty cache, so a table kept by one case cannot answer the next
        // and remove requests its asked list expects.
        QTemporaryDir fresh; // no cache between the cases
        ZTNbpExchangeRates rates(nbp.baseUrl(), fresh.path(), 3000);
        Error error;
        // The currency is given in lower case; the returned code is upper case.
        const std::optional<ZTNbpExchangeRates::Rate> rate = rates.rateBefore(QStringLiteral("eur"), c.saleDay, error);
        ASSERT_TRUE(rate.has_value()) << error.message().toStdString();
        EXPECT_EQ(rate->currency, QStringLiteral("EUR"));
        EXPECT_EQ(rate->table, QString::fromLatin1(c.table));
        EXPECT_EQ(rate->mid, Decimal::parse(QString::fromLatin1(c.mid)));
        // The list must match exactly. Asking the sale day itself, or any day past the table
        // found, fails the case.
        EXPECT_EQ(nbp.asked, c.asked);
    }
}

TEST_F(NbpRates, AFoundTableIsKeptPerCurrencyAndDayAndNotAskedAgain)
{
    Error error;
    ASSERT_TRUE(client().rateBefore(QStringLiteral("EUR"), QDate(2026, 1, 17), error).has_value());
    // The file is named by the table's day (the Friday), not by the sale day.
    EXPECT_TRUE(QFile::exists(QDir(cache.path()).filePath(QStringLiteral("EUR-2026-01-16.json"))));
    nbp.asked.clear();
    const std::optional<ZTNbpExchangeRates::Rate> again = client().rateBefore(QStringLiteral("EUR"), QDate(2026, 1, 17), error);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->mid, Decimal::parse(QStringLiteral("4.2207")));
    // No request at all proves the second client answered from the file the first one wrote.
    EXPECT_TRUE(nbp.asked.isEmpty()) << nbp.asked.join(QLatin1Char(' ')).toStdString();
}

TEST_F(NbpRates, OfflineSaysSoAndLeavesTheRateToBeTyped)
{
    // A port nobody listens on: the lookup fails at once, and says the rate is to be typed.
    QTcpServer closed;
    // Listening and then closing gives a port that was free a moment ago and now has no listener,
    // so the connection is refused at once instead of waiting out the timeout.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ZTNbpExchangeRates rates(QStringLiteral("http://127.0.0.1:%1/api").arg(port), cache.path(), 3000);
    Error error;
    EXPECT_FALSE(rates.rateBefore(QStringLiteral("EUR"), QDate(2026, 1, 19), error).has_value());
    EXPECT_TRUE(error.message().startsWith(QStringLiteral("Nie udało się pobrać kursu EUR z NBP"))) << error.message().toStdString();
    EXPECT_TRUE(error.message().contains(QStringLiteral("Wpisz kurs, numer tabeli i jej datę ręcznie."))) << error.message().toStdString();

    // No table in the days searched, and a currency that is none, are refused too.
    Error none;
    // The fake has tables only in another year, so the backward search ends without one. The
    // message differs from the offline one.
    EXPECT_FALSE(client().rateBefore(QStringLiteral("EUR"), QDate(2025, 6, 1), none).has_value());
    EXPECT_TRUE(none.message().contains(QStringLiteral("Wpisz kurs ręcznie"))) << none.message().toStdString();
    Error pln;
    // Only the presence of a reason is checked for this currency.
    EXPECT_FALSE(client().rateBefore(QStringLiteral("PLN"), QDate(2026, 1, 19), pln).has_value());
    EXPECT_FALSE(pln.message().isEmpty());
}

TEST_F(NbpRates, AnAnswerThatIsNotTheRateAskedForIsRefusedAndNotKept)
{
    // Each answer comes for the Wednesday before a Thursday sale of 2026-12-10; the service's
    // address is the company setting, as a document's proposal reads it.
    const QString wednesday = QStringLiteral("2026-12-09");
    // Builds a one-rate answer. mid is pasted into the JSON unquoted, so a case can make it a JSON
    // string by passing quotes, or a number in exponent form.
    const auto answer = [](const char *code, const char *day, const char *mid) {
        return QStringLiteral(R"({"table":"A","currency":"x","code":"%1","rates":[{"no":"238/A/NBP/2026","effectiveDate":"%2","mid":%3}]})")
            .arg(QLatin1String(code), QLatin1String(day), QLatin1String(mid))
            .toUtf8();
    };
    const struct
    {
        const char *label;
        QByteArray json;
        const char *why;
    } cases[] = {
        {"another currency", answer("USD", "2026-12-09", "3.6123"), "odpowiedź podaje kurs USD zamiast EUR"},
        {"a rate with a decimal comma", answer("EUR", "2026-12-09", "\"4,2312\""),
         "kurs „4,2312” nie jest dodatnią liczbą dziesiętną"},
        {"a table from after the day", answer("EUR", "2099-01-01", "4.2312"),
         "tabela 238/A/NBP/2026 jest z dnia 2099-01-01, późniejszego niż 2026-12-09"},
        {"a rate of zero", answer("EUR", "2026-12-09", "0.0000"), "kurs „0.0000” nie jest dodatnią liczbą dziesiętną"},
        {"a rate written as an exponent", answer("EUR", "2026-12-09", "4.2312e0"),
         "kurs „4.2312e0” nie jest dodatnią liczbą dziesiętną"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Gives the fake this case's answer for the Wednesday, the only day the client should need
        // to ask.
        nbp.addAnswer(wednesday, c.json);
        QTemporaryDir company;
        // The client is built as a document would build it: the service address comes from
        // kBaseUrlKey in a settings file of a fresh company folder. The cache goes into a
        // subfolder of that folder.
        SettingsStore settings(QDir(company.path()).filePath(QStringLiteral("settings.plist")));
        settings.setValue(ZTNbpExchangeRates::kBaseUrlKey, nbp.baseUrl());
        ZTNbpExchangeRates rates = ZTNbpExchangeRates::forSettings(settings, company.path());
        Error error;
        const std::optional<ZTNbpExchangeRates::Rate> rate = rates.rateBefore(QStringLiteral("EUR"), QDate(2026, 12, 10), error);
        // The text after << is only built when the expectation fails, that is when a rate did come
        // back, so rate-> is valid there.
        EXPECT_FALSE(rate.has_value()) << rate->mid.toString().toStdString();
        // The whole message is compared: a fixed opening with the currency, this case's reason,
        // and the fixed closing.
        EXPECT_EQ(error.message(), QStringLiteral("Nie przyjęto kursu EUR z NBP: %1. Wpisz kurs, numer tabeli i jej datę ręcznie.")
                                       .arg(QString::fromUtf8(c.why)));
        // A refused answer must leave no cache file, or the next lookup would read it back.
        EXPECT_FALSE(QFileInfo::exists(QDir(company.path()).filePath(QStringLiteral("Kursy NBP/EUR-2026-12-09.json"))));
    }
    // The same service with a sound answer is taken, to the last digit, and kept.
    nbp.addAnswer(wednesday, answer("EUR", "2026-12-09", "4.2312"));
    Error error;
    const std::optional<ZTNbpExchangeRates::Rate> rate = client().rateBefore(QStringLiteral("EUR"), QDate(2026, 12, 10), error);
    ASSERT_TRUE(rate.has_value()) << error.message().toStdString();
    // "4.2312" comes back with all four places as the answer wrote them.
    EXPECT_EQ(rate->mid.toString(), QStringLiteral("4.2312"));
    EXPECT_TRUE(QFileInfo::exists(QDir(cache.path()).filePath(QStringLiteral("EUR-2026-12-09.json"))));
}

// A cached file named for EUR but holding a USD answer is checked again when read. It fails the
// check, so the client asks the service again: exactly one request, for the table's day, and the
// served EUR rate replaces it.
TEST_F(NbpRates, AKeptAnswerThatNoLongerPassesIsAskedForAgain)
{
    // A table kept by an earlier version that took another currency's answer.
    QFile kept(QDir(cache.path()).filePath(QStringLiteral("EUR-2026-01-16.json")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(R"({"code":"USD","rates":[{"no":"011/A/NBP/2026","effectiveDate":"2026-01-16","mid":3.6123}]})");
    kept.close();
    Error error;
    const std::optional<ZTNbpExchangeRates::Rate> rate = client().rateBefore(QStringLiteral("EUR"), QDate(2026, 1, 17), error);
    ASSERT_TRUE(rate.has_value()) << error.message().toStdString();
    EXPECT_EQ(rate->mid.toString(), QStringLiteral("4.2207"));
    EXPECT_EQ(nbp.asked, QStringList{QStringLiteral("2026-01-16")});
}

TEST(NbpRateParsing, TheMidIsReadAsWrittenNotThroughADouble)
{
    Error error;
    // parseRate is called on raw text. The mid 3.6123 is a JSON number, and reading it back as
    // exactly "3.6123" shows the digits were taken from the text. The lower-case "usd" is accepted
    // against the code "USD", and the date comes from effectiveDate.
    const std::optional<ZTNbpExchangeRates::Rate> rate = ZTNbpExchangeRates::parseRate(
        R"({"table":"A","currency":"dolar amerykański","code":"USD","rates":[{"no":"011/A/NBP/2026","effectiveDate":"2026-01-16","mid":3.6123}]})",
        QStringLiteral("usd"), QDate(2026, 1, 16), error);
    ASSERT_TRUE(rate.has_value()) << error.message().toStdString();
    EXPECT_EQ(rate->mid.toString(), QStringLiteral("3.6123"));
    EXPECT_EQ(rate->date, QDate(2026, 1, 16));
    // An empty rates list gives the unreadable-answer reason, wrapped in the same opening and
    // closing as the other refusals.
    EXPECT_FALSE(ZTNbpExchangeRates::parseRate(R"({"code":"USD","rates":[]})", QStringLiteral("USD"), QDate(2026, 1, 16), error)
                     .has_value());
    EXPECT_EQ(error.message(), QStringLiteral("Nie przyjęto kursu USD z NBP: nieczytelna odpowiedź. Wpisz kurs, numer tabeli i "
                                              "jej datę ręcznie."));
}
