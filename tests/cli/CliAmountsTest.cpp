// The worked examples of the amount rules, through the command-line tool: what a script sees
// is what the unit tests compute.
#include "CliTestFixture.h"

#include "platform/Decimal.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// Each test starts from a fresh data folder holding one company, added through the tool in
// `SetUp`; a failure there aborts the test.
class CliAmounts : public CliTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode, 0);
    }

    CliRun withJson(const QString &verb, const QString &ref, const QByteArray &json) const
    {
        const QString path = writeJson(json);
        QStringList args{QStringLiteral("document"), verb};
        if (!ref.isEmpty())
            args << ref;
        return cli(args << QStringLiteral("--json") << path);
    }

    QJsonObject create(const QByteArray &kindAndItems) const
    {
        // Issued today, after the program's install date: the discount method follows the setting.
        const QByteArray json = "{\"purchaser\": {\"name\": \"Nabywca\", \"address\": \"ul. Długa 1, 80-001 Gdańsk\"}, " +
                                kindAndItems + "}";
        // Expects a zero exit code, printing both output streams otherwise, and returns the
        // document as a JSON object.
        const CliRun r = withJson(QStringLiteral("create"), {}, json);
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        return r.object();
    }

};

// `QJsonValue::toString` gives an empty string for a value that is not a string, so an amount sent
// as a JSON number fails the comparisons rather than matching by accident.
QString text(const QJsonValue &v)
{
    return v.toString();
}

} // namespace

TEST_F(CliAmounts, LineValuesOfTheWorkedExamples)
{
    // Each case lists the expected net, VAT and gross of the single line; for example, 100 × 3
    // less a 0.1 discount is 270 net, and 23% of that is 62.1 VAT, giving 332.1 gross.
    const struct
    {
        const char *json;
        const char *net, *vat, *gross;
    } cases[] = {
        {R"("kind": 1, "items": [{"name": "a", "netPrice": "100", "quantity": "3", "discount": "0.1", "vatRate": "23%"}])",
         "270", "62.1", "332.1"},
        {R"("kind": 1, "items": [{"name": "a", "grossPrice": "123", "vatRate": "23%"}])", "100", "23", "123"},
        {R"("kind": 1, "items": [{"name": "a", "grossPrice": "10", "vatRate": "8%"}])", "9.2593", "0.7407", "10"},
        {R"("kind": 1, "items": [{"name": "a", "netPrice": "10.99", "quantity": "3", "discount": "0.15", "vatRate": "0%"}])",
         "28.0245", "0", "28.0245"},
        {R"("kind": 1, "items": [{"name": "a", "netPrice": "0.33", "quantity": "7", "discount": "0.333", "vatRate": "0%"}])",
         "1.5408", "0", "1.5408"},
        {R"("kind": 16, "items": [{"name": "a", "netPrice": "50", "quantity": "2", "vatRate": "23%"}])", "100", "0", "100"},
        {R"("kind": 1, "items": [{"name": "a", "netPrice": "100", "vatRate": "zw"}])", "100", "0", "100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const QJsonObject doc = create(QByteArray(c.json));
        const QJsonObject item = doc.value(QStringLiteral("items")).toArray().first().toObject();
        EXPECT_EQ(text(item.value(QStringLiteral("netValue"))), QString::fromLatin1(c.net));
        EXPECT_EQ(text(item.value(QStringLiteral("vatValue"))), QString::fromLatin1(c.vat));
        EXPECT_EQ(text(item.value(QStringLiteral("grossValue"))), QString::fromLatin1(c.gross));
        // The document states the line in grosze.
        const QString statedGross = Decimal::parse(QString::fromLatin1(c.gross)).rounded(Rounding::money()).toString();
        EXPECT_EQ(text(item.value(QStringLiteral("stated"))[QStringLiteral("grossValue")]), statedGross);
        EXPECT_EQ(text(doc.value(QStringLiteral("totalGrossValue"))), statedGross);
    }

    // The unit-price discount method gives 1.5407 where the value method gives 1.5408; a document
    // issued before the install date always takes the unit-price method.
    const CliRun early = withJson(QStringLiteral("create"), {}, R"({"kind": 1, "issueDate": "2020-03-02", "items": [
        {"name": "a", "netPrice": "0.33", "quantity": "7", "discount": "0.333", "vatRate": "0%"}]})");
    // Discounting the unit price first gives 0.33 × 0.667 = 0.22011 ≈ 0.2201, and × 7 = 1.5407,
    // one ten-thousandth under the value method.
    EXPECT_EQ(text(early.object().value(QStringLiteral("items")).toArray().first()[QStringLiteral("netValue")]),
              QStringLiteral("1.5407"));
    // The setting switches documents issued today to the unit-price method too.
    ASSERT_EQ(cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTDiscountCalculationFromUnitPrice"),
                   QStringLiteral("true")})
                  .exitCode,
              0);
    const QJsonObject unitPrice = create(
        R"("kind": 1, "items": [{"name": "a", "netPrice": "0.33", "quantity": "7", "discount": "0.333", "vatRate": "0%"}])");
    EXPECT_EQ(text(unitPrice.value(QStringLiteral("items")).toArray().first()[QStringLiteral("netValue")]),
              QStringLiteral("1.5407"));
}

TEST_F(CliAmounts, MixedDirectionsAndMarginLines)
{
    const QJsonObject mixed = create(R"("kind": 1, "items": [{"name": "a", "netPrice": "100", "vatRate": "23%"},
                                                              {"name": "b", "grossPrice": "123", "vatRate": "23%"}])");
    // One net-priced line and one gross-priced line make the summary gross-based and set the
    // mixed-directions flag.
    EXPECT_TRUE(mixed.value(QStringLiteral("grossBasedSummary")).toBool());
    EXPECT_TRUE(mixed.value(QStringLiteral("hasMixedCalculationDirections")).toBool());

    const QJsonObject margin = create(R"("kind": 64, "items": [{"name": "a", "grossPrice": "100", "vatRate": "23%"}])");
    // A margin invoice's line is gross-based even when it is the only line.
    EXPECT_TRUE(margin.value(QStringLiteral("items")).toArray().first()[QStringLiteral("grossBasedValues")].toBool());
}

// A typed price is never silently replaced: on a simplified invoice a net price becomes the gross
// price at the line's rate; on a margin invoice (whose rate applies to the margin) a net price is
// refused and nothing is saved; a catalogue product priced on one side fills a line with both.
TEST_F(CliAmounts, TypedPricesAreKeptOrRefused)
{
    // Net 180 at 8% becomes a gross price of 180 × 1.08 = 194.4, and the document's net total
    // stays 180.
    const QJsonObject simplified = create(R"("kind": 128, "items": [{"name": "Obiad", "netPrice": "180", "vatRate": "8%"}])");
    const QJsonObject line = simplified.value(QStringLiteral("items")).toArray().first().toObject();
    EXPECT_EQ(text(line.value(QStringLiteral("grossPrice"))), QStringLiteral("194.4"));
    EXPECT_EQ(text(simplified.value(QStringLiteral("totalGrossValue"))), QStringLiteral("194.4"));
    EXPECT_EQ(text(simplified.value(QStringLiteral("totalNetValue"))), QStringLiteral("180"));

    // Counts saved documents, so the refused margin invoice can be shown to have left nothing
    // behind.
    const auto count = [this] {
        return cli({QStringLiteral("document"), QStringLiteral("list")}).json.toArray().size();
    };
    const qsizetype before = count();
    const CliRun margin = withJson(QStringLiteral("create"), {},
                                   R"({"kind": 64, "items": [{"name": "Rower", "netPrice": "1000", "vatRate": "23%"}]})");
    // Exit code 1 together with the Polish message asking for the gross price.
    EXPECT_EQ(margin.exitCode, 1);
    EXPECT_TRUE(margin.firstMessage().contains(QStringLiteral("Podaj cenę brutto (do zapłaty)"))) << margin.out.toStdString();
    EXPECT_EQ(count(), before) << "nothing is saved";

    // One product is priced only net (1) and the other only gross (1.23), both at 23%; either way
    // a 4-unit line totals 4 × 1.23 = 4.92 gross.
    for (const char *product : {R"({"name": "Śruba", "netPrice1": "1", "currency1": "PLN", "vatRate": "0.23"})",
                                R"({"name": "Nakrętka", "grossPrice1": "1.23", "currency1": "PLN", "vatRate": "0.23"})"}) {
        SCOPED_TRACE(product);
        const CliRun added = cli({QStringLiteral("product"), QStringLiteral("add"), QStringLiteral("--json"),
                                  writeJson(QByteArray(product))});
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
        const QString name = QJsonDocument::fromJson(QByteArray(product)).object().value(QStringLiteral("name")).toString();
        // A line giving only a name and quantity takes its prices from the catalogue product of
        // that name.
        const QJsonObject doc = create(R"("kind": 1, "items": [{"name": ")" + name.toUtf8() + R"(", "quantity": "4"}])");
        const QJsonObject item = doc.value(QStringLiteral("items")).toArray().first().toObject();
        // A non-zero net price shows the missing side was filled in from the known one.
        EXPECT_NE(text(item.value(QStringLiteral("netPrice"))), QStringLiteral("0"));
        EXPECT_EQ(text(doc.value(QStringLiteral("totalGrossValue"))), QStringLiteral("4.92"));
    }
}

TEST_F(CliAmounts, CorrectionOfAQuantityShowsTheDifference)
{
    completeDefaultSeller(); // before the draft, which takes the seller over
    const QJsonObject invoice = create(R"("kind": 1, "items": [{"name": "Usługa", "netPrice": "100", "quantity": "2", "vatRate": "23%"}])");
    const QString ref = text(invoice.value(QStringLiteral("ref")));
    // Only an issued invoice can have a correction derived from it.
    const CliRun issued = cli({QStringLiteral("document"), QStringLiteral("issue"), ref});
    ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
    const CliRun derived = cli({QStringLiteral("document"), QStringLiteral("derive"), ref, QStringLiteral("--as"),
                                QStringLiteral("corrective")});
    ASSERT_EQ(derived.exitCode, 0) << derived.out.toStdString();
    const QString correction = text(derived.object().value(QStringLiteral("ref")));

    // Changing position 1 from quantity 2 to 1 yields a difference line (sub-position 60) of −1 ×
    // 100 = −100 net, −23 VAT and −123 gross.
    const CliRun changed =
        withJson(QStringLiteral("set"), correction, R"({"items": [{"position": 1, "quantity": "1"}]})");
    ASSERT_EQ(changed.exitCode, 0) << changed.out.toStdString();
    const QJsonObject doc = changed.object();
    QJsonObject difference;
    // The difference line is found by its sub-position rather than by its index in the array.
    for (const QJsonValue &item : doc.value(QStringLiteral("items")).toArray()) {
        if (item[QStringLiteral("subPosition")].toInt() == 60)
            difference = item.toObject();
    }
    ASSERT_FALSE(difference.isEmpty()) << changed.out.toStdString();
    EXPECT_EQ(text(difference.value(QStringLiteral("quantity"))), QStringLiteral("-1"));
    EXPECT_EQ(text(difference.value(QStringLiteral("netValue"))), QStringLiteral("-100"));
    EXPECT_EQ(text(difference.value(QStringLiteral("vatValue"))), QStringLiteral("-23"));
    EXPECT_EQ(text(difference.value(QStringLiteral("grossValue"))), QStringLiteral("-123"));
    // The document-level differences equal the single difference line's values.
    EXPECT_EQ(text(doc.value(QStringLiteral("netCorrectiveDifference"))), QStringLiteral("-100"));
    EXPECT_EQ(text(doc.value(QStringLiteral("vatCorrectiveDifference"))), QStringLiteral("-23"));
    EXPECT_EQ(text(doc.value(QStringLiteral("grossCorrectiveDifference"))), QStringLiteral("-123"));

    // Position 9 does not exist on the correction, so the change is refused with exit code 1.
    const CliRun wrong = withJson(QStringLiteral("set"), correction, R"({"items": [{"position": 9, "quantity": "1"}]})");
    EXPECT_EQ(wrong.exitCode, 1);
}

// The catalogue keeps the prices the user gave: a gross-based line leaves no four-place net price
// worked out of its gross, and a correction's prices never replace the corrected sale's.
TEST_F(CliAmounts, TheCatalogueLearnsOnlyTypedPricesAndNeverACorrections)
{
    completeDefaultSeller();
    // Returns an empty object when no product has the name, which the `isEmpty` check below
    // catches.
    const auto productNamed = [this](const QString &name) {
        for (const QJsonValue &product : cli({QStringLiteral("product"), QStringLiteral("list")}).json.toArray())
            if (product[QStringLiteral("name")].toString() == name)
                return product.toObject();
        return QJsonObject();
    };
    const QJsonObject invoice = create(R"("kind": 1, "items": [{"name": "Kubek", "grossPrice": "19.99", "vatRate": "23%"},
                                                              {"name": "Usługa", "netPrice": "100", "vatRate": "23%"}])");
    const QString ref = text(invoice.value(QStringLiteral("ref")));
    ASSERT_EQ(cli({QStringLiteral("document"), QStringLiteral("issue"), ref}).exitCode, 0);
    const QJsonObject mug = productNamed(QStringLiteral("Kubek"));
    ASSERT_FALSE(mug.isEmpty());
    EXPECT_EQ(text(mug.value(QStringLiteral("grossPrice"))), QStringLiteral("19.99"));
    // The mug was typed gross only, so the catalogue keeps a null net price rather than a
    // four-place one worked out from 19.99.
    EXPECT_TRUE(mug.value(QStringLiteral("netPrice")).isNull()) << QJsonDocument(mug).toJson().toStdString();
    // Taken over again, the line has both prices.
    const QJsonObject again = create(R"("kind": 1, "items": [{"name": "Kubek", "quantity": "2"}])");
    // Taken over by name, 2 × 19.99 = 39.98.
    EXPECT_EQ(text(again.value(QStringLiteral("totalGrossValue"))), QStringLiteral("39.98"));

    const CliRun derived = cli({QStringLiteral("document"), QStringLiteral("derive"), ref, QStringLiteral("--as"),
                                QStringLiteral("corrective")});
    ASSERT_EQ(derived.exitCode, 0) << derived.out.toStdString();
    const QString correction = text(derived.object().value(QStringLiteral("ref")));
    // Position 2 is the "Usługa" line; the correction lowers its net price to 80.
    ASSERT_EQ(withJson(QStringLiteral("set"), correction,
                       R"({"issueReason": "Rabat", "items": [{"position": 2, "netPrice": "80"}]})").exitCode, 0);
    const CliRun issuedCorrection = cli({QStringLiteral("document"), QStringLiteral("issue"), correction});
    ASSERT_EQ(issuedCorrection.exitCode, 0) << issuedCorrection.out.toStdString();
    // Even after the correction is issued, the catalogue still holds the sale's 100.
    EXPECT_EQ(text(productNamed(QStringLiteral("Usługa")).value(QStringLiteral("netPrice"))), QStringLiteral("100"));
}
