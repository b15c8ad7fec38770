/*
 * Drives the command-line tool's customer, product and seller commands end to end against one
 * company that is added before each test, and checks each command's JSON output and exit code.
 * Field changes are written to JSON files by writeJson, each with a new numbered name, and add and
 * set hand those files over with --json. The cases cover adding, changing and listing customers by
 * name, and refusing bad fields so that nothing changes. They also cover vCard import with its
 * problem report and pictures, seller templates copied from the default one, product price slots
 * and the default currency, how issuing a document updates the customer and the catalogue, and
 * which VAT rates a product accepts.
 */
#include "CliTestFixture.h"

#include <QFile>

namespace {

// Helpers that turn a group, a command and a JSON body into one CLI run; m_files is the only state
// they keep.
class CliParties : public CliTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every test starts with this one company. Later checks rely on this number: it is the nip
        // a new seller template copies and the folder that imported pictures go into.
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode, 0);
    }

    // Each call increments m_files, so successive calls write fields1.json, fields2.json and so
    // on, and each returned path keeps its own content. EXPECT is used rather than ASSERT because
    // gtest's ASSERT macros need a function that returns void. The QFile closes and flushes when
    // it leaves scope, before the caller runs a command on the path.
    QString writeJson(const QByteArray &json) const
    {
        const QString path = dir.filePath(QStringLiteral("fields%1.json").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return path;
    }

    // The argument list is group, command, then args; for example, run(kCustomer, "list") runs
    // "customer list".
    CliRun run(const QString &group, const QString &command, QStringList args = {}) const
    {
        return cli(QStringList{group, command} + args);
    }

    CliRun add(const QString &group, const QByteArray &json) const
    {
        return run(group, QStringLiteral("add"), {QStringLiteral("--json"), writeJson(json)});
    }

    // Differs from add only in placing the object's ref before --json.
    CliRun set(const QString &group, const QString &ref, const QByteArray &json) const
    {
        return run(group, QStringLiteral("set"), {ref, QStringLiteral("--json"), writeJson(json)});
    }

    static QString vcard(const char *name)
    {
        // The fixtures directory macro is a string literal that is pasted onto "/vcards/" at
        // compile time.
        return QStringLiteral(TOLVANA_FIXTURES_DIR "/vcards/") + QString::fromUtf8(name);
    }

    // Gives std::string so that EXPECT_EQ can compare with plain literals and print both sides; a
    // null or non-string value reads as an empty string.
    static std::string str(const QJsonValue &value) { return value.toString().toStdString(); }

    // Number of JSON files written so far in this test; mutable so the const helpers can count.
    mutable int m_files = 0;
};

// Group words passed first on the command line.
const QString kCustomer = QStringLiteral("customer");
const QString kProduct = QStringLiteral("product");
const QString kSeller = QStringLiteral("seller");

} // namespace

TEST_F(CliParties, CustomersAreAddedChangedAndListedByName)
{
    // The discount goes in as the percentage "5%", and the check below shows it stored as the
    // fraction 0.05.
    const CliRun added = add(kCustomer, R"({"name": "Zakład Stolarski", "nip": "5260250274",
        "address": "ul. Leśna 1\n00-001 Warszawa", "defaultDueDays": 21, "defaultDiscount": "5%"})");
    ASSERT_EQ(added.exitCode, 0) << added.out.toStdString();
    const QJsonObject customer = added.object();
    EXPECT_EQ(str(customer[QStringLiteral("name")]), "Zakład Stolarski");
    EXPECT_EQ(customer[QStringLiteral("defaultDueDays")].toInt(), 21);
    EXPECT_EQ(str(customer[QStringLiteral("defaultDiscount")]), "0.05");
    // A field that was not given comes back as JSON null.
    EXPECT_TRUE(customer[QStringLiteral("email")].isNull());
    EXPECT_EQ(customer[QStringLiteral("documentCount")].toInt(), 0);
    const QString ref = customer[QStringLiteral("ref")].toString();
    ASSERT_FALSE(ref.isEmpty());
    // A second customer whose name sorts before the first, for the list-order check.
    ASSERT_EQ(add(kCustomer, R"({"name": "Apteka"})").exitCode, 0);

    // Only the named fields change: email is set, null clears defaultDueDays, and name is kept.
    const CliRun changed = set(kCustomer, ref, R"({"email": "biuro@stolarz.pl", "defaultDueDays": null})");
    ASSERT_EQ(changed.exitCode, 0) << changed.out.toStdString();
    EXPECT_EQ(str(changed.object()[QStringLiteral("email")]), "biuro@stolarz.pl");
    EXPECT_TRUE(changed.object()[QStringLiteral("defaultDueDays")].isNull());
    EXPECT_EQ(str(changed.object()[QStringLiteral("name")]), "Zakład Stolarski"); // untouched

    // The list is ordered by name, not by when entries were added: Apteka, added second, comes
    // first.
    const CliRun listed = run(kCustomer, QStringLiteral("list"));
    ASSERT_EQ(listed.exitCode, 0);
    const QJsonArray all = listed.json.toArray();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(str(all[0][QStringLiteral("name")]), "Apteka");
    EXPECT_EQ(str(all[1][QStringLiteral("name")]), "Zakład Stolarski");
    EXPECT_EQ(str(all[1][QStringLiteral("email")]), "biuro@stolarz.pl");
    // The ref does not change when fields change, so it keeps naming the same customer.
    EXPECT_EQ(all[1][QStringLiteral("ref")].toString(), ref);
}

TEST_F(CliParties, BadFieldsAndReferencesAreRefusedAndNothingChanges)
{
    // The one customer that every refused case tries to change.
    const QString ref = add(kCustomer, R"({"name": "Apteka"})").object()[QStringLiteral("ref")].toString();
    // An empty args means the set targets the customer above; otherwise its first entry is the ref
    // used. message is the expected start of the first error message.
    const struct
    {
        QStringList args;
        QByteArray json;
        const char *message;
    } cases[] = {
        {{}, R"({"name": "X", "colour": "red"})", "Nieznane pole „colour”."},
        {{}, R"({"name": 12})", "Pole „name” musi być tekstem."},
        {{}, R"({"defaultDueDays": "soon"})", "Pole „defaultDueDays” musi być liczbą całkowitą."},
        {{}, R"({"defaultDiscount": "dużo"})", "Pole „defaultDiscount” nie zawiera liczby."},
        {{}, R"({"createdAt": "2024-01-01"})", "Nieznane pole „createdAt”."},
        {{}, R"([1, 2])", "Opis nie jest poprawnym obiektem JSON"},
        {{QStringLiteral("Person/p999")}, R"({"name": "X"})", "Nie ma obiektu Person/p999."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Only the Person/p999 case supplies its own ref, which names no stored object.
        const CliRun r = set(kCustomer, c.args.isEmpty() ? ref : c.args.first(), c.json);
        EXPECT_EQ(r.exitCode, 1);
        // Matched with startsWith because the message may continue after this prefix; SCOPED_TRACE
        // names the failing case.
        EXPECT_TRUE(r.firstMessage().startsWith(QString::fromUtf8(c.message))) << r.firstMessage().toStdString();
    }
    // After all seven refusals the store still holds its single customer under the old name, so a
    // refused set changes nothing.
    const QJsonArray all = run(kCustomer, QStringLiteral("list")).json.toArray();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(str(all[0][QStringLiteral("name")]), "Apteka");

    // A product's reference is no customer's.
    const QString productRef = add(kProduct, R"({"name": "Usługa"})").object()[QStringLiteral("ref")].toString();
    // A product's ref given to customer set fails with exit code 1, like an unknown ref.
    EXPECT_EQ(set(kCustomer, productRef, R"({"name": "X"})").exitCode, 1);
    // A missing --json is a usage error, exit code 2, which differs from the 1 for refused data.
    EXPECT_EQ(run(kCustomer, QStringLiteral("set"), {ref}).exitCode, 2); // no --json
}

TEST_F(CliParties, ImportingAVCardFileAddsACustomerPerCard)
{
    // The file holds three cards, which become three customers in file order.
    const CliRun imported = run(kCustomer, QStringLiteral("import-vcard"), {vcard("ezvcard-gmail-list.vcf")});
    ASSERT_EQ(imported.exitCode, 0) << imported.out.toStdString();
    const QJsonArray made = imported.object()[QStringLiteral("customers")].toArray();
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(str(made[0][QStringLiteral("name")]), "Arnold Smith");
    EXPECT_EQ(str(made[0][QStringLiteral("email")]), "asmithk@gmail.com");
    EXPECT_EQ(str(made[2][QStringLiteral("name")]), "Doug White");
    // problems is an array that is empty when every card was read without trouble.
    EXPECT_TRUE(imported.object()[QStringLiteral("problems")].toArray().isEmpty());
    // The imported customers are stored, not only reported.
    EXPECT_EQ(run(kCustomer, QStringLiteral("list")).json.toArray().size(), 3);
}

TEST_F(CliParties, ImportReportsProblemsAndFailsOnlyWhenNothingCouldBeRead)
{
    // This file reads with problems but still yields six customers, so the exit code is 0.
    const CliRun partly = run(kCustomer, QStringLiteral("import-vcard"), {vcard("ezvcard-John_Doe_ANDROID.vcf")});
    ASSERT_EQ(partly.exitCode, 0) << partly.out.toStdString();
    EXPECT_EQ(partly.object()[QStringLiteral("customers")].toArray().size(), 6);
    const QJsonArray problems = partly.object()[QStringLiteral("problems")].toArray();
    ASSERT_EQ(problems.size(), 2);
    // A problem gives its card number and line; skipped false means the card was still imported.
    EXPECT_EQ(problems[0][QStringLiteral("card")].toInt(), 5);
    EXPECT_EQ(problems[0][QStringLiteral("line")].toInt(), 52);
    EXPECT_FALSE(problems[0][QStringLiteral("skipped")].toBool());

    // A picture comes with its card into the company's folder.
    const CliRun photo = run(kCustomer, QStringLiteral("import-vcard"), {vcard("khard-photov4.vcf")});
    ASSERT_EQ(photo.exitCode, 0);
    // picture is the path of a file placed under the data directory, in the company number's
    // folder, under Customers, with a name starting "customer-logo_".
    const QString picture = photo.object()[QStringLiteral("customers")][0][QStringLiteral("picture")].toString();
    EXPECT_TRUE(picture.startsWith(dataDir() + QStringLiteral("/5260250274/Customers/customer-logo_")))
        << picture.toStdString();
    EXPECT_TRUE(QFile::exists(picture));

    // When every card fails, the exit code is 1, and error.messages holds a summary starting "Z
    // pliku " followed by one line per problem with the card number, contact name, line and
    // reason.
    const CliRun nothing = run(kCustomer, QStringLiteral("import-vcard"), {vcard("khard-unparsable.vcf")});
    EXPECT_EQ(nothing.exitCode, 1);
    const QJsonArray messages = nothing.object()[QStringLiteral("error")][QStringLiteral("messages")].toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].toString().startsWith(QStringLiteral("Z pliku ")));
    EXPECT_EQ(str(messages[1]), "karta 1 (second contact with minimal Vcard), wiersz 1: Karta bez END:VCARD; pominięta");
    // 7 = 6 customers from the first import plus 1 from the picture file; the failed import added
    // none.
    EXPECT_EQ(run(kCustomer, QStringLiteral("list")).json.toArray().size(), 7);
}

TEST_F(CliParties, SellerTemplatesStartFromTheDefaultOne)
{
    // A new company starts with one template made from the seller settings.
    const QJsonArray initial = run(kSeller, QStringLiteral("list")).json.toArray();
    // One template exists before any seller add.
    ASSERT_EQ(initial.size(), 1);
    const QString defaultRef = initial[0][QStringLiteral("ref")].toString();
    // Setting cashBasisMethod to true shows in templateNameWithInfo as the " (Metoda Kasowa)"
    // suffix.
    const CliRun filled = set(kSeller, defaultRef, R"({"templateName": "Główna", "name": "Moja Firma",
        "address": "ul. Krótka 3", "issuesIn": "Kraków", "bankAccountNumber": "PL61109010140000071219812874",
        "cashBasisMethod": true})");
    ASSERT_EQ(filled.exitCode, 0) << filled.out.toStdString();
    EXPECT_EQ(str(filled.object()[QStringLiteral("templateNameWithInfo")]), "Główna (Metoda Kasowa)");

    // The new template copies the default's fields, then applies the given ones. The margin
    // procedure adds " (Biuro podróży)" before the cash-method suffix that is inherited from the
    // default.
    const CliRun added = add(kSeller, R"({"templateName": "Sklep", "marginInvoiceProcedure": "biuropodrozy"})");
    ASSERT_EQ(added.exitCode, 0) << added.out.toStdString();
    const QJsonObject copy = added.object();
    EXPECT_EQ(str(copy[QStringLiteral("name")]), "Moja Firma");
    EXPECT_EQ(str(copy[QStringLiteral("issuesIn")]), "Kraków");
    EXPECT_EQ(str(copy[QStringLiteral("nip")]), "5260250274"); // the company's
    EXPECT_EQ(str(copy[QStringLiteral("templateNameWithInfo")]), "Sklep (Biuro podróży) (Metoda Kasowa)");
    // Order 2 places the new template after the default, which has order 1.
    EXPECT_EQ(copy[QStringLiteral("order")].toInt(), 2);

    // Without fields the new template keeps the name the seller pane gives it.
    EXPECT_EQ(str(add(kSeller, "{}").object()[QStringLiteral("templateName")]), "Alternatywne dane sprzedawcy");

    const QString ref = copy[QStringLiteral("ref")].toString();
    // Turning the cash method off drops its suffix, and second language 1 adds " - szablon w jęz.
    // angielskim".
    ASSERT_EQ(set(kSeller, ref, R"({"cashBasisMethod": false, "defaultDocumentSecondLanguage": 1})").exitCode, 0);
    const QJsonArray all = run(kSeller, QStringLiteral("list")).json.toArray();
    ASSERT_EQ(all.size(), 3);
    // The default stays first and "Sklep" second, ahead of the template made by the empty add
    // after it.
    EXPECT_EQ(all[0][QStringLiteral("ref")].toString(), defaultRef);
    EXPECT_EQ(str(all[1][QStringLiteral("templateNameWithInfo")]), "Sklep (Biuro podróży) - szablon w jęz. angielskim");
}

TEST_F(CliParties, ProductsKeepSlotsAndLabels)
{
    // Prices may be strings or numbers (netPrice2 is 25) and come back as decimal strings; labels
    // are split at commas and joined again with ", ".
    const CliRun added = add(kProduct, R"({"name": "Krzesło", "vatRate": "8%", "unitName": "szt.",
        "currency1": "PLN", "netPrice1": "100", "grossPrice1": "108",
        "currency2": "EUR", "netPrice2": 25, "grossPrice2": "27", "label": "meble,biuro"})");
    ASSERT_EQ(added.exitCode, 0) << added.out.toStdString();
    const QJsonObject product = added.object();
    EXPECT_EQ(str(product[QStringLiteral("vatRate")]), "0.08");
    EXPECT_EQ(str(product[QStringLiteral("netPrice2")]), "25");
    EXPECT_EQ(str(product[QStringLiteral("commaSeparatedLabels")]), "meble, biuro");
    // The default currency (PLN) reads slot 1.
    EXPECT_EQ(product[QStringLiteral("defaultCurrencySlot")].toInt(), 1);
    EXPECT_EQ(str(product[QStringLiteral("defaultCurrencyNetPrice")]), "100");

    // The setting value is parsed as JSON, so the currency code carries its quotes.
    ASSERT_EQ(cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTCurrencyDefaultISO4217"),
                   QStringLiteral("\"USD\"")})
                  .exitCode,
              0);
    const QJsonArray all = run(kProduct, QStringLiteral("list")).json.toArray();
    ASSERT_EQ(all.size(), 1);
    // With USD as the default, no slot matches, so the slot reads null and the net price "0".
    EXPECT_TRUE(all[0][QStringLiteral("defaultCurrencySlot")].isNull());
    EXPECT_EQ(str(all[0][QStringLiteral("defaultCurrencyNetPrice")]), "0");
}

TEST_F(CliParties, IssuingADocumentUpdatesTheCustomerAndTheCatalogue)
{
    // A complete default seller, so that the document may be issued.
    const QString sellerRef = run(kSeller, QStringLiteral("list")).json[0][QStringLiteral("ref")].toString();
    ASSERT_EQ(set(kSeller, sellerRef, R"({"name": "Moja Firma", "address": "ul. Krótka 3\n31-001 Kraków",
        "nip": "5260250274", "issuesIn": "Kraków", "bankAccountNumber": "PL61109010140000071219812874"})")
                  .exitCode,
              0);
    ASSERT_EQ(add(kCustomer, R"({"name": "ACME sp. z o.o.", "email": "acme@example.com"})").exitCode, 0);
    ASSERT_EQ(add(kProduct, R"({"name": "Usługa", "currency1": "PLN", "netPrice1": "50", "grossPrice1": "61.5"})")
                  .exitCode,
              0);
    // The purchaser and item names differ from the stored customer and product only in letter
    // case; the item's net price is 100 and its quantity 2.
    const QString docJson = writeJson(R"({"kind": 1, "currency": "PLN", "paymentType": "Przelew",
        "purchaser": {"name": "acme SP. Z O.O.", "address": "ul. Nowa 1", "nip": "5260250274"},
        "items": [{"name": "usługa", "quantity": "2", "netPrice": "100", "vatRate": "23%"}]})");
    const CliRun created = cli({QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"), docJson});
    ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
    const CliRun issued =
        cli({QStringLiteral("document"), QStringLiteral("issue"), created.object()[QStringLiteral("ref")].toString()});
    ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();

    // There is still one customer: issuing matched "ACME sp. z o.o." despite the case, took the
    // document's name and address, and kept the email the document lacked.
    const QJsonArray customers = run(kCustomer, QStringLiteral("list")).json.toArray();
    ASSERT_EQ(customers.size(), 1);
    EXPECT_EQ(str(customers[0][QStringLiteral("name")]), "acme SP. Z O.O.");
    EXPECT_EQ(str(customers[0][QStringLiteral("address")]), "ul. Nowa 1");
    EXPECT_EQ(str(customers[0][QStringLiteral("email")]), "acme@example.com");
    EXPECT_EQ(customers[0][QStringLiteral("documentCount")].toInt(), 1);
    // 200 = quantity 2 × net price 100.
    EXPECT_EQ(str(customers[0][QStringLiteral("documentsTotalNetValue")]), "200");

    const QJsonArray products = run(kProduct, QStringLiteral("list")).json.toArray();
    ASSERT_EQ(products.size(), 1);
    // The product was matched the same way, renamed, and repriced to the line's net 100 and gross
    // 123 = 100 × 1.23, replacing 50 and 61.5.
    EXPECT_EQ(str(products[0][QStringLiteral("name")]), "usługa");
    EXPECT_EQ(str(products[0][QStringLiteral("netPrice1")]), "100");
    EXPECT_EQ(str(products[0][QStringLiteral("grossPrice1")]), "123");
}

// A product takes exactly the rates a document line takes, and a line made from the product
// carries the same rate and label as a line given that rate directly.
TEST_F(CliParties, ProductsTakeTheRatesDocumentLinesTake)
{
    // rate is raw JSON pasted into the request, so string rates carry their quotes while 0.05 is a
    // JSON number. A null stored marks a refused rate, and label is the expected vatDescription.
    const struct
    {
        QByteArray rate; // as JSON
        const char *stored; // null: refused
        const char *label;
    } cases[] = {
        {R"("23%")", "0.23", ""}, {R"("zw")", "-1", "zw"},   {R"("NP I")", "-1", "np I"},   {R"("oo")", "-1", "oo"},
        {R"("0,08")", "0.08", ""}, {"0.05", "0.05", ""},       {R"("-1")", "-1", ""},
        {R"("17%")", nullptr, ""}, {R"("23")", nullptr, ""}, {R"("zwolniony")", nullptr, ""},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate.toStdString());
        // Unique names ("Towar 1", "Towar 2", …) let each document line find its own product by
        // name.
        const QByteArray name = "Towar " + QByteArray::number(++number);
        const CliRun added = add(kProduct, R"({"name": ")" + name + R"(", "vatRate": )" + c.rate + "}");
        // Refused rates ("17%", "23" without %, "zwolniony") exit with code 1 and an "Nieznana
        // stawka VAT" message; no document is tried for them.
        if (!c.stored) {
            EXPECT_EQ(added.exitCode, 1) << added.out.toStdString();
            EXPECT_TRUE(added.firstMessage().startsWith(QStringLiteral("Nieznana stawka VAT"))) << added.out.toStdString();
            continue;
        }
        ASSERT_EQ(added.exitCode, 0) << added.out.toStdString();
        EXPECT_EQ(str(added.object()[QStringLiteral("vatRate")]), c.stored);
        EXPECT_EQ(str(added.object()[QStringLiteral("vatDescription")]), c.label);

        // The first line names only the product, so it takes the product's rate; the second line
        // gives the same rate directly.
        const CliRun created = cli({QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"),
                                    writeJson(R"({"items": [{"name": ")" + name + R"(", "netPrice": "10"},
                                                            {"name": "Wprost", "netPrice": "10", "vatRate": )" +
                                              c.rate + "}]}")});
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        const QJsonArray lines = created.object()[QStringLiteral("items")].toArray();
        ASSERT_EQ(lines.size(), 2);
        // Both lines must agree on the rate, the label and the VAT amount.
        for (const char *key : {"vatRate", "vatDescription", "vatValue"})
            EXPECT_EQ(lines[0][QString::fromLatin1(key)], lines[1][QString::fromLatin1(key)]) << key;
    }
    // A refused rate left nothing behind; a label given beside the rate is kept.
    EXPECT_EQ(run(kProduct, QStringLiteral("list")).json.toArray().size(), 7);
    // A label given with 0% is kept instead of being left empty.
    const CliRun labelled = add(kProduct, R"({"name": "Eksport", "vatRate": "0%", "vatDescription": "0% WDT"})");
    ASSERT_EQ(labelled.exitCode, 0) << labelled.out.toStdString();
    EXPECT_EQ(str(labelled.object()[QStringLiteral("vatRate")]), "0");
    EXPECT_EQ(str(labelled.object()[QStringLiteral("vatDescription")]), "0% WDT");
    const QString ref = labelled.object()[QStringLiteral("ref")].toString();
    const CliRun changed = set(kProduct, ref, R"({"vatRate": "8%"})");
    ASSERT_EQ(changed.exitCode, 0) << changed.out.toStdString();
    EXPECT_EQ(str(changed.object()[QStringLiteral("vatRate")]), "0.08");
    // 7% is refused on a change as well, leaving 0.08. The list is sorted by name, so "Eksport"
    // comes before every "Towar …" and at(0) is this product.
    const CliRun refused = set(kProduct, ref, R"({"vatRate": "7%"})");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(str(run(kProduct, QStringLiteral("list")).json.toArray().at(0)[QStringLiteral("vatRate")]), "0.08");
}
