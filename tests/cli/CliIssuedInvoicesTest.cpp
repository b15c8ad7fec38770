// Issued invoices as the law keeps them, driven through the CLI as a user drives it: a correction
// must correct something and never a cancelled correction; an invoice whose e-invoice file was
// written or that KSeF accepted stays as it left; the buyer's and the company's NIP are checked.
#include "CliTestFixture.h"
#include "PdfFiles.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// A KSeF number that begins with the NIP of the company added in SetUp, its day part equal to the
// issue date issuedInvoice writes; tests record it with "set" as the number KSeF gave the invoice.
const QString kKsefNumber = QStringLiteral("5260250274-20260216-0100001AF629-94");

class CliIssuedInvoices : public CliTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The company must exist before completeDefaultSeller runs; a fatal failure here ends the
        // test before its body.
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode, 0);
        completeDefaultSeller();
    }

    CliRun set(const QString &ref, const QByteArray &json) const
    {
        // The JSON goes through a file from writeJson into "document set"; the whole run is
        // returned because some cases expect a refusal and check the exit code themselves.
        return document({QStringLiteral("set"), ref, QStringLiteral("--json"), writeJson(json)});
    }

    // An invoice of two services at 100 zł net, issued; its number is the sequencer's.
    QString issuedInvoice(const QByteArray &purchaser = kBuyer) const
    {
        // One line of quantity 2 at 100 net makes 200 net, the originalTotalNetValue the
        // correction test reads back; the purchaser fragment is spliced in as a whole JSON object.
        const QString ref = created(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-16", "dueDate": "2026-03-02",
            "paymentType": "Przelew", "purchaser": )" + purchaser + R"(,
            "items": [{"name": "Usługa", "quantity": "2", "netPrice": "100", "vatRate": "23%"}]})");
        const CliRun run = document({QStringLiteral("issue"), ref});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        // The ref is returned, not the number; tests read the number with
        // shown(ref)["documentID"]. The EXPECT lets a caller go on even when issuing failed.
        return ref;
    }

    // The quantity of the correction's line "as it was" (BYŁO).
    static QString quantityBefore(const QJsonObject &correction)
    {
        // Scans the correction's items for the first one whose subPosition is 40 and returns its
        // quantity as text.
        for (const QJsonValue &item : correction[QStringLiteral("items")].toArray()) {
            if (item[QStringLiteral("subPosition")].toInt() == 40)
                return item[QStringLiteral("quantity")].toString();
        }
        // An empty string when no item carries that sub-position, which fails the comparison with
        // "2".
        return {};
    }

    QString exportedPdfText(const QString &ref, const QString &name) const
    {
        // Each call needs its own folder name, or the second export would land beside the first
        // under a suffixed name; the text is read from the first "files" entry with
        // PdfFiles::layoutText.
        const QString folder = dir.filePath(name);
        const CliRun run = cli({QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("--folder"), folder, ref});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        return PdfFiles::layoutText(run.object()[QStringLiteral("files")][0][QStringLiteral("path")].toString());
    }

    // Buyer used by default: its NIP is the company's own, written grouped with dashes, and has a
    // valid check digit, so issuing raises no NIP warning.
    static inline const QByteArray kBuyer =
        R"({"name": "ACME sp. z o.o.", "nip": "526-025-02-74", "address": "ul. Długa 1\n80-001 Gdańsk"})";
};

} // namespace

TEST_F(CliIssuedInvoices, ACorrectionThatChangesNothingTheInvoiceStatesIsRefused)
{
    // Each case gets its own invoice and correction; "issues" says whether the correction must be
    // issued or refused with "Korekta nie zmienia faktury" (the correction does not change the
    // invoice).
    const struct
    {
        const char *label;
        QByteArray change;
        bool issues;
    } cases[] = {
        {"nothing", R"({})", false},
        // The correction's own number, date and reason are not the invoice's.
        {"only the correction's date and reason", R"({"issueDate": "2026-02-20", "issueReason": "Pomyłka"})", false},
        {"a line's quantity", R"({"items": [{"position": 1, "quantity": "1"}]})", true},
        {"a line's name", R"({"items": [{"position": 1, "name": "Usługa serwisowa"}]})", true},
        {"a line's unit", R"({"items": [{"position": 1, "unitName": "godz."}]})", true},
        {"the buyer's address", R"({"purchaser": {"address": "ul. Krótka 5\n80-002 Gdańsk"}})", true},
        {"the buyer's NIP", R"({"purchaser": {"nip": "7740001454"}})", true},
        {"the sale date", R"({"sellDate": "2026-02-13"})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh invoice and correction per case, so no case sees a correction left by another.
        const QString correction = derived(issuedInvoice(), QStringLiteral("corrective"));
        const CliRun changed = set(correction, c.change);
        ASSERT_EQ(changed.exitCode, 0) << changed.out.toStdString();
        const CliRun issued = document({QStringLiteral("issue"), correction});
        // Changing a line's quantity, name or unit, the buyer's address or NIP, or the sale date
        // each counts as a change and the correction becomes ISSUED.
        if (c.issues) {
            EXPECT_EQ(issued.exitCode, 0) << issued.out.toStdString();
            EXPECT_EQ(issued.object()[QStringLiteral("status")].toString(), QStringLiteral("ISSUED"));
        } else {
            EXPECT_EQ(issued.exitCode, 1) << issued.out.toStdString();
            EXPECT_EQ(issued.firstMessage(), QStringLiteral("Korekta nie zmienia faktury"));
            // A refused correction stays a DRAFT; the refusal keeps nothing of the issue.
            EXPECT_EQ(shown(correction)[QStringLiteral("status")].toString(), QStringLiteral("DRAFT"));
        }
    }
}

TEST_F(CliIssuedInvoices, ACorrectionAfterACancelledCorrectionCorrectsTheInvoice)
{
    // Whether made from the cancelled correction or from the invoice, the new correction corrects
    // the invoice: its parent, the number it prints and its lines "as they were".
    for (const bool fromCancelled : {true, false}) {
        SCOPED_TRACE(fromCancelled ? "derived from the cancelled correction" : "derived from the invoice");
        const QString invoice = issuedInvoice();
        const QString invoiceNumber = shown(invoice)[QStringLiteral("documentID")].toString();
        const QString first = derived(invoice, QStringLiteral("corrective"));
        // The first correction's number differs between the two passes, so the check that the
        // print never shows it cannot be met by a number from the other pass.
        const QString firstNumber = QStringLiteral("KOR/%1/A").arg(fromCancelled);
        ASSERT_EQ(set(first, QStringLiteral(R"({"documentID": "%1", "issueReason": "Zwrot",
                                                 "items": [{"position": 1, "quantity": "1"}]})")
                                 .arg(firstNumber)
                                 .toUtf8())
                      .exitCode,
                  0);
        // The first correction lowers the quantity from 2 to 1, is issued and then cancelled; the
        // checks below show none of it carries into the next correction.
        ASSERT_EQ(document({QStringLiteral("issue"), first}).exitCode, 0);
        ASSERT_EQ(document({QStringLiteral("mark"), first, QStringLiteral("canceled")}).exitCode, 0);

        // Derived from either document, the new correction targets the invoice: parentRef and
        // originalDocumentID are the invoice's, the quantity before is 2 and not the cancelled 1,
        // and the net before is 200 = 2 × 100.
        const QString second = derived(fromCancelled ? first : invoice, QStringLiteral("corrective"));
        const QJsonObject draft = shown(second);
        EXPECT_EQ(draft[QStringLiteral("parentRef")].toString(), invoice);
        EXPECT_EQ(draft[QStringLiteral("originalDocumentID")].toString(), invoiceNumber);
        EXPECT_EQ(quantityBefore(draft), QStringLiteral("2")) << "the invoice's quantity, not the cancelled correction's";
        EXPECT_EQ(draft[QStringLiteral("originalTotalNetValue")].toString(), QStringLiteral("200"));

        ASSERT_EQ(set(second, R"({"issueReason": "Rabat", "items": [{"position": 1, "netPrice": "90"}]})").exitCode, 0);
        const CliRun issued = document({QStringLiteral("issue"), second});
        ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        // Worked difference: price 90 on the line of quantity 2 gives 2 × 90 = 180 against 200, so
        // the net difference is −20; the invoice's childRef then points to this second correction.
        EXPECT_EQ(issued.object()[QStringLiteral("netCorrectiveDifference")].toString(), QStringLiteral("-20"));
        EXPECT_EQ(shown(invoice)[QStringLiteral("childRef")].toString(), second);

        const QString print = exportedPdfText(second, QStringLiteral("pdf-%1").arg(fromCancelled));
        // The print names the corrected invoice after "DOTYCZY FAKTURY NR" and shows the quantity
        // 2 after "BYŁO Usługa"; the static expressions are compiled once for both passes.
        static const QRegularExpression corrects(QStringLiteral("DOTYCZY FAKTURY NR\\s+(\\S+)"));
        EXPECT_EQ(corrects.match(print).captured(1), invoiceNumber) << print.toStdString();
        static const QRegularExpression before(QStringLiteral("BYŁO\\s+Usługa\\s+(\\S+)"));
        EXPECT_EQ(before.match(print).captured(1), QStringLiteral("2")) << print.toStdString();
        EXPECT_FALSE(print.contains(firstNumber)) << print.toStdString();
    }
}

TEST_F(CliIssuedInvoices, AnInvoiceWhoseFileWasWrittenOrThatKsefAcceptedStaysAsItLeft)
{
    // Each refusal message is the kind name and number, a fixed phrase with the verb at its end,
    // and then this offer to correct the invoice with a corrective invoice.
    const QString offer = QStringLiteral(" Popraw ją fakturą korygującą.");
    const QString left = QStringLiteral("%1 została już przekazana do KSeF (lub zapisana jako plik e-Faktury) i nie może zostać ");
    const QString edit = writeJson(R"({"remarks": "zmiana"})");
    const struct
    {
        const char *label;
        bool ksefNumber; // KSeF accepted it, besides the file
        QStringList command; // REF goes after the first word
        QString refusal;     // %1 the invoice's kind and number, %2 its KSeF number; empty: done
    } cases[] = {
        {"deleting after the file", false, {QStringLiteral("delete")}, left + QStringLiteral("usunięta.")},
        {"unlocking for editing after the file", false, {QStringLiteral("set"), QStringLiteral("--json"), edit},
         left + QStringLiteral("zmieniona.")},
        // Not accepted yet: the file may never get there, and cancelling stays open.
        {"cancelling after the file", false, {QStringLiteral("mark"), QStringLiteral("canceled")}, QString()},
        {"cancelling after the KSeF number", true, {QStringLiteral("mark"), QStringLiteral("canceled")},
         QStringLiteral("%1 została przyjęta przez KSeF (numer KSeF %2) i nie może zostać anulowana.")},
        {"deleting after the KSeF number", true, {QStringLiteral("delete")}, left + QStringLiteral("usunięta.")},
        {"editing after the KSeF number", true, {QStringLiteral("set"), QStringLiteral("--json"), edit},
         left + QStringLiteral("zmieniona.")},
        // Paying is no change of what was issued.
        {"paying after the KSeF number", true, {QStringLiteral("mark"), QStringLiteral("paid")}, QString()},
    };
    // Every case issues a new invoice and writes its e-invoice file first, so each starts from an
    // invoice whose file was written; the ksefNumber cases also record kKsefNumber.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString invoice = issuedInvoice();
        const QString number = shown(invoice)[QStringLiteral("documentID")].toString();
        const CliRun written = document({QStringLiteral("ksef"), invoice, QStringLiteral("-o"), dir.filePath(QStringLiteral("fa.xml"))});
        // Writing the file is the step that locks the invoice; the cases below run only after it
        // succeeded.
        ASSERT_EQ(written.exitCode, 0) << written.out.toStdString();
        if (c.ksefNumber) {
            // Recording the number KSeF gave is no edit of the invoice.
            const CliRun recorded = set(invoice, QStringLiteral(R"({"ksefNumber": "%1"})").arg(kKsefNumber).toUtf8());
            ASSERT_EQ(recorded.exitCode, 0) << recorded.out.toStdString();
        }
        // The ref goes after the verb: "delete REF", "set REF --json FILE", "mark REF canceled",
        // "mark REF paid".
        QStringList args = c.command;
        args.insert(1, invoice);
        const CliRun run = document(args);
        // An empty refusal means the command must succeed; nothing more is checked for that case.
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        const QString invoiceNamed = shown(invoice)[QStringLiteral("kindName")].toString() + QLatin1Char(' ') + number;
        // %2 is filled by replace first, so the single arg() call fills %1 and no marker is left
        // in the expected text; the offer is appended last.
        EXPECT_EQ(run.firstMessage(), QString(c.refusal).replace(QStringLiteral("%2"), kKsefNumber).arg(invoiceNamed) + offer);
        // After a refusal the invoice keeps its number, its ISSUED status and empty remarks, so
        // neither the delete nor the remarks edit took partial effect.
        const QJsonObject after = shown(invoice);
        EXPECT_EQ(after[QStringLiteral("documentID")].toString(), number);
        EXPECT_EQ(after[QStringLiteral("status")].toString(), QStringLiteral("ISSUED"));
        EXPECT_TRUE(after[QStringLiteral("remarks")].toString().isEmpty());

        // The number stays taken: the next invoice gets the one after it, and goes as before
        // since it never left.
        const QString next = issuedInvoice();
        EXPECT_NE(shown(next)[QStringLiteral("documentID")].toString(), number);
        // The extra invoice's file was never written, so deleting it must succeed, unlike the
        // refused deletes above.
        ASSERT_EQ(document({QStringLiteral("delete"), next}).exitCode, 0);
    }
}

TEST_F(CliIssuedInvoices, AnInvoiceThatNeverLeftIsStillDeletedAndItsNumberGivenBack)
{
    const QString invoice = issuedInvoice();
    const QString number = shown(invoice)[QStringLiteral("documentID")].toString();
    // With no e-invoice file written, an issued invoice still takes an edit of its remarks.
    ASSERT_EQ(set(invoice, R"({"remarks": "poprawka przed wysłaniem"})").exitCode, 0);
    ASSERT_EQ(document({QStringLiteral("delete"), invoice}).exitCode, 0);
    // The deleted invoice's number is free again: the next issued invoice takes the same one.
    EXPECT_EQ(shown(issuedInvoice())[QStringLiteral("documentID")].toString(), number);
}

TEST_F(CliIssuedInvoices, ABuyersPolishNipWithAWrongCheckDigitIsAWarningPrintedWithTheIssuedInvoice)
{
    const struct
    {
        const char *label;
        QByteArray purchaser;
        QStringList warnings;
    } cases[] = {
        {"a wrong check digit", R"({"name": "Kowalski sp. j.", "nip": "5260250275", "address": "ul. Polna 2\n00-001 Warszawa"})",
         {QStringLiteral("NIP nabywcy jest błędny")}},
        {"grouped with the country prefix", R"({"name": "Kowalski sp. j.", "nip": "PL 526-025-02-75", "address": "ul. Polna 2\n00-001 Warszawa"})",
         {QStringLiteral("NIP nabywcy jest błędny")}},
        {"a right one", R"({"name": "Kowalski sp. j.", "nip": "5260250274", "address": "ul. Polna 2\n00-001 Warszawa"})", {}},
        {"a German VAT number", R"({"name": "Müller GmbH", "nip": "DE123456789", "address": "Hauptstr. 1\n10115 Berlin"})", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // One line without a quantity; only the purchaser differs between cases.
        const QString ref = created(R"({"kind": 1, "issueDate": "2026-02-16", "sellDate": "2026-02-16", "dueDate": "2026-03-02",
            "paymentType": "Przelew", "purchaser": )" + c.purchaser + R"(,
            "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})");
        // On the next day: no warning about the dates.
        const CliRun issued = cli({QStringLiteral("--now"), QStringLiteral("2026-02-17T10:00:00+01:00"), QStringLiteral("document"),
                                   QStringLiteral("issue"), ref});
        ASSERT_EQ(issued.exitCode, 0) << issued.out.toStdString();
        // A wrong NIP does not stop the issue: the document becomes ISSUED and the warning travels
        // in "warnings".
        EXPECT_EQ(issued.object()[QStringLiteral("status")].toString(), QStringLiteral("ISSUED"));
        QStringList printed;
        for (const QJsonValue &warning : issued.object()[QStringLiteral("warnings")].toArray())
            printed << warning.toString();
        // The warnings are compared as an ordered list, so a right Polish NIP and a German VAT
        // number must give none at all.
        EXPECT_EQ(printed, c.warnings);
        QStringList toStandardError;
        for (const QString &warning : c.warnings)
            toStandardError << QStringLiteral("Ostrzeżenie: ") + warning + QLatin1Char('\n');
        // Standard error carries exactly one "Ostrzeżenie: " (Warning:) line per warning and
        // nothing else, so with no warnings it must be empty.
        EXPECT_EQ(QString::fromUtf8(issued.err), toStandardError.join(QString()));
    }
}

TEST_F(CliIssuedInvoices, ACompanyWhoseNipFailsItsCheckIsNotAdded)
{
    const struct
    {
        const char *nip;
        const char *refusal; // empty: added
    } cases[] = {
        {"5260250275", "Nie dodano firmy o numerze NIP 5260250275: NIP firmy jest błędny."},
        {"1234567890", "Nie dodano firmy o numerze NIP 1234567890: NIP firmy jest błędny."}, // remainder 10
        {"52602502", "Nie dodano firmy o numerze NIP 52602502: NIP firmy jest nieprawidłowy."},
        {"7740001454", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nip);
        const CliRun added = cli({QStringLiteral("company"), QStringLiteral("add"), QString::fromLatin1(c.nip)});
        const QString refusal = QString::fromUtf8(c.refusal);
        // An added company gets a subfolder of the data folder named after its NIP; its absence
        // shows that a refused company left nothing behind.
        const bool known = QDir(dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).contains(QString::fromLatin1(c.nip));
        if (refusal.isEmpty()) {
            EXPECT_EQ(added.exitCode, 0) << added.out.toStdString();
            EXPECT_TRUE(known);
        } else {
            EXPECT_EQ(added.exitCode, 1) << added.out.toStdString();
            EXPECT_EQ(added.firstMessage(), refusal);
            EXPECT_FALSE(known) << "a refused company leaves no folder";
        }
    }
}
