/*
 * Tests the kinds and life cycle of ZTDocument. They cover the table of kind codes and names, kind
 * titles that depend on the issue date and the second language, and the status moves between
 * issued, paid and canceled. They also cover chains of advance invoices, the overdue rule, file
 * names, numeric sorting, deletion of linked documents, issuing through replaceable IssueHooks for
 * checks and numbering, and defaults taken from customers and seller templates. Most tests build
 * documents with the fixture's helpers: draft makes a draft of a kind, addLine adds a line, issued
 * issues under a given number, and save and reopen write and reload the store. Times are compared
 * with kNow, the fixture's fixed clock.
 */
#include "DocumentTestSupport.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocumentManager.h"
#include "numbering/ZTDocumentSmartSequencer.h"
#include "model/ZTProduct.h"
#include "model/ZTSellerTemplate.h"
#include "platform/NamedException.h"
#include "platform/ZTLog.h"

using ZTDocumentKinds = ZTDocumentTest;

// Checks the static kind table. Each valid kind is a single bit. Codes that are not one of the
// listed bits, such as 8, 0 or the combination 3, are invalid and have no name.
TEST(ZTDocumentKindTable, CodesNamesAndValidity)
{
    // The list is compared in this exact order, which is not numeric order, so the order is part
    // of what callers get.
    EXPECT_EQ(ZTDocument::documentKinds(), (QList<int>{1, 128, 64, 2, 32, 4, 16}));
    const struct
    {
        int code;
        bool valid;
        const char16_t *name;
        const char16_t *shortName;
    } cases[] = {
        {1, true, u"Faktura", u"docInvoice"},
        {2, true, u"Pro forma", u"docProForma"},
        {4, true, u"Faktura korygująca", u"docCorrectiveInvoice"},
        {8, false, u"", u""},
        {16, true, u"Rachunek", u"docBill"},
        {32, true, u"Faktura zaliczkowa", u"docAdvanceInvoice"},
        {64, true, u"Faktura marża", u"docMarginInvoice"},
        {128, true, u"Faktura uproszczona", u"docSimplifiedInvoice"},
        {0, false, u"", u""},
        {3, false, u"", u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ZTDocument::isValidKind(c.code), c.valid);
        // value() returns an empty QString for a code missing from the map, which is what the
        // invalid rows expect.
        EXPECT_EQ(ZTDocument::documentKindsWithNames().value(c.code), QString::fromUtf16(c.name));
        EXPECT_EQ(ZTDocument::shortNameForDocumentKind(c.code), QString::fromUtf16(c.shortName));
    }
    // Only kind 1 is checked for a long name that differs from its plain name.
    EXPECT_EQ(ZTDocument::documentKindsWithLongNames().value(1), QStringLiteral("Faktura standardowa"));
}

TEST_F(ZTDocumentKinds, AnInvalidKindIsRefusedAndTheStoredKindStays)
{
    ZTDocument *document = draft(2);
    try {
        // setValidDocumentKind throws for an unknown code, so the FAIL below is reached only if
        // nothing was thrown.
        document->setValidDocumentKind(8);
        FAIL() << "no exception";
    } catch (const NamedException &e) {
        EXPECT_EQ(e.name(), QStringLiteral("ZTUnknownDocumentKindValue"));
        EXPECT_EQ(e.reason(), QStringLiteral("-[ZTDocument setDocumentKind:] called with bogus value"));
    }
    // The kind set before the refused call survives, so the check runs before anything is stored.
    EXPECT_EQ(document->documentKind(), 2);
    document->setDocumentKind(8); // raw stored value, as old data may hold
    // An unknown stored kind gives a placeholder title rather than an exception.
    EXPECT_EQ(document->titelizeDocumentKind(), QStringLiteral("Brak tytułu"));
}

TEST_F(ZTDocumentKinds, InvoicesIssuedBeforeTheOneSixInstallDateAreFakturaVat)
{
    // The install moment is read from the settings store when the kind name is asked for.
    SettingsStore::standard().setValue(QStringLiteral("ZTTolvana1_6InstallDate"),
                                       QDateTime(QDate(2024, 3, 1), QTime(15, 0)));
    ZTDocument *invoice = draft(1);
    // Issued the day before the install day, the plain invoice keeps the former title.
    invoice->setIssueDate(QDateTime(QDate(2024, 2, 29), QTime(23, 0)));
    EXPECT_EQ(invoice->documentKindName(), QStringLiteral("Faktura VAT"));
    // This moment is hours before the recorded install time on the same day, yet it already gets
    // the new title, so the cut-off compares calendar days, not times of day.
    invoice->setIssueDate(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    EXPECT_EQ(invoice->documentKindName(), QStringLiteral("Faktura"));
    // Only the plain invoice had the former title.
    ZTDocument *bill = draft(16);
    bill->setIssueDate(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    EXPECT_EQ(bill->documentKindName(), QStringLiteral("Rachunek"));
    // standard() is a shared store, so the key is removed to keep it from reaching later tests.
    SettingsStore::standard().removeValue(QStringLiteral("ZTTolvana1_6InstallDate"));

    // Second language 1 gives the English kind name.
    bill->setDocumentSecondLanguage(1);
    EXPECT_EQ(bill->documentKindNameForSecondLanguage(), QStringLiteral("Bill"));
    bill->setDocumentSecondLanguage(2);
    // Language 2 has no name for this kind and yields a null string, not an empty one.
    EXPECT_TRUE(bill->documentKindNameForSecondLanguage().isNull());
    bill->setDocumentSecondLanguage(0);
    // Language 0 falls back to the Polish name.
    EXPECT_EQ(bill->documentKindNameForSecondLanguage(), QStringLiteral("Rachunek"));
}

TEST_F(ZTDocumentKinds, StateChangesKeepPaidAtAcrossCancellation)
{
    ZTDocument *invoice = draft(1);
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    issued(invoice, QStringLiteral("FV 1/05/2024"));
    ASSERT_TRUE(invoice->isIssued());
    // Issuing stamps the status time with the fixed clock.
    EXPECT_EQ(invoice->statusUpdatedAt(), kNow);

    const QDateTime paidMoment = kNow.addSecs(3600);
    // Moving the fixed clock an hour on makes the paid time distinguishable from the issue time.
    Clock::setFixedNow(paidMoment);
    invoice->markPaid();
    EXPECT_TRUE(invoice->isPaid());
    EXPECT_EQ(invoice->paidAt(), paidMoment);
    EXPECT_EQ(invoice->statusUpdatedAt(), paidMoment);

    // Cancelling does not clear paidAt, and that is what lets unmarkCanceled return to paid
    // instead of issued.
    invoice->markCanceled();
    EXPECT_TRUE(invoice->isCanceled());
    EXPECT_EQ(invoice->paidAt(), paidMoment);
    invoice->unmarkCanceled();
    EXPECT_TRUE(invoice->isPaid()); // it had been paid

    // unmarkPaid clears paidAt, so a later cancel and uncancel lands back on issued.
    invoice->unmarkPaid();
    EXPECT_TRUE(invoice->isIssued());
    EXPECT_FALSE(invoice->paidAt().isValid());
    invoice->markCanceled();
    invoice->unmarkCanceled();
    EXPECT_TRUE(invoice->isIssued());
    // Writing the store after all these moves checks that the resulting state saves.
    save();
}

TEST_F(ZTDocumentKinds, IssuingWithAPaidPaymentTypeLeavesItPaid)
{
    ZTDocument *invoice = draft(1);
    // A payment type that begins with the paid word makes issuing mark the invoice paid, with
    // paidAt set to the issue time.
    invoice->setPaymentType(QStringLiteral("Zapłacono kartą"));
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    issued(invoice, QStringLiteral("FV 2/05/2024"));
    EXPECT_TRUE(invoice->isPaid());
    EXPECT_EQ(invoice->paidAt(), kNow);

    ZTDocument *other = draft(1);
    other->setPaymentType(QStringLiteral("Przelew (zapłacono)"));
    addLine(other, QStringLiteral("Usługa"), QStringLiteral("100"));
    issued(other, QStringLiteral("FV 3/05/2024"));
    EXPECT_TRUE(other->isIssued()); // the paid marker must lead the text
}

TEST_F(ZTDocumentKinds, PayingAFinalInvoicePaysEveryAdvanceOfItsChain)
{
    ZTDocument *first = draft(32);
    addLine(first, QStringLiteral("Usługa"), QStringLiteral("100"));
    issued(first, QStringLiteral("FZ 1"));
    // Each advance made from the previous one extends the chain, and the final invoice made from
    // the last advance closes it.
    ZTDocument *second = ZTDocument::newDraftForAdvanceInvoiceOfDocument(first);
    issued(second, QStringLiteral("FZ 2"));
    ZTDocument *finalInvoice = ZTDocument::newDraftForFinalInvoiceOfDocument(second);
    issued(finalInvoice, QStringLiteral("FV 9"));
    ASSERT_TRUE(finalInvoice->isFinalInvoice());
    // formerAdvances lists the chain newest first: the advance the final invoice was made from,
    // then the one before it.
    EXPECT_EQ(finalInvoice->formerAdvances(), (QList<ZTDocument *>{second, first}));
    // The link to the final invoice is visible from every advance, including the first one two
    // steps back.
    EXPECT_EQ(first->finalInvoice(), finalInvoice);
    EXPECT_TRUE(second->hasFinalInvoice());

    // Paying the final invoice pays every advance of the chain, not only its direct parent.
    finalInvoice->markPaid();
    EXPECT_TRUE(first->isPaid());
    EXPECT_TRUE(second->isPaid());
    EXPECT_TRUE(finalInvoice->isPaid());
}

TEST_F(ZTDocumentKinds, OverdueMeansDueBeforeTodayAndNotPaid)
{
    // The rows test the day boundary. A due moment earlier on the same day is not yet overdue, a
    // due date on an earlier day is, and payment removes overdue status.
    const struct
    {
        const char *label;
        QDateTime due;
        bool paid;
        bool overdue;
    } cases[] = {
        {"yesterday", kNow.addDays(-1), false, true},
        {"earlier today", kNow.addSecs(-3600), false, false},
        {"tomorrow", kNow.addDays(1), false, false},
        {"yesterday but paid", kNow.addDays(-1), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ZTDocument *invoice = draft(1);
        addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
        issued(invoice, QStringLiteral("FV 1"));
        // The due date is set after issuing, so the row's value is the one checked.
        invoice->setDueDate(c.due);
        if (c.paid)
            invoice->markPaid();
        EXPECT_EQ(invoice->isOverdue(), c.overdue);
    }
}

TEST_F(ZTDocumentKinds, FileNamesReplaceCharactersUnfitForFiles)
{
    ZTDocument *invoice = draft(1);
    invoice->setDocumentID(QStringLiteral("FV 1/05/2024"));
    // The slash of the number becomes a hyphen, and the kind's name and "nr" come first.
    EXPECT_EQ(invoice->filename(), QStringLiteral("Faktura nr FV 1-05-2024"));
    invoice->setDocumentID(QStringLiteral("a\\b?c<d>e:f*g|h\"i"));
    EXPECT_EQ(invoice->filename(), QStringLiteral("Faktura nr a-b-c-d-e-f-g-h-i"));
    // The document is saved first so it has a stored primary key for the base filename.
    save();
    const QString base = invoice->representationBaseFilename();
    EXPECT_FALSE(base.contains(QLatin1Char('/')));
    EXPECT_FALSE(base.contains(QLatin1Char(' ')));
    // The base name has no slashes or spaces and ends with the entity name and the primary key.
    EXPECT_TRUE(base.endsWith(QStringLiteral("_Document_p") + QString::number(invoice->primaryKey()))) << base.toStdString();
}

TEST_F(ZTDocumentKinds, NumericSortComparesDigitRunsAsNumbersIgnoringCase)
{
    QList<ZTDocument *> documents;
    // Plain text order would put FV/10 before FV/2; digit runs compared as numbers and letters
    // compared without case give 1, 2, 3, 10.
    for (const QString &number : {QStringLiteral("FV/10"), QStringLiteral("FV/2"), QStringLiteral("fv/3"),
                                  QStringLiteral("FV/1")}) {
        ZTDocument *document = draft(1);
        document->setDocumentID(number);
        documents.append(document);
    }
    ZTDocument::sortNumerically(documents);
    QStringList order;
    for (const ZTDocument *d : documents)
        order.append(d->documentID());
    EXPECT_EQ(order, (QStringList{QStringLiteral("FV/1"), QStringLiteral("FV/2"), QStringLiteral("fv/3"),
                                  QStringLiteral("FV/10")}));
    // The same number twice still has an order.
    documents[1]->setDocumentID(QStringLiteral("FV/1"));
    // With equal numbers the comparison still breaks the tie. Swapping the operands gives the same
    // value with the opposite sign, so sorting stays consistent.
    EXPECT_NE(documents[0]->numericDocumentIDSort(documents[1]), 0);
    EXPECT_EQ(documents[0]->numericDocumentIDSort(documents[1]), -documents[1]->numericDocumentIDSort(documents[0]));

    ZTDocument *unnumbered = draft(1);
    unnumbered->setDocumentID(QString());
    // A document with no number cannot give a sort key and throws InternalConsistencyError.
    EXPECT_THROW(unnumbered->documentIDForSort(), InternalConsistencyError);
}

TEST_F(ZTDocumentKinds, DeletionClearsLinksAndDeletesDraftChildren)
{
    ZTDocument *advance = draft(32);
    addLine(advance, QStringLiteral("Zaliczka"), QStringLiteral("100"));
    issued(advance, QStringLiteral("FZ 1"));
    // issued returns the document it issued, so the new advance is made and issued in one line.
    ZTDocument *next = issued(ZTDocument::newDraftForAdvanceInvoiceOfDocument(advance), QStringLiteral("FZ 2"));
    ZTDocument *pendingFinal = ZTDocument::newDraftForFinalInvoiceOfDocument(next);
    save();
    // The advance made from the first one is recorded as its child.
    ASSERT_EQ(advance->childDocument(), next);
    ASSERT_EQ(pendingFinal->parentDocument(), next);
    ASSERT_EQ(next->childDocument(), nullptr); // a draft does not link its parent to itself

    // Deleting the middle advance deletes its draft final invoice at once, before any save.
    next->deleteDocument();
    EXPECT_TRUE(pendingFinal->isDeleted());
    save();
    // Once saved, the first advance no longer points at the deleted child.
    EXPECT_EQ(advance->childDocument(), nullptr);
    reopen();
    // After reloading from disk only the first advance is left; the deleted advance and its draft
    // are gone from the file.
    EXPECT_EQ(fetchAll<ZTDocument>(QStringLiteral("Document")).size(), 1);
    EXPECT_EQ(fetchOne<ZTDocument>(QStringLiteral("Document"))->childDocument(), nullptr);
}

namespace {

// Numbering and checks as later work will plug them in.
struct RecordingHooks : ZTDocument::IssueHooks
{
    bool refuse = false;
    QStringList calls;
    // Returning false with the error filled in is what makes issueDocument fail and pass the
    // message on.
    bool validateForIssue(ZTDocument &, Error &error) override
    {
        calls.append(QStringLiteral("validate"));
        if (refuse)
            error = Error::withMessage(QStringLiteral("Brak nabywcy."));
        return !refuse;
    }
};

} // namespace

TEST_F(ZTDocumentKinds, AFailedIssueChangesNothing)
{
    auto hooks = std::make_shared<RecordingHooks>();
    hooks->refuse = true;
    setIssueHooks(hooks);
    ZTDocument *invoice = draft(1);
    // A paid payment type would set paidAt on a successful issue, so paidAt staying invalid below
    // shows that no issuing step ran.
    invoice->setPaymentType(QStringLiteral("Zapłacono gotówką"));
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("10"));
    Error error;
    EXPECT_FALSE(invoice->issueDocument(error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Brak nabywcy."));
    EXPECT_TRUE(invoice->isDraft());
    // The document stays editable; a successful issue turns this on, as the next test shows.
    EXPECT_FALSE(invoice->validationPreventsSave());
    EXPECT_FALSE(invoice->paidAt().isValid());
    // The purchaser was not put into the customer register.
    EXPECT_EQ(invoice->purchaser()->baseCustomer(), nullptr);
    // Validation ran exactly once before the refusal.
    EXPECT_EQ(hooks->calls, QStringList{QStringLiteral("validate")});
}

TEST_F(ZTDocumentKinds, IssuingKeepsPurchaserAndLinesInTheRegistersButNotAdvanceLines)
{
    ZTDocument *invoice = draft(1, QStringLiteral("Nowy Klient"));
    addLine(invoice, QStringLiteral("Konsultacja"), QStringLiteral("200"));
    // This advance-deduction line, with its negative net, is kept out of the product register
    // below.
    ZTDocumentItem *deduction = addLine(invoice, QStringLiteral("Konsultacja (zaliczka nr 1)"), QStringLiteral("-50"));
    issued(invoice, QStringLiteral("FV 5"));
    // After issuing, validation blocks further saving of edits.
    EXPECT_TRUE(invoice->validationPreventsSave());
    save();
    // Issuing adds the purchaser to the customer register under the name given to the draft.
    ASSERT_NE(invoice->purchaser()->baseCustomer(), nullptr);
    EXPECT_EQ(invoice->purchaser()->baseCustomer()->name(), QStringLiteral("Nowy Klient"));
    const QList<ZTProduct *> products = fetchAll<ZTProduct>(QStringLiteral("Product"));
    // Only the ordinary line became a product.
    ASSERT_EQ(products.size(), 1);
    EXPECT_EQ(products.first()->name(), QStringLiteral("Konsultacja"));
    EXPECT_EQ(deduction->baseProduct(), nullptr);

    ZTDocument *advance = draft(32);
    addLine(advance, QStringLiteral("Zaliczka na meble"), QStringLiteral("500"));
    issued(advance, QStringLiteral("FZ 1"));
    // The lines of an advance invoice are not added to the product register either, so the count
    // stays at one.
    EXPECT_EQ(fetchAll<ZTProduct>(QStringLiteral("Product")).size(), 1);
}

TEST_F(ZTDocumentKinds, CustomerDefaultsAndDueDays)
{
    ZTCustomer *customer = ZTCustomer::newCustomer(*m_context);
    customer->setDefaultDocumentRemarks(QStringLiteral("Dziękujemy"));
    customer->setDefaultPaymentType(QStringLiteral("Gotówka"));
    customer->setDefaultDueDays(3);
    customer->setDefaultDocumentSecondLanguage(1);
    ZTDocument *invoice = draft(1);
    invoice->updateWithCustomerDefaults(customer);
    EXPECT_EQ(invoice->remarks(), QStringLiteral("Dziękujemy"));
    EXPECT_EQ(invoice->paymentType(), QStringLiteral("Gotówka"));
    // The due date is the issue date plus the customer's 3 days.
    EXPECT_EQ(invoice->dueDate(), invoice->issueDate().addDays(3));
    EXPECT_TRUE(invoice->hasSecondLanguage());

    // Without the customer's own values the document keeps its own and takes the general interval.
    ZTCustomer *plain = ZTCustomer::newCustomer(*m_context);
    invoice->updateWithCustomerDefaults(plain);
    EXPECT_EQ(invoice->remarks(), QStringLiteral("Dziękujemy"));
    // The general interval is 14 days, written here as seconds.
    EXPECT_EQ(invoice->dueDate(), invoice->issueDate().addSecs(qint64(14) * 86400));
    // The plain customer has no second language, and this overwrites the document's choice, unlike
    // the remarks kept above.
    EXPECT_FALSE(invoice->hasSecondLanguage());
}

namespace {

// A sequencer that offers "<format>/<month of issue>" and hands out the same on allocation.
struct MonthNumbering : ZTDocument::IssueHooks
{
    // The sequencer attached to each document; the test inserts it into the store.
    ZTDocumentSmartSequencer *sequencer = nullptr;
    // Counts allocations so the test can show custom numbers take none.
    int allocations = 0;
    void pickSequencer(ZTDocument &document) override { document.setDocIDSequencer(sequencer); }
    QString availableDocumentID(ZTDocument &document) override
    {
        document.setDocIDSequencer(sequencer);
        // With format "FV" and an issue date in month 6 this gives "FV/6".
        return QStringLiteral("%1/%2").arg(sequencer->format()).arg(document.issueDate().date().month());
    }
    QString allocateDocumentID(ZTDocument &document) override
    {
        ++allocations;
        // The trailing "!" makes an allocated number distinguishable from the offered one.
        return availableDocumentID(document) + QStringLiteral("!");
    }
};

} // namespace

TEST_F(ZTDocumentKinds, DraftsShowTheOfferedNumberAndIssuingTakesIt)
{
    auto hooks = std::make_shared<MonthNumbering>();
    hooks->sequencer = insert<ZTDocumentSmartSequencer>(QStringLiteral("DocumentSmartSequencer"));
    hooks->sequencer->setName(QStringLiteral("Faktury"));
    hooks->sequencer->setFormat(QStringLiteral("FV"));
    setIssueHooks(hooks);

    ZTDocument *invoice = draft(1);
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    // Making the draft already ran the hooks, so the draft carries the sequencer and the number
    // offered for kNow's month.
    EXPECT_EQ(invoice->docIDSequencer(), hooks->sequencer);
    EXPECT_EQ(invoice->documentID(), QStringLiteral("FV/5"));
    invoice->setIssueDate(kNow.addMonths(1));
    // updateDocumentID asks the hooks again, so an issue date a month later gives FV/6.
    invoice->updateDocumentID();
    EXPECT_EQ(invoice->documentID(), QStringLiteral("FV/6"));

    Error error;
    // Issuing allocates once and replaces the offered number with the allocated "FV/6!".
    ASSERT_TRUE(invoice->issueDocument(error));
    EXPECT_EQ(invoice->documentID(), QStringLiteral("FV/6!"));
    EXPECT_EQ(hooks->allocations, 1);
    invoice->setIssueDate(kNow); // an issued number is fixed
    invoice->updateDocumentID();
    EXPECT_EQ(invoice->documentID(), QStringLiteral("FV/6!"));

    ZTDocument *custom = draft(1);
    addLine(custom, QStringLiteral("Usługa"), QStringLiteral("100"));
    // A custom number is used as typed, and issuing does not allocate, so the counter stays at
    // one.
    custom->setUseCustomDocumentID(true);
    custom->setDocumentID(QStringLiteral("WŁASNY 1"));
    ASSERT_TRUE(custom->issueDocument(error));
    EXPECT_EQ(custom->documentID(), QStringLiteral("WŁASNY 1"));
    EXPECT_EQ(hooks->allocations, 1);
    save();
}

TEST_F(ZTDocumentKinds, SellerTemplateDefaults)
{
    auto *sellerTemplate = insert<ZTSellerTemplate>(QStringLiteral("SellerTemplate"));
    sellerTemplate->setName(QStringLiteral("Druga Firma"));
    sellerTemplate->setIssuesIn(QStringLiteral("Poznań"));
    sellerTemplate->setCashBasisMethod(true);
    sellerTemplate->setDefaultDocumentSecondLanguage(1);
    ZTDocument *invoice = draft(1);
    // The template's name becomes the seller's name, and its place of issue, cash-basis flag and
    // second language are copied.
    invoice->updateWithSellerTemplate(sellerTemplate);
    EXPECT_EQ(invoice->seller()->name(), QStringLiteral("Druga Firma"));
    EXPECT_EQ(invoice->issuedIn(), QStringLiteral("Poznań"));
    EXPECT_TRUE(invoice->cashBasisMethod());
    EXPECT_EQ(invoice->documentSecondLanguage(), 1);

    // A purchaser from the register keeps its own language choice.
    ZTDocument *other = draft(1);
    other->purchaser()->setBaseCustomer(ZTCustomer::newCustomer(*m_context));
    // The template's language 1 is not applied here; the language stays 0.
    other->updateWithSellerTemplate(sellerTemplate);
    EXPECT_EQ(other->documentSecondLanguage(), 0);

    // A margin invoice takes the procedure and the rate it requires.
    sellerTemplate->setMarginInvoiceProcedure(QStringLiteral("biuropodrozy"));
    ZTDocument *margin = draft(64);
    margin->updateWithSellerTemplate(sellerTemplate);
    EXPECT_EQ(margin->marginInvoiceProcedure(), QStringLiteral("biuropodrozy"));
    // The travel-agency procedure brings a VAT rate of 0.23 with it.
    EXPECT_EQ(text(margin->marginInvoiceVatRate()), QStringLiteral("0.23"));
    // An ordinary invoice has no margin rate at all, rather than a zero.
    EXPECT_FALSE(invoice->marginInvoiceVatRate().has_value());
}
