// Margin invoices made, issued and printed through the CLI as a user makes them: the procedure
// from the seller template or the description, the rate it requires, the purchases behind the
// sale, and the VAT in the margin on the settlement sheet.
#include "CliTestFixture.h"
#include "PdfFiles.h"

#include <QFile>

namespace {

class CliMarginInvoice : public CliTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode, 0);
        const QString seller = cli({QStringLiteral("seller"), QStringLiteral("list")}).json[0][QStringLiteral("ref")].toString();
        const CliRun set = cli({QStringLiteral("seller"), QStringLiteral("set"), seller, QStringLiteral("--json"),
                                writeJson(R"({"name": "Komis Nowak", "address": "ul. Krótka 2\n00-001 Warszawa",
                                              "issuesIn": "Warszawa", "marginInvoiceProcedure": "towaryuzywane"})")});
        ASSERT_EQ(set.exitCode, 0) << set.out.toStdString();
    }

    CliRun document(QStringList args) const { return cli(QStringList{QStringLiteral("document")} + args); }

    static QString str(const QJsonValue &value) { return value.toString(); }

};

} // namespace

TEST_F(CliMarginInvoice, IssuedAndPrintedWithItsProcedureAndTheVatInTheMargin)
{
    const struct
    {
        QByteArray procedure; // empty: the template's
        QString code, wording, rate, margin, vat;
    } cases[] = {
        {"", QStringLiteral("towaryuzywane"), QStringLiteral("procedura marży – Towary używane"), QStringLiteral("0.23"),
         QStringLiteral("850"), QStringLiteral("158.94")},
        {R"("marginInvoiceProcedure": "biuropodrozy", )", QStringLiteral("biuropodrozy"),
         QStringLiteral("procedura marży – Biuro podróży"), QStringLiteral("0.08"), QStringLiteral("850"),
         QStringLiteral("62.96")},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const CliRun created = document({QStringLiteral("create"), QStringLiteral("--json"), writeJson(
            R"({"kind": 64, )" + c.procedure + R"("documentID": "VM/)" + QByteArray::number(++number) + R"(/2026",
                "purchaser": {"name": "Anna Kowalska", "address": "ul. Długa 1\n80-001 Gdańsk"},
                "items": [{"name": "Rower używany", "grossPrice": "1800"}, {"name": "Kask", "grossPrice": "200"}],
                "settlementItems": [{"name": "Rower", "purchaseInvoice": "Umowa 12/2026", "grossValue": "1000"},
                                    {"name": "Kask", "purchaseInvoice": "FZ 3/2026", "grossValue": "150"}]})")});
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        const QJsonObject draft = created.object();
        EXPECT_EQ(str(draft[QStringLiteral("marginInvoiceProcedure")]), c.code);
        for (const QJsonValue &item : draft[QStringLiteral("items")].toArray())
            EXPECT_EQ(str(item[QStringLiteral("vatRate")]), c.rate);
        const QJsonObject settlement = draft[QStringLiteral("marginSettlement")].toObject();
        EXPECT_EQ(str(settlement[QStringLiteral("purchaseTotal")]), QStringLiteral("1150"));
        EXPECT_EQ(str(settlement[QStringLiteral("margin")]), c.margin);
        EXPECT_EQ(str(settlement[QStringLiteral("marginVat")]), c.vat);

        const QString ref = str(draft[QStringLiteral("ref")]);
        const CliRun issued = document({QStringLiteral("issue"), ref});
        ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        const QString pdf = dir.filePath(QStringLiteral("margin%1.pdf").arg(number));
        const CliRun printed = document({QStringLiteral("pdf"), ref, QStringLiteral("--version"), QStringLiteral("original"),
                                         QStringLiteral("--settlements"), QStringLiteral("-o"), pdf});
        ASSERT_EQ(printed.exitCode, 0) << printed.out.toStdString();
        const QStringList pages = PdfFiles::pages(pdf);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[0].simplified().contains(c.wording)) << pages[0].toStdString();
        const QString sheet = pages[1].simplified();
        EXPECT_TRUE(sheet.contains(QStringLiteral("Marża brutto 850,00"))) << sheet.toStdString();
        // pdftotext reads the right-aligned column after its labels.
        EXPECT_TRUE(sheet.contains(QStringLiteral("VAT zawarty w marży"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("%1% %2 PLN")
                                       .arg(QString::number(qRound(c.rate.toDouble() * 100)),
                                            QString(c.vat).replace(QLatin1Char('.'), QLatin1Char(',')))))
            << sheet.toStdString();
    }
}

TEST_F(CliMarginInvoice, WithoutAProcedureItSaysWhatIsMissing)
{
    // A template without a procedure gives a margin draft none; issuing it names the procedure,
    // not a rate of "-100%".
    const QString seller = cli({QStringLiteral("seller"), QStringLiteral("list")}).json[0][QStringLiteral("ref")].toString();
    ASSERT_EQ(cli({QStringLiteral("seller"), QStringLiteral("set"), seller, QStringLiteral("--json"),
                   writeJson(R"({"marginInvoiceProcedure": null})")})
                  .exitCode,
              0);
    const CliRun created = document({QStringLiteral("create"), QStringLiteral("--json"), writeJson(
        R"({"kind": 64, "purchaser": {"name": "Anna", "address": "ul. Długa 1"},
            "items": [{"name": "Rower", "grossPrice": "1800"}],
            "settlementItems": [{"name": "Rower", "purchaseInvoice": "U 1", "grossValue": "1000"}]})")});
    ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
    const CliRun issued = document({QStringLiteral("issue"), str(created.object()[QStringLiteral("ref")])});
    EXPECT_EQ(issued.exitCode, 1);
    const QString messages = QString::fromUtf8(issued.out);
    EXPECT_TRUE(messages.contains(QStringLiteral("Nie wybrano procedury marży"))) << issued.out.toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("-100%"))) << issued.out.toStdString();

    const CliRun unknown = document({QStringLiteral("set"), str(created.object()[QStringLiteral("ref")]),
                                     QStringLiteral("--json"), writeJson(R"({"marginInvoiceProcedure": "antyki"})")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.firstMessage().contains(QStringLiteral("Nieznana procedura marży"))) << unknown.out.toStdString();
}

// The VAT a margin invoice states is the VAT in its margin, as the settlement works it out, not
// the VAT its lines would carry on the whole price; net and VAT still add up to the gross.
TEST_F(CliMarginInvoice, ShownVatIsTheVatInTheMargin)
{
    const struct
    {
        const char *label;
        QByteArray procedure, sales, purchases;
        QString rate, vat, net;
    } cases[] = {
        {"second-hand goods", "", R"([{"name": "Rower", "grossPrice": "1800"}, {"name": "Kask", "grossPrice": "200"}])",
         R"([{"grossValue": "1000"}, {"grossValue": "150"}])", QStringLiteral("0.23"), QStringLiteral("158.94"),
         QStringLiteral("1841.06")},
        {"travel agency", R"("marginInvoiceProcedure": "biuropodrozy", )", R"([{"name": "Wycieczka", "grossPrice": "2000"}])",
         R"([{"grossValue": "1150"}])", QStringLiteral("0.08"), QStringLiteral("62.96"), QStringLiteral("1937.04")},
        {"sold below its purchase", "", R"([{"name": "Rower", "grossPrice": "900"}])", R"([{"grossValue": "1000"}])",
         QStringLiteral("0.23"), QStringLiteral("0"), QStringLiteral("900")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const CliRun created = document({QStringLiteral("create"), QStringLiteral("--json"), writeJson(
            R"({"kind": 64, )" + c.procedure + R"("items": )" + c.sales + R"(, "settlementItems": )" + c.purchases + "}")});
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        const CliRun shown = document({QStringLiteral("show"), str(created.object()[QStringLiteral("ref")])});
        ASSERT_EQ(shown.exitCode, 0) << shown.out.toStdString();
        const QJsonObject doc = shown.object();
        const QString gross = str(doc[QStringLiteral("totalGrossValue")]);
        EXPECT_EQ(str(doc[QStringLiteral("marginSettlement")][QStringLiteral("marginVat")]), c.vat);
        EXPECT_EQ(str(doc[QStringLiteral("totalVatValue")]), c.vat);
        EXPECT_EQ(str(doc[QStringLiteral("totalNetValue")]), c.net);
        const QJsonArray summary = doc[QStringLiteral("vatSummary")].toArray();
        ASSERT_EQ(summary.size(), 1) << shown.out.toStdString();
        EXPECT_EQ(str(summary[0][QStringLiteral("rate")]), c.rate);
        EXPECT_EQ(str(summary[0][QStringLiteral("vatValue")]), c.vat);
        EXPECT_EQ(str(summary[0][QStringLiteral("netValue")]), c.net);
        EXPECT_EQ(str(summary[0][QStringLiteral("grossValue")]), gross);
        EXPECT_EQ(created.object(), doc);
    }
}
