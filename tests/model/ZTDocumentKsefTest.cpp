/*
 * Builds documents with the fixture's helpers and checks the fields they carry for e-invoices and
 * foreign currencies. For the migration cases it saves and closes the context, rewrites the SQLite
 * file by hand to an older schema and version number, then reopens it with the store's migration
 * steps and checks the values they fill in. The checks on KSeF numbers are static and need no
 * fixture.
 */
#include "TestCompany.h"
// The document's data for e-invoices and foreign currencies: the KSeF number's check, the VAT in
// złoty, the split-payment proposal, the exemption basis, and a store of the previous model
// version carried forward with every document.
#include "DocumentTestSupport.h"

#include "model/ZTStoreModel.h"
#include "platform/SqliteDatabase.h"
#include "platform/SqliteStore.h"

namespace {

// An empty subclass gives these tests their own suite name while sharing ZTDocumentTest's setup.
class ZTDocumentKsef : public ZTDocumentTest
{
};

} // namespace

TEST(ZTKsefNumber, TheNumbersShapeDateAndCrc8AreChecked)
{
    const struct
    {
        const char *number;
        bool valid;
        const char16_t *message;
    } cases[] = {
        // The example of the official notes, and one with the CRC-8 of its own data.
        {"5265877635-20250826-0100001AF629-AF", true, u""},
        {"5260250274-20260216-0100001AF629-94", true, u""},
        {"5265877635-20250826-0100001AF629-AE", false, u"Suma kontrolna numeru KSeF się nie zgadza (powinna być AF)."},
        {"5265877635-20250826-0100001af629-AF", false, u"Numer KSeF ma postać"},
        {"5265877635-20251326-0100001AF629-AF", false, u"Numer KSeF zawiera błędną datę 20251326."},
        {"5265877635-20250826-0100001AF629", false, u"Numer KSeF musi mieć 35 znaków (ma 32)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        QString message;
        // Changing only the final check characters fails with a message that names the expected
        // value. Lowercase letters fail the shape check, an impossible month fails the date check,
        // and a missing check part fails on length first.
        EXPECT_EQ(ZTDocument::checkKsefNumber(QString::fromLatin1(c.number), &message), c.valid);
        // Messages are matched by prefix, so the shape message may go on to spell out the form.
        if (c.valid)
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        else
            EXPECT_TRUE(message.startsWith(QString::fromUtf16(c.message))) << message.toStdString();
    }
}

TEST_F(ZTDocumentKsef, TheVatInZlotyIsEachRatesVatAtTheRateRoundedOnce)
{
    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    document->setCurrency(QStringLiteral("EUR"));
    // Net 333.33 at 23% with quantity 3 gives VAT of 999.99 × 0.23 = 229.9977, which is 230.00 EUR
    // after rounding.
    addLine(document, QStringLiteral("Consulting"), QStringLiteral("333.33"), QStringLiteral("23%"), QStringLiteral("3"));
    EXPECT_TRUE(document->isInForeignCurrency());
    // Without an exchange rate no złoty amount can be given, so the optional is empty.
    EXPECT_FALSE(document->amountInPln(Decimal(230)).has_value()); // no rate yet
    document->setExchangeRate(Decimal::parse(QStringLiteral("4.2207")));
    // 230.00 × 4.2207 = 970.761, rounded to 970.76 zł. Rounding per line (76.67 × 3 = 230.01)
    // would give 970.80 instead.
    EXPECT_EQ(*document->amountInPln(document->vatSummary().items().first().vatValue()), Decimal::parse(QStringLiteral("970.76")));
    document->setCurrency(QStringLiteral("PLN"));
    // In złoty the amount is only rounded to grosz, so 12.345 becomes 12.35.
    EXPECT_EQ(*document->amountInPln(Decimal::parse(QStringLiteral("12.345"))), Decimal::parse(QStringLiteral("12.35")));
}

TEST_F(ZTDocumentKsef, SplitPaymentIsProposedOver15000ZlotyForATaxpayerWithAnAnnex15LineTaxedInPoland)
{
    // Defaulted members let most rows leave out the VAT rate, the NIP and the kind. The bar is
    // strictly above 15 000.00 zł gross once rounded to grosz. The buyer must have a Polish NIP,
    // with or without the country prefix and hyphens. The annex-15 line must be taxed above 0%,
    // and a pro forma is never proposed.
    const struct
    {
        const char *label;
        const char *net; // one line
        bool annex15;
        const char *currency;
        const char *rate;
        bool proposed;
        const char *vatRate = "23%";
        const char *nip = "5260250274";
        int kind = ZTDocument::kKindInvoice;
    } cases[] = {
        {"15 000.00 zł gross", "12195.12", true, "PLN", nullptr, false}, // 14 999.9976 → 15 000.00 zł
        {"15 000.01 zł gross", "12195.13", true, "PLN", nullptr, true},  // 15 000.01 zł
        {"above, but no annex-15 goods", "20000", false, "PLN", nullptr, false},
        {"in euro, over at the rate", "3000", true, "EUR", "4.2207", true},   // 3 690 EUR = 15 574 zł
        {"in euro, under at the rate", "2500", true, "EUR", "4.2207", false}, // 3 075 EUR = 12 979 zł
        {"in euro without a rate", "30000", true, "EUR", nullptr, false},
        {"a consumer", "20000", true, "PLN", nullptr, false, "23%", ""},
        {"a NIP with its country's prefix", "20000", true, "PLN", nullptr, true, "23%", "PL 526-025-02-74"},
        {"a company of another country", "20000", true, "PLN", nullptr, false, "23%", "DE123456789"},
        {"the annex-15 line at 0 %", "20000", true, "PLN", nullptr, false, "0%"},
        {"the annex-15 line exempt", "20000", true, "PLN", nullptr, false, "zw"},
        {"a pro forma", "20000", true, "PLN", nullptr, false, "23%", "5260250274", ZTDocument::kKindProForma},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ZTDocument *document = draft(c.kind);
        document->purchaser()->setNip(QString::fromLatin1(c.nip));
        document->setCurrency(QString::fromLatin1(c.currency));
        if (c.rate)
            document->setExchangeRate(Decimal::parse(QString::fromLatin1(c.rate)));
        ZTDocumentItem *line = addLine(document, QStringLiteral("Telefon"), QString::fromLatin1(c.net),
                                       QString::fromLatin1(c.vatRate));
        line->setSplitPaymentGoods(c.annex15);
        // Recalculating refreshes the proposal and, for a draft, the flag that follows it.
        document->recalculateAllItems();
        EXPECT_EQ(document->proposesSplitPayment(), c.proposed);
        EXPECT_EQ(document->splitPayment(), c.proposed); // a draft takes the proposal
    }
}

TEST_F(ZTDocumentKsef, ADraftFollowsTheSplitPaymentProposalUntilTheUserChooses)
{
    const QString warning = QStringLiteral("Faktura spełnia warunki mechanizmu podzielonej płatności – bez adnotacji "
                                           "„mechanizm podzielonej płatności” sprzedawcy grozi dodatkowe zobowiązanie "
                                           "podatkowe");
    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    ZTDocumentItem *line = addLine(document, QStringLiteral("Telefon"), QStringLiteral("20000"));
    line->setSplitPaymentGoods(true);
    document->recalculateAllItems();
    EXPECT_TRUE(document->splitPayment());
    // At 0.1 the line is 2 000 net and 2 460 gross, below the bar, so the proposal lapses and the
    // unchosen flag drops with it.
    line->setQuantity(Decimal::parse(QStringLiteral("0.1")));
    document->recalculateAllItems();
    EXPECT_FALSE(document->splitPayment()); // not chosen: it goes with the proposal
    line->setQuantity(Decimal(1));
    document->recalculateAllItems();
    EXPECT_TRUE(document->splitPayment());
    // No warning while the annotation is on.
    EXPECT_FALSE(document->issueWarnings().contains(warning));

    // Once the user chooses, the flag stops following the proposal. Quantity 2 brings the line
    // well over the bar, yet the flag stays off and the warning appears.
    document->chooseSplitPayment(false);
    line->setQuantity(Decimal(2));
    document->recalculateAllItems();
    save();
    EXPECT_FALSE(document->splitPayment());
    EXPECT_TRUE(document->issueWarnings().contains(warning));
    ZTDocument *copy = issued(document, QStringLiteral("FV/1"));
    // The issued document keeps the user's choice.
    EXPECT_FALSE(copy->splitPayment());
}

TEST_F(ZTDocumentKsef, TheExemptionBasisIsTheDocumentsOrElseTheLabelOfAnExemptLine)
{
    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    addLine(document, QStringLiteral("Książka"), QStringLiteral("10"), QStringLiteral("5%"));
    // A 5% line is not exempt.
    EXPECT_FALSE(document->hasExemptItems());
    ZTDocumentItem *exempt = addLine(document, QStringLiteral("Szkolenie"), QStringLiteral("100"), QStringLiteral("zw"));
    EXPECT_TRUE(document->hasExemptItems());
    EXPECT_EQ(document->effectiveVatExemptionBasis(), QString()); // the bare "zw" is no basis
    // Without a basis on the document, the exempt line's description is used.
    exempt->setVatDescription(QStringLiteral("art. 43 ust. 1 pkt 29 ustawy"));
    EXPECT_EQ(document->effectiveVatExemptionBasis(), QStringLiteral("art. 43 ust. 1 pkt 29 ustawy"));
    // The document's own basis takes precedence over any line's description.
    document->setVatExemptionBasis(QStringLiteral("§ 3 ust. 1 pkt 1 rozporządzenia"));
    EXPECT_EQ(document->effectiveVatExemptionBasis(), QStringLiteral("§ 3 ust. 1 pkt 1 rozporządzenia"));
    // Supplies outside Poland and the reverse charge are no exemptions, whatever their labels.
    ZTDocument *other = draft(ZTDocument::kKindInvoice);
    ZTDocumentItem *outside = addLine(other, QStringLiteral("Usługa poza krajem"), QStringLiteral("100"), QStringLiteral("zw"));
    // The rate code decides, so a "zw" label with code "np I" or "oo" does not count as exempt.
    outside->setVatRateCode(QStringLiteral("np I"));
    ZTDocumentItem *reverse = addLine(other, QStringLiteral("Złom"), QStringLiteral("100"), QStringLiteral("zw"));
    reverse->setVatRateCode(QStringLiteral("oo"));
    EXPECT_FALSE(other->hasExemptItems());
}

TEST_F(ZTDocumentKsef, ACorrectionKeepsTheCorrectedInvoicesRateAndAnnotations)
{
    ZTDocument *invoice = draft(ZTDocument::kKindInvoice);
    invoice->setCurrency(QStringLiteral("EUR"));
    invoice->setExchangeRate(Decimal::parse(QStringLiteral("4.2207")));
    invoice->setExchangeRateTable(QStringLiteral("095/A/NBP/2024"));
    invoice->setExchangeRateDate(QDateTime(QDate(2024, 5, 16), QTime(12, 0)));
    invoice->chooseSplitPayment(true);
    invoice->setVatExemptionBasis(QStringLiteral("art. 43 ust. 1 pkt 29 ustawy"));
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    ASSERT_NE(issued(invoice, QStringLiteral("FV/1")), nullptr);
    // The correction copies the exchange rate, its table and date, the split-payment choice and
    // the exemption basis from the corrected invoice.
    ZTDocument *correction = ZTDocument::newDraftForCorrectiveInvoiceOfDocument(invoice);
    EXPECT_EQ(correction->exchangeRate(), invoice->exchangeRate());
    EXPECT_EQ(correction->exchangeRateTable(), QStringLiteral("095/A/NBP/2024"));
    EXPECT_EQ(correction->exchangeRateDate(), invoice->exchangeRateDate());
    EXPECT_TRUE(correction->splitPayment());
    EXPECT_EQ(correction->vatExemptionBasis(), QStringLiteral("art. 43 ust. 1 pkt 29 ustawy"));
}

TEST_F(ZTDocumentKsef, AStoreOfThePreviousVersionOpensWithEveryDocumentAndItsExemptionBasis)
{
    ZTDocument *labelled = draft(ZTDocument::kKindInvoice);
    ZTDocumentItem *line = addLine(labelled, QStringLiteral("Szkolenie"), QStringLiteral("100"), QStringLiteral("zw"));
    line->setVatDescription(QStringLiteral("art. 43 ust. 1 pkt 29 ustawy"));
    ZTDocument *bare = draft(ZTDocument::kKindInvoice);
    addLine(bare, QStringLiteral("Szkolenie"), QStringLiteral("100"), QStringLiteral("zw"));
    ZTDocument *plain = draft(ZTDocument::kKindProForma);
    addLine(plain, QStringLiteral("Usługa"), QStringLiteral("100"));
    // Distinct numbers key the results below, so the order in which documents are fetched does not
    // matter.
    labelled->setDocumentID(QStringLiteral("A/1"));
    bare->setDocumentID(QStringLiteral("B/1"));
    plain->setDocumentID(QStringLiteral("C/1"));
    save();
    // The context is closed before the file is edited directly.
    m_context.reset();

    // The store as version 1 wrote it: without the new columns, and saying so.
    {
        SqliteDatabase db;
        Error error;
        ASSERT_TRUE(db.open(m_path, false, false, error)) << error.localizedDescription().toStdString();
        // Dates are indexed (alone and with the entity); version 1 had neither the columns nor
        // their indexes.
        for (const char *column : {"exchangeRateDate", "ksefFileCreatedAt"}) {
            // Indexes whose names end with the column are dropped one at a time until none is
            // left, since SQLite will not drop a column that an index uses.
            for (;;) {
                const QString index = db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                               "AND name LIKE ? LIMIT 1"),
                                                QVariantList{QVariant(QStringLiteral("%") + QString::fromLatin1(column))}, error)
                                          .toString();
                if (index.isEmpty())
                    break;
                ASSERT_TRUE(db.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index), error));
            }
        }
        for (const char *column : {"exchangeRate", "exchangeRateTable", "exchangeRateDate", "splitPayment",
                                   "vatExemptionBasis", "ksefNumber", "ksefFileHash", "ksefFileCreatedAt",
                                   "splitPaymentChosen"})
            ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE \"Document\" DROP COLUMN \"%1\"").arg(QString::fromLatin1(column)), error))
                << error.localizedDescription().toStdString();
        ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE \"Product\" DROP COLUMN \"splitPaymentGoods\""), error));
        // Setting the stored version to 1 makes the next open run the migration steps from version
        // 1.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE _metadata SET value = '1' WHERE key = '%1'").arg(SqliteStore::kVersionKey), error));
    }
    Error error;
    ASSERT_EQ(SqliteStore::readStoreModelVersion(m_path, error), 1);

    StoreOpenOptions options;
    options.migrationSteps = ztStoreMigrationSteps();
    m_context = ofTestCompany(ManagedObjectContext::open(m_path, ztStoreModel(), options, error));
    ASSERT_TRUE(m_context) << error.localizedDescription().toStdString();
    // After opening, the file records the current model version.
    EXPECT_EQ(SqliteStore::readStoreModelVersion(m_path, error), kZTStoreModelVersion);
    QMap<QString, QString> bases;
    for (ZTDocument *document : fetchAll<ZTDocument>(QStringLiteral("Document"))) {
        bases.insert(document->documentID(), document->vatExemptionBasis());
        // The new flags and the KSeF number come back as false and empty.
        EXPECT_FALSE(document->splitPayment());
        EXPECT_FALSE(document->splitPaymentChosen());
        EXPECT_TRUE(document->ksefNumber().isEmpty());
        // Each document still has its one line.
        EXPECT_EQ(document->availableItems().size(), 1);
    }
    // Migration filled the basis from the exempt line's description for A/1 only. The bare "zw" of
    // B/1 gives none, and the pro forma has no exempt line.
    EXPECT_EQ(bases, (QMap<QString, QString>{{QStringLiteral("A/1"), QStringLiteral("art. 43 ust. 1 pkt 29 ustawy")},
                                             {QStringLiteral("B/1"), QString()},
                                             {QStringLiteral("C/1"), QString()}}));
    // The new attributes are stored from now on.
    ZTDocument *document = fetchAll<ZTDocument>(QStringLiteral("Document")).first();
    // Setting and saving a new attribute shows the migrated file has the column.
    document->setKsefNumber(QStringLiteral("5260250274-20260216-0100001AF629-94"));
    save();
}

// Rates were told apart by their labels before they carried codes; a store of then keeps what
// each line meant: a line that went into the e-invoice as "np" or "0 WDT" stays so.
TEST_F(ZTDocumentKsef, AStoreFromBeforeRateCodesGivesEachLineTheCodeItsLabelMeant)
{
    const struct
    {
        const char *rate;
        const char *code;
    } cases[] = {// "eksport" was not told apart then: its files said 0 % at home, and so it stays.
                 {"0% eksport", "0 KR"}, {"23%", "23"},     {"8% obniżona", "8"},  {"0%", "0 KR"},  {"0% WDT", "0 WDT"},
                 {"0% EX", "0 EX"}, {"zw", "zw"},     {"np", "np I"},  {"np.", "np I"},
                 {"oo", "oo"},      {"zwolnione", "zw"}};
    ZTDocument *document = draft(ZTDocument::kKindInvoice);
    // Each line is named after its rate label, so the results below can be looked up by label.
    for (const auto &c : cases)
        addLine(document, QString::fromUtf8(c.rate), QStringLiteral("100"), QString::fromUtf8(c.rate));
    save();
    m_context.reset();
    {
        SqliteDatabase db;
        Error error;
        ASSERT_TRUE(db.open(m_path, false, false, error)) << error.localizedDescription().toStdString();
        // Removing the code column and setting the version to 3 leaves the labels as the only
        // record of each rate.
        ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE \"Product\" DROP COLUMN \"vatRateCode\""), error))
            << error.localizedDescription().toStdString();
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE _metadata SET value = '3' WHERE key = '%1'").arg(SqliteStore::kVersionKey), error));
    }
    Error error;
    StoreOpenOptions options;
    options.migrationSteps = ztStoreMigrationSteps();
    m_context = ofTestCompany(ManagedObjectContext::open(m_path, ztStoreModel(), options, error));
    ASSERT_TRUE(m_context) << error.localizedDescription().toStdString();
    QMap<QString, QString> codes;
    for (ZTDocumentItem *item : fetchAll<ZTDocument>(QStringLiteral("Document")).first()->availableItems())
        codes.insert(item->name(), item->vatRateWithDescription().code());
    for (const auto &c : cases)
        EXPECT_EQ(codes.value(QString::fromUtf8(c.rate)), QString::fromUtf8(c.code)) << c.rate;
}
