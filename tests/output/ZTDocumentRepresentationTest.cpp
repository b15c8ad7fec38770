/*
 * Tests that turn real model documents into the map a print template reads, through the
 * representation factory and the settlements sheet. The fixture builds documents with the helpers
 * of the shared document test base and collects log lines through a sink. It records each setting
 * it changes so TearDown can remove it again. Each test builds or issues a document, asks for its
 * template data in one version and compares the formatted results. The versions are plain 0, copy
 * 1, original 2 and duplicate 3. The results checked are Polish money and quantity texts, local
 * dates, totals in words, escaped user text, version labels and the null marker for absent values.
 */
#include "../model/DocumentTestSupport.h"

#include "app/ZTAppController.h"
#include "model/ZTCompanyFolder.h"
#include "model/ZTSettlementItem.h"
#include "output/ZTDocumentRepresentationFactory.h"
#include "output/ZTSettlementsRepresentation.h"
#include "platform/ZTLog.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

// The values a template prints, read from documents of the real model.
class RepresentationTest : public ZTDocumentTest
{
protected:
    // The base SetUp runs first so the document model is ready before the sink starts catching log
    // lines for m_log.
    void SetUp() override
    {
        ZTDocumentTest::SetUp();
        // The lambda captures this, so the sink must be reset before the fixture goes away, which
        // TearDown does.
        ZTLog::setSink([this](const QString &line) { m_log.append(line); });
    }

    // Undoes SetUp in reverse order, with the base TearDown last so the model outlives the steps
    // that clean up around it.
    void TearDown() override
    {
        // Removes every key setSetting wrote, so a setting turned on in one test cannot change the
        // output of the next. A key set more than once appears more than once in the list and is
        // removed each time.
        for (const QString &key : std::as_const(m_changedSettings))
            SettingsStore::standard().removeValue(key);
        ZTLog::setSink({});
        // Cleared so that no data directory chosen during a test carries over into the next one.
        qunsetenv("TOLVANA_DATA_DIR");
        ZTDocumentTest::TearDown();
    }

    // The key is recorded before the value is written, so TearDown still removes it if the test
    // fails right after the write.
    void setSetting(const QString &key, const QVariant &value)
    {
        m_changedSettings.append(key);
        SettingsStore::standard().setValue(key, value);
    }

    // The noon default keeps the calendar day the same in Warsaw and in UTC, so date checks do not
    // hinge on the zone. The duplicate test passes hour 0 to make the two days differ on purpose.
    static QDateTime localDate(int y, int m, int d, int h = 12)
    {
        return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone(QByteArrayLiteral("Europe/Warsaw")));
    }

    // The template data of a fresh representation of the document in the version.
    static QVariantMap dataOf(ZTDocument *document, int version = ZTDocumentRepresentation::kVersionOriginal)
    {
        // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
        // returning void. On null the helper returns an empty map, so the caller's own checks fail
        // instead of the test crashing.
        auto representation = ZTDocumentRepresentationFactory::representationOfDocument(document, version);
        EXPECT_NE(representation, nullptr);
        return representation ? representation->templateData() : QVariantMap();
    }

    // An invoice of three lines at 23 %, 5 % and 8 % (the last with a 5 % discount).
    ZTDocument *threeLineInvoice()
    {
        // The three lines give net 1000 × 1.5 = 1500 at 23 %, 100 × 2 = 200 at 5 %, and 10 less 5
        // % = 9.50 at 8 %. The addLine arguments are name, net price, rate and quantity.
        ZTDocument *invoice = draft(ZTDocument::kKindInvoice);
        addLine(invoice, QStringLiteral("Usługa projektowa"), QStringLiteral("1000"), QStringLiteral("23%"),
                QStringLiteral("1.5"));
        ZTDocumentItem *book = addLine(invoice, QStringLiteral("Książka"), QStringLiteral("100"), QStringLiteral("5%"),
                                       QStringLiteral("2"));
        book->setUnitName(QStringLiteral("szt."));
        // No quantity is given here, so this line is counted once, as the 9.50 net in the totals
        // shows.
        ZTDocumentItem *bread = addLine(invoice, QStringLiteral("Chleb"), QStringLiteral("10"), QStringLiteral("8%"));
        bread->setDiscount(Decimal::parse(QStringLiteral("0.05")));
        // Recalculated after the discount is set, so the bread line and the totals the tests
        // expect include the 5 % off.
        invoice->recalculateAllItems();
        // The three dates differ on purpose so each template key can be told apart: issue on the
        // 17th, sale on the 16th, due on the 31st.
        invoice->setIssueDate(localDate(2024, 5, 17));
        invoice->setSellDate(localDate(2024, 5, 16));
        invoice->setDueDate(localDate(2024, 5, 31));
        // Issuing gives the number FV/1/2024 and the status "issued" that the first test reads
        // back.
        return issued(invoice, QStringLiteral("FV/1/2024"));
    }

    // Every line the log sink received during the current test; tests clear it just before the
    // calls whose output they count.
    QStringList m_log;
    // Keys written through setSetting, in the order they were written, possibly repeated.
    QStringList m_changedSettings;
};

// Checks one full original of the three-line invoice: header keys, totals, totals in words, line
// rows and the VAT summary.
TEST_F(RepresentationTest, InvoiceTemplateDataFormatsAmountsDatesLinesAndSummary)
{
    ZTDocument *invoice = threeLineInvoice();
    // With no version given, dataOf asks for the original, which is why documentVersion reads 2.
    const QVariantMap data = dataOf(invoice);

    EXPECT_EQ(data.value(QStringLiteral("documentID")).toString(), QStringLiteral("FV/1/2024"));
    EXPECT_EQ(data.value(QStringLiteral("formattedDocumentKind")).toString(), QStringLiteral("FAKTURA"));
    EXPECT_EQ(data.value(QStringLiteral("documentKindCode")).toString(), QStringLiteral("documentKindRegularVatInvoice"));
    EXPECT_EQ(data.value(QStringLiteral("documentStatus")).toString(), QStringLiteral("issued"));
    EXPECT_EQ(data.value(QStringLiteral("documentVersion")).toInt(), 2);
    // Dates print as year-month-day whatever the time of day stored.
    EXPECT_EQ(data.value(QStringLiteral("issueDate")).toString(), QStringLiteral("2024-05-17"));
    EXPECT_EQ(data.value(QStringLiteral("sellDate")).toString(), QStringLiteral("2024-05-16"));
    EXPECT_EQ(data.value(QStringLiteral("dueDate")).toString(), QStringLiteral("2024-05-31"));
    EXPECT_EQ(data.value(QStringLiteral("currencyCode")).toString(), QStringLiteral("PLN"));

    // 1500 + 200 + 9.50 net; 345 + 10 + 0.76 VAT.
    EXPECT_EQ(data.value(QStringLiteral("totalNetValue")).toString(), QStringLiteral("1 709,50"));
    // VAT is 345 + 10 + 0.76 = 355.76, printed with a comma as the decimal sign.
    EXPECT_EQ(data.value(QStringLiteral("totalVatValue")).toString(), QStringLiteral("355,76"));
    // Gross is 1709.50 + 355.76 = 2065.26. In words the whole złoty are spelled out and the grosze
    // follow as a fraction over 100.
    EXPECT_EQ(data.value(QStringLiteral("totalGrossValue")).toString(), QStringLiteral("2 065,26"));
    EXPECT_EQ(data.value(QStringLiteral("totalGrossValueSpelledOut")).toString(),
              QStringLiteral("dwa tysiące sześćdziesiąt pięć 26/100"));
    // Discounts are displayed because the bread line has one. PKWiU is not displayed because no
    // line sets it.
    EXPECT_TRUE(data.value(QStringLiteral("displayDiscount")).toBool());
    EXPECT_FALSE(data.value(QStringLiteral("displayPkwiu")).toBool());

    const QVariantList items = data.value(QStringLiteral("items")).toList();
    ASSERT_EQ(items.size(), 3);
    const QVariantMap first = items[0].toMap(), second = items[1].toMap(), third = items[2].toMap();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("Usługa projektowa"));
    EXPECT_EQ(first.value(QStringLiteral("position")).toInt(), 1);
    // Quantities drop trailing zeros: 1.5 prints as "1,5" and 2 as "2", unlike money, which always
    // keeps two places.
    EXPECT_EQ(first.value(QStringLiteral("quantity")).toString(), QStringLiteral("1,5"));
    EXPECT_EQ(first.value(QStringLiteral("netPrice")).toString(), QStringLiteral("1 000,00"));
    EXPECT_EQ(first.value(QStringLiteral("netValue")).toString(), QStringLiteral("1 500,00"));
    // 1500 net at 23 % gives 1500 × 1.23 = 1845.
    EXPECT_EQ(first.value(QStringLiteral("grossValue")).toString(), QStringLiteral("1 845,00"));
    EXPECT_EQ(second.value(QStringLiteral("quantity")).toString(), QStringLiteral("2"));
    EXPECT_EQ(second.value(QStringLiteral("unitName")).toString(), QStringLiteral("szt."));
    EXPECT_EQ(third.value(QStringLiteral("discountRate")).toString(), QStringLiteral("5%"));
    // The discounted price is 10 × (1 − 0.05) = 9.50. The rate itself prints as a whole percent.
    EXPECT_EQ(third.value(QStringLiteral("discountedNetPrice")).toString(), QStringLiteral("9,50"));
    EXPECT_FALSE(third.value(QStringLiteral("isCorrectedItem")).toBool());

    // Highest rate first, the first row marked.
    const QVariantList summary = data.value(QStringLiteral("vatSummaries")).toList();
    // One summary row for each distinct rate, not for each line.
    ASSERT_EQ(summary.size(), 3);
    QStringList rates, firsts, vat;
    for (const QVariant &row : summary) {
        rates << row.toMap().value(QStringLiteral("ratePercent")).toString();
        firsts << (row.toMap().value(QStringLiteral("isFirstItem")).toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        vat << row.toMap().value(QStringLiteral("vatValue")).toString();
    }
    // ratePercent carries the raw fraction, not a formatted percent. The rows are sorted from the
    // highest rate down, not in the 23, 5, 8 order of the lines.
    EXPECT_EQ(rates, (QStringList{QStringLiteral("0.23"), QStringLiteral("0.08"), QStringLiteral("0.05")}));
    EXPECT_EQ(firsts, (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}));
    // The VAT follows the sorted rows: 345 at 23 %, 0.76 at 8 % and 10 at 5 %.
    EXPECT_EQ(vat, (QStringList{QStringLiteral("345,00"), QStringLiteral("0,76"), QStringLiteral("10,00")}));

    // Not a correction: the correction's lists do not reach the template.
    EXPECT_TRUE(data.contains(QStringLiteral("originalVatSummaries")));
    // The key exists but holds an invalid QVariant, the null marker, which is not the same as a
    // missing key or an empty list.
    EXPECT_FALSE(data.value(QStringLiteral("originalVatSummaries")).isValid());
    EXPECT_FALSE(data.value(QStringLiteral("correctiveDifferenceVatSummaries")).isValid());
}

// Even an empty draft must give every key a template may read, with a null where there is no
// value.
TEST_F(RepresentationTest, EveryKeyIsPresentEvenWhenItsValueIsMissing)
{
    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    const QVariantMap data = dataOf(document);
    // The keys a template may ask for. A key dropped from the representation fails here with its
    // name printed.
    const QStringList keys = {
        QStringLiteral("hasSecondLanguage"), QStringLiteral("secondLanguage"), QStringLiteral("totalGrossValueSpelledOut"),
        QStringLiteral("totalGrossValueSpelledOutSecondLanguage"), QStringLiteral("grossCorrectiveDifferenceSpelledOut"),
        QStringLiteral("grossCorrectiveDifferenceSpelledOutSecondLanguage"), QStringLiteral("totalGrossValue"),
        QStringLiteral("grossCorrectiveDifference"), QStringLiteral("documentStatus"), QStringLiteral("marginInvoiceProcedure"),
        QStringLiteral("marginInvoiceProcedureSecondLanguage"), QStringLiteral("documentID"),
        QStringLiteral("formattedDocumentKind"), QStringLiteral("formattedDocumentKindSecondLanguage"),
        QStringLiteral("remarks"), QStringLiteral("documentVersion"), QStringLiteral("displayPkwiu"),
        QStringLiteral("displayDiscount"), QStringLiteral("displayRecipientAddress"), QStringLiteral("hasFormerAdvances"),
        QStringLiteral("issueDate"), QStringLiteral("sellDate"), QStringLiteral("dueDate"), QStringLiteral("issuedIn"),
        QStringLiteral("issueReason"), QStringLiteral("issueReasonSecondLanguage"), QStringLiteral("originalIssueDate"),
        QStringLiteral("originalSellDate"), QStringLiteral("originalDocumentID"), QStringLiteral("originalTotalGrossValue"),
        QStringLiteral("originalTotalNetValue"), QStringLiteral("originalTotalVatValue"),
        QStringLiteral("netCorrectiveDifference"), QStringLiteral("vatCorrectiveDifference"), QStringLiteral("totalNetValue"),
        QStringLiteral("totalVatValue"), QStringLiteral("paymentType"), QStringLiteral("paymentTypeSecondLanguage"),
        QStringLiteral("advancePaymentValue"), QStringLiteral("showAdvancePayment"), QStringLiteral("displaySellerBankSwift"),
        QStringLiteral("draftDocument"), QStringLiteral("duplicateDocument"), QStringLiteral("greenTemplate"),
        QStringLiteral("isPre2013Document"), QStringLiteral("vatSummaries"), QStringLiteral("originalVatSummaries"),
        QStringLiteral("correctiveDifferenceVatSummaries"), QStringLiteral("duplicateIssueDate"),
        QStringLiteral("currencySymbol"), QStringLiteral("currencyCode"), QStringLiteral("items"), QStringLiteral("purchaser"),
        QStringLiteral("displayPurchaserRecipient"), QStringLiteral("seller"), QStringLiteral("displaySellerSignature"),
        QStringLiteral("displaySellerLogo"), QStringLiteral("displaySellerFacsimile"), QStringLiteral("formerAdvancesItems"),
        QStringLiteral("formerAdvanceDocumentsTotalGrossValue"), QStringLiteral("documentKindCode"),
        QStringLiteral("documentVersionLabel"), QStringLiteral("paymentReceived"), QStringLiteral("marginDocumentVatRate"),
        QStringLiteral("totalMarginGrossValue"), QStringLiteral("totalMarginProfitValue"),
        QStringLiteral("totalMarginVatValue"), QStringLiteral("advanceReceivedDate"), QStringLiteral("hasOrder"),
        QStringLiteral("orderItems"), QStringLiteral("orderGrossValue")};
    for (const QString &key : keys)
        EXPECT_TRUE(data.contains(key)) << key.toStdString();
    // A draft without a number, remarks or reason: the null marker, not a guessed text.
    EXPECT_FALSE(data.value(QStringLiteral("remarks")).isValid());
    EXPECT_FALSE(data.value(QStringLiteral("issueReason")).isValid());
    EXPECT_FALSE(data.value(QStringLiteral("totalMarginVatValue")).isValid());
    EXPECT_FALSE(data.value(QStringLiteral("duplicateIssueDate")).isValid());
    // The document was never issued, so it is flagged as a draft.
    EXPECT_TRUE(data.value(QStringLiteral("draftDocument")).toBool());
    // Only the types the merge knows reach the template.
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QMetaType type = it.value().metaType();
        EXPECT_TRUE(!it.value().isValid() || type == QMetaType::fromType<QString>() ||
                    type == QMetaType::fromType<bool>() || type == QMetaType::fromType<int>() ||
                    type == QMetaType::fromType<QVariantMap>() || type == QMetaType::fromType<QVariantList>())
            << it.key().toStdString() << " " << type.name();
    }
}

// The label depends on the issue date, the ZTShowOriginalAndCopyOnPrints setting and the version.
TEST_F(RepresentationTest, VersionLabelsFollowTheIssueDateAndTheSetting)
{
    ZTDocument *invoice = threeLineInvoice();
    // Before 2013-01-01 the copy, original and duplicate are always labelled. From that day they
    // are labelled only with the setting on. The plain version never is, and a duplicate reads
    // ORYGINAŁ.
    const struct
    {
        QDateTime issueDate;
        bool settingOn;
        int version;
        const char *label;
    } cases[] = {
        {localDate(2012, 12, 31), false, 2, "ORYGINAŁ"}, {localDate(2012, 12, 31), false, 1, "KOPIA"},
        {localDate(2012, 12, 31), false, 3, "ORYGINAŁ"}, {localDate(2012, 12, 31), false, 0, ""},
        {localDate(2013, 1, 1), false, 2, ""},           {localDate(2013, 1, 1), false, 1, ""},
        {localDate(2013, 1, 1), true, 2, "ORYGINAŁ"},    {localDate(2013, 1, 1), true, 1, "KOPIA"},
        {localDate(2013, 1, 1), true, 3, "ORYGINAŁ"},    {localDate(2013, 1, 1), true, 0, ""},
    };
    // Each case builds a new representation after changing the date and the setting, because the
    // data is fixed when a representation is made.
    for (const auto &c : cases) {
        invoice->setIssueDate(c.issueDate);
        setSetting(QStringLiteral("ZTShowOriginalAndCopyOnPrints"), c.settingOn);
        // Version 3 can only come from duplicateRepresentationForDocument, which also needs the
        // date the duplicate is issued.
        auto representation =
            c.version == 3 ? ZTDocumentRepresentationFactory::duplicateRepresentationForDocument(invoice, localDate(2024, 6, 1))
                           : ZTDocumentRepresentationFactory::representationOfDocument(invoice, c.version);
        ASSERT_NE(representation, nullptr);
        EXPECT_EQ(representation->templateData().value(QStringLiteral("documentVersionLabel")).toString(),
                  QString::fromUtf8(c.label))
            << c.issueDate.toString(Qt::ISODate).toStdString() << " setting " << c.settingOn << " version " << c.version;
    }
}

TEST_F(RepresentationTest, DuplicatesCopiesAndGreenCopies)
{
    ZTDocument *invoice = threeLineInvoice();
    // Midnight on 3 July in Warsaw is 22:00 on 2 July in UTC, because Warsaw is two hours ahead in
    // summer.
    auto duplicate = ZTDocumentRepresentationFactory::duplicateRepresentationForDocument(invoice, localDate(2024, 7, 3, 0));
    ASSERT_NE(duplicate, nullptr);
    // The factory marks the duplicate as version 3 and keeps the same document, not a copy of it.
    EXPECT_EQ(duplicate->documentVersion(), 3);
    EXPECT_EQ(duplicate->representedDocument(), invoice);
    EXPECT_TRUE(duplicate->templateData().value(QStringLiteral("duplicateDocument")).toBool());
    // Midnight in Warsaw is the day before in UTC; the printed day is the local one.
    EXPECT_EQ(duplicate->templateData().value(QStringLiteral("duplicateIssueDate")).toString(), QStringLiteral("2024-07-03"));

    // greenTemplate is true only for the copy, version 1, with ZTRepresentationGreenCopies on. No
    // version built through representationOfDocument is a duplicate or has a duplicate date.
    for (bool green : {false, true}) {
        setSetting(QStringLiteral("ZTRepresentationGreenCopies"), green);
        for (int version : {0, 1, 2}) {
            const QVariantMap data = dataOf(invoice, version);
            EXPECT_FALSE(data.value(QStringLiteral("duplicateDocument")).toBool()) << version;
            EXPECT_FALSE(data.value(QStringLiteral("duplicateIssueDate")).isValid()) << version;
            EXPECT_EQ(data.value(QStringLiteral("greenTemplate")).toBool(), green && version == 1)
                << "green " << green << " version " << version;
        }
    }
}

TEST_F(RepresentationTest, AmountsInWords)
{
    // Built directly, not through the factory; only the spelling of amounts is used here.
    ZTDocumentRepresentation polish(draft(ZTDocument::kKindInvoice), 2);
    ZTDocument *englishDocument = draft(ZTDocument::kKindInvoice);
    // Second language 1, which the English words below show to be English.
    englishDocument->setDocumentSecondLanguage(1);
    ZTDocumentRepresentation english(englishDocument, 2);

    // The struct holds references, so all cases share the two representations above.
    const struct
    {
        const ZTDocumentRepresentation &representation;
        std::optional<Decimal> amount;
        bool secondLanguage;
        const char *words;
    } cases[] = {
        {english, Decimal::parse(QStringLiteral("1234.56")), true, "one thousand two hundred thirty-four 56/100"},
        {english, Decimal::parse(QStringLiteral("1234.56")), false, "tysiąc dwieście trzydzieści cztery 56/100"},
        // Without a second language the "second-language" words are Polish.
        {polish, Decimal::parse(QStringLiteral("1234.56")), true, "tysiąc dwieście trzydzieści cztery 56/100"},
        {polish, Decimal::parse(QStringLiteral("0.05")), false, "zero 05/100"},
        {english, Decimal::parse(QStringLiteral("0.05")), true, "zero 05/100"},
        {polish, Decimal::parse(QStringLiteral("7.05")), false, "siedem 05/100"},
        {polish, Decimal(200), false, "dwieście 00/100"},
        {polish, Decimal::parse(QStringLiteral("-12.34")), false, "minus dwanaście 34/100"},
        // The sign is said once even where the whole part is nought.
        {polish, Decimal::parse(QStringLiteral("-0.07")), false, "minus zero 07/100"},
        {english, Decimal::parse(QStringLiteral("-24.27")), true, "minus twenty-four 27/100"},
        {polish, std::nullopt, false, "zero 00/100"},
    };
    // The grosze always take two digits over 100 and "minus" comes once before the whole part. An
    // empty optional reads as zero.
    for (const auto &c : cases)
        EXPECT_EQ(c.representation.grandTotalSpelledOut(c.amount, c.secondLanguage), QString::fromUtf8(c.words))
            << c.words;

    // The document's own words in both languages.
    addLine(englishDocument, QStringLiteral("Usługa"), QStringLiteral("100"));
    // One line of 100 net at the default 23 % gives 123 gross. The Polish words go to the main key
    // and the English words to the second-language key.
    const QVariantMap data = dataOf(englishDocument);
    EXPECT_EQ(data.value(QStringLiteral("totalGrossValueSpelledOut")).toString(), QStringLiteral("sto dwadzieścia trzy 00/100"));
    EXPECT_EQ(data.value(QStringLiteral("totalGrossValueSpelledOutSecondLanguage")).toString(),
              QStringLiteral("one hundred twenty-three 00/100"));
    EXPECT_EQ(data.value(QStringLiteral("formattedDocumentKindSecondLanguage")).toString(), QStringLiteral("Invoice"));
}

TEST_F(RepresentationTest, SecondLanguageTextsComeFromTheEnglishFactoryListAtTheSamePosition)
{
    // A corrective invoice, so the issue reason is one the template prints.
    ZTDocument *document = draft(ZTDocument::kKindCorrectiveInvoice);
    document->setDocumentSecondLanguage(1);
    // A known Polish text is translated by its position in the Polish list to the English text at
    // the same position. The translation comes back already escaped, as &#39; shows. Texts not in
    // the list give an empty string.
    const struct
    {
        const char *paymentType;
        const char *issueReason;
        const char *englishPayment;
        const char *englishReason;
    } cases[] = {
        {"Gotówka", "Rabat", "Cash", "Discount"},
        {"Zapłacono przelewem", "Pomyłka w danych nabywcy", "Paid by bank transfer", "Error in the buyer&#39;s details"},
        // Texts the user typed have no translation.
        {"Wymiana usług", "Inny powód", "", ""},
    };
    // Each case changes the texts on the same draft and builds fresh data.
    for (const auto &c : cases) {
        document->setPaymentType(QString::fromUtf8(c.paymentType));
        document->setIssueReason(QString::fromUtf8(c.issueReason));
        const QVariantMap data = dataOf(document);
        EXPECT_EQ(data.value(QStringLiteral("paymentTypeSecondLanguage")).toString(), QString::fromUtf8(c.englishPayment));
        EXPECT_EQ(data.value(QStringLiteral("issueReasonSecondLanguage")).toString(), QString::fromUtf8(c.englishReason));
    }

    // The user's list reordered: the position no longer matches the English one.
    setSetting(QStringLiteral("ZTPaymentMethods"), QStringList{QStringLiteral("Gotówka"), QStringLiteral("Przelew")});
    // "Gotówka" now stands first in the user's list, so its position picks the first English
    // entry, "Bank transfer", instead of "Cash".
    document->setPaymentType(QStringLiteral("Gotówka"));
    EXPECT_EQ(dataOf(document).value(QStringLiteral("paymentTypeSecondLanguage")).toString(), QStringLiteral("Bank transfer"));

    // No second language: nothing, whatever the text.
    document->setDocumentSecondLanguage(0);
    // Without a second language the key is an empty string, not null.
    EXPECT_EQ(dataOf(document).value(QStringLiteral("paymentTypeSecondLanguage")).toString(), QStringLiteral(""));
}

TEST_F(RepresentationTest, PaymentReceivedNeedsTheSettingAndAPaidPaymentType)
{
    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    // A payment type counts as paid when it contains "zapłacono" in any case and at any place, and
    // only with ZTPaymentZeroValueWhenAlreadyPaid on.
    const struct
    {
        bool settingOn;
        const char *paymentType;
        bool received;
    } cases[] = {
        {true, "Zapłacono gotówką", true},   {true, "ZAPŁACONO kartą", true}, {true, "Już zapłacono przelewem", true},
        {true, "Przelew", false},            {false, "Zapłacono gotówką", false},
    };
    // The setting and the payment type are both written again in each case, so no case depends on
    // the one before it.
    for (const auto &c : cases) {
        setSetting(QStringLiteral("ZTPaymentZeroValueWhenAlreadyPaid"), c.settingOn);
        document->setPaymentType(QString::fromUtf8(c.paymentType));
        EXPECT_EQ(dataOf(document).value(QStringLiteral("paymentReceived")).toBool(), c.received)
            << c.paymentType << " setting " << c.settingOn;
    }
}

TEST_F(RepresentationTest, SellAndDueDateForms)
{
    ZTDocument *invoice = threeLineInvoice();
    // The short form prints year and month only, while originalSellDate keeps the full day.
    invoice->setShortSellDate(true);
    // With this setting the due date prints as a fixed text instead of the date.
    setSetting(QStringLiteral("ZTDueDateAsContracted"), true);
    const QVariantMap data = dataOf(invoice);
    EXPECT_EQ(data.value(QStringLiteral("sellDate")).toString(), QStringLiteral("2024-05"));
    EXPECT_EQ(data.value(QStringLiteral("originalSellDate")).toString(), QStringLiteral("2024-05-16"));
    EXPECT_EQ(data.value(QStringLiteral("dueDate")).toString(), QStringLiteral("Zgodnie z umową"));
    // An advance invoice's due date is the day the advance was received: a date whatever the
    // terms of payment print.
    ZTDocument *advance = draft(ZTDocument::kKindAdvanceInvoice);
    advance->setSellDate(localDate(2024, 5, 16));
    advance->setDueDate(localDate(2024, 5, 20));
    // The received date is taken from the due date, the 20th, not the sell date, the 16th.
    EXPECT_EQ(dataOf(advance).value(QStringLiteral("advanceReceivedDate")).toString(), QStringLiteral("2024-05-20"));
}

TEST_F(RepresentationTest, UserTextsAreEscapedAndLineFeedsBecomeBreaks)
{
    // The second argument of draft becomes the purchaser's name, as the purchaser check below
    // shows.
    ZTDocument *document = draft(ZTDocument::kKindInvoice, QStringLiteral("<b>Zakład \"Żuraw\" & Syn</b>"));
    document->purchaser()->setAddress(QStringLiteral("ul. <img src=x onerror=alert(1)>\nGdańsk"));
    // Only the line feed becomes a break, so the carriage return of "\r\n" stays in the text.
    document->setRemarks(QStringLiteral("Pierwsza\r\nDruga\nTrzecia 'x'"));
    document->seller()->setName(QStringLiteral("Sklep <script>"));
    addLine(document, QStringLiteral("Śruba <M8>"), QStringLiteral("1"));
    const QVariantMap data = dataOf(document);

    const QVariantMap purchaser = data.value(QStringLiteral("purchaser")).toMap();
    // &, <, > and double quotes are escaped in every user text. Single quotes become &#39;, as the
    // remarks show.
    EXPECT_EQ(purchaser.value(QStringLiteral("name")).toString(),
              QStringLiteral("&lt;b&gt;Zakład &quot;Żuraw&quot; &amp; Syn&lt;/b&gt;"));
    EXPECT_EQ(purchaser.value(QStringLiteral("address")).toString(),
              QStringLiteral("ul. &lt;img src=x onerror=alert(1)&gt;<br/>Gdańsk"));
    // The carriage return stays in front of the break.
    EXPECT_EQ(data.value(QStringLiteral("remarks")).toString(), QStringLiteral("Pierwsza\r<br/>Druga<br/>Trzecia &#39;x&#39;"));
    EXPECT_EQ(data.value(QStringLiteral("seller")).toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("Sklep &lt;script&gt;"));
    EXPECT_EQ(data.value(QStringLiteral("items")).toList().first().toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("Śruba &lt;M8&gt;"));
    // The attributes keep the texts as typed.
    auto representation = ZTDocumentRepresentationFactory::originalRepresentationForDocument(document);
    EXPECT_EQ(representation->documentAttributes().value(QStringLiteral("purchaser")).toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("<b>Zakład \"Żuraw\" & Syn</b>"));

    // Nothing, the null marker and an empty text come back as they are.
    EXPECT_FALSE(ZTDocumentAttributesRepresentation::changeNewLinesForHTMLBreaks(QVariant()).isValid());
    EXPECT_EQ(ZTDocumentAttributesRepresentation::changeNewLinesForHTMLBreaks(QStringLiteral("")).toString(), QStringLiteral(""));
}

TEST_F(RepresentationTest, PartiesWithTheirFlagsAndWithout)
{
    // Pictures are read from the company's folder by their file names.
    QTemporaryDir dataDir;
    // The temporary directory and everything written into it go away when dataDir is destroyed at
    // the end of the test.
    const QString companyFolder = QDir(dataDir.path()).filePath(QStringLiteral("5260250274"));
    setCompanyFolder(companyFolder);
    ASSERT_TRUE(QDir().mkpath(companyFolder));
    const QString logo = QDir(companyFolder).filePath(QStringLiteral("logo.png"));
    // Writes a small file so the logo path points to a file that exists. Only the logo file is
    // created.
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();

    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    ZTSeller *seller = document->seller();
    seller->setBankName(QStringLiteral("Bank Polski"));
    seller->setBankAccountNumber(QStringLiteral("PL61109010140000071219812874"));
    seller->setBankSwift(QStringLiteral("WBKPPLPP"));
    seller->setSignature(QStringLiteral("Jan Kowalski"));
    seller->setLogoPath(logo);
    // The facsimile path names a file that was never written, so its display flag stays false
    // although the path is set.
    seller->setFacsimilePath(QDir(companyFolder).filePath(QStringLiteral("missing.png")));
    seller->setContactData(QStringLiteral("tel. 1\nfax 2"));
    seller->setCashBasisMethod(true);
    document->purchaser()->setRecipient(QStringLiteral("Odbiorca"));
    document->purchaser()->setRecipientAddress(QStringLiteral("ul. Boczna 3\nKraków"));
    document->purchaser()->setContactData(QStringLiteral("biuro@acme.pl"));

    QVariantMap data = dataOf(document);
    QVariantMap sellerData = data.value(QStringLiteral("seller")).toMap();
    // The seller's NIP comes from the seller of the test draft, not from anything set in this
    // test.
    EXPECT_EQ(sellerData.value(QStringLiteral("nip")).toString(), QStringLiteral("1234563218"));
    // Contact data is escaped and its line feed becomes a break, like the other user texts.
    EXPECT_EQ(sellerData.value(QStringLiteral("sellerContactData")).toString(), QStringLiteral("tel. 1<br/>fax 2"));
    EXPECT_TRUE(sellerData.value(QStringLiteral("cashBasisMethod")).toBool());
    EXPECT_TRUE(data.value(QStringLiteral("displaySellerBankName")).toBool());
    EXPECT_TRUE(data.value(QStringLiteral("displaySellerBankAccountDetails")).toBool());
    EXPECT_TRUE(data.value(QStringLiteral("displaySellerBankSwift")).toBool());
    EXPECT_TRUE(data.value(QStringLiteral("displaySellerSignature")).toBool());
    EXPECT_TRUE(data.value(QStringLiteral("displaySellerLogo")).toBool());
    EXPECT_FALSE(data.value(QStringLiteral("displaySellerFacsimile")).toBool());
    const QVariantMap purchaserData = data.value(QStringLiteral("purchaser")).toMap();
    EXPECT_EQ(purchaserData.value(QStringLiteral("nip")).toString(), QStringLiteral("5260250274"));
    EXPECT_EQ(purchaserData.value(QStringLiteral("recipientAddress")).toString(), QStringLiteral("ul. Boczna 3<br/>Kraków"));
    // Setting a recipient and a recipient address turns both display flags on.
    EXPECT_TRUE(data.value(QStringLiteral("displayPurchaserRecipient")).toBool());
    EXPECT_TRUE(data.value(QStringLiteral("displayRecipientAddress")).toBool());
    // Contact data prints only with its setting.
    EXPECT_EQ(purchaserData.value(QStringLiteral("purchaserContactData")).toString(), QStringLiteral(""));
    // Recorded through setSetting, so TearDown turns it off again.
    setSetting(QStringLiteral("ZTPrintPurchaserContactData"), true);
    EXPECT_EQ(dataOf(document).value(QStringLiteral("purchaser")).toMap().value(QStringLiteral("purchaserContactData")).toString(),
              QStringLiteral("biuro@acme.pl"));

    // Hidden account data hides the bank, not the SWIFT code.
    document->setHideAccountData(true);
    // Fresh data is needed because a representation does not see changes made after it was built.
    data = dataOf(document);
    // Hiding the account data turns off the bank name and the account details but leaves the SWIFT
    // flag on.
    EXPECT_FALSE(data.value(QStringLiteral("displaySellerBankName")).toBool());
    EXPECT_FALSE(data.value(QStringLiteral("displaySellerBankAccountDetails")).toBool());
    EXPECT_TRUE(data.value(QStringLiteral("displaySellerBankSwift")).toBool());

    // Without parties: empty texts, false flags, no NIPs.
    document->setSeller(nullptr);
    document->setPurchaser(nullptr);
    // Both parties are null, so every party value must come from the no-party branch.
    data = dataOf(document);
    sellerData = data.value(QStringLiteral("seller")).toMap();
    for (const QString &key : {QStringLiteral("address"), QStringLiteral("name"), QStringLiteral("bankAccountNumber"),
                               QStringLiteral("bankName"), QStringLiteral("logoPath"), QStringLiteral("facsimilePath"),
                               QStringLiteral("signature"), QStringLiteral("sellerContactData")})
        EXPECT_EQ(sellerData.value(key).toString(), QStringLiteral("")) << key.toStdString();
    EXPECT_TRUE(sellerData.contains(QStringLiteral("nip")));
    // The NIP key stays present but null, while the text keys become empty strings.
    EXPECT_FALSE(sellerData.value(QStringLiteral("nip")).isValid());
    EXPECT_FALSE(sellerData.value(QStringLiteral("bankSwift")).isValid());
    EXPECT_FALSE(sellerData.value(QStringLiteral("cashBasisMethod")).toBool());
    for (const QString &key : {QStringLiteral("displaySellerBankName"), QStringLiteral("displaySellerBankAccountDetails"),
                               QStringLiteral("displaySellerBankSwift"), QStringLiteral("displaySellerSignature"),
                               QStringLiteral("displaySellerLogo"), QStringLiteral("displaySellerFacsimile")})
        EXPECT_FALSE(data.value(key).toBool()) << key.toStdString();
    const QVariantMap noPurchaser = data.value(QStringLiteral("purchaser")).toMap();
    for (const QString &key : {QStringLiteral("nip"), QStringLiteral("name"), QStringLiteral("address"),
                               QStringLiteral("recipient"), QStringLiteral("recipientAddress"),
                               QStringLiteral("purchaserContactData")})
        EXPECT_EQ(noPurchaser.value(key).toString(), QStringLiteral("")) << key.toStdString();
    // This flag is null here, unlike displayRecipientAddress, which is checked only as not true.
    EXPECT_FALSE(data.value(QStringLiteral("displayPurchaserRecipient")).isValid());
    EXPECT_FALSE(data.value(QStringLiteral("displayRecipientAddress")).toBool());
}

TEST_F(RepresentationTest, CorrectiveInvoiceCarriesTheCorrectedAndCorrectingFigures)
{
    ZTDocument *invoice = draft(ZTDocument::kKindInvoice);
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    invoice->setIssueDate(localDate(2024, 5, 2));
    issued(invoice, QStringLiteral("FV/7/2024"));
    // The correction starts as a draft copied from the issued invoice.
    ZTDocument *correction = ZTDocument::newDraftForCorrectiveInvoiceOfDocument(invoice);
    // The corrected line's net price drops from 100 to 80.
    correction->correctedDocumentItems().first()->setNetPriceWithGrossBaseMarker({Decimal(80), true});
    correction->setIssueReason(QStringLiteral("Rabat"));
    // Recalculated so the totals reflect the new price before the correction is issued.
    correction->recalculate();
    issued(correction, QStringLiteral("FK/1/2024"));

    const QVariantMap data = dataOf(correction);
    EXPECT_EQ(data.value(QStringLiteral("documentKindCode")).toString(), QStringLiteral("documentKindCorrectiveInvoice"));
    EXPECT_EQ(data.value(QStringLiteral("formattedDocumentKind")).toString(), QStringLiteral("FAKTURA KORYGUJĄCA"));
    EXPECT_EQ(data.value(QStringLiteral("originalDocumentID")).toString(), QStringLiteral("FV/7/2024"));
    EXPECT_EQ(data.value(QStringLiteral("originalIssueDate")).toString(), QStringLiteral("2024-05-02"));
    EXPECT_EQ(data.value(QStringLiteral("originalTotalGrossValue")).toString(), QStringLiteral("123,00"));
    // 80 net at 23 % is 98.40 gross, against 123 before.
    EXPECT_EQ(data.value(QStringLiteral("totalGrossValue")).toString(), QStringLiteral("98,40"));
    // The gross difference is 98.40 − 123 = −24.60 and the net difference is 80 − 100 = −20. A
    // negative difference is spelled with "minus".
    EXPECT_EQ(data.value(QStringLiteral("grossCorrectiveDifference")).toString(), QStringLiteral("-24,60"));
    EXPECT_EQ(data.value(QStringLiteral("netCorrectiveDifference")).toString(), QStringLiteral("-20,00"));
    EXPECT_EQ(data.value(QStringLiteral("grossCorrectiveDifferenceSpelledOut")).toString(),
              QStringLiteral("minus dwadzieścia cztery 60/100"));

    const QVariantList original = data.value(QStringLiteral("originalVatSummaries")).toList();
    const QVariantList difference = data.value(QStringLiteral("correctiveDifferenceVatSummaries")).toList();
    // There is one rate, so there is one row before and one row of difference.
    ASSERT_EQ(original.size(), 1);
    ASSERT_EQ(difference.size(), 1);
    EXPECT_EQ(original.first().toMap().value(QStringLiteral("grossValue")).toString(), QStringLiteral("123,00"));
    EXPECT_EQ(difference.first().toMap().value(QStringLiteral("grossValue")).toString(), QStringLiteral("-24,60"));

    // Original, corrected and difference line, the first marked as the corrected one.
    QStringList descriptions;
    int correctedItems = 0;
    // Each corrected line gives three rows: before, after and the difference. Only one of them is
    // flagged as the corrected item.
    for (const QVariant &row : data.value(QStringLiteral("items")).toList()) {
        descriptions << row.toMap().value(QStringLiteral("subPositionDescription")).toString();
        correctedItems += row.toMap().value(QStringLiteral("isCorrectedItem")).toBool() ? 1 : 0;
    }
    EXPECT_EQ(descriptions, (QStringList{QStringLiteral("BYŁO"), QStringLiteral("WINNO BYĆ"), QStringLiteral("RÓŻNICA")}));
    EXPECT_EQ(correctedItems, 1);
}

TEST_F(RepresentationTest, FinalInvoiceListsItsAdvances)
{
    ZTDocument *first = draft(ZTDocument::kKindAdvanceInvoice);
    addLine(first, QStringLiteral("Usługa"), QStringLiteral("100"));
    first->setIssueDate(localDate(2024, 5, 10));
    first->setSellDate(localDate(2024, 5, 10));
    issued(first, QStringLiteral("FZ 1/2024"));
    // The second advance is made from the first and the final invoice from the second, so the
    // final invoice can reach both advances.
    ZTDocument *second = ZTDocument::newDraftForAdvanceInvoiceOfDocument(first);
    second->setIssueDate(localDate(2024, 5, 15));
    second->setSellDate(localDate(2024, 5, 15));
    issued(second, QStringLiteral("FZ 2/2024"));
    ZTDocument *finalInvoice = ZTDocument::newDraftForFinalInvoiceOfDocument(second);
    issued(finalInvoice, QStringLiteral("FV 3/2024"));

    const QVariantMap data = dataOf(finalInvoice);
    EXPECT_TRUE(data.value(QStringLiteral("hasFormerAdvances")).toBool());
    // The final and advance flags are separate keys, while the kind code stays that of a regular
    // VAT invoice.
    EXPECT_TRUE(data.value(QStringLiteral("isFinalInvoice")).toBool());
    EXPECT_FALSE(data.value(QStringLiteral("isAdvanceInvoice")).toBool());
    EXPECT_TRUE(dataOf(first).value(QStringLiteral("isAdvanceInvoice")).toBool());
    EXPECT_EQ(data.value(QStringLiteral("documentKindCode")).toString(), QStringLiteral("documentKindRegularVatInvoice"));
    const QVariantList advances = data.value(QStringLiteral("formerAdvancesItems")).toList();
    ASSERT_EQ(advances.size(), 2);
    // Nearest first.
    EXPECT_EQ(advances[0].toMap().value(QStringLiteral("formerAdvanceDocumentID")).toString(), QStringLiteral("FZ 2/2024"));
    EXPECT_EQ(advances[0].toMap().value(QStringLiteral("formerAdvanceIssueDate")).toString(), QStringLiteral("2024-05-15"));
    EXPECT_EQ(advances[1].toMap().value(QStringLiteral("formerAdvanceDocumentID")).toString(), QStringLiteral("FZ 1/2024"));
    // Both advances were issued with totals, so dereferencing them is expected to find a value.
    const Decimal total = *first->totalGrossValue() + *second->totalGrossValue();
    EXPECT_EQ(data.value(QStringLiteral("formerAdvanceDocumentsTotalGrossValue")).toString(),
              ZTDocumentAttributesRepresentation::formatMoney(total));
    // One line of 100 net at the default 23 % gives 123.
    EXPECT_EQ(ZTDocumentAttributesRepresentation::formatMoney(*first->totalGrossValue()), QStringLiteral("123,00"));
}

TEST_F(RepresentationTest, Formatters)
{
    // Money rounds half up to two places: 0.125 becomes 0,13, 999.995 becomes 1 000,00 and −0.001
    // becomes 0,00 with no sign. Quantities round to three places and drop trailing zeros, so
    // 1.23456 becomes 1,235 and 2 stays 2. Thousands are split by a space.
    const struct
    {
        const char *value;
        const char *money;
        const char *quantity;
    } cases[] = {
        {"1234.5", "1 234,50", "1 234,5"},    {"2", "2,00", "2"},           {"0.125", "0,13", "0,125"},
        {"-1234567.891", "-1 234 567,89", "-1 234 567,891"}, {"-0.001", "0,00", "-0,001"},
        {"999.995", "1 000,00", "999,995"},  {"1.23456", "1,23", "1,235"},
    };
    for (const auto &c : cases) {
        const Decimal value = Decimal::parse(QString::fromLatin1(c.value));
        EXPECT_EQ(ZTDocumentAttributesRepresentation::formatMoney(value), QString::fromUtf8(c.money)) << c.value;
        EXPECT_EQ(ZTDocumentAttributesRepresentation::formatQuantity(value), QString::fromUtf8(c.quantity)) << c.value;
    }
    // The fraction is shown as a percent with a decimal comma: 0.125 becomes 12,5%.
    EXPECT_EQ(ZTDocumentAttributesRepresentation::percentStyle(QVariant::fromValue(Decimal::parse(QStringLiteral("0.125"))))
                  .toString(),
              QStringLiteral("12,5%"));
    // A formatter given nothing, or a value of another kind, gives the null marker.
    EXPECT_FALSE(ZTDocumentAttributesRepresentation::moneyStyle(QVariant()).isValid());
    EXPECT_FALSE(ZTDocumentAttributesRepresentation::moneyStyle(QStringLiteral("12")).isValid());
    EXPECT_FALSE(ZTDocumentAttributesRepresentation::dateStyle(QDateTime()).isValid());
}

TEST_F(RepresentationTest, SettlementSheetOfAMarginInvoice)
{
    ZTDocument *margin = draft(ZTDocument::kKindMarginInvoice);
    // The procedure is stored as given; the invoice data below only has to show it is not empty.
    margin->setMarginInvoiceProcedure(QStringLiteral("towaryuzywane"));
    addLine(margin, QStringLiteral("Rower"), QStringLiteral("1000"), QStringLiteral("23%"));
    margin->setMarginInvoiceVatRate(Decimal::parse(QStringLiteral("0.23")));
    margin->setMarginInvoiceVatRateDescription(QStringLiteral("23%"));
    margin->setDocumentID(QStringLiteral("VM/1/2024"));
    // This item is added first but the next one is given position 0, so the sheet lists the items
    // by position, not by the order they were added.
    ZTSettlementItem *later = margin->addNewSettlementItem();
    later->setName(QStringLiteral("Rama & koła"));
    later->setGrossValue(Decimal(600));
    later->setPurchaseInvoice(QStringLiteral("FZ/9"));
    ZTSettlementItem *earlier = margin->addNewSettlementItem();
    earlier->setName(QStringLiteral("Siodełko"));
    earlier->setGrossValue(Decimal::parse(QStringLiteral("777.00")));
    earlier->setPosition(0);

    // The gross total is set directly, not calculated from the lines, so the margin figures come
    // from 1500.
    margin->setTotalGrossValue(Decimal(1500));

    ZTSettlementsRepresentation sheet(margin);
    // The sheet reads its template from the resource folder, while invoice representations use the
    // custom templates folder.
    EXPECT_EQ(sheet.baseDirectory(), ZTSettlementsRepresentation::resourceFolder());
    const QVariantMap data = sheet.templateData();
    EXPECT_EQ(data.value(QStringLiteral("documentID")).toString(), QStringLiteral("VM/1/2024"));
    EXPECT_EQ(data.value(QStringLiteral("totalGrossValue")).toString(), QStringLiteral("1 500,00"));
    // Purchases are 600 + 777 = 1377 and the margin is 1500 − 1377 = 123. The VAT inside that
    // gross margin at 23 % is 123 × 0.23 / 1.23 = 23.
    EXPECT_EQ(data.value(QStringLiteral("totalMarginGrossValue")).toString(), QStringLiteral("1 377,00"));
    EXPECT_EQ(data.value(QStringLiteral("totalMarginProfitValue")).toString(), QStringLiteral("123,00"));
    EXPECT_EQ(data.value(QStringLiteral("totalMarginVatValue")).toString(), QStringLiteral("23,00"));
    EXPECT_EQ(data.value(QStringLiteral("marginDocumentVatRate")).toString(), QStringLiteral("23%"));
    // What a sheet lacks reads as null.
    EXPECT_TRUE(data.contains(QStringLiteral("documentKindCode")));
    EXPECT_FALSE(data.value(QStringLiteral("documentKindCode")).isValid());
    EXPECT_FALSE(data.value(QStringLiteral("purchaser")).isValid());
    EXPECT_FALSE(data.value(QStringLiteral("totalNetValue")).isValid());
    const QVariantList items = data.value(QStringLiteral("items")).toList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Siodełko"));
    EXPECT_EQ(items[0].toMap().value(QStringLiteral("grossValue")).toString(), QStringLiteral("777,00"));
    // Settlement item names are escaped like the other user texts.
    EXPECT_EQ(items[1].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Rama &amp; koła"));
    EXPECT_EQ(items[1].toMap().value(QStringLiteral("purchaseInvoice")).toString(), QStringLiteral("FZ/9"));

    // The margin invoice itself names its procedure.
    const QVariantMap invoiceData = dataOf(margin);
    EXPECT_EQ(invoiceData.value(QStringLiteral("documentKindCode")).toString(), QStringLiteral("documentKindMarginInvoice"));
    EXPECT_FALSE(invoiceData.value(QStringLiteral("marginInvoiceProcedure")).toString().isEmpty());

    // A document that is not a margin invoice has no settlement sheet, and the constructor throws.
    EXPECT_THROW(ZTSettlementsRepresentation(draft(ZTDocument::kKindInvoice)), InternalConsistencyError);
}

TEST_F(RepresentationTest, FactoryRefusesUnknownKindsAndFreezesTheAttributes)
{
    ZTDocument *invoice = threeLineInvoice();
    auto original = ZTDocumentRepresentationFactory::originalRepresentationForDocument(invoice);
    auto copy = ZTDocumentRepresentationFactory::copyRepresentationForDocument(invoice);
    auto plain = ZTDocumentRepresentationFactory::plainRepresentationForDocument(invoice);
    ASSERT_TRUE(original && copy && plain);
    EXPECT_EQ(original->documentVersion(), 2);
    EXPECT_EQ(copy->documentVersion(), 1);
    EXPECT_EQ(plain->documentVersion(), 0);
    // The standard versions read their templates from the custom templates folder.
    EXPECT_EQ(original->baseDirectory(), ZTAppController::customTemplatesFolder());

    // Made once: a later change of the document is not seen.
    invoice->setDocumentID(QStringLiteral("FV/99/2024"));
    // The representation took its values when it was made, so renumbering the document afterwards
    // does not show.
    EXPECT_EQ(original->templateData().value(QStringLiteral("documentID")).toString(), QStringLiteral("FV/1/2024"));

    // Kind 3 has no representation here, so the factory returns null and logs one line for each
    // refused call.
    invoice->setDocumentKind(3);
    // Cleared so that only the two refusals below are counted.
    m_log.clear();
    EXPECT_EQ(ZTDocumentRepresentationFactory::originalRepresentationForDocument(invoice), nullptr);
    EXPECT_EQ(ZTDocumentRepresentationFactory::duplicateRepresentationForDocument(invoice, localDate(2024, 6, 1)), nullptr);
    ASSERT_EQ(m_log.size(), 2);
    EXPECT_TRUE(m_log.first().endsWith(QStringLiteral("document representation for document kind 3 not supported.")))
        << m_log.first().toStdString();

    // The generic form has no kind of its own: the identifier is null, and the log says why.
    ZTDocumentAttributesRepresentation generic(QVariantMap{{QStringLiteral("documentKind"), 8}}, QStringLiteral("<p>{{x}}</p>"));
    // The generic form keeps the template text it was given as it is.
    EXPECT_EQ(generic.documentTemplate(), QStringLiteral("<p>{{x}}</p>"));
    m_log.clear();
    // Kind 8 has no kind code here, so the code is null and the log names the value.
    EXPECT_FALSE(generic.templateData().value(QStringLiteral("documentKindCode")).isValid());
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.first().endsWith(QStringLiteral("unknown kind value? 8"))) << m_log.first().toStdString();
}
