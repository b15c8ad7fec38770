// FA(3) e-invoices written through the CLI as a user writes them: every kind of invoice, checked
// against the official schema and read back against the document's own sums; the refusals; the
// first official sample rebuilt from its data.
#include "CliCompanyFixture.h"
#include "KsefFiles.h"
#include "PdfFiles.h"

#include "platform/Decimal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>

namespace {

// Helpers over the CLI document commands: each expects success and returns the ref, so they nest
// as issued(created(json)); a test that expects a refusal calls document() directly and reads the
// exit code itself.
class CliKsef : public CliCompanyFixture
{
protected:
    QString created(const QByteArray &json) const
    {
        // The JSON reaches the CLI through a file from writeJson; on failure the ref read below is
        // empty, which tests catch with ASSERT_FALSE(ref.isEmpty()).
        const CliRun run = document({QStringLiteral("create"), QStringLiteral("--json"), writeJson(json)});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        return run.object()[QStringLiteral("ref")].toString();
    }

    // Returns its argument unchanged, not the number the issue assigns; the number is read with
    // shown(ref)["documentID"].
    QString issued(const QString &ref) const
    {
        const CliRun run = document({QStringLiteral("issue"), ref});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        return ref;
    }

    // Returns the ref it was given so a chain can go on; the EXPECT turns a refused change into a
    // test failure, which is why refusal checks call document() instead.
    QString set(const QString &ref, const QByteArray &json) const
    {
        const CliRun run = document({QStringLiteral("set"), ref, QStringLiteral("--json"), writeJson(json)});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        return ref;
    }

    // Makes a new draft of the given kind ("corrective", "final", "advance",
    // "advance-from-proforma") from an existing document and returns the new draft's ref.
    QString derived(const QString &ref, const QString &as) const
    {
        const CliRun run = document({QStringLiteral("derive"), ref, QStringLiteral("--as"), as});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        return run.object()[QStringLiteral("ref")].toString();
    }

    // The exit code of "document show" is not checked; callers compare the fields of the object
    // they get.
    QJsonObject shown(const QString &ref) const { return document({QStringLiteral("show"), ref}).object(); }

    // The whole run is returned, unlike the helpers above, because several tests expect writing to
    // fail; -o names the output file.
    CliRun ksef(const QString &ref, const QString &path) const
    {
        return document({QStringLiteral("ksef"), ref, QStringLiteral("-o"), path});
    }

    // Changes the seller listed first by "seller list"; an ASSERT in this void helper ends only
    // the helper, and the calling test goes on.
    void setSeller(const QByteArray &json) const
    {
        const QString seller = cli({QStringLiteral("seller"), QStringLiteral("list")}).json[0][QStringLiteral("ref")].toString();
        const CliRun run = cli({QStringLiteral("seller"), QStringLiteral("set"), seller, QStringLiteral("--json"), writeJson(json)});
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    }
};

// A JSON member, key and object without braces, spliced into documents after a comma; its grouped
// NIP equals the seller's NIP the tests expect in Podmiot1, and the email appears as the buyer's
// contact.
const QByteArray kBuyer = R"("purchaser": {"name": "ACME sp. z o.o.", "nip": "526-025-02-74",
                                           "address": "ul. Długa 1\n80-001 Gdańsk", "email": "biuro@acme.pl"})";

// A KSeF number of the test seller of the given day (yyyyMMdd), with its check sum: CRC-8,
// polynomial 0x07, of its first 32 characters.
QString ksefNumberOf(const QString &day)
{
    // The head is 32 characters: ten NIP digits, a dash, eight day digits, a dash and twelve fixed
    // characters; the CRC runs over exactly those bytes.
    const QString head = QStringLiteral("5260250274-%1-0123456789AB").arg(day);
    // MSB-first CRC-8 starting from zero with no final XOR: each byte is XORed into the register,
    // then for each of its 8 bits the register shifts left and, when the top bit was set, is XORed
    // with 0x07.
    quint8 crc = 0;
    for (const char byte : head.toLatin1()) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? quint8((crc << 1) ^ 0x07) : quint8(crc << 1);
    }
    // The CRC is printed as two hex digits, zero-padded, and toUpper makes a value of 0x0a read
    // "0A"; the result is head, dash, check sum.
    return QStringLiteral("%1-%2").arg(head).arg(crc, 2, 16, QLatin1Char('0')).toUpper();
}

Decimal dec(const QString &text)
{
    // Absent leaves read as null strings and count as zero, so sums over optional fields need no
    // null checks; non-empty text goes to Decimal::parse.
    return text.isEmpty() ? Decimal(0) : Decimal::parse(text);
}

// The FA(3) sum fields of a summary row: net field number by the code of its rate.
QString sumField(const QJsonObject &row)
{
    // Rates that share an FA(3) sum field map to the same suffix, 23 and 22 to 1, 8 and 7 to 2; a
    // code not listed gives an empty string, which expectSumsAgree asserts against.
    static const QHash<QString, QString> byCode{
        {QStringLiteral("23"), QStringLiteral("1")},      {QStringLiteral("22"), QStringLiteral("1")},
        {QStringLiteral("8"), QStringLiteral("2")},       {QStringLiteral("7"), QStringLiteral("2")},
        {QStringLiteral("5"), QStringLiteral("3")},       {QStringLiteral("0 KR"), QStringLiteral("6_1")},
        {QStringLiteral("0 WDT"), QStringLiteral("6_2")}, {QStringLiteral("0 EX"), QStringLiteral("6_3")},
        {QStringLiteral("zw"), QStringLiteral("7")},      {QStringLiteral("np I"), QStringLiteral("8")},
        {QStringLiteral("np II"), QStringLiteral("9")},   {QStringLiteral("oo"), QStringLiteral("10")}};
    return byCode.value(row[QStringLiteral("code")].toString());
}

// The file states the document's per-rate net and VAT, its total, and in a foreign currency the
// VAT in złoty, as the document's own summary has them.
void expectSumsAgree(const KsefFiles::Leaves &file, const QJsonObject &doc)
{
    // A kind 4 document is compared through its difference summary, a kind 64 document puts every
    // row into field 11 at its gross value, every other kind uses vatSummary at net.
    const bool corrective = doc[QStringLiteral("kind")].toInt() == 4;
    const bool margin = doc[QStringLiteral("kind")].toInt() == 64;
    const QJsonArray rows = doc[corrective ? QStringLiteral("differenceVatSummary") : QStringLiteral("vatSummary")].toArray();
    QHash<QString, Decimal> net;
    QHash<QString, Decimal> vat;
    // Rows that share a field add up: a 22 % row and a 23 % row both feed field 1.
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString field = margin ? QStringLiteral("11") : sumField(row);
        // A fatal failure here ends only expectSumsAgree; the calling test goes on to its next
        // case.
        ASSERT_FALSE(field.isEmpty()) << row[QStringLiteral("rate")].toString().toStdString();
        net[field] += dec(row[margin ? QStringLiteral("grossValue") : QStringLiteral("netValue")].toString());
        vat[field] += dec(row[QStringLiteral("vatValue")].toString());
    }
    Decimal netSum;
    // netSum adds every P_13_ leaf of the file, including any field the summary has no row for, so
    // the comparison after the loop can catch extra fields.
    for (const auto &[path, text] : file) {
        if (path.startsWith(QStringLiteral("Fa/P_13_")))
            netSum += dec(text);
    }
    for (auto it = net.cbegin(); it != net.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(dec(KsefFiles::value(file, QStringLiteral("Fa/P_13_") + it.key())), it.value());
        const QString vatPath = QStringLiteral("Fa/P_14_") + it.key();
        // VAT is compared for single-character fields other than 7 and 8; for those two and the
        // longer suffixes (6_1 to 6_3, 10, 11) the file must carry no P_14 element at all.
        if (it.key().size() == 1 && it.key() != QStringLiteral("7") && it.key() != QStringLiteral("8")) {
            EXPECT_EQ(dec(KsefFiles::value(file, vatPath)), vat.value(it.key()));
        } else {
            EXPECT_TRUE(KsefFiles::value(file, vatPath).isNull());
        }
    }
    Decimal fieldsTotal;
    for (const Decimal &value : net)
        fieldsTotal += value;
    EXPECT_EQ(netSum, fieldsTotal); // no rate in a field of its own beyond those of the summary

    // The lines add up to the sums, as a reader adds them: net-based Σ P_11 = Σ P_13_x;
    // gross-based Σ P_11A = Σ (P_13_x + P_14_x), a margin invoice's Σ P_11A = P_13_11; on a
    // correction the lines after less the lines before. A final invoice's lines are the whole
    // order, of which its advances are deducted in the sums only.
    const QString kindOfFile = KsefFiles::value(file, QStringLiteral("Fa/RodzajFaktury"));
    if (kindOfFile != QStringLiteral("ROZ") && kindOfFile != QStringLiteral("KOR_ROZ") && kindOfFile != QStringLiteral("ZAL") &&
        kindOfFile != QStringLiteral("KOR_ZAL")) {
        // Leaves are grouped per line: "Fa/FaWiersz[2]/P_11A" gives the key "Fa/FaWiersz[2]" and
        // the field "P_11A"; the first line's key has no index.
        QHash<QString, QHash<QString, QString>> lines; // FaWiersz path → field → value
        for (const auto &[path, text] : file) {
            if (path.startsWith(QStringLiteral("Fa/FaWiersz")))
                lines[path.section(QLatin1Char('/'), 0, 1)][path.section(QLatin1Char('/'), 2)] = text;
        }
        Decimal linesNet, linesGross;
        bool anyGross = false;
        for (const auto &line : std::as_const(lines)) {
            // A line marked StanPrzed is the state before the correction and counts negatively:
            // for the three-line correction −200.00 + 150.00 = −50.00, the file's P_13_1.
            const int sign = line.contains(QStringLiteral("StanPrzed")) ? -1 : 1;
            // One gross-based line switches the whole file to the gross check: in the first case
            // 246.00 + 9.45 = 255.45 equals nets 200.00 + 9.00 plus VAT 46.00 + 0.45.
            anyGross = anyGross || line.contains(QStringLiteral("P_11A"));
            linesNet += Decimal(sign) * dec(line.value(QStringLiteral("P_11")));
            linesGross += Decimal(sign) * dec(line.value(QStringLiteral("P_11A")));
        }
        Decimal vatSum;
        for (const auto &[path, text] : file) {
            // P_14_xW leaves, the VAT in złoty, are left out; counting them would add a foreign
            // invoice's VAT twice in two currencies.
            if (path.startsWith(QStringLiteral("Fa/P_14_")) && !path.endsWith(QLatin1Char('W')))
                vatSum += dec(text);
        }
        // Without gross lines the net lines alone must equal netSum: a plain net invoice's Σ P_11
        // is its Σ P_13_x.
        if (anyGross)
            EXPECT_EQ(linesGross, netSum + vatSum);
        else
            EXPECT_EQ(linesNet, netSum);
    }
    // P_15 is the grand total, the gross difference on a correction: for the advance correction
    // 1000 → 800 net gives −200.00 − 46.00 = −246.00.
    const QString total = corrective ? doc[QStringLiteral("grossCorrectiveDifference")].toString()
                                     : doc[QStringLiteral("totalGrossValue")].toString();
    EXPECT_EQ(dec(KsefFiles::value(file, QStringLiteral("Fa/P_15"))), dec(total));
    // Only documents that carry vatInPln, those in a foreign currency, are checked for P_14_xW;
    // each row's rate code is mapped like a summary row.
    if (doc.contains(QStringLiteral("vatInPln"))) {
        for (const QJsonValue &value : doc[QStringLiteral("vatInPln")].toArray()) {
            const QString field = sumField(value.toObject());
            EXPECT_EQ(dec(KsefFiles::value(file, QStringLiteral("Fa/P_14_%1W").arg(field))),
                      dec(value[QStringLiteral("vatValuePln")].toString()));
        }
    }
}

} // namespace

TEST_F(CliKsef, EveryKindOfInvoiceGivesAValidFileStatingTheDocumentsSums)
{
    // "more" must begin with a comma: the JSON is the fixed head, kBuyer, "more" and the closing
    // brace.
    const auto invoice = [&](const QByteArray &more) {
        return issued(created(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-13", "dueDate": "2026-03-02",
            "paymentType": "Przelew", )" + kBuyer + more + "}"));
    };
    // An advance received on 14 February, invoiced on the 16th.
    const auto advance = [&](const QByteArray &items) {
        // A dueDate before the issue date is the day the advance was received: the advance case
        // expects it as P_6 and as DataZaplaty with Zaplacono set.
        return issued(created(R"({"kind": 32, "issueDate": "2026-02-16", "sellDate": "2026-02-16", "dueDate": "2026-02-14",
            "paymentType": "Przelew", )" + kBuyer + R"(, "items": )" + items + "}"));
    };
    // The final invoice of an advance for two tables, at their full price.
    const auto finalInvoice = [&] {
        // The final is derived from an issued advance for two tables at 500 net and then set to
        // their full price, 2 × 1850 = 3700.00, the P_11 its case expects.
        const QString final = derived(advance(R"([{"name": "Stół dębowy", "quantity": "2", "netPrice": "500", "vatRate": "23%"}])"),
                                      QStringLiteral("final"));
        set(final, R"({"issueDate": "2026-03-10", "sellDate": "2026-03-10",
            "items": [{"name": "Stół dębowy", "quantity": "2", "netPrice": "1850", "vatRate": "23%"}]})");
        return issued(final);
    };
    const struct
    {
        const char *label;
        std::function<QString()> make;
        QString kind;
        QList<QPair<QString, QString>> expected; // path → value; null value: the path is absent
    } cases[] = {
        {"VAT invoice, two rates, a discount",
         [&] {
             // The second line is priced gross with a 10 % discount: 10.50 less 1.05 is 9.45
             // gross, of which 9.00 net and 0.45 VAT at 5 %, so P_10 is 1.05 and P_11A is 9.45.
             return invoice(R"(, "items": [{"name": "Usługa", "quantity": "2", "netPrice": "100", "vatRate": "23%", "unitName": "godz."},
                 {"name": "Książka", "grossPrice": "10.50", "vatRate": "5%", "discount": "10%"}])");
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Podmiot2/DaneIdentyfikacyjne/NIP"), QStringLiteral("5260250274")},
          {QStringLiteral("Podmiot2/DaneKontaktowe/Email"), QStringLiteral("biuro@acme.pl")},
          {QStringLiteral("Fa/P_1M"), QStringLiteral("Kraków")},
          {QStringLiteral("Fa/P_6"), QStringLiteral("2026-02-13")},
          {QStringLiteral("Fa/FaWiersz/P_8A"), QStringLiteral("godz.")},
          // One gross-based line makes the rows gross-based: every line is stated at its gross.
          {QStringLiteral("Fa/FaWiersz/P_9B"), QStringLiteral("123")},
          {QStringLiteral("Fa/FaWiersz/P_11A"), QStringLiteral("246.00")},
          {QStringLiteral("Fa/FaWiersz[2]/P_9B"), QStringLiteral("10.5")},
          {QStringLiteral("Fa/FaWiersz[2]/P_10"), QStringLiteral("1.05")},
          {QStringLiteral("Fa/FaWiersz[2]/P_11A"), QStringLiteral("9.45")},
          {QStringLiteral("Fa/FaWiersz[2]/P_12"), QStringLiteral("5")},
          {QStringLiteral("Fa/Adnotacje/P_16"), QStringLiteral("2")},
          {QStringLiteral("Fa/Adnotacje/P_18A"), QStringLiteral("2")},
          {QStringLiteral("Fa/Platnosc/TerminPlatnosci/Termin"), QStringLiteral("2026-03-02")},
          {QStringLiteral("Fa/Platnosc/FormaPlatnosci"), QStringLiteral("6")}}},
        {"EUR invoice with its NBP rate",
         [&] {
             // 3 × 333.33 = 999.99 EUR at 23 % and 10 EUR at 8 %; rate, table and table date are
             // all given, as issuing a foreign-currency invoice requires.
             return invoice(R"(, "currency": "EUR", "exchangeRate": "4.2207", "exchangeRateTable": "011/A/NBP/2026",
                 "exchangeRateDate": "2026-01-16",
                 "items": [{"name": "Consulting", "quantity": "3", "netPrice": "333.33", "vatRate": "23%"},
                           {"name": "Druk", "netPrice": "10", "vatRate": "8%"}])");
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Fa/KodWaluty"), QStringLiteral("EUR")},
          // 999.99 EUR at 23 % gives 230.00 EUR VAT × 4.2207 = 970.761 → 970.76 zł;
          // 0.80 EUR × 4.2207 = 3.37656 → 3.38 zł
          {QStringLiteral("Fa/P_14_1W"), QStringLiteral("970.76")},
          {QStringLiteral("Fa/P_14_2W"), QStringLiteral("3.38")},
          {QStringLiteral("Fa/FaWiersz/KursWaluty"), QStringLiteral("4.2207")}}},
        {"exempt line with its legal basis",
         [&] {
             // vatExemptionBasis lets the "zw" line be issued: its 1500 net lands in P_13_7 and
             // the basis text in P_19A, with no P_19N.
             return invoice(R"(, "vatExemptionBasis": "art. 43 ust. 1 pkt 29 lit. a ustawy o VAT",
                 "items": [{"name": "Szkolenie zawodowe", "netPrice": "1500", "vatRate": "zw"},
                           {"name": "Materiały", "netPrice": "100", "vatRate": "23%"}])");
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Fa/FaWiersz/P_12"), QStringLiteral("zw")},
          {QStringLiteral("Fa/P_13_7"), QStringLiteral("1500.00")},
          {QStringLiteral("Fa/Adnotacje/Zwolnienie/P_19"), QStringLiteral("1")},
          {QStringLiteral("Fa/Adnotacje/Zwolnienie/P_19A"), QStringLiteral("art. 43 ust. 1 pkt 29 lit. a ustawy o VAT")},
          {QStringLiteral("Fa/Adnotacje/Zwolnienie/P_19N"), QString()}}},
        {"buyer without NIP",
         [&] {
             // Without a NIP the buyer is stated with BrakID and its name; paid in cash, the
             // invoice is marked paid on its issue date with payment form 1, against 6 for a
             // transfer.
             return issued(created(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-16",
                 "paymentType": "Zapłacono gotówką", "purchaser": {"name": "Jan Nowak", "address": "ul. Polna 2\n00-950 Warszawa"},
                 "items": [{"name": "Naprawa", "grossPrice": "369", "vatRate": "23%"}]})"));
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Podmiot2/DaneIdentyfikacyjne/BrakID"), QStringLiteral("1")},
          {QStringLiteral("Podmiot2/DaneIdentyfikacyjne/Nazwa"), QStringLiteral("Jan Nowak")},
          {QStringLiteral("Podmiot2/DaneIdentyfikacyjne/NIP"), QString()},
          {QStringLiteral("Fa/Platnosc/Zaplacono"), QStringLiteral("1")},
          {QStringLiteral("Fa/Platnosc/DataZaplaty"), QStringLiteral("2026-02-16")},
          {QStringLiteral("Fa/Platnosc/FormaPlatnosci"), QStringLiteral("1")}}},
        {"simplified invoice",
         [&] {
             // Simplified invoice: three coffees at 12.30 gross make the line's P_11A 36.90, and
             // RodzajFaktury is UPR.
             return issued(created(R"({"kind": 128, "issueDate": "2026-02-16", "sellDate": "2026-02-16",
                 "paymentType": "Zapłacono kartą",
                 "purchaser": {"name": "Kawiarnia Pod Lipą", "nip": "5260250274", "address": "Rynek 1, Kraków"},
                 "items": [{"name": "Kawa", "grossPrice": "12.30", "vatRate": "23%", "quantity": "3"}]})"));
         },
         QStringLiteral("UPR"),
         {{QStringLiteral("Podmiot2/DaneIdentyfikacyjne/NIP"), QStringLiteral("5260250274")},
          {QStringLiteral("Fa/FaWiersz/P_11A"), QStringLiteral("36.90")}}},
        {"margin invoice, second-hand goods",
         [&] {
             // Nothing in the loop resets this seller change, so every later case runs with the
             // margin procedure set on the seller.
             setSeller(R"({"marginInvoiceProcedure": "towaryuzywane"})");
             // The margin line has no VAT rate, hence no P_12; its 1800 gross lands in P_13_11,
             // which expectSumsAgree checks against the summary's grossValue.
             const QString ref = issued(created(R"({"kind": 64, "issueDate": "2026-02-16", "sellDate": "2026-02-16",
                 "paymentType": "Przelew", "purchaser": {"name": "Anna Kowalska", "address": "ul. Długa 1\n80-001 Gdańsk"},
                 "items": [{"name": "Rower używany", "grossPrice": "1800"}],
                 "settlementItems": [{"name": "Rower", "purchaseInvoice": "Umowa 12/2026", "grossValue": "1000"}]})"));
             return ref;
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Fa/P_13_11"), QStringLiteral("1800.00")},
          {QStringLiteral("Fa/Adnotacje/PMarzy/P_PMarzy"), QStringLiteral("1")},
          {QStringLiteral("Fa/Adnotacje/PMarzy/P_PMarzy_3_1"), QStringLiteral("1")},
          {QStringLiteral("Fa/FaWiersz/P_9B"), QStringLiteral("1800")},
          {QStringLiteral("Fa/FaWiersz/P_12"), QString()}}},
        {"advance invoice",
         [&] {
             // A one-line advance whose dueDate lies before the issue: the file states the day
             // received and a payment, with no payment term.
             return advance(R"([{"name": "Zaliczka na stół dębowy", "netPrice": "1000", "vatRate": "23%"}])");
         },
         QStringLiteral("ZAL"),
         {{QStringLiteral("Fa/P_6"), QStringLiteral("2026-02-14")},
          {QStringLiteral("Fa/Platnosc/Zaplacono"), QStringLiteral("1")},
          {QStringLiteral("Fa/Platnosc/DataZaplaty"), QStringLiteral("2026-02-14")},
          {QStringLiteral("Fa/Platnosc/TerminPlatnosci/Termin"), QString()}}},
        {"advance and final invoice", finalInvoice,
         QStringLiteral("ROZ"),
         {{QStringLiteral("Fa/FakturaZaliczkowa/NrKSeFZN"), QStringLiteral("1")},

          {QStringLiteral("Fa/FaWiersz/P_11"), QStringLiteral("3700.00")},
          {QStringLiteral("Fa/FaWiersz[2]/P_7"), QString()}}},
        {"correction of a final invoice",
         [&] {
             // Position 2 is the order's line: 2 × (1800 − 1850) = −100.00 net at 23 %, the P_13_1
             // expected.
             const QString correction = derived(finalInvoice(), QStringLiteral("corrective"));
             set(correction, R"({"issueDate": "2026-03-12", "issueReason": "Rabat",
                 "items": [{"position": 2, "netPrice": "1800"}]})"); // 1: the advance's deduction
             return issued(correction);
         },
         QStringLiteral("KOR_ROZ"),
         {{QStringLiteral("Fa/FaWiersz/StanPrzed"), QStringLiteral("1")},
          {QStringLiteral("Fa/P_13_1"), QStringLiteral("-100.00")}}},
        {"a three-line invoice corrected in one line",
         [&] {
             // Three lines, A and B at 23 % and C at 8 %, of which the correction below changes B
             // only.
             const QString original = invoice(R"(, "items": [{"name": "A", "netPrice": "100", "vatRate": "23%"},
                 {"name": "B", "netPrice": "200", "vatRate": "23%"}, {"name": "C", "netPrice": "50", "vatRate": "8%"}])");
             const QString correction = derived(original, QStringLiteral("corrective"));
             set(correction, R"({"issueDate": "2026-03-05", "issueReason": "Obniżka ceny",
                 "items": [{"position": 2, "netPrice": "150"}]})");
             // Only line B enters the file, before (200.00) and after (150.00): −50.00 net and
             // −11.50 VAT at 23 %, no third line and no 8 % sum.
             return issued(correction);
         },
         QStringLiteral("KOR"),
         {{QStringLiteral("Fa/PrzyczynaKorekty"), QStringLiteral("Obniżka ceny")},
          {QStringLiteral("Fa/DaneFaKorygowanej/DataWystFaKorygowanej"), QStringLiteral("2026-02-16")},
          {QStringLiteral("Fa/DaneFaKorygowanej/NrKSeFN"), QStringLiteral("1")},
          {QStringLiteral("Fa/FaWiersz/P_7"), QStringLiteral("B")},
          {QStringLiteral("Fa/FaWiersz/P_11"), QStringLiteral("200.00")},
          {QStringLiteral("Fa/FaWiersz/StanPrzed"), QStringLiteral("1")},
          {QStringLiteral("Fa/FaWiersz[2]/P_11"), QStringLiteral("150.00")},
          {QStringLiteral("Fa/FaWiersz[2]/StanPrzed"), QString()},
          {QStringLiteral("Fa/FaWiersz[3]/P_7"), QString()},
          {QStringLiteral("Fa/P_13_1"), QStringLiteral("-50.00")},
          {QStringLiteral("Fa/P_14_1"), QStringLiteral("-11.50")},
          // The 8 % line is not corrected: no sum of that rate.
          {QStringLiteral("Fa/P_13_2"), QString()}}},
        {"correction of an advance",
         [&] {
             // The advance's 1000 net becomes 800: −200.00 net and −46.00 VAT give P_15 −246.00.
             const QString correction =
                 derived(advance(R"([{"name": "Zaliczka na meble", "netPrice": "1000", "vatRate": "23%"}])"), QStringLiteral("corrective"));
             set(correction, R"({"issueDate": "2026-02-20", "issueReason": "Zwrot części zaliczki",
                 "items": [{"position": 1, "netPrice": "800"}]})");
             return issued(correction);
         },
         QStringLiteral("KOR_ZAL"),
         {{QStringLiteral("Fa/P_15"), QStringLiteral("-246.00")}}},
        {"EU business buyer: an art. 28b service and an intra-EU supply",
         [&] {
             // "DE 123456789" is split into KodUE DE and NrVatUE 123456789; "0% WDT" is written "0
             // WDT" in P_12 and summed in P_13_6_2, the "np II" line in P_13_9.
             return issued(created(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-13", "paymentType": "Przelew",
                 "purchaser": {"name": "Kunde GmbH", "nip": "DE 123456789", "address": "Hauptstr. 1\n10115 Berlin"},
                 "items": [{"name": "Doradztwo", "netPrice": "1000", "vatRate": "np II"},
                           {"name": "Maszyna", "netPrice": "5000", "vatRate": "0% WDT"}]})"));
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Podmiot2/DaneIdentyfikacyjne/KodUE"), QStringLiteral("DE")},
          {QStringLiteral("Podmiot2/DaneIdentyfikacyjne/NrVatUE"), QStringLiteral("123456789")},
          {QStringLiteral("Fa/FaWiersz/P_12"), QStringLiteral("np II")},
          {QStringLiteral("Fa/FaWiersz[2]/P_12"), QStringLiteral("0 WDT")},
          {QStringLiteral("Fa/P_13_6_2"), QStringLiteral("5000.00")},
          {QStringLiteral("Fa/P_13_9"), QStringLiteral("1000.00")},
          {QStringLiteral("Fa/Adnotacje/P_18"), QStringLiteral("1")}}},
        {"export of goods",
         [&] {
             return issued(created(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-13", "paymentType": "Przelew",
                 "purchaser": {"name": "Acme Inc.", "nip": "US 12-3456789", "address": "1 Main St\nBoston, MA 02110"},
                 "items": [{"name": "Meble", "netPrice": "8000", "vatRate": "0% eksport"}]})"));
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Fa/FaWiersz/P_12"), QStringLiteral("0 EX")},
          {QStringLiteral("Fa/P_13_6_3"), QStringLiteral("8000.00")},
          {QStringLiteral("Fa/Adnotacje/P_18"), QStringLiteral("2")}}},
        {"domestic reverse charge",
         [&] { return invoice(R"(, "items": [{"name": "Złom stalowy", "netPrice": "2000", "vatRate": "oo"}])"); },
         QStringLiteral("VAT"),
         {{QStringLiteral("Fa/FaWiersz/P_12"), QStringLiteral("oo")},
          {QStringLiteral("Fa/P_13_10"), QStringLiteral("2000.00")},
          {QStringLiteral("Fa/Adnotacje/P_18"), QStringLiteral("1")}}},
        // 0 % at home comes before supplies outside Poland in the schema's order of the sums.
        {"0 % at home and a supply outside Poland",
         [&] {
             return invoice(R"(, "items": [{"name": "Montaż w Niemczech", "netPrice": "300", "vatRate": "np I"},
                 {"name": "Usługa 0 %", "netPrice": "100", "vatRate": "0%"}])");
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Fa/P_13_6_1"), QStringLiteral("100.00")},
          {QStringLiteral("Fa/P_13_8"), QStringLiteral("300.00")},
          {QStringLiteral("Fa/Adnotacje/P_18"), QStringLiteral("2")}}},
        // Issued on 10 February for a sale of the 13th: the rate is of the last business day
        // before the issue.
        {"EUR invoice issued before its sale",
         [&] {
             // 100 EUR at 23 % is 23 EUR VAT, × 4.2113 = 96.8599, rounded to 96.86 zł for P_14_1W.
             return issued(created(R"({"kind": 1, "issueDate": "2026-02-10", "sellDate": "2026-02-13", "dueDate": "2026-03-02",
                 "currency": "EUR", "exchangeRate": "4.2113", "exchangeRateTable": "027/A/NBP/2026",
                 "exchangeRateDate": "2026-02-09", )" + kBuyer + R"(,
                 "items": [{"name": "Consulting", "netPrice": "100", "vatRate": "23%"}]})"));
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Fa/P_14_1W"), QStringLiteral("96.86")}}},
        {"cash-basis seller",
         [&] {
             // The cash-basis method turns P_16 from 2, as in the first case, to 1; being the last
             // case, no other case sees it.
             setSeller(R"({"cashBasisMethod": true})");
             return invoice(R"(, "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}])");
         },
         QStringLiteral("VAT"),
         {{QStringLiteral("Fa/Adnotacje/P_16"), QStringLiteral("1")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString ref = c.make();
        ASSERT_FALSE(ref.isEmpty());
        // The label names the output file, spaces made underscores, so each case writes its own
        // file in the test folder.
        const QString path = dir.filePath(QStringLiteral("%1.xml").arg(QString::fromLatin1(c.label).replace(QLatin1Char(' '), QLatin1Char('_'))));
        const CliRun written = ksef(ref, path);
        ASSERT_EQ(written.exitCode, 0) << written.out.toStdString();
        // An empty string from schemaErrors means the file validates against the FA(3) schema.
        EXPECT_EQ(KsefFiles::schemaErrors(path), QString());
        const KsefFiles::Leaves file = KsefFiles::leaves(path);
        const QJsonObject doc = shown(ref);
        // Every case checks RodzajFaktury, P_2 against the document's number and the seller's NIP
        // before its own expected leaves.
        EXPECT_EQ(KsefFiles::value(file, QStringLiteral("Fa/RodzajFaktury")), c.kind);
        EXPECT_EQ(KsefFiles::value(file, QStringLiteral("Fa/P_2")), doc[QStringLiteral("documentID")].toString());
        EXPECT_EQ(KsefFiles::value(file, QStringLiteral("Podmiot1/DaneIdentyfikacyjne/NIP")), QStringLiteral("5260250274"));
        for (const auto &[where, what] : c.expected) {
            SCOPED_TRACE(where.toStdString());
            // A null expected value requires the path to be absent, as the table's comment says.
            EXPECT_EQ(KsefFiles::value(file, where), what);
        }
        // The sums are checked against the document's own summary from "document show", not
        // against fixed numbers.
        expectSumsAgree(file, doc);
    }
}

TEST_F(CliKsef, TheSameDocumentGivesTheSameBytesAndTheLinkOfTheirDigest)
{
    const QString ref = issued(created(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-16", )" + kBuyer +
                                       R"(, "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})"));
    const QString first = dir.filePath(QStringLiteral("first.xml"));
    const QString second = dir.filePath(QStringLiteral("second.xml"));
    const CliRun one = ksef(ref, first);
    ASSERT_EQ(one.exitCode, 0) << one.out.toStdString();
    // Paid in the meantime: the invoice as written does not change.
    ASSERT_EQ(document({QStringLiteral("mark"), ref, QStringLiteral("paid")}).exitCode, 0);
    const CliRun two = ksef(ref, second);
    ASSERT_EQ(two.exitCode, 0) << two.out.toStdString();
    QFile a(first);
    QFile b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    // The two files must be byte for byte equal despite that change.
    EXPECT_EQ(bytes, b.readAll());
    // The digest is SHA-256 of the file bytes in base64url without "=" padding; the CLI must print
    // it as "sha256" and end the verification link with it, after the seller's NIP and the issue
    // date as day-month-year.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)
                                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    EXPECT_EQ(one.object()[QStringLiteral("sha256")].toString(), digest);
    EXPECT_EQ(one.object()[QStringLiteral("link")].toString(),
              QStringLiteral("https://qr.ksef.mf.gov.pl/invoice/5260250274/16-02-2026/") + digest);
    // SystemInfo starts with the program's name and a space; on failure only the first 600 bytes
    // are shown.
    EXPECT_TRUE(bytes.contains("<SystemInfo>Tolvana ")) << bytes.left(600).toStdString();
}

TEST_F(CliKsef, OnlyAnIssuedInvoiceIsWritten)
{
    // The pro forma is issued yet refused as no invoice; the draft, left unissued and without
    // dates, is refused as not issued.
    const QString proforma = issued(created(R"({"kind": 2, "issueDate": "2026-02-16", "sellDate": "2026-02-16", )" + kBuyer +
                                            R"(, "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})"));
    const QString draft = created(R"({"kind": 1, )" + kBuyer + R"(, "items": [{"name": "Usługa", "netPrice": "100"}]})");
    const struct
    {
        QString ref;
        QString message;
    } cases[] = {
        {proforma, QStringLiteral("Dokument „Pro forma” nie jest fakturą i nie zapisuje się go jako e-Faktury (KSeF).")},
        {draft, QStringLiteral("Jako e-Fakturę (KSeF) można zapisać tylko wystawiony dokument.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QString path = dir.filePath(QStringLiteral("refused.xml"));
        const CliRun run = ksef(c.ref, path);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.firstMessage(), c.message) << run.out.toStdString();
        // A refusal writes no file and records no ksefFileHash on the document.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(shown(c.ref)[QStringLiteral("ksefFileHash")].isNull());
    }
}

// What the e-invoice cannot carry is refused when the invoice is issued, naming the field: the
// draft keeps its place and takes no number, and the same checks stand before the file.
TEST_F(CliKsef, WhatTheEInvoiceRefusesIssuingRefuses)
{
    // Shared fragments: dates ends with ", " so it can precede kBuyer or another member, and
    // service is a whole "items" member.
    const QByteArray dates = R"("issueDate": "2026-12-10", "sellDate": "2026-12-10", "dueDate": "2026-12-24", )";
    const QByteArray service = R"("items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}])";
    const struct
    {
        const char *label;
        QByteArray json;
        QStringList messages;
    } cases[] = {
        {"exempt line without its legal basis",
         dates + kBuyer + R"(, "items": [{"name": "Szkolenie", "netPrice": "100", "vatRate": "zw"}])",
         {QStringLiteral("Pozycja ze stawką „zw” wymaga podstawy prawnej zwolnienia z VAT (pole „Podstawa zwolnienia”).")}},
        {"a foreign currency without its rate, a business buyer without NIP",
         dates + R"("currency": "EUR", "purchaser": {"name": "Firma X", "address": "ul. Boczna 5", "regon": "123456785"}, )" + service,
         {QStringLiteral("Nabywca z numerem REGON jest przedsiębiorcą: faktura między przedsiębiorcami wymaga NIP nabywcy "
                         "(pole „NIP” nabywcy)."),
          QStringLiteral("Brak kursu waluty EUR: faktura w walucie obcej podaje VAT w złotych (pole „Kurs waluty”)."),
          QStringLiteral("Brak numeru tabeli kursów NBP (pole „Tabela kursów”)."),
          QStringLiteral("Brak daty tabeli kursów NBP (pole „Data kursu”).")}},
        {"a rate the e-invoice has not",
         dates + kBuyer + R"(, "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "0.17"}])",
         {QStringLiteral("Pozycja 1 („Usługa”): stawki VAT „17%” nie ma w e-Fakturze (pole „Stawka VAT”).")}},
        {"a table of the day of the sale",
         dates + R"("currency": "EUR", "exchangeRate": "4.21", "exchangeRateTable": "239/A/NBP/2026",
             "exchangeRateDate": "2026-12-10", )" + kBuyer + ", " + service,
         {QStringLiteral("Tabela kursów NBP z dnia 10.12.2026 nie może ustalić kursu: przelicza się po kursie z ostatniego "
                         "dnia roboczego przed 10.12.2026 (pole „Data kursu”).")}},
        // Issued on 8 December for a sale of the 10th: the rate is of the day before the issue.
        {"an invoice issued before the sale, with the table of the day before the sale",
         R"("issueDate": "2026-12-08", "sellDate": "2026-12-10", "dueDate": "2026-12-24", "currency": "EUR",
             "exchangeRate": "4.21", "exchangeRateTable": "238/A/NBP/2026", "exchangeRateDate": "2026-12-09", )" + kBuyer +
             ", " + service,
         {QStringLiteral("Tabela kursów NBP z dnia 09.12.2026 nie może ustalić kursu: przelicza się po kursie z ostatniego "
                         "dnia roboczego przed 08.12.2026 (pole „Data kursu”).")}},
        {"an intra-EU supply and an art. 28b service to a Polish buyer",
         dates + kBuyer + R"(, "items": [{"name": "Maszyna", "netPrice": "5000", "vatRate": "0 WDT"},
             {"name": "Doradztwo", "netPrice": "1000", "vatRate": "np II"}])",
         {QStringLiteral("Pozycja 1 („Maszyna”): stawka „0% WDT” dotyczy nabywcy z numerem VAT-UE innego państwa Unii "
                         "Europejskiej niż Polska; podaj go z kodem kraju, np. DE123456789 (pole „NIP” nabywcy)."),
          QStringLiteral("Pozycja 2 („Doradztwo”): stawka „np II” dotyczy nabywcy z numerem VAT-UE innego państwa Unii "
                         "Europejskiej niż Polska; podaj go z kodem kraju, np. DE123456789 (pole „NIP” nabywcy).")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case's fragments are wrapped in braces only here.
        const QByteArray json = "{" + c.json + "}";
        const QStringList &expected = c.messages;
        const QString ref = created(json);
        ASSERT_FALSE(ref.isEmpty());
        const CliRun run = document({QStringLiteral("issue"), ref});
        // A refused issue exits 1 and reports every problem at once under error.messages, compared
        // as an ordered list.
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        QStringList messages;
        for (const QJsonValue &message : run.object()[QStringLiteral("error")][QStringLiteral("messages")].toArray())
            messages << message.toString();
        EXPECT_EQ(messages, expected) << run.out.toStdString();
        const QJsonObject doc = shown(ref);
        EXPECT_EQ(doc[QStringLiteral("status")].toString(), QStringLiteral("DRAFT"));
    }
    // The same invoice with its legal basis is issued, and written.
    const QString exempt = created("{" + dates + kBuyer + R"(, "vatExemptionBasis": "art. 43 ust. 1 pkt 29 lit. a ustawy o VAT",
        "items": [{"name": "Szkolenie", "netPrice": "100", "vatRate": "zw"}]})");
    // The same exempt line with its legal basis issues, and the file is written.
    issued(exempt);
    EXPECT_EQ(ksef(exempt, dir.filePath(QStringLiteral("exempt.xml"))).exitCode, 0);

    // KSeF numbers an invoice on the day it takes it, never before the invoice was issued.
    const QString before = ksefNumberOf(QStringLiteral("20261209"));
    const CliRun early = document({QStringLiteral("set"), exempt, QStringLiteral("--json"),
                                   writeJson(R"({"ksefNumber": ")" + before.toUtf8() + R"("})")});
    EXPECT_EQ(early.exitCode, 1) << early.out.toStdString();
    EXPECT_EQ(early.firstMessage(),
              QStringLiteral("Numer KSeF %1 ma datę 09.12.2026, wcześniejszą niż data wystawienia faktury.").arg(before));
    set(exempt, R"({"ksefNumber": ")" + ksefNumberOf(QStringLiteral("20261210")).toUtf8() + R"("})");
}

TEST_F(CliKsef, ExportOfAMonthWritesItsInvoicesAndLeavesOutProFormasAndDrafts)
{
    // Closes each document after kBuyer; of the five documents only the March invoice and the
    // March advance may be written, not the pro forma, the unissued draft or the April invoice.
    const QByteArray lines = R"(, "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})";
    const QString march = issued(created(R"({"kind": 1, "issueDate": "2026-03-02", "sellDate": "2026-03-02", )" + kBuyer + lines));
    const QString advance = issued(created(R"({"kind": 32, "issueDate": "2026-03-09", "sellDate": "2026-03-09", "dueDate": "2026-03-09", )" + kBuyer + lines));
    issued(created(R"({"kind": 2, "issueDate": "2026-03-03", "sellDate": "2026-03-03", )" + kBuyer + lines));
    created(R"({"kind": 1, "issueDate": "2026-03-04", )" + kBuyer + lines);
    issued(created(R"({"kind": 1, "issueDate": "2026-04-01", "sellDate": "2026-04-01", )" + kBuyer + lines));
    const QString folder = dir.filePath(QStringLiteral("ksef"));
    // The month selection is by issue date within --year and --month.
    const CliRun run = cli({QStringLiteral("export"), QStringLiteral("ksef"), QStringLiteral("--folder"), folder,
                            QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--month"), QStringLiteral("3")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QJsonArray written = run.object()[QStringLiteral("files")].toArray();
    EXPECT_EQ(run.object()[QStringLiteral("failed")].toArray(), QJsonArray());
    ASSERT_EQ(written.size(), 2);
    QStringList numbers;
    for (const QJsonValue &entry : written) {
        const QString path = entry[QStringLiteral("path")].toString();
        EXPECT_EQ(KsefFiles::schemaErrors(path), QString()) << path.toStdString();
        numbers << KsefFiles::value(KsefFiles::leaves(path), QStringLiteral("Fa/P_2"));
    }
    // Files come in the order of the documents, the invoice before the advance, each with its
    // number in P_2.
    EXPECT_EQ(numbers, (QStringList{shown(march)[QStringLiteral("documentID")].toString(),
                                    shown(advance)[QStringLiteral("documentID")].toString()}));
    // The folder holds exactly those two files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    // Named documents that are no invoices are refused by name.
    EXPECT_EQ(cli({QStringLiteral("export"), QStringLiteral("ksef"), QStringLiteral("--folder"), folder}).exitCode, 2);
}

TEST_F(CliKsef, ADocumentThatCannotBeWrittenIsReportedBesideTheFilesThatWere)
{
    const QByteArray lines = R"(, "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})";
    const QString invoice = issued(created(R"({"kind": 1, "issueDate": "2026-03-02", "sellDate": "2026-03-02", )" + kBuyer + lines));
    const QString proForma = issued(created(R"({"kind": 2, "issueDate": "2026-03-03", "sellDate": "2026-03-03", )" + kBuyer + lines));
    const QString folder = dir.filePath(QStringLiteral("ksef"));
    // The pro forma is named first; its failure does not stop the invoice named after it from
    // being written.
    const CliRun run = cli({QStringLiteral("export"), QStringLiteral("ksef"), QStringLiteral("--folder"), folder, proForma, invoice});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    const QJsonArray files = run.object()[QStringLiteral("files")].toArray();
    ASSERT_EQ(files.size(), 1) << run.out.toStdString();
    // documentID is compared as a JSON value with the shown document's.
    EXPECT_EQ(files[0][QStringLiteral("documentID")], shown(invoice)[QStringLiteral("documentID")]);
    EXPECT_EQ(KsefFiles::schemaErrors(files[0][QStringLiteral("path")].toString()), QString());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    const QJsonArray failed = run.object()[QStringLiteral("failed")].toArray();
    ASSERT_EQ(failed.size(), 1) << run.out.toStdString();
    EXPECT_EQ(failed[0][QStringLiteral("document")], shown(proForma)[QStringLiteral("documentID")]);
    EXPECT_EQ(failed[0][QStringLiteral("ref")].toString(), proForma);
    EXPECT_TRUE(failed[0][QStringLiteral("reason")].toString().contains(QStringLiteral("nie jest fakturą")))
        << run.out.toStdString();
    // The summary message is the same one the PDF export gives on a partial failure.
    EXPECT_EQ(run.firstMessage(), QStringLiteral("Nie zapisano 1 z 2 dokumentów."));
}

// The first official sample (a VAT invoice of "ABC AGD sp. z o. o." for a fridge and its
// carrying in, with a 5 % promotional item) rebuilt from its data: every element both files
// carry has the same value, but for those listed here with the reason.
TEST_F(CliKsef, TheFirstOfficialSampleRebuiltFromItsDataAgreesWithIt)
{
    // The sample's seller NIP is valid: 9 × (6+5+7+2+3+4+5+6+7) = 405 and 405 mod 11 = 9, its last
    // digit; the buyer's 1111111111 likewise gives 45 mod 11 = 1.
    ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("9999999999")}).exitCode, 0);
    setSeller(R"({"name": "ABC AGD sp. z o. o.", "address": "ul. Kwiatowa 1 m. 2\n00-001 Warszawa",
                  "issuesIn": "Warszawa", "nip": "9999999999"})");
    // The number is given in the JSON and the sale date lies before the issue date, so P_2 and P_6
    // can match the sample's.
    const QString ref = issued(created(R"({"kind": 1, "documentID": "FV2026/02/150", "issueDate": "2026-02-15",
        "sellDate": "2026-01-27", "paymentType": "Zapłacono przelewem",
        "purchaser": {"name": "F.H.U. Jan Kowalski", "nip": "1111111111", "address": "ul. Polna 1\n00-001 Warszawa",
                      "email": "jan@kowalski.pl"},
        "items": [{"name": "lodówka Zimnotech mk1", "unitName": "szt.", "netPrice": "1626.01", "vatRate": "23%"},
                  {"name": "wniesienie sprzętu", "unitName": "szt.", "netPrice": "40.65", "vatRate": "23%"},
                  {"name": "promocja lodówka pełna mleka", "unitName": "szt.", "netPrice": "0.95", "vatRate": "5%"}]})"));
    const QString path = dir.filePath(QStringLiteral("sample1.xml"));
    const CliRun run = ksef(ref, path);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(KsefFiles::schemaErrors(path), QString());

    const KsefFiles::Leaves ours = KsefFiles::leaves(path);
    // An empty read of the sample fails at once, rather than comparing nothing and passing.
    const KsefFiles::Leaves sample = KsefFiles::leaves(KsefFiles::schemaFolder() + QStringLiteral("/samples/FA_3_Przykład_1.xml"));
    ASSERT_FALSE(sample.isEmpty());
    // Both carry these, with other values, for the reasons given.
    const QHash<QString, QString> differing{
        // Made now, by another program.
        {QStringLiteral("Naglowek/DataWytworzeniaFa"), QStringLiteral("the moment of writing")},
        {QStringLiteral("Naglowek/SystemInfo"), QStringLiteral("the program's name")},
        // The sample's total is the sum of gross prices (2000 + 50 + 1); its own per-rate rows
        // add up to 2050.99, which is what the document states.
        {QStringLiteral("Fa/P_15"), QStringLiteral("2050.99")},
        // The document knows it was paid by its payment type, not on which day: the issue date.
        {QStringLiteral("Fa/Platnosc/DataZaplaty"), QStringLiteral("2026-02-15")},
    };
    // compared counts the leaves both files carry; each is checked, unequal for the listed reasons
    // or equal otherwise.
    int compared = 0;
    for (const auto &[where, theirs] : sample) {
        const QString mine = KsefFiles::value(ours, where);
        if (mine.isNull())
            continue;
        SCOPED_TRACE(where.toStdString());
        ++compared;
        if (differing.contains(where)) {
            EXPECT_NE(mine, theirs);
            continue;
        }
        Decimal a;
        Decimal b;
        // Numbers are compared as decimals, so "1.00" and "1" match; a value that does not parse
        // on both sides is compared as text.
        if (Decimal::tryParse(mine, &a) && Decimal::tryParse(theirs, &b))
            EXPECT_EQ(a, b) << mine.toStdString() << " / " << theirs.toStdString();
        else
            EXPECT_EQ(mine, theirs);
    }
    // Worked total: at 23 % net 1626.01 + 40.65 = 1666.66 with VAT 383.33; at 5 % net 0.95 with
    // VAT 0.05; 1666.66 + 383.33 + 0.95 + 0.05 = 2050.99.
    EXPECT_EQ(KsefFiles::value(ours, QStringLiteral("Fa/P_15")), differing.value(QStringLiteral("Fa/P_15")));
    EXPECT_EQ(KsefFiles::value(ours, QStringLiteral("Fa/Platnosc/DataZaplaty")), QStringLiteral("2026-02-15"));
    // The count of shared leaves is pinned, so gaining or losing a shared element fails even when
    // every compared value agrees.
    EXPECT_EQ(compared, 60);
    // What only the sample carries: data the document does not hold (contact numbers, the
    // seller's registers and footer, the order, line identifiers, the buyer's customer number,
    // an additional description) and the mark of an invoice to a receipt. The file carries
    // nothing the sample lacks.
    QStringList sampleOnly;
    QStringList oursOnly;
    // Paths carried by one side only, collected in the order each Leaves list yields them.
    for (const auto &[where, what] : sample) {
        if (KsefFiles::value(ours, where).isNull())
            sampleOnly << where;
    }
    for (const auto &[where, what] : ours) {
        if (KsefFiles::value(sample, where).isNull())
            oursOnly << where;
    }
    EXPECT_EQ(sampleOnly,
              (QStringList{QStringLiteral("Podmiot1/DaneKontaktowe/Email"), QStringLiteral("Podmiot1/DaneKontaktowe/Telefon"),
                           QStringLiteral("Podmiot2/DaneKontaktowe/Telefon"), QStringLiteral("Podmiot2/NrKlienta"),
                           QStringLiteral("Fa/FP"), QStringLiteral("Fa/DodatkowyOpis/Klucz"),
                           QStringLiteral("Fa/DodatkowyOpis/Wartosc"), QStringLiteral("Fa/FaWiersz/UU_ID"),
                           QStringLiteral("Fa/FaWiersz[2]/UU_ID"), QStringLiteral("Fa/FaWiersz[3]/UU_ID"),
                           QStringLiteral("Fa/WarunkiTransakcji/Zamowienia/DataZamowienia"),
                           QStringLiteral("Fa/WarunkiTransakcji/Zamowienia/NrZamowienia"),
                           QStringLiteral("Stopka/Informacje/StopkaFaktury"), QStringLiteral("Stopka/Rejestry/KRS"),
                           QStringLiteral("Stopka/Rejestry/REGON"), QStringLiteral("Stopka/Rejestry/BDO")}));
    // The file may carry nothing the sample lacks.
    EXPECT_EQ(oursOnly, QStringList());
}

namespace {

// The first page rendered to a picture and its QR code read back by zbarimg; empty when none.
QString qrCodeOnFirstPage(const QString &pdf, const QString &folder)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    QProcess render;
    // Only page 1 is rendered (-f 1 -l 1) at 200 dpi; -singlefile writes prefix.png with no page
    // number appended, the name zbarimg reads next.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    // A render that fails, exits non-zero or runs over 60 s gives an empty result; each call
    // overwrites the same page.png in the folder.
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    QProcess read;
    // --raw prints only the decoded data and -q silences the rest; zbarimg's exit code is not
    // checked, so a page with no code yields empty output.
    read.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), prefix + QStringLiteral(".png")});
    if (!read.waitForFinished(60000))
        return {};
    return QString::fromUtf8(read.readAllStandardOutput()).trimmed();
}

} // namespace

TEST_F(CliKsef, ThePrintedCodeIsTheLinkOfTheWrittenFileWithTheKsefNumberUnderIt)
{
    const QString ref = issued(created(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-16", )" + kBuyer +
                                       R"(, "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})"));
    const QString pdfFolder = dir.filePath(QStringLiteral("pdf"));
    // Each export goes into its own subfolder of pdf, so no export's file name or content depends
    // on an earlier one.
    const auto exportedPdf = [&](const QString &name) {
        const QString folder = QDir(pdfFolder).filePath(name);
        const CliRun run = cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"), folder, ref});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        return run.object()[QStringLiteral("files")][0][QStringLiteral("path")].toString();
    };
    // No e-invoice written yet: no code.
    const QString before = exportedPdf(QStringLiteral("before"));
    // Before an e-invoice file is written the print has no code and no OFFLINE mark.
    EXPECT_EQ(qrCodeOnFirstPage(before, dir.path()), QString());
    EXPECT_FALSE(PdfFiles::text(before).contains(QStringLiteral("OFFLINE")));

    const QString xml = dir.filePath(QStringLiteral("invoice.xml"));
    const CliRun written = ksef(ref, xml);
    ASSERT_EQ(written.exitCode, 0) << written.out.toStdString();
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The digest is taken from the written file's bytes, the same encoding the CLI prints as
    // "sha256".
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));

    const QString offline = exportedPdf(QStringLiteral("offline"));
    const QString link = qrCodeOnFirstPage(offline, dir.path());
    // Once the file exists the code is the verification link ending with that digest, and the
    // print says OFFLINE while no KSeF number is recorded.
    EXPECT_EQ(link, QStringLiteral("https://qr.ksef.mf.gov.pl/invoice/5260250274/16-02-2026/") + digest);
    EXPECT_TRUE(PdfFiles::text(offline).contains(QStringLiteral("OFFLINE"))) << PdfFiles::text(offline).toStdString();

    // A number of the wrong check sum or of another seller is refused; the right one shows under
    // the code.
    const CliRun wrong = document({QStringLiteral("set"), ref, QStringLiteral("--json"),
                                   writeJson(R"({"ksefNumber": "5260250274-20260216-0100001AF629-95"})")});
    // A check sum one off (95 for 94) is refused naming the expected value; a number beginning
    // with another NIP is refused for its prefix.
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.firstMessage(), QStringLiteral("Suma kontrolna numeru KSeF się nie zgadza (powinna być 94)."));
    const CliRun otherSeller = document({QStringLiteral("set"), ref, QStringLiteral("--json"),
                                         writeJson(R"({"ksefNumber": "1111111111-20260216-0100001AF629-06"})")});
    EXPECT_EQ(otherSeller.firstMessage(), QStringLiteral("Numer KSeF zaczyna się od NIP sprzedawcy (5260250274)."));
    set(ref, R"({"ksefNumber": "5260250274-20260216-0100001AF629-94"})");
    const QString online = exportedPdf(QStringLiteral("online"));
    // With the right number recorded the code stays the same link, the number is printed, and the
    // OFFLINE mark goes.
    EXPECT_EQ(qrCodeOnFirstPage(online, dir.path()), link);
    const QString text = PdfFiles::text(online);
    EXPECT_TRUE(text.contains(QStringLiteral("5260250274-20260216-0100001AF629-94"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("OFFLINE")));

    // The setting turns the code off.
    ASSERT_EQ(cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTKsefPrintVerificationCode"),
                   QStringLiteral("false")})
                  .exitCode,
              0);
    // With the setting false the print carries no code at all.
    EXPECT_EQ(qrCodeOnFirstPage(exportedPdf(QStringLiteral("off")), dir.path()), QString());
}

TEST_F(CliKsef, AForeignCurrencyPrintStatesTheVatInZlotySplitPaymentAndTheExemptionBasis)
{
    // 5 laptops (annex 15) for 4 000 EUR net: 4 920 EUR gross, over 15 000 zł at the rate.
    const QString ref = issued(created(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-13", "currency": "EUR",
        "exchangeRate": "4.2207", "exchangeRateTable": "031/A/NBP/2026", "exchangeRateDate": "2026-02-12",
        "vatExemptionBasis": "art. 43 ust. 1 pkt 29 lit. a ustawy o VAT", )" + kBuyer + R"(,
        "items": [{"name": "Laptop", "quantity": "5", "netPrice": "800", "vatRate": "23%", "splitPaymentGoods": true},
                  {"name": "Szkolenie", "netPrice": "500", "vatRate": "zw"}]})"));
    const QJsonObject doc = shown(ref);
    // The laptop line is flagged as split-payment goods; 4 920 EUR × 4.2207 ≈ 20 765.84 zł, over
    // the 15 000 zł the scenario describes, and the document sets splitPayment.
    EXPECT_TRUE(doc[QStringLiteral("splitPayment")].toBool());
    EXPECT_EQ(doc[QStringLiteral("totalVatValuePln")].toString(), QStringLiteral("3883.04")); // 920 EUR × 4.2207
    const CliRun exported = cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"),
                                 dir.filePath(QStringLiteral("pdf")), ref});
    ASSERT_EQ(exported.exitCode, 0) << exported.out.toStdString();
    // simplified() collapses line breaks and runs of spaces, so phrases broken across lines of the
    // print still match.
    const QString text = PdfFiles::text(exported.object()[QStringLiteral("files")][0][QStringLiteral("path")].toString()).simplified();
    for (const QString &expected :
         {QStringLiteral("PODATEK VAT W ZŁOTYCH"), QStringLiteral("3 883,04"),
          QStringLiteral("Kurs EUR: 4,2207 PLN, tabela kursów średnich NBP nr 031/A/NBP/2026 z dnia 2026-02-12"),
          QStringLiteral("mechanizm podzielonej płatności"),
          QStringLiteral("Podstawa zwolnienia z VAT: art. 43 ust. 1 pkt 29 lit. a ustawy o VAT")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    const QString path = dir.filePath(QStringLiteral("eur.xml"));
    ASSERT_EQ(ksef(ref, path).exitCode, 0);
    const KsefFiles::Leaves file = KsefFiles::leaves(path);
    // P_18A is 1 on the file; P_12_Zal_15 appears only on the flagged laptop line, not on the
    // exempt training line.
    EXPECT_EQ(KsefFiles::value(file, QStringLiteral("Fa/Adnotacje/P_18A")), QStringLiteral("1"));
    EXPECT_EQ(KsefFiles::value(file, QStringLiteral("Fa/FaWiersz/P_12_Zal_15")), QStringLiteral("1"));
    EXPECT_TRUE(KsefFiles::value(file, QStringLiteral("Fa/FaWiersz[2]/P_12_Zal_15")).isNull());
    EXPECT_EQ(KsefFiles::schemaErrors(path), QString());
    EXPECT_EQ(KsefFiles::value(file, QStringLiteral("Fa/P_14_1W")), QStringLiteral("3883.04"));
}

namespace {

// NBP's web API on a local port, answering from a thread of its own while the test waits for
// the CLI: table A of Friday 16 January 2026 for EUR, 404 for every other day.
class NbpOnAThread : public QThread
{
public:
    // Starts the thread and blocks on the semaphore until run() has bound the server, so m_port is
    // set before baseUrl can be read.
    NbpOnAThread()
    {
        start();
        m_ready.acquire();
    }
    // quit ends the thread's event loop and wait joins it; the server and sockets, made inside
    // run(), end with it.
    ~NbpOnAThread() override
    {
        quit();
        wait();
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_port); }

protected:
    void run() override
    {
        // Made inside run(), the server and its sockets belong to this thread, and their signals
        // are served by the event loop exec() starts.
        QTcpServer server;
        // Binds any free localhost port; serverPort reports which one, for baseUrl.
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, [&server] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                const QByteArray request = socket->readAll();
                // Only a GET for EUR on the Friday path prefix gets 200 and the table JSON; every
                // other request, whatever the day or currency, gets 404.
                const bool friday = request.startsWith("GET /api/exchangerates/rates/a/eur/2026-01-16/");
                const QByteArray body = friday ? QByteArray(R"({"table":"A","currency":"euro","code":"EUR","rates":)"
                                                            R"([{"no":"011/A/NBP/2026","effectiveDate":"2026-01-16","mid":4.2207}]})")
                                               : QByteArray("404 NotFound - Not Found - Brak danych");
                // Content-Length and Connection: close let the client read a single response; the
                // socket closes after the write and is deleted when disconnected.
                socket->write(QByteArray("HTTP/1.1 ") + (friday ? "200 OK" : "404 Not Found") +
                              "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
        // Released only after the connection handler is in place, so the constructor returns once
        // requests can be served.
        m_ready.release();
        exec();
    }

private:
    QSemaphore m_ready;
    quint16 m_port = 0;
};

} // namespace

TEST_F(CliKsef, TheNbpRateOfAMondaySaleIsFridaysAndOfflineItIsLeftToBeTyped)
{
    NbpOnAThread nbp;
    // The URL goes in quotes as a JSON string, unlike the bare false given to the
    // verification-code setting.
    ASSERT_EQ(cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTNbpApiURL"),
                   QStringLiteral("\"%1\"").arg(nbp.baseUrl())})
                  .exitCode,
              0);
    // Asked for a Monday, the command returns the Friday's rate, table and date, the only day the
    // stub answers with 200.
    const CliRun monday = cli({QStringLiteral("rates"), QStringLiteral("nbp"), QStringLiteral("EUR"), QStringLiteral("2026-01-19")});
    ASSERT_EQ(monday.exitCode, 0) << monday.out.toStdString();
    EXPECT_EQ(monday.object()[QStringLiteral("rate")].toString(), QStringLiteral("4.2207"));
    EXPECT_EQ(monday.object()[QStringLiteral("table")].toString(), QStringLiteral("011/A/NBP/2026"));
    EXPECT_EQ(monday.object()[QStringLiteral("date")].toString(), QStringLiteral("2026-01-16"));

    const QString ref = created(R"({"kind": 1, "issueDate": "2026-01-20", "sellDate": "2026-01-19", "currency": "EUR", )" + kBuyer +
                                R"(, "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})");
    // "nbp" as exchangeRate fills rate, table and date together; 100 EUR at 23 % is 23 EUR VAT, ×
    // 4.2207 = 97.0761 → 97.08 zł.
    const CliRun proposed = document({QStringLiteral("set"), ref, QStringLiteral("--json"), writeJson(R"({"exchangeRate": "nbp"})")});
    ASSERT_EQ(proposed.exitCode, 0) << proposed.out.toStdString();
    EXPECT_EQ(proposed.object()[QStringLiteral("exchangeRate")].toString(), QStringLiteral("4.2207"));
    EXPECT_EQ(proposed.object()[QStringLiteral("exchangeRateTable")].toString(), QStringLiteral("011/A/NBP/2026"));
    EXPECT_EQ(proposed.object()[QStringLiteral("exchangeRateDate")].toString(), QStringLiteral("2026-01-16"));
    EXPECT_EQ(proposed.object()[QStringLiteral("totalVatValuePln")].toString(), QStringLiteral("97.08")); // 23 EUR × 4.2207

    // Offline: refused with the message, and the rate stays to be typed.
    ASSERT_EQ(cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("ZTNbpApiURL"),
                   QStringLiteral("\"http://127.0.0.1:9/api\"")})
                  .exitCode,
              0);
    // A new USD draft is fetched for while the URL points where no stub listens, so the fetch
    // fails.
    const QString other = created(R"({"kind": 1, "sellDate": "2026-02-02", "currency": "USD", )" + kBuyer + "}");
    const CliRun offline = document({QStringLiteral("set"), other, QStringLiteral("--json"), writeJson(R"({"exchangeRate": "nbp"})")});
    EXPECT_EQ(offline.exitCode, 1);
    EXPECT_TRUE(offline.firstMessage().startsWith(QStringLiteral("Nie udało się pobrać kursu USD z NBP")))
        << offline.out.toStdString();
    // The failed fetch sets nothing: exchangeRate stays null, and a typed rate with its table and
    // date is accepted afterwards.
    EXPECT_TRUE(shown(other)[QStringLiteral("exchangeRate")].isNull());
    const CliRun typed = document({QStringLiteral("set"), other, QStringLiteral("--json"),
                                   writeJson(R"({"exchangeRate": "3.9876", "exchangeRateTable": "021/A/NBP/2026",
                                                 "exchangeRateDate": "2026-01-30"})")});
    ASSERT_EQ(typed.exitCode, 0) << typed.out.toStdString();
    EXPECT_EQ(typed.object()[QStringLiteral("exchangeRate")].toString(), QStringLiteral("3.9876"));
}

// The print says what the e-invoice says: "odwrotne obciążenie" where the buyer accounts for the
// tax, and on a correction the KSeF number of the invoice it corrects.
TEST_F(CliKsef, ThePrintStatesTheReverseChargeAndTheCorrectedInvoicesKsefNumber)
{
    // Issues one invoice with the given purchaser member and rate text spliced into its single
    // line.
    const auto invoice = [&](const QByteArray &purchaser, const QByteArray &rate) {
        return issued(created(R"({"kind": 1, "issueDate": "2026-12-10", "sellDate": "2026-12-10", "dueDate": "2026-12-24", )" +
                              purchaser + R"(, "items": [{"name": "Usługa", "netPrice": "100", "vatRate": ")" + rate + R"("}]})"));
    };
    const QByteArray german = R"("purchaser": {"name": "Kunde GmbH", "nip": "DE123456789", "address": "Hauptstr. 1\n10115 Berlin"})";
    // The array is initialised in table order, so all four invoices are issued before the loop
    // runs.
    const struct
    {
        const char *label;
        QString ref;
        bool reverseCharge;
    } cases[] = {
        {"art. 28b service", invoice(german, "np II"), true},
        {"domestic reverse charge", invoice(kBuyer, "oo"), true},
        {"supply outside Poland", invoice(kBuyer, "np I"), false},
        {"23 %", invoice(kBuyer, "23%"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(printed(c.ref).simplified().contains(QStringLiteral("odwrotne obciążenie")), c.reverseCharge);
    }

    // cases[3] is the 23 % invoice; the KSeF number dated its issue day is valid by construction
    // and is what the correction's print must repeat.
    const QString original = cases[3].ref;
    const QString number = ksefNumberOf(QStringLiteral("20261210"));
    set(original, R"({"ksefNumber": ")" + number.toUtf8() + R"("})");
    const QString correction = derived(original, QStringLiteral("corrective"));
    set(correction, R"({"issueDate": "2026-12-11", "issueReason": "Rabat", "items": [{"position": 1, "netPrice": "90"}]})");
    // The correction's issue date lies after that KSeF date, and its price change makes it a real
    // correction.
    const QString text = printed(issued(correction)).simplified();
    // The labels are printed in capitals.
    EXPECT_TRUE(text.contains(QStringLiteral("Numer KSeF faktury korygowanej ") + number, Qt::CaseInsensitive))
        << text.toStdString();
}

// A file the schema would refuse is a Polish error naming the element: nothing is written, the
// document keeps no digest, so its print carries no verification code.
TEST_F(CliKsef, AFileTheSchemaRefusesIsNeitherWrittenNorStamped)
{
    // 600 characters pass issuing but exceed what the schema allows for the name, so the refusal
    // comes only when the file is written.
    const QByteArray longName = QByteArray(600, 'x');
    const QString ref = issued(created(R"({"kind": 1, "issueDate": "2026-12-10", "sellDate": "2026-12-10",
        "purchaser": {"name": ")" + longName + R"(", "nip": "5260250274", "address": "ul. Długa 1\n80-001 Gdańsk"},
        "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})"));
    const QString path = dir.filePath(QStringLiteral("long.xml"));
    const CliRun run = ksef(ref, path);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.firstMessage().startsWith(QStringLiteral("Plik e-Faktury nie jest zgodny ze schematem FA(3)")))
        << run.out.toStdString();
    // The message starts with the schema refusal and names the element "Nazwa".
    EXPECT_TRUE(run.firstMessage().contains(QStringLiteral("element „Nazwa”"))) << run.out.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    const QJsonObject doc = shown(ref);
    // No file and no ksefFileHash, so nothing the print could turn into a code.
    EXPECT_TRUE(doc[QStringLiteral("ksefFileHash")].isNull());
}

namespace {

// Two lines ordered, 4 875,00 zł with VAT; the advance itself is 1 230,00 zł of it.
const QByteArray kOrderedFurniture = R"("order": [
        {"name": "Stół dębowy", "unitName": "szt.", "quantity": "2", "netPrice": "1850", "vatRate": "23%"},
        {"name": "Montaż", "unitName": "usł.", "quantity": 1, "netPrice": "300", "vatRate": "8%"}],
    "items": [{"name": "Zaliczka na meble", "netPrice": "1000", "vatRate": "23%"}])";

// The order's lines as FA(3) states them: Σ (P_11NettoZ + P_11VatZ) is WartoscZamowienia.
void expectOrderAddsUp(const KsefFiles::Leaves &file)
{
    // Worked sum: 3700.00 + 851.00 + 300.00 + 24.00 = 4875.00; with no order at all both sides are
    // zero, since a missing total reads as 0.
    Decimal sum;
    for (const auto &[path, text] : file) {
        if (path.startsWith(QStringLiteral("Fa/Zamowienie/ZamowienieWiersz")) &&
            (path.endsWith(QStringLiteral("/P_11NettoZ")) || path.endsWith(QStringLiteral("/P_11VatZ"))))
            sum += dec(text);
    }
    EXPECT_EQ(sum, dec(KsefFiles::value(file, QStringLiteral("Fa/Zamowienie/WartoscZamowienia"))));
}

} // namespace

// An advance invoiced on 16 February: the money came before, on the day, or is still to come.
TEST_F(CliKsef, AnAdvanceStatesTheDayItWasReceivedAndTheOrderItIsPaidOn)
{
    // dueDate carries the day the advance is received: after, before or on the issue date.
    const struct
    {
        const char *label;
        const char *received;
        QString p6;   // null: not stated
        QString paid; // Zaplacono
        QString printedDay;
    } cases[] = {
        {"received after the issue", "2026-03-02", QStringLiteral("2026-03-02"), QString(), QStringLiteral("2026-03-02")},
        {"received before the issue", "2026-02-14", QStringLiteral("2026-02-14"), QStringLiteral("1"), QStringLiteral("2026-02-14")},
        {"received on the day of issue", "2026-02-16", QString(), QStringLiteral("1"), QStringLiteral("2026-02-16")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString ref = issued(created(R"({"kind": 32, "issueDate": "2026-02-16", "sellDate": "2026-02-16", "dueDate": ")" +
                                           QByteArray(c.received) + R"(", "paymentType": "Przelew", )" + kBuyer + ", " +
                                           kOrderedFurniture + "}"));
        const QJsonObject doc = shown(ref);
        EXPECT_EQ(doc[QStringLiteral("dueDate")].toString(), QString::fromLatin1(c.received));
        // 2 × 1850 = 3700 net with 851 VAT at 23 %, and 300 net with 24 VAT at 8 %: 3700 + 851 +
        // 300 + 24 = 4875 gross.
        EXPECT_EQ(doc[QStringLiteral("orderGrossValue")].toString(), QStringLiteral("4875"));
        const QJsonArray order = doc[QStringLiteral("order")].toArray();
        ASSERT_EQ(order.size(), 2);
        EXPECT_EQ(order[0][QStringLiteral("netValue")].toString(), QStringLiteral("3700"));
        EXPECT_EQ(order[0][QStringLiteral("vatValue")].toString(), QStringLiteral("851"));
        EXPECT_EQ(order[1][QStringLiteral("vatValue")].toString(), QStringLiteral("24"));

        // One file per received day, so the three cases never share a file.
        const QString path = dir.filePath(QStringLiteral("advance-%1.xml").arg(QString::fromLatin1(c.received)));
        const CliRun written = ksef(ref, path);
        ASSERT_EQ(written.exitCode, 0) << written.out.toStdString();
        EXPECT_EQ(KsefFiles::schemaErrors(path), QString());
        const KsefFiles::Leaves file = KsefFiles::leaves(path);
        // P_6 is stated unless the day equals the issue date; Zaplacono and DataZaplaty appear
        // only when the money came on or before the issue.
        const QList<QPair<QString, QString>> expected{
            {QStringLiteral("Fa/RodzajFaktury"), QStringLiteral("ZAL")},
            {QStringLiteral("Fa/P_1"), QStringLiteral("2026-02-16")},
            {QStringLiteral("Fa/P_6"), c.p6},
            {QStringLiteral("Fa/Platnosc/Zaplacono"), c.paid},
            {QStringLiteral("Fa/Platnosc/DataZaplaty"), c.paid.isNull() ? QString() : QString::fromLatin1(c.received)},
            // An advance still to come has no term either: only the form of payment.
            {QStringLiteral("Fa/Platnosc/TerminPlatnosci/Termin"), QString()},
            {QStringLiteral("Fa/Platnosc/FormaPlatnosci"), QStringLiteral("6")},
            {QStringLiteral("Fa/Zamowienie/WartoscZamowienia"), QStringLiteral("4875.00")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz/NrWierszaZam"), QStringLiteral("1")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz/P_7Z"), QStringLiteral("Stół dębowy")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz/P_8AZ"), QStringLiteral("szt.")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz/P_8BZ"), QStringLiteral("2")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz/P_9AZ"), QStringLiteral("1850")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz/P_11NettoZ"), QStringLiteral("3700.00")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz/P_11VatZ"), QStringLiteral("851.00")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz/P_12Z"), QStringLiteral("23")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz[2]/NrWierszaZam"), QStringLiteral("2")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz[2]/P_7Z"), QStringLiteral("Montaż")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz[2]/P_11NettoZ"), QStringLiteral("300.00")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz[2]/P_11VatZ"), QStringLiteral("24.00")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz[2]/P_12Z"), QStringLiteral("8")},
            {QStringLiteral("Fa/Zamowienie/ZamowienieWiersz[3]/NrWierszaZam"), QString()},
        };
        for (const auto &[where, what] : expected) {
            SCOPED_TRACE(where.toStdString());
            EXPECT_EQ(KsefFiles::value(file, where), what);
        }
        expectOrderAddsUp(file);
        // Both checks run on every case: the order rows add up and the sums agree with the
        // document.
        expectSumsAgree(file, doc);

        // The print names the day the advance was received and states the order row by row.
        const CliRun exported = cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"),
                                     dir.filePath(QStringLiteral("pdf-%1").arg(QString::fromLatin1(c.received))), ref});
        ASSERT_EQ(exported.exitCode, 0) << exported.out.toStdString();
        const QString pdf = exported.object()[QStringLiteral("files")][0][QStringLiteral("path")].toString();
        // Thousands are set apart by a space that does not break; read as any space.
        const QString text = PdfFiles::layoutText(pdf).replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
        // Rows are expressions with \s+ between columns and an optional space before %, matched
        // case-insensitively because labels print in capitals.
        for (const QString &row : QStringList{QStringLiteral("Data otrzymania zapłaty\\s+") + c.printedDay,
                                   QStringLiteral("ZAMÓWIENIE"),
                                   QStringLiteral("1\\s+Stół dębowy\\s+szt\\.\\s+2\\s+1 850,00\\s+3 700,00\\s+23\\s?%\\s+851,00"),
                                   QStringLiteral("2\\s+Montaż\\s+usł\\.\\s+1\\s+300,00\\s+300,00\\s+8\\s?%\\s+24,00"),
                                   QStringLiteral("Wartość zamówienia z VAT\\s+4 875,00 PLN")})
            EXPECT_TRUE(QRegularExpression(row, QRegularExpression::CaseInsensitiveOption).match(text).hasMatch())
                << row.toStdString() << "\n" << text.toStdString();
        // The day is the day received, not a term of payment (labels print in capitals).
        EXPECT_FALSE(text.contains(QStringLiteral("Termin płatności"), Qt::CaseInsensitive)) << text.toStdString();
    }
}

TEST_F(CliKsef, AnOrderIsTakenOnlyByAnAdvanceInvoiceAndOnlyWithItsFields)
{
    // An unissued advance draft with the two-line order, changed at the end of the test.
    const QString advance = created(R"({"kind": 32, "issueDate": "2026-02-16", "dueDate": "2026-02-16", )" + kBuyer + ", " +
                                    kOrderedFurniture + "}");
    const struct
    {
        const char *label;
        QByteArray json;
        QString message;
    } cases[] = {
        {"on an invoice", R"({"order": [{"name": "Stół", "netPrice": "100"}]})",
         QStringLiteral("Zamówienie podaje się tylko na fakturze zaliczkowej.")},
        {"a field of its own", R"({"kind": 32, "order": [{"name": "Stół", "netPrise": "100"}]})",
         QStringLiteral("Pozycja zamówienia 1: Nieznane pole „netPrise” — czy chodziło o „netPrice”?")},
        {"without a price", R"({"kind": 32, "order": [{"name": "Stół", "quantity": "2"}]})",
         QStringLiteral("Pozycja zamówienia 1 nie ma ceny netto („netPrice”).")},
        {"without a name", R"({"kind": 32, "order": [{"netPrice": "100"}]})",
         QStringLiteral("Pozycja zamówienia 1 nie ma nazwy.")},
        {"of no quantity", R"({"kind": 32, "order": [{"name": "Stół", "quantity": "0", "netPrice": "100"}]})",
         QStringLiteral("Pozycja zamówienia 1 musi mieć ilość większą od zera.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case creates a new document from its JSON alone and must be refused with the exact
        // first message.
        const CliRun run = document({QStringLiteral("create"), QStringLiteral("--json"), writeJson(c.json)});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.firstMessage(), c.message);
    }
    // A rate the e-invoice lacks on an order line is refused with the order line's prefix; only
    // that prefix is pinned.
    EXPECT_TRUE(document({QStringLiteral("create"), QStringLiteral("--json"),
                          writeJson(R"({"kind": 32, "order": [{"name": "Stół", "netPrice": "100", "vatRate": "17%"}]})")})
                    .firstMessage()
                    .startsWith(QStringLiteral("Pozycja zamówienia 1: ")));

    // A new order replaces the old; an empty one removes it, and the advance is still issued and
    // written, without one.
    set(advance, R"({"order": [{"name": "Szafa", "netPrice": "999.99"}]})");
    // The new order replaces the old: one line of 999.99 net without a vatRate grosses 1229.99, as
    // 23 % would give (999.99 × 0.23 = 229.9977 → 230.00).
    EXPECT_EQ(shown(advance)[QStringLiteral("order")].toArray().size(), 1);
    EXPECT_EQ(shown(advance)[QStringLiteral("orderGrossValue")].toString(), QStringLiteral("1229.99"));
    set(advance, R"({"order": []})");
    // An empty order removes it; the gross reads "0".
    EXPECT_EQ(shown(advance)[QStringLiteral("orderGrossValue")].toString(), QStringLiteral("0"));
    issued(advance);
    const QString path = dir.filePath(QStringLiteral("no-order.xml"));
    ASSERT_EQ(ksef(advance, path).exitCode, 0);
    EXPECT_EQ(KsefFiles::schemaErrors(path), QString());
    // Issued and written without an order, the file has no WartoscZamowienia.
    EXPECT_TRUE(KsefFiles::value(KsefFiles::leaves(path), QStringLiteral("Fa/Zamowienie/WartoscZamowienia")).isNull());
}

TEST_F(CliKsef, AnAdvanceFromAProFormaIsPaidOnItsLinesAndTheNextAdvanceOnTheSameOrder)
{
    // Two tables at 2000 net with a 7.5 % discount, and assembly at 8 %.
    const QString proforma = issued(created(R"({"kind": 2, "issueDate": "2026-02-10", )" + kBuyer + R"(,
        "items": [{"name": "Stół dębowy", "unitName": "szt.", "quantity": "2", "netPrice": "2000", "discount": "7.5%", "vatRate": "23%"},
                  {"name": "Montaż", "unitName": "usł.", "netPrice": "300", "vatRate": "8%"}]})"));
    const QString first = derived(proforma, QStringLiteral("advance-from-proforma"));
    const QJsonArray expected = shown(first)[QStringLiteral("order")].toArray();
    ASSERT_EQ(expected.size(), 2);
    EXPECT_EQ(expected[0][QStringLiteral("name")].toString(), QStringLiteral("Stół dębowy"));
    // 2000 less 7.5 % is 2000 − 150 = 1850 per table, so the derived order grosses 4875 as
    // kOrderedFurniture does.
    EXPECT_EQ(expected[0][QStringLiteral("netPrice")].toString(), QStringLiteral("1850")); // after the discount
    EXPECT_EQ(expected[1][QStringLiteral("unitName")].toString(), QStringLiteral("usł."));
    EXPECT_EQ(shown(first)[QStringLiteral("orderGrossValue")].toString(), QStringLiteral("4875"));

    set(first, R"({"issueDate": "2026-02-16", "dueDate": "2026-02-16",
        "items": [{"name": "Zaliczka na meble", "netPrice": "1000", "vatRate": "23%"}]})");
    issued(first);
    // An advance derived from the issued advance takes over the same order unchanged.
    const QString second = derived(first, QStringLiteral("advance"));
    EXPECT_EQ(shown(second)[QStringLiteral("order")].toArray(), expected);
    set(second, R"({"issueDate": "2026-03-02", "dueDate": "2026-03-02"})");
    issued(second);
    const QString path = dir.filePath(QStringLiteral("second.xml"));
    ASSERT_EQ(ksef(second, path).exitCode, 0);
    EXPECT_EQ(KsefFiles::schemaErrors(path), QString());
    // The second advance's file states the whole order's value, not that of its own line.
    EXPECT_EQ(KsefFiles::value(KsefFiles::leaves(path), QStringLiteral("Fa/Zamowienie/WartoscZamowienia")),
              QStringLiteral("4875.00"));
}
