/*
 * Renders documents of every kind through the built-in templates to PDF and checks the text read
 * back from it. The fixture builds a one-line document with documentOfKind, or a correction of an
 * issued invoice with correctionOf. render turns the original representation into PDF bytes, and
 * keep may save those bytes to disk. flat normalises the extracted text so the tests can search it
 * with plain substrings. One test sets a shared setting and clears it again, and the margin
 * invoice's purchase settlement item feeds the settlement sheet test.
 */
#include "../model/DocumentTestSupport.h"
#include "PdfTestSupport.h"

#include "model/ZTSettlementItem.h"
#include "output/ZTDocumentRendering.h"
#include "output/ZTDocumentRepresentationFactory.h"
#include "output/ZTSettlementsRepresentation.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Midnight local time, so the printed issue date is the given day, e.g. 2024-05-02.
QDateTime localDate(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(0, 0)); }

// pdftotext wraps long texts and may keep no-break spaces; compare on single plain spaces.
QString flat(QString text)
{
    // Both no-break spaces (U+00A0 and U+202F) become ordinary spaces first; simplified then trims
    // the ends and collapses each run of whitespace, including line breaks, to one space.
    text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    return text.simplified();
}

// Every document kind, in both language variants, rendered through its built-in template and
// read back from the PDF.
class BuiltInTemplates : public ZTDocumentTest
{
protected:
    // One line of 1003,66 net at 23 % (or 1 234,50 gross): 230,84 VAT, 1 234,50 gross.
    ZTDocument *documentOfKind(int kind, int secondLanguage, const QString &number)
    {
        ZTDocument *document = draft(kind);
        document->setDocumentSecondLanguage(secondLanguage);
        document->setIssueDate(localDate(2024, 5, 2));
        // A margin invoice needs its procedure and VAT rate before it is issued; the rate 0.23 is
        // used later to work out the VAT inside the margin.
        if (kind == ZTDocument::kKindMarginInvoice) {
            document->setMarginInvoiceProcedure(QStringLiteral("towaryuzywane"));
            document->setMarginInvoiceVatRate(Decimal::parse(QStringLiteral("0.23")));
            document->setMarginInvoiceVatRateDescription(QStringLiteral("23%"));
        }
        // The net price 1003,66 at 23 % gives 1003.66 × 0.23 = 230.8418, printed as 230,84, and a
        // gross of 1 234,50.
        ZTDocumentItem *line = addLine(document, QStringLiteral("Usługa projektowa"), QStringLiteral("1003.66"), QStringLiteral("23%"));
        // A bill has one price without VAT; margin invoices are priced gross; a simplified
        // invoice may not exceed 450 zł, so it sells for 123,45 gross.
        if (kind == ZTDocument::kKindBill) {
            line->setBillPrice(Decimal::parse(QStringLiteral("1234.50")));
        } else if (kind == ZTDocument::kKindMarginInvoice) {
            // 1 234,50 gross here against the 1 000 purchase below leaves a margin of 234,50 for
            // the settlement sheet.
            line->setGrossPriceWithGrossBaseMarker({Decimal::parse(QStringLiteral("1234.50")), true});
        } else if (kind == ZTDocument::kKindSimplifiedInvoice) {
            // 123,45 gross at 23 % splits into 123.45 / 1.23 = 100.366, so 100,37 net and 23,08
            // VAT.
            line->setGrossPriceWithGrossBaseMarker({Decimal::parse(QStringLiteral("123.45")), true});
        }
        // Totals are recomputed after the prices change and before issuing, so the printed sums
        // match the line.
        document->recalculateAllItems();
        if (kind == ZTDocument::kKindMarginInvoice) {
            // The purchase is recorded against invoice FZ/9 at 1 000 gross; only the settlement
            // sheet test reads it.
            ZTSettlementItem *purchase = document->addNewSettlementItem();
            purchase->setName(QStringLiteral("Zakup"));
            purchase->setGrossValue(Decimal(1000));
            purchase->setPurchaseInvoice(QStringLiteral("FZ/9"));
        }
        // A correction is built by correctionOf from an issued invoice, so this kind yields no
        // document here.
        if (kind == ZTDocument::kKindCorrectiveInvoice)
            return nullptr;
        return issued(document, number);
    }

    ZTDocument *correctionOf(int secondLanguage)
    {
        ZTDocument *invoice = documentOfKind(ZTDocument::kKindInvoice, secondLanguage, QStringLiteral("FV/7/2024"));
        // The invoice is issued as FV/7/2024 with 1 234,50 gross, and that number is what the
        // correction must print.
        ZTDocument *correction = ZTDocument::newDraftForCorrectiveInvoiceOfDocument(invoice);
        correction->setDocumentSecondLanguage(secondLanguage);
        // The first corrected line gets a net price of 800, so 800 × 1.23 = 984,00 gross, and
        // 984,00 − 1 234,50 = −250,50.
        correction->correctedDocumentItems().first()->setNetPriceWithGrossBaseMarker({Decimal(800), true});
        correction->setIssueReason(QStringLiteral("Rabat"));
        // The correction is recalculated so the new totals and the difference exist before it is
        // issued.
        correction->recalculate();
        return issued(correction, QStringLiteral("FK/1/2024"));
    }

    static QByteArray render(ZTDocument *document)
    {
        auto representation = ZTDocumentRepresentationFactory::originalRepresentationForDocument(document);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void; a missing representation yields empty bytes instead.
        EXPECT_TRUE(representation);
        if (!representation)
            return {};
        return ZTDocumentRendering::pdfData(*representation);
    }

    // With TOLVANA_TEST_OUTPUT_DIR set, the PDFs are kept there to be looked at.
    static void keep(const QByteArray &pdf, const QString &name)
    {
        // An unset or empty variable turns keeping off.
        const QString folder = qEnvironmentVariable("TOLVANA_TEST_OUTPUT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(name + QStringLiteral(".pdf")));
        // If the file cannot be opened nothing is written and the test goes on.
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
};

// Seven kinds times two language settings give fourteen renders, each checked for the title,
// number, tax IDs, item, date, totals and amount in words.
TEST_F(BuiltInTemplates, EveryKindInBothLanguagesPrintsWhatTheLawAsksFor)
{
    const struct
    {
        int kind;
        const char *name;
        const char *number;
        const char *title;
    } kinds[] = {
        {ZTDocument::kKindInvoice, "invoice", "FV/1/2024", "FAKTURA"},
        {ZTDocument::kKindProForma, "proforma", "PF/1/2024", "PRO FORMA"},
        {ZTDocument::kKindBill, "bill", "R/1/2024", "RACHUNEK"},
        {ZTDocument::kKindAdvanceInvoice, "advance", "FZ/1/2024", "FAKTURA ZALICZKOWA"},
        {ZTDocument::kKindMarginInvoice, "margin", "FM/1/2024", "FAKTURA MARŻA"},
        {ZTDocument::kKindSimplifiedInvoice, "simplified", "FU/1/2024", "FAKTURA UPROSZCZONA"},
        {ZTDocument::kKindCorrectiveInvoice, "corrective", "FK/1/2024", "FAKTURA KORYGUJĄCA"},
    };
    for (int secondLanguage : {0, 1}) {
        for (const auto &k : kinds) {
            // The label names the case in every failure message and, with spaces made dashes, the
            // kept file, e.g. "margin-bilingual".
            const std::string what = std::string(k.name) + (secondLanguage ? " bilingual" : "");
            ZTDocument *document = k.kind == ZTDocument::kKindCorrectiveInvoice
                                       ? correctionOf(secondLanguage)
                                       : documentOfKind(k.kind, secondLanguage, QString::fromLatin1(k.number));
            ASSERT_TRUE(document) << what;
            const QByteArray pdf = render(document);
            keep(pdf, QString::fromStdString(what).replace(QLatin1Char(' '), QLatin1Char('-')));
            ASSERT_FALSE(pdf.isEmpty()) << what;
            EXPECT_EQ(PdfTest::qpdfCheck(pdf), 0) << what;
            const QStringList pages = PdfTest::pageTexts(pdf);
            // Each of these one-line documents must fit on a single page.
            EXPECT_EQ(pages.size(), 1) << what;
            // Pages are joined with a space before flattening so a needle split across lines still
            // matches.
            const QString text = flat(pages.join(QLatin1Char(' ')));
            const auto expect = [&](const QString &needle) {
                EXPECT_TRUE(text.contains(needle)) << what << ": no \"" << needle.toStdString() << "\" in\n"
                                                   << text.toStdString();
            };
            expect(QString::fromUtf8(k.title));
            expect(QString::fromLatin1(k.number));
            expect(QStringLiteral("1234563218")); // seller NIP
            expect(QStringLiteral("5260250274")); // purchaser NIP
            expect(QStringLiteral("Usługa projektowa"));
            expect(QStringLiteral("2024-05-02"));
            if (k.kind == ZTDocument::kKindCorrectiveInvoice) {
                expect(QStringLiteral("FV/7/2024"));        // the corrected invoice
                expect(QStringLiteral("1 234,50"));         // its gross total
                expect(QStringLiteral("984,00"));           // the gross total after correction
                expect(QStringLiteral("-250,50"));          // the difference
                expect(QStringLiteral("Rabat"));
                // The difference −250,50 written out in Polish words.
                expect(QStringLiteral("minus dwieście pięćdziesiąt 50/100"));
                expect(QStringLiteral("BYŁO"));
                expect(QStringLiteral("WINNO BYĆ"));
            } else if (k.kind == ZTDocument::kKindSimplifiedInvoice) {
                expect(QStringLiteral("123,45"));
                expect(QStringLiteral("100,37")); // net
                expect(QStringLiteral("23,08"));  // VAT
                expect(QStringLiteral("sto dwadzieścia trzy 45/100"));
            } else {
                expect(QStringLiteral("1 234,50"));
                expect(QStringLiteral("tysiąc dwieście trzydzieści cztery 50/100"));
            }
            // Only these kinds show the net and VAT of the line; a bill and a margin invoice print
            // only their gross sum.
            if (k.kind == ZTDocument::kKindInvoice || k.kind == ZTDocument::kKindProForma ||
                k.kind == ZTDocument::kKindAdvanceInvoice) {
                expect(QStringLiteral("1 003,66")); // net
                expect(QStringLiteral("230,84"));   // VAT
            }
            if (k.kind == ZTDocument::kKindMarginInvoice)
                expect(QStringLiteral("procedura marży"));
            if (secondLanguage) {
                expect(QStringLiteral("Seller"));
                expect(QStringLiteral("Buyer"));
                if (k.kind == ZTDocument::kKindSimplifiedInvoice)
                    expect(QStringLiteral("one hundred twenty-three 45/100"));
                else if (k.kind != ZTDocument::kKindCorrectiveInvoice)
                    expect(QStringLiteral("one thousand two hundred thirty-four 50/100"));
            } else {
                // Without the second language no English label may appear.
                EXPECT_FALSE(text.contains(QStringLiteral("Seller"))) << what;
            }
        }
    }
}

// Markup typed by the user must come out as the same characters, not be interpreted.
TEST_F(BuiltInTemplates, UserTextsPrintLiterally)
{
    ZTDocument *document = documentOfKind(ZTDocument::kKindInvoice, 0, QStringLiteral("FV/2/2024"));
    ASSERT_TRUE(document);
    document->purchaser()->setName(QStringLiteral("<b>Zakład \"Żuraw\" & Syn</b>"));
    // Were the picture's handler run, the page would read "pwned" (written only in base64 here).
    document->setRemarks(QStringLiteral("<img src=x onerror=\"document.body.innerHTML=atob('cHduZWQ=')\">\ndruga linia"));
    const QByteArray pdf = render(document);
    const QString text = flat(PdfTest::pageTexts(pdf).join(QLatin1Char(' ')));
    // The tags, quotes and ampersand appear as text, which shows the name was not parsed as HTML.
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Zakład \"Żuraw\" & Syn</b>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=x onerror="))) << text.toStdString();
    // The remark's markup is printed as text and its script never ran.
    EXPECT_FALSE(text.contains(QStringLiteral("pwned"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FV/2/2024"))) << text.toStdString();
}

TEST_F(BuiltInTemplates, VersionMarksAndCashBasis)
{
    // The setting must be on before the representations are made so the original carries its
    // ORYGINAŁ mark.
    SettingsStore::standard().setValue(QStringLiteral("ZTShowOriginalAndCopyOnPrints"), true);
    ZTDocument *document = documentOfKind(ZTDocument::kKindInvoice, 0, QStringLiteral("FV/3/2024"));
    ASSERT_TRUE(document);
    document->seller()->setCashBasisMethod(true);
    // The lambda takes the representation by value and renders it once, so each call consumes its
    // own representation.
    const auto textOf = [](std::unique_ptr<ZTDocumentRepresentation> representation) {
        return flat(PdfTest::pageTexts(ZTDocumentRendering::pdfData(*representation)).join(QLatin1Char(' ')));
    };
    const QString original = textOf(ZTDocumentRepresentationFactory::originalRepresentationForDocument(document));
    const QString copy = textOf(ZTDocumentRepresentationFactory::copyRepresentationForDocument(document));
    const QString duplicate = textOf(
        ZTDocumentRepresentationFactory::duplicateRepresentationForDocument(document, localDate(2024, 6, 10)));
    // Cleared right after the three renders so the other tests see the default.
    SettingsStore::standard().removeValue(QStringLiteral("ZTShowOriginalAndCopyOnPrints"));
    EXPECT_TRUE(original.contains(QStringLiteral("ORYGINAŁ"))) << original.toStdString();
    EXPECT_FALSE(original.contains(QStringLiteral("KOPIA")));
    EXPECT_TRUE(original.contains(QStringLiteral("metoda kasowa"))) << original.toStdString();
    EXPECT_TRUE(copy.contains(QStringLiteral("KOPIA"))) << copy.toStdString();
    // The duplicate prints the date passed to the factory, not the issue date.
    EXPECT_TRUE(duplicate.contains(QStringLiteral("DUPLIKAT z dnia 2024-06-10"))) << duplicate.toStdString();
    EXPECT_FALSE(original.contains(QStringLiteral("DUPLIKAT")));
}

TEST_F(BuiltInTemplates, SettlementSheetOfAMarginInvoice)
{
    ZTDocument *margin = documentOfKind(ZTDocument::kKindMarginInvoice, 0, QStringLiteral("FM/2/2024"));
    ASSERT_TRUE(margin);
    ZTSettlementsRepresentation sheet(margin);
    const QByteArray pdf = ZTDocumentRendering::pdfData(sheet);
    keep(pdf, QStringLiteral("settlements"));
    EXPECT_EQ(PdfTest::qpdfCheck(pdf), 0);
    const QString text = flat(PdfTest::pageTexts(pdf).join(QLatin1Char(' ')));
    // 1 234,50 sold minus 1 000,00 bought gives a margin of 234,50, and the VAT inside it is
    // 234.50 × 0.23 / 1.23 = 43,849, printed 43,85.
    for (const QString &needle : {QStringLiteral("ROZLICZENIE MARŻY"), QStringLiteral("FM/2/2024"), QStringLiteral("FZ/9"),
                                  QStringLiteral("1 000,00"), QStringLiteral("1 234,50"), QStringLiteral("234,50"),
                                  QStringLiteral("43,85")})
        EXPECT_TRUE(text.contains(needle)) << needle.toStdString() << " in " << text.toStdString();
}

TEST_F(BuiltInTemplates, GenericFormWithAnUnparsableTemplateGivesAnEmptyPage)
{
    ZTDocumentAttributesRepresentation representation({{QStringLiteral("documentID"), QStringLiteral("X/1")}},
                                                      QStringLiteral("{{#open}} never closed"));
    bool failed = false;
    // An unclosed section makes the merge fail: the result is an empty string and the flag is set.
    EXPECT_EQ(ZTDocumentRendering::mergedHtml(representation, &failed), QString());
    EXPECT_TRUE(failed);
    ZTDocumentAttributesRepresentation good({{QStringLiteral("documentID"), QStringLiteral("X/1")}},
                                            QStringLiteral("<p>nr {{documentID}}</p>"));
    // The same flag is reused; a successful merge sets it back to false, and {{documentID}} is
    // replaced by X/1.
    EXPECT_EQ(ZTDocumentRendering::mergedHtml(good, &failed), QStringLiteral("<p>nr X/1</p>"));
    EXPECT_FALSE(failed);
}

} // namespace
