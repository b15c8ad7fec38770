// The split-payment annotation through the CLI as a user meets it: proposed for a taxpayer's
// invoice over 15 000 zł with an annex-15 line taxed in Poland, printed when on, and the user's
// own choice kept, with a warning at issue where the law asks for the annotation.
#include "CliCompanyFixture.h"

namespace {

// Searched for in the simplified printout to tell whether the annotation was printed.
const QString kAnnotation = QStringLiteral("mechanizm podzielonej płatności");

class CliSplitPayment : public CliCompanyFixture
{
};

// A purchaser fragment with no trailing comma, joined into drafts with ", ". It carries a NIP
// without a country prefix, unlike the consumer and the foreign-company cases.
const QByteArray kCompany = R"("purchaser": {"name": "Hurtownia Stali sp. z o.o.", "nip": "7740001454",
                                              "address": "ul. Portowa 3\n80-001 Gdańsk"})";

} // namespace

// For each draft, the proposal made at create, the printed annotation and the silence at issue
// must all agree. The threshold is strict: 15 000,00 zł gross is not proposed, while 15 000,01 zł
// is.
TEST_F(CliSplitPayment, ProposedOnlyForATaxpayersInvoiceOverTheThresholdWithAnAnnex15LineTaxedInPoland)
{
    // Each case changes one condition of the proposal: the amount, the currency at its rate, the
    // buyer, the tax rate of the annex-15 line, or whether such a line exists.
    const struct
    {
        const char *label;
        QByteArray purchaser, currency, items;
        bool proposed;
    } cases[] = {
        {"15 000,00 is not over the threshold", kCompany, "",
         R"([{"name": "Pręty stalowe", "grossPrice": "15000", "vatRate": "23%", "splitPaymentGoods": true}])", false},
        {"15 000,01 is", kCompany, "",
         R"([{"name": "Pręty stalowe", "grossPrice": "15000.01", "vatRate": "23%", "splitPaymentGoods": true}])", true},
        // 3 554 EUR × 4.2207 = 15 000.37 zł; 3 553 EUR = 14 996.15 zł.
        {"euro just over 15 000 zł at the rate", kCompany,
         R"("currency": "EUR", "exchangeRate": "4.2207", "exchangeRateTable": "031/A/NBP/2026", "exchangeRateDate": "2026-02-12", )",
         R"([{"name": "Pręty stalowe", "grossPrice": "3554", "vatRate": "23%", "splitPaymentGoods": true}])", true},
        {"euro just under 15 000 zł at the rate", kCompany,
         R"("currency": "EUR", "exchangeRate": "4.2207", "exchangeRateTable": "031/A/NBP/2026", "exchangeRateDate": "2026-02-12", )",
         R"([{"name": "Pręty stalowe", "grossPrice": "3553", "vatRate": "23%", "splitPaymentGoods": true}])", false},
        {"a consumer", R"("purchaser": {"name": "Jan Nowak", "address": "ul. Polna 1\n00-001 Warszawa"})", "",
         R"([{"name": "Laptop", "grossPrice": "20000", "vatRate": "23%", "splitPaymentGoods": true}])", false},
        {"a company of another country", R"("purchaser": {"name": "Stahl GmbH", "nip": "DE123456789", "address": "Hafenstr. 1\n20457 Hamburg"})", "",
         R"([{"name": "Pręty stalowe", "grossPrice": "20000", "vatRate": "23%", "splitPaymentGoods": true}])", false},
        {"an annex-15 line at 0 %", kCompany, "",
         R"([{"name": "Pręty stalowe", "grossPrice": "20000", "vatRate": "0%", "splitPaymentGoods": true},
             {"name": "Transport", "grossPrice": "500", "vatRate": "23%"}])", false},
        {"no annex-15 line", kCompany, "", R"([{"name": "Doradztwo", "grossPrice": "20000", "vatRate": "23%"}])", false},
    };
    // In the 0% case the total of 20 500 zł is over the threshold, but the only annex-15 line is
    // at 0%, so nothing is proposed: the amount alone is not enough.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The draft is spliced as "{" + purchaser + ", " + currency + items. The currency fragment
        // carries its own trailing comma, so an empty one keeps the JSON valid.
        const CliRun created = create("{" + c.purchaser + ", " + c.currency + R"("items": )" + c.items + "}");
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        EXPECT_EQ(created.object()[QStringLiteral("splitPayment")].toBool(), c.proposed);
        const QString ref = refOf(created);
        const CliRun issued = issue(ref);
        ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        // Following the proposal never warns, whether it was on or off; the warning is only for an
        // annotation switched off where it is due.
        EXPECT_FALSE(QString::fromUtf8(issued.err).contains(QStringLiteral("podzielonej płatności"))) << issued.err.toStdString();
        EXPECT_EQ(printed(ref).simplified().contains(kAnnotation), c.proposed);
    }
}

// Each case sets a choice in one run and edits the lines in another. It then checks the flag after
// the edit, after issue and on the printout, and whether issue warned.
TEST_F(CliSplitPayment, TheUsersChoiceStaysAndSwitchingItOffWhereItIsDueWarnsAtIssue)
{
    const QString warning = QStringLiteral("Ostrzeżenie: Faktura spełnia warunki mechanizmu podzielonej płatności – bez "
                                           "adnotacji „mechanizm podzielonej płatności” sprzedawcy grozi dodatkowe "
                                           "zobowiązanie podatkowe");
    const struct
    {
        const char *label;
        QByteArray gross, choice, laterGross;
        bool annotated, warned;
    } cases[] = {
        {"switched off over the threshold", "20000", R"({"splitPayment": false})", "25000", false, true},
        {"switched on below it", "1000", R"({"splitPayment": true})", "2000", true, false},
        // Without a choice the draft follows its lines both ways.
        {"no choice, below after an edit", "20000", "{}", "1000", false, false},
        {"no choice, over after an edit", "1000", "{}", "20000", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const CliRun created = create("{" + kCompany + R"(, "items": [{"name": "Pręty stalowe", "grossPrice": ")" +
                                      c.gross + R"(", "vatRate": "23%", "splitPaymentGoods": true}]})");
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        const QString ref = refOf(created);
        // The "{}" choice sets no field, so the draft keeps no choice of the user's and goes on
        // following its lines.
        ASSERT_EQ(set(ref, c.choice).exitCode, 0);
        // Another run of the program changes the lines afterwards.
        const CliRun edited = set(ref, R"({"items": [{"name": "Pręty stalowe", "grossPrice": ")" + c.laterGross +
                                           R"(", "vatRate": "23%", "splitPaymentGoods": true}]})");
        ASSERT_EQ(edited.exitCode, 0) << edited.out.toStdString();
        EXPECT_EQ(edited.object()[QStringLiteral("splitPayment")].toBool(), c.annotated);

        const CliRun issued = issue(ref);
        ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        EXPECT_EQ(issued.object()[QStringLiteral("splitPayment")].toBool(), c.annotated);
        // The warning appears on stderr while issue still exits 0, so it never blocks issuing.
        EXPECT_EQ(QString::fromUtf8(issued.err).contains(warning), c.warned) << issued.err.toStdString();
        EXPECT_EQ(printed(ref).simplified().contains(kAnnotation), c.annotated);
    }
}
