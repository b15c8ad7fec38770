/*
 * Exercises the document commands of the CLI on a company whose default seller can issue: creating
 * drafts from JSON, changing them with set, issuing, deriving correctives, advances and finals,
 * marking payment states, listing, finding documents by number and deleting. Each test reads the
 * JSON the command prints and often feeds a returned ref into the next command. Exit code 1 means
 * a refused request with Polish messages in the output, exit code 2 a wrong use of the command
 * line.
 */
#include "CliCompanyFixture.h"

#include <QFile>

namespace {

class CliDocument : public CliCompanyFixture
{
protected:
    // Amounts, dates and refs are all compared as strings; a missing key reads as an empty string.
    static QString str(const QJsonValue &value) { return value.toString(); }

};

const QByteArray kInvoice = R"({"kind": 1, "issueDate": "2024-05-10", "sellDate": "2024-05-09",
    "dueDate": "2024-05-24", "currency": "PLN", "paymentType": "Przelew", "remarks": "Dziękujemy",
    "purchaser": {"name": "ACME sp. z o.o.", "nip": "5260250274", "address": "ul. Długa 1, Gdańsk"},
    "items": [{"name": "Usługa", "quantity": "2", "netPrice": "100", "vatRate": "23%", "unitName": "godz."},
              {"name": "Książka", "grossPrice": "10.50", "vatRate": "5%", "discount": "10%"}]})";

} // namespace

TEST_F(CliDocument, CreateShowsTheDocumentWithItsAmounts)
{
    const CliRun created = create(kInvoice);
    ASSERT_EQ(created.exitCode, 0) << created.out.toStdString() << created.err.toStdString();
    const QJsonObject doc = created.object();
    // Draft refs start with Document/p; only that prefix is checked.
    EXPECT_TRUE(str(doc[QStringLiteral("ref")]).startsWith(QStringLiteral("Document/p")));
    EXPECT_EQ(str(doc[QStringLiteral("status")]), QStringLiteral("DRAFT"));
    EXPECT_EQ(doc[QStringLiteral("kind")].toInt(), 1);
    EXPECT_EQ(str(doc[QStringLiteral("issueDate")]), QStringLiteral("2024-05-10"));
    EXPECT_EQ(str(doc[QStringLiteral("sellDate")]), QStringLiteral("2024-05-09"));
    EXPECT_EQ(str(doc[QStringLiteral("dueDate")]), QStringLiteral("2024-05-24"));
    EXPECT_EQ(str(doc[QStringLiteral("purchaser")][QStringLiteral("name")]), QStringLiteral("ACME sp. z o.o."));
    const QJsonArray items = doc[QStringLiteral("items")].toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(str(items[0][QStringLiteral("netValue")]), QStringLiteral("200"));
    EXPECT_EQ(str(items[0][QStringLiteral("grossValue")]), QStringLiteral("246"));
    // The discount written as 10% is kept as the fraction 0.1, and the line priced gross is
    // flagged as gross based.
    EXPECT_EQ(str(items[1][QStringLiteral("discount")]), QStringLiteral("0.1"));
    EXPECT_TRUE(items[1][QStringLiteral("grossBasedValues")].toBool());
    EXPECT_EQ(doc[QStringLiteral("vatSummary")].toArray().size(), 2);
    EXPECT_EQ(str(doc[QStringLiteral("totalNetValue")]), QStringLiteral("209"));

    const CliRun shown = document({QStringLiteral("show"), str(doc[QStringLiteral("ref")])});
    ASSERT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.object(), doc); // what was saved is what was printed
}

TEST_F(CliDocument, IssueDeriveMarkAndDeleteRoundTrip)
{
    const QString invoice = str(create(kInvoice).object()[QStringLiteral("ref")]);
    const CliRun issued = document({QStringLiteral("issue"), invoice});
    ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
    EXPECT_EQ(str(issued.object()[QStringLiteral("status")]), QStringLiteral("ISSUED"));

    // A corrective derived from the issued invoice is kind 4, points back to it and keeps its net
    // total of 209 as the original.
    const CliRun correction = document({QStringLiteral("derive"), invoice, QStringLiteral("--as"), QStringLiteral("corrective")});
    ASSERT_EQ(correction.exitCode, 0) << correction.out.toStdString();
    const QJsonObject corrective = correction.object();
    EXPECT_EQ(corrective[QStringLiteral("kind")].toInt(), 4);
    EXPECT_EQ(str(corrective[QStringLiteral("parentRef")]), invoice);
    EXPECT_EQ(corrective[QStringLiteral("items")].toArray().size(), 6); // was / should be / difference per line
    EXPECT_EQ(str(corrective[QStringLiteral("originalTotalNetValue")]), QStringLiteral("209"));
    const QString correctiveRef = str(corrective[QStringLiteral("ref")]);

    // The marks walk the status: paid records a payment time, canceled then restored returns to
    // PAID rather than ISSUED, and unpaid goes back to ISSUED.
    const CliRun paid = document({QStringLiteral("mark"), invoice, QStringLiteral("paid")});
    ASSERT_EQ(paid.exitCode, 0);
    EXPECT_EQ(str(paid.object()[QStringLiteral("status")]), QStringLiteral("PAID"));
    EXPECT_FALSE(str(paid.object()[QStringLiteral("paidAt")]).isEmpty());
    EXPECT_EQ(str(document({QStringLiteral("mark"), invoice, QStringLiteral("canceled")}).object()[QStringLiteral("status")]),
              QStringLiteral("CANCELED"));
    EXPECT_EQ(str(document({QStringLiteral("mark"), invoice, QStringLiteral("restored")}).object()[QStringLiteral("status")]),
              QStringLiteral("PAID"));
    EXPECT_EQ(str(document({QStringLiteral("mark"), invoice, QStringLiteral("unpaid")}).object()[QStringLiteral("status")]),
              QStringLiteral("ISSUED"));

    // Only the derived corrective is still a draft, and the listing for May 2024 holds just the
    // invoice.
    const CliRun drafts = document({QStringLiteral("list"), QStringLiteral("--drafts")});
    ASSERT_EQ(drafts.exitCode, 0);
    ASSERT_EQ(drafts.json.toArray().size(), 1);
    EXPECT_EQ(str(drafts.json.toArray()[0][QStringLiteral("ref")]), correctiveRef);
    const CliRun may = document({QStringLiteral("list"), QStringLiteral("--year"), QStringLiteral("2024"),
                                 QStringLiteral("--month"), QStringLiteral("5")});
    ASSERT_EQ(may.json.toArray().size(), 1);
    EXPECT_EQ(str(may.json.toArray()[0][QStringLiteral("ref")]), invoice);

    // Deleting the invoice takes its draft correction along.
    const CliRun deleted = document({QStringLiteral("delete"), invoice});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.out.toStdString();
    // Both refs are gone, so show exits with 1, and the full list is empty.
    EXPECT_EQ(document({QStringLiteral("show"), invoice}).exitCode, 1);
    EXPECT_EQ(document({QStringLiteral("show"), correctiveRef}).exitCode, 1);
    EXPECT_EQ(document({QStringLiteral("list")}).json.toArray().size(), 0);
}

TEST_F(CliDocument, SetChangesADraftAndReplacesItsLines)
{
    const QString ref = str(create(kInvoice).object()[QStringLiteral("ref")]);
    const CliRun changed = document({QStringLiteral("set"), ref, QStringLiteral("--json"),
                                     writeJson(R"({"paymentType": "Gotówka",
                                                  "items": [{"name": "Projekt", "netPrice": "1000", "vatRate": "8%"}]})")});
    ASSERT_EQ(changed.exitCode, 0) << changed.out.toStdString();
    EXPECT_EQ(str(changed.object()[QStringLiteral("paymentType")]), QStringLiteral("Gotówka"));
    // The one new line replaced both earlier lines, and 1000 net at 8% makes the 1080 gross
    // checked below.
    const QJsonArray items = document({QStringLiteral("show"), ref}).object()[QStringLiteral("items")].toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(str(items[0][QStringLiteral("name")]), QStringLiteral("Projekt"));
    EXPECT_EQ(str(document({QStringLiteral("show"), ref}).object()[QStringLiteral("totalGrossValue")]), QStringLiteral("1080"));
}

TEST_F(CliDocument, BadInputFailsWithAPolishMessageAndBadUsageWithTwo)
{
    // Each refused JSON must exit 1 with a first message that starts with the given Polish text,
    // so more text may follow it.
    const struct
    {
        const char *label;
        QByteArray json;
        const char16_t *message;
    } refused[] = {
        {"unknown kind", R"({"kind": 8})", u"Nieznany rodzaj dokumentu 8."},
        {"not JSON", "{kind", u"Opis dokumentu nie jest poprawnym obiektem JSON"},
        {"bad date", R"({"issueDate": "10.05.2024"})", u"Pole „issueDate” nie zawiera daty w postaci RRRR-MM-DD."},
        {"two prices", R"({"items": [{"name": "A", "netPrice": "1", "grossPrice": "2"}]})",
         u"Pozycja 1 musi mieć albo cenę netto, albo cenę brutto."},
        {"bad number", R"({"items": [{"name": "A", "netPrice": "sto"}]})", u"Pole „netPrice” nie zawiera liczby."},
        {"unknown customer", R"({"customer": "Nikt"})", u"Nie ma kontrahenta o nazwie „Nikt”."},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.label);
        const CliRun r = create(c.json);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.firstMessage().startsWith(QString::fromUtf16(c.message))) << r.out.toStdString();
    }
    EXPECT_EQ(document({QStringLiteral("list")}).json.toArray().size(), 0); // nothing half-made was saved

    const QString draft = str(create(kInvoice).object()[QStringLiteral("ref")]);
    // Refused requests on an existing draft exit 1: a draft cannot be marked paid or turned into a
    // final, and an unknown ref cannot be shown.
    EXPECT_EQ(document({QStringLiteral("mark"), draft, QStringLiteral("paid")}).exitCode, 1);
    EXPECT_EQ(document({QStringLiteral("derive"), draft, QStringLiteral("--as"), QStringLiteral("final")}).exitCode, 1);
    EXPECT_EQ(document({QStringLiteral("show"), QStringLiteral("Document/p999")}).exitCode, 1);

    // Values the command line itself rejects exit 2: an unknown mark or derive target, create
    // without --json, and --month without --year.
    EXPECT_EQ(document({QStringLiteral("mark"), draft, QStringLiteral("lost")}).exitCode, 2);
    EXPECT_EQ(document({QStringLiteral("derive"), draft, QStringLiteral("--as"), QStringLiteral("twin")}).exitCode, 2);
    EXPECT_EQ(document({QStringLiteral("create")}).exitCode, 2);
    EXPECT_EQ(document({QStringLiteral("list"), QStringLiteral("--month"), QStringLiteral("5")}).exitCode, 2);
}

TEST_F(CliDocument, AFailedIssueListsEveryMessageInOrderAndLeavesTheDraft)
{
    // A purchaser with no address and no items give two messages under error code 1560, in that
    // order, and the draft stays a draft.
    const QString ref = str(create(R"({"kind": 1, "purchaser": {"name": "ACME"}})").object()[QStringLiteral("ref")]);
    const CliRun refused = document({QStringLiteral("issue"), ref});
    EXPECT_EQ(refused.exitCode, 1);
    const QJsonObject error = refused.object()[QStringLiteral("error")].toObject();
    EXPECT_EQ(error[QStringLiteral("code")].toInt(), 1560);
    EXPECT_EQ(error[QStringLiteral("messages")].toArray(),
              (QJsonArray{QStringLiteral("Brak adresu nabywcy"), QStringLiteral("Dokument nie zawiera produktów")}))
        << refused.out.toStdString();
    EXPECT_EQ(str(document({QStringLiteral("show"), ref}).object()[QStringLiteral("status")]), QStringLiteral("DRAFT"));
}

TEST_F(CliDocument, ANumberSeveralDocumentsCarryIsRefusedWithTheirList)
{
    // Creates and issues a document of the given kind, number and date, returning the issued ref;
    // EXPECT is used because the lambda returns a value.
    const auto issuedAs = [&](int kind, const QByteArray &number, const QByteArray &date) {
        const CliRun created = create(R"({"kind": )" + QByteArray::number(kind) + R"(, "documentID": ")" + number +
                                      R"(", "issueDate": ")" + date + R"(", "sellDate": ")" + date +
                                      R"(", "purchaser": {"name": "ACME", "nip": "5260250274", "address": "ul. Długa 1"},
            "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})");
        EXPECT_EQ(created.exitCode, 0) << created.out.toStdString();
        const CliRun issued = document({QStringLiteral("issue"), str(created.object()[QStringLiteral("ref")])});
        EXPECT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        return str(issued.object()[QStringLiteral("ref")]);
    };
    // Three documents share number 9: two kind 1 invoices a year apart and a kind 16 document,
    // listed as Rachunek.
    const QString invoice = issuedAs(1, "9", "2026-03-02");
    const QString pastYear = issuedAs(1, "9", "2025-03-03");
    const QString bill = issuedAs(16, "9", "2026-03-04");
    // The internal identity names one document whatever its number.
    EXPECT_EQ(document({QStringLiteral("show"), bill}).object()[QStringLiteral("kind")].toInt(), 16);

    // Showing number 9 alone is refused, and the message lists each match with the options that
    // pick it out.
    const CliRun ambiguous = document({QStringLiteral("show"), QStringLiteral("9")});
    EXPECT_EQ(ambiguous.exitCode, 1);
    for (const QString &listed : {QStringLiteral("nr 9 z 2026-03-02 (--kind 1 --year 2026)"),
                                  QStringLiteral("nr 9 z 2025-03-03 (--kind 1 --year 2025)"),
                                  QStringLiteral("Rachunek nr 9 z 2026-03-04 (--kind 16 --year 2026)")})
        EXPECT_TRUE(ambiguous.firstMessage().contains(listed)) << ambiguous.firstMessage().toStdString();

    const struct
    {
        QStringList options;
        QString ref;
    } picks[] = {{{QStringLiteral("--kind"), QStringLiteral("16")}, bill},
                 {{QStringLiteral("--kind"), QStringLiteral("1"), QStringLiteral("--year"), QStringLiteral("2025")}, pastYear},
                 {{QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--kind"), QStringLiteral("1")}, invoice}};
    // The kind alone picks the only kind 16 document, while the two invoices need kind and year,
    // given in either order.
    for (const auto &pick : picks) {
        const CliRun shown = document(QStringList{QStringLiteral("show"), QStringLiteral("9")} + pick.options);
        EXPECT_EQ(str(shown.object()[QStringLiteral("ref")]), pick.ref) << pick.options.join(QLatin1Char(' ')).toStdString();
    }
    // Two invoices of 2026 and 2025 remain two when only the kind is given; a bare internal
    // number is a document number, and no document carries it.
    EXPECT_EQ(document({QStringLiteral("show"), QStringLiteral("9"), QStringLiteral("--kind"), QStringLiteral("1")}).exitCode, 1);
    EXPECT_EQ(document({QStringLiteral("show"), QStringLiteral("2")}).exitCode, 1);
    // A kind that is not a number is wrong usage, exit 2.
    EXPECT_EQ(document({QStringLiteral("show"), QStringLiteral("9"), QStringLiteral("--kind"), QStringLiteral("x")}).exitCode, 2);
}

TEST_F(CliDocument, RatesComeFromTheCompanysListOrAsFractions)
{
    // Each rate goes on a one-line draft; a null stored value means the rate must be refused with
    // Nieznana stawka VAT, otherwise the stored value and the description are checked.
    const struct
    {
        const char *rate;
        const char *stored;    // null: refused
        const char *label;
    } cases[] = {
        {"23%", "0.23", ""}, {"8 %", "0.08", ""}, {"ZW", "-1", "zw"}, {"np i", "-1", "np I"}, {"np II", "-1", "np II"},
        {"0% WDT", "0", "WDT"}, {"0 EX", "0", "eksport"},
        {"0.05", "0.05", ""}, {"0,08", "0.08", ""}, {"-1", "-1", ""}, {"0%", "0", ""},
        {"17%", nullptr, ""}, {"1.5", nullptr, ""}, {"-0.23", nullptr, ""}, {"", nullptr, ""}, {"abc", nullptr, ""},
    };
    // Matching is loose on case and spaces: "8 %" stores 0.08 and "np i" gets the label np I. ZW
    // and both np rates store -1 and differ only in their description, 0% WDT and 0 EX store 0
    // with their labels, fractions such as 0.05 or 0,08 are taken as they are, and 17%, 1.5,
    // -0.23, an empty string and text are refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        const CliRun created = create(R"({"items": [{"name": "a", "netPrice": "100", "vatRate": ")" + QByteArray(c.rate) + R"("}]})");
        if (!c.stored) {
            EXPECT_EQ(created.exitCode, 1);
            EXPECT_TRUE(created.firstMessage().contains(QStringLiteral("Nieznana stawka VAT"))) << created.out.toStdString();
            continue;
        }
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString();
        const QJsonObject item = created.object()[QStringLiteral("items")][0].toObject();
        EXPECT_EQ(str(item[QStringLiteral("vatRate")]), QString::fromLatin1(c.stored));
        EXPECT_EQ(str(item[QStringLiteral("vatDescription")]), QString::fromLatin1(c.label));
    }
}

TEST_F(CliDocument, FinalInvoiceAfterTwoAdvancesForCatalogueProductsNetsToTheRest)
{
    // The catalogue gives the table a net price of 1850, which the final charges per table.
    ASSERT_EQ(cli({QStringLiteral("product"), QStringLiteral("add"), QStringLiteral("--json"),
                   writeJson(R"({"name": "Stół dębowy", "vatRate": "23%", "unitName": "szt.", "currency1": "PLN",
                                 "netPrice1": "1850", "grossPrice1": "2275.50"})")})
                  .exitCode,
              0);
    // Two advances of 500 and 700 net a table, for the two tables ordered.
    const CliRun first = create(R"({"kind": 32, "purchaser": {"name": "ACME", "nip": "5260250274", "address": "ul. Długa 1"},
        "items": [{"name": "Stół dębowy", "quantity": "2", "netPrice": "500"}]})");
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString();
    ASSERT_EQ(document({QStringLiteral("issue"), str(first.object()[QStringLiteral("ref")])}).exitCode, 0);
    // The second advance is derived from the first and then given its own line of 700 net per
    // table: 1400 net and 1722 gross for two at 23%, beside the first's 1000 net and 1230 gross.
    const CliRun second = document({QStringLiteral("derive"), str(first.object()[QStringLiteral("ref")]),
                                    QStringLiteral("--as"), QStringLiteral("advance")});
    ASSERT_EQ(second.exitCode, 0) << second.out.toStdString();
    const QString secondRef = str(second.object()[QStringLiteral("ref")]);
    ASSERT_EQ(document({QStringLiteral("set"), secondRef, QStringLiteral("--json"),
                        writeJson(R"({"items": [{"name": "Stół dębowy", "quantity": "2", "netPrice": "700"}]})")})
                  .exitCode,
              0);
    ASSERT_EQ(document({QStringLiteral("issue"), secondRef}).exitCode, 0);

    // The final has three lines: 2 × 1850 = 3700 net and 4551 gross, less the advances' 1230 and
    // 1722 gross, leaving 1599.
    const CliRun final = document({QStringLiteral("derive"), secondRef, QStringLiteral("--as"), QStringLiteral("final")});
    ASSERT_EQ(final.exitCode, 0) << final.out.toStdString();
    const QJsonArray items = final.object()[QStringLiteral("items")].toArray();
    ASSERT_EQ(items.size(), 3) << final.out.toStdString();
    // The order at the catalogue price for the advances' quantity, less what was paid ahead.
    EXPECT_EQ(str(items[0][QStringLiteral("quantity")]), QStringLiteral("2"));
    EXPECT_EQ(str(items[0][QStringLiteral("netPrice")]), QStringLiteral("1850"));
    EXPECT_EQ(str(items[1][QStringLiteral("grossValue")]), QStringLiteral("-1230"));
    EXPECT_EQ(str(items[2][QStringLiteral("grossValue")]), QStringLiteral("-1722"));
    EXPECT_EQ(str(final.object()[QStringLiteral("totalGrossValue")]), QStringLiteral("1599"));

    // New lines replace the final's own lines; its deductions stay.
    const QString finalRef = str(final.object()[QStringLiteral("ref")]);
    // At 2000 per table the line is 4000 net and 4920 gross; the two deductions stay, so the total
    // is 4920 − 1230 − 1722 = 1968.
    const CliRun changed = document({QStringLiteral("set"), finalRef, QStringLiteral("--json"),
                                     writeJson(R"({"items": [{"name": "Stół dębowy", "quantity": "2", "netPrice": "2000"}]})")});
    ASSERT_EQ(changed.exitCode, 0) << changed.out.toStdString();
    EXPECT_EQ(changed.object()[QStringLiteral("items")].toArray().size(), 3);
    EXPECT_EQ(str(changed.object()[QStringLiteral("totalGrossValue")]), QStringLiteral("1968"));
}
