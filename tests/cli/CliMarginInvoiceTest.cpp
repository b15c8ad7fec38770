// Margin invoices made, issued and printed through the CLI as a user makes them: the procedure
// from the seller template or the description, the rate it requires, the purchases behind the
// sale, and the VAT in the margin on the settlement sheet.
#include "CliTestFixture.h"
#include "PdfFiles.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class CliMarginInvoice : public CliTestFixture
{
protected:
    // Runs before each test: adds a company, then sets its first listed seller's template with a
    // name, address, place of issue and the procedure "towaryuzywane", which any draft that names
    // no procedure of its own takes.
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

    // Prepends "document" to the arguments, so the calls below read as the CLI's document
    // subcommands.
    CliRun document(QStringList args) const { return cli(QStringList{QStringLiteral("document")} + args); }

    // QJsonValue::toString gives an empty string for any non-string value, so every expectation
    // here also requires the CLI to emit amounts, rates and codes as JSON strings, not numbers.
    static QString str(const QJsonValue &value) { return value.toString(); }

};

} // namespace

// Each procedure prints the statute's words on the invoice, which states no VAT; the VAT in the
// margin, at 23 % for every procedure (a travel agency's too), is on the settlement sheet and in
// document show.
TEST_F(CliMarginInvoice, IssuedAndPrintedWithItsProcedureAndTheVatInTheMargin)
{
    const struct
    {
        // Empty means the fragment is left out and the draft takes "towaryuzywane" from the seller
        // template set in SetUp; otherwise the fragment ends in ", " so it splices in before
        // "documentID".
        QByteArray procedure; // empty: the template's
        QString code, wording;
        QByteArray sales, purchases;
        // Worked figures: margin is sales minus purchases and its VAT is margin × 23/123, e.g.
        // 12000 − 9500 = 2500 and 2500 × 23/123 = 467.479… → 467.48; 115 × 23/123 = 21.504… →
        // "21.5" in JSON but "21,50" on the PDF.
        QString purchaseTotal, margin, vat, printedMargin, printedVat;
    } cases[] = {
        {R"("marginInvoiceProcedure": "biuropodrozy", )", QStringLiteral("biuropodrozy"),
         QStringLiteral("procedura marży dla biur podróży"), R"([{"name": "Wczasy w Grecji", "grossPrice": "12000"}])",
         R"([{"name": "Hotel", "purchaseInvoice": "FZ 7/2026", "grossValue": "9500"}])", QStringLiteral("9500"),
         QStringLiteral("2500"), QStringLiteral("467.48"), QStringLiteral("2 500,00"), QStringLiteral("467,48")},
        {"", QStringLiteral("towaryuzywane"), QStringLiteral("procedura marży – towary używane"),
         R"([{"name": "Rower używany", "grossPrice": "1800"}, {"name": "Kask", "grossPrice": "200"}])",
         R"([{"name": "Rower", "purchaseInvoice": "Umowa 12/2026", "grossValue": "1000"},
             {"name": "Kask", "purchaseInvoice": "FZ 3/2026", "grossValue": "150"}])",
         QStringLiteral("1150"), QStringLiteral("850"), QStringLiteral("158.94"), QStringLiteral("850,00"),
         QStringLiteral("158,94")},
        {R"("marginInvoiceProcedure": "dzielasztuki", )", QStringLiteral("dzielasztuki"),
         QStringLiteral("procedura marży – dzieła sztuki"), R"([{"name": "Obraz olejny", "grossPrice": "5000"}])",
         R"([{"name": "Obraz", "purchaseInvoice": "Umowa 4/2026", "grossValue": "4000"}])", QStringLiteral("4000"),
         QStringLiteral("1000"), QStringLiteral("186.99"), QStringLiteral("1 000,00"), QStringLiteral("186,99")},
        {R"("marginInvoiceProcedure": "kolekcjonerskieantyki", )", QStringLiteral("kolekcjonerskieantyki"),
         QStringLiteral("procedura marży – przedmioty kolekcjonerskie i antyki"),
         R"([{"name": "Zegar z 1890 r.", "grossPrice": "615"}])",
         R"([{"name": "Zegar", "purchaseInvoice": "Umowa 9/2026", "grossValue": "500"}])", QStringLiteral("500"),
         QStringLiteral("115"), QStringLiteral("21.5"), QStringLiteral("115,00"), QStringLiteral("21,50")},
    };
    // Increments once per case, giving each draft its own documentID (VM/1/2026, VM/2/2026, …) and
    // each PDF its own file name.
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // The request is built by byte concatenation, so the sales and purchases fragments must
        // each be a valid JSON array.
        const CliRun created = document({QStringLiteral("create"), QStringLiteral("--json"), writeJson(
            R"({"kind": 64, )" + c.procedure + R"("documentID": "VM/)" + QByteArray::number(++number) + R"(/2026",
                "purchaser": {"name": "Anna Kowalska", "address": "ul. Długa 1\n80-001 Gdańsk"},
                "items": )" + c.sales + R"(, "settlementItems": )" + c.purchases + "}")});
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        const QJsonObject draft = created.object();
        // The draft carries the resolved procedure code, whether it came from the request or from
        // the template.
        EXPECT_EQ(str(draft[QStringLiteral("marginInvoiceProcedure")]), c.code);
        // No sale line sets a rate; each draft line must still come back at 0.23, whatever the
        // procedure.
        for (const QJsonValue &item : draft[QStringLiteral("items")].toArray())
            EXPECT_EQ(str(item[QStringLiteral("vatRate")]), QStringLiteral("0.23"));

        const QString ref = str(draft[QStringLiteral("ref")]);
        const CliRun issued = document({QStringLiteral("issue"), ref});
        ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        // The settlement is read back after issuing, so these figures are the ones the issued
        // document keeps.
        const QJsonObject settlement = document({QStringLiteral("show"), ref}).object()[QStringLiteral("marginSettlement")].toObject();
        EXPECT_EQ(str(settlement[QStringLiteral("purchaseTotal")]), c.purchaseTotal);
        EXPECT_EQ(str(settlement[QStringLiteral("margin")]), c.margin);
        EXPECT_EQ(str(settlement[QStringLiteral("rate")]), QStringLiteral("0.23"));
        EXPECT_EQ(str(settlement[QStringLiteral("marginVat")]), c.vat);

        const QString pdf = dir.filePath(QStringLiteral("margin%1.pdf").arg(number));
        // --settlements adds the settlement sheet after the invoice, which is why exactly two
        // pages are expected.
        const CliRun printed = document({QStringLiteral("pdf"), ref, QStringLiteral("--version"), QStringLiteral("original"),
                                         QStringLiteral("--settlements"), QStringLiteral("-o"), pdf});
        ASSERT_EQ(printed.exitCode, 0) << printed.out.toStdString();
        const QStringList pages = PdfFiles::pages(pdf);
        ASSERT_EQ(pages.size(), 2);
        const QString invoice = pages[0].simplified();
        EXPECT_TRUE(invoice.contains(c.wording)) << invoice.toStdString();
        // Guards against the procedure prefix being printed twice, since most of the wordings
        // already begin with "procedura marży – ".
        EXPECT_FALSE(invoice.contains(QStringLiteral("procedura marży – ") + c.wording)) << invoice.toStdString();
        // The invoice states no VAT amount: neither the margin's VAT nor a rate.
        EXPECT_FALSE(invoice.contains(c.printedVat)) << invoice.toStdString();
        EXPECT_FALSE(invoice.contains(QStringLiteral("23%"))) << invoice.toStdString();
        // The sheet's rows in the page's columns: each label with its value.
        const QString sheet = PdfFiles::layoutText(pdf).split(QLatin1Char('\f')).value(1);
        for (const QString &row : {QStringLiteral("Marża brutto\\s+%1 PLN").arg(c.printedMargin),
                                   QStringLiteral("Stawka VAT\\s+23%"),
                                   QStringLiteral("VAT zawarty w marży\\s+%1 PLN").arg(c.printedVat)})
            EXPECT_TRUE(sheet.contains(QRegularExpression(row))) << row.toStdString() << "\n" << sheet.toStdString();
    }
}

TEST_F(CliMarginInvoice, WithoutAProcedureItSaysWhatIsMissing)
{
    // A template without a procedure gives a margin draft none; issuing it names the procedure,
    // not a rate of "-100%".
    const QString seller = cli({QStringLiteral("seller"), QStringLiteral("list")}).json[0][QStringLiteral("ref")].toString();
    // Clears the procedure SetUp put on the template, so the draft below gets none.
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
    // Issuing must fail with exit code 1 and name the missing procedure rather than print a rate
    // of "-100%".
    EXPECT_EQ(issued.exitCode, 1);
    const QString messages = QString::fromUtf8(issued.out);
    EXPECT_TRUE(messages.contains(QStringLiteral("Nie wybrano procedury marży"))) << issued.out.toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("-100%"))) << issued.out.toStdString();

    // "antyki" is not one of the procedure codes, so setting it on the draft must also fail with
    // exit code 1.
    const CliRun unknown = document({QStringLiteral("set"), str(created.object()[QStringLiteral("ref")]),
                                     QStringLiteral("--json"), writeJson(R"({"marginInvoiceProcedure": "antyki"})")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.firstMessage().contains(QStringLiteral("Nieznana procedura marży"))) << unknown.out.toStdString();
}

// The VAT a margin invoice states is the VAT in its margin, as the settlement works it out, not
// the VAT its lines would carry on the whole price; net and VAT still add up to the gross.
TEST_F(CliMarginInvoice, ShownVatIsTheVatInTheMargin)
{
    // Purchases here carry only grossValue, and the drafts name no purchaser or documentID, so
    // creating and showing must work without them.
    const struct
    {
        const char *label;
        QByteArray procedure, sales, purchases;
        QString rate, vat, net;
    } cases[] = {
        {"second-hand goods", "", R"([{"name": "Rower", "grossPrice": "1800"}, {"name": "Kask", "grossPrice": "200"}])",
         R"([{"grossValue": "1000"}, {"grossValue": "150"}])", QStringLiteral("0.23"), QStringLiteral("158.94"),
         QStringLiteral("1841.06")},
        {"travel agency", R"("marginInvoiceProcedure": "biuropodrozy", )", R"([{"name": "Wczasy", "grossPrice": "12000"}])",
         R"([{"grossValue": "9500"}])", QStringLiteral("0.23"), QStringLiteral("467.48"), QStringLiteral("11532.52")},
        {"sold below its purchase", "", R"([{"name": "Rower", "grossPrice": "900"}])", R"([{"grossValue": "1000"}])",
         QStringLiteral("0.23"), QStringLiteral("0"), QStringLiteral("900")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const CliRun created = document({QStringLiteral("create"), QStringLiteral("--json"), writeJson(
            R"({"kind": 64, )" + c.procedure + R"("items": )" + c.sales + R"(, "settlementItems": )" + c.purchases + "}")});
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        // Only show is called, never issue: a draft already reports the margin's VAT as its own
        // totals.
        const CliRun shown = document({QStringLiteral("show"), str(created.object()[QStringLiteral("ref")])});
        ASSERT_EQ(shown.exitCode, 0) << shown.out.toStdString();
        const QJsonObject doc = shown.object();
        const QString gross = str(doc[QStringLiteral("totalGrossValue")]);
        EXPECT_EQ(str(doc[QStringLiteral("marginSettlement")][QStringLiteral("marginVat")]), c.vat);
        // The document's VAT total must equal the settlement's margin VAT, not 23 % of the lines'
        // full gross prices.
        EXPECT_EQ(str(doc[QStringLiteral("totalVatValue")]), c.vat);
        EXPECT_EQ(str(doc[QStringLiteral("totalNetValue")]), c.net);
        const QJsonArray summary = doc[QStringLiteral("vatSummary")].toArray();
        // One summary row at 23 %, whose net, VAT and gross must match the document totals, so the
        // row adds up to the gross.
        ASSERT_EQ(summary.size(), 1) << shown.out.toStdString();
        EXPECT_EQ(str(summary[0][QStringLiteral("rate")]), c.rate);
        EXPECT_EQ(str(summary[0][QStringLiteral("vatValue")]), c.vat);
        EXPECT_EQ(str(summary[0][QStringLiteral("netValue")]), c.net);
        EXPECT_EQ(str(summary[0][QStringLiteral("grossValue")]), gross);
        // The output of create must equal that of show, so the margin figures are worked out when
        // the draft is made, not only when it is shown.
        EXPECT_EQ(created.object(), doc);
    }
}
