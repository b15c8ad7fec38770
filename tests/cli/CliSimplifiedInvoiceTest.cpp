// Simplified invoices through the CLI: the buyer named by the NIP alone, and the limit of 450 zł
// (100 euro for one in euro) checked in every currency at its value in złoty.
#include "CliCompanyFixture.h"

namespace {

// The helper flattens every message of the reply's error object into one newline-joined string.
// Comparing that string with a single expected refusal therefore also fails when extra messages
// appear, and a reply without an error gives an empty string.
class CliSimplifiedInvoice : public CliCompanyFixture
{
protected:
    static QString messages(const CliRun &run)
    {
        QStringList all;
        for (const QJsonValue &message : run.json[QStringLiteral("error")][QStringLiteral("messages")].toArray())
            all.append(message.toString());
        return all.join(QLatin1Char('\n'));
    }
};

// The refusal shared by every case over the limit, whatever the currency.
const QString kOver = QStringLiteral("Przekroczona maksymalna kwota brutto dla faktury uproszczonej");

} // namespace

TEST_F(CliSimplifiedInvoice, IssuedWithTheBuyersNipAloneAndWithinItsLimitInZloty)
{
    // An invoice in a foreign currency states its VAT in złoty too, at the NBP rate.
    const QByteArray kEuro =
        R"("currency": "EUR", "exchangeRate": "4.2", "exchangeRateTable": "031/A/NBP/2026", "exchangeRateDate": "2026-02-12", )";
    // Purchaser and currency are raw JSON fragments spliced into the draft. The currency fragment
    // ends in its own comma, so an empty one still leaves valid JSON.
    const struct
    {
        const char *label;
        QByteArray purchaser, currency, gross;
        QString refusal; // empty: issued
    } cases[] = {
        {"the NIP alone", R"({"nip": "7740001454"})", "", "120", {}},
        {"a name without a NIP", R"({"name": "Jan Nowak", "address": "ul. Polna 1\n00-001 Warszawa"})", "", "120",
         QStringLiteral("Faktura uproszczona musi zawierać NIP nabywcy")},
        {"450,00 zł", R"({"nip": "7740001454"})", "", "450", {}},
        {"450,01 zł", R"({"nip": "7740001454"})", "", "450.01", kOver},
        {"100 euro", R"({"nip": "7740001454"})", kEuro, "100", {}},
        {"100,01 euro", R"({"nip": "7740001454"})", kEuro, "100.01", kOver},
        // 115 USD × 3.9 = 448.50 zł; 120 USD = 468 zł.
        {"dollars within 450 zł", R"({"nip": "7740001454"})",
         R"("currency": "USD", "exchangeRate": "3.9", "exchangeRateTable": "031/A/NBP/2026", "exchangeRateDate": "2026-02-12", )",
         "115", {}},
        {"dollars over 450 zł", R"({"nip": "7740001454"})",
         R"("currency": "USD", "exchangeRate": "3.9", "exchangeRateTable": "031/A/NBP/2026", "exchangeRateDate": "2026-02-12", )",
         "120", kOver},
        {"dollars without a rate", R"({"nip": "7740001454"})", R"("currency": "USD", )", "10",
         QStringLiteral("Faktura uproszczona w walucie USD wymaga kursu złotego (kurs NBP), aby sprawdzić, czy kwota "
                        "brutto nie przekracza limitu 450 zł")},
    };
    // At the rate 4.2, 100.01 euro is 420.04 zł, under 450 zł, yet that case is refused: a euro
    // invoice is held to 100 euro and not only to its value in złoty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const CliRun created = create(R"({"kind": 128, "purchaser": )" + c.purchaser + ", " + c.currency +
                                      R"("items": [{"name": "Obiad firmowy", "grossPrice": ")" + c.gross + R"(", "vatRate": "8%"}]})");
        // Every draft is created first, refused cases included. The NIP rule and the limits are
        // checked only at issue, so create must exit 0 each time.
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        const CliRun issued = issue(refOf(created));
        // A refusal must exit 1 and carry that message alone, and the loop then moves on without
        // checking the status.
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(issued.exitCode, 1) << issued.out.toStdString();
            EXPECT_EQ(messages(issued), c.refusal);
            continue;
        }
        ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        EXPECT_EQ(issued.object()[QStringLiteral("status")].toString(), QStringLiteral("ISSUED"));
    }
}

// Issues two invoices, for 120 and then 80, to the same buyer given only by the NIP. Then the
// customer register must hold one entry and the last printout must show the NIP and the 80,00
// total.
TEST_F(CliSimplifiedInvoice, ABuyerKnownByTheNipAlonePrintsAndIsRememberedByIt)
{
    QString last;
    for (const QByteArray gross : {QByteArray("120"), QByteArray("80")}) {
        const CliRun created = create(R"({"kind": 128, "purchaser": {"nip": "7740001454"},
            "items": [{"name": "Obiad firmowy", "grossPrice": ")" + gross + R"(", "vatRate": "8%"}]})");
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        last = refOf(created);
        const CliRun issued = issue(last);
        ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        // Issue must write nothing on stderr mentioning "nabywcy", although the buyer has no name
        // or address.
        EXPECT_FALSE(issued.err.contains("nabywcy")) << issued.err.toStdString();
    }
    // One customer for the NIP, however often the buyer came.
    const CliRun customers = cli({QStringLiteral("customer"), QStringLiteral("list")});
    ASSERT_EQ(customers.exitCode, 0) << customers.out.toStdString();
    ASSERT_EQ(customers.json.toArray().size(), 1) << customers.out.toStdString();

    // simplified() collapses line breaks and runs of spaces, so the checks do not depend on how
    // the printout lays out the text. Amounts print with a decimal comma.
    const QString text = printed(last).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("NIP: 7740001454"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("80,00"))) << text.toStdString();
}
