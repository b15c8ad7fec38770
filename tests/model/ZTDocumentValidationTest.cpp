/*
 * Tests the validation rules of documents and their lines through tables of cases. Each case hands
 * one key and value to validateValue and compares the returned flag and message. A valid result
 * that still carries a message is a warning, an invalid one stops the value, and an empty message
 * means nothing was handed back. Later tests drive whole flows: issueDocument gathering every
 * failure in a fixed order, validateConsistencyErrors, and saving through m_context once a
 * document is issued. The fixture supplies kNow, draft(kind), addLine, issued, save, reopen and
 * the context; tests that change a document take a fresh draft for each case.
 */
#include "DocumentTestSupport.h"

#include "model/ZTCustomer.h"
#include "model/ZTProduct.h"

using ZTDocumentValidation = ZTDocumentTest;

namespace {

// What one validateValue call gave back: valid with a non-empty message is a warning, not a
// failure.
struct Outcome
{
    bool valid;
    QString message; // empty: nothing handed back
};

// Uses a fresh Error for every call, so a message from an earlier case cannot show up in a later
// one; it takes any ZTManagedObject, so documents and lines share it.
Outcome ask(const ZTManagedObject &object, const QString &key, const QVariant &value)
{
    Error error;
    const bool valid = object.validateValue(key, value, error);
    return {valid, error.message()};
}

// Wall-clock moments in the local zone, so the day boundaries in the advance-invoice cases fall
// where a local calendar puts them.
QDateTime local(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

} // namespace

// Now is 17 May 2024, 9:30.
TEST_F(ZTDocumentValidation, FieldChecksPassWarnOrFail)
{
    // Month limits are tested on both sides: kNow.addMonths(2).addSecs(-1), one second short of
    // two months ahead, only warns that the date is in the future, while exactly two months ahead
    // or back is too far. Kind 1 is the plain invoice the labels compare against; the reason check
    // applies only to the kind the labels call a correction.
    const struct
    {
        const char *label;
        int kind;
        const char *key;
        QVariant value;
        bool valid;
        const char16_t *message;
    } cases[] = {
        {"no issue date", 1, "issueDate", QVariant(), false, u"Data wystawienia musi zostać podana"},
        {"issued now", 1, "issueDate", kNow, true, u""},
        {"issued tomorrow", 1, "issueDate", kNow.addDays(1), true, u"Data wystawienia jest z przyszłości"},
        {"1 month 30 days ahead", 1, "issueDate", kNow.addMonths(2).addSecs(-1), true,
         u"Data wystawienia jest z przyszłości"},
        {"two months ahead", 1, "issueDate", kNow.addMonths(2), true, u"Data wystawienia jest zbyt odległa"},
        {"1 month 30 days ago", 1, "issueDate", kNow.addMonths(-2).addSecs(1), true, u""},
        {"two months ago", 1, "issueDate", kNow.addMonths(-2), true, u"Data wystawienia jest zbyt odległa"},

        {"no sale date", 1, "sellDate", QVariant(), false, u"Data sprzedaży musi zostać podana"},
        {"sold tomorrow", 1, "sellDate", kNow.addDays(1), true, u"Data sprzedaży jest z przyszłości"},
        {"sold in two months", 1, "sellDate", kNow.addMonths(2), true, u"Data sprzedaży jest zbyt odległa"},
        {"sold two months ago", 1, "sellDate", kNow.addMonths(-2), true,
         u"Data sprzedaży wystawienia jest zbyt odległa"},
        {"sold last month", 1, "sellDate", kNow.addMonths(-1), true, u""},

        {"no number", 1, "documentID", QVariant(), false, u"Dokument musi mieć numer"},
        {"empty number", 1, "documentID", QStringLiteral(""), false, u"Dokument musi mieć numer"},
        {"number without digits", 1, "documentID", QStringLiteral("FV/A/B"), false,
         u"Niepoprawny numer dokumentu - musi zawierać cyfry."},
        {"number with one digit", 1, "documentID", QStringLiteral("FV/A/B/7"), true, u""},

        {"no place of issue", 1, "issuedIn", QStringLiteral(""), false, u"Brak miejsca wystawienia"},
        {"place of issue", 1, "issuedIn", QStringLiteral("Gdańsk"), true, u""},

        {"invoice without reason", 1, "issueReason", QVariant(), true, u""},
        {"correction without reason", 4, "issueReason", QVariant(), true, u"Brak powodu wystawienia korekty"},
        {"correction with reason", 4, "issueReason", QStringLiteral("Zwrot towaru"), true, u""},

        {"simplified at the PLN limit", 128, "totalGrossValue", QStringLiteral("450"), true, u""},
        {"simplified over the PLN limit", 128, "totalGrossValue", QStringLiteral("450.01"), false,
         u"Przekroczona maksymalna kwota brutto dla faktury uproszczonej"},
        {"invoice of any total", 1, "totalGrossValue", QStringLiteral("100000"), true, u""},

        {"a key without a check", 1, "remarks", QVariant(), true, u""},
    };
    // One draft per kind, made on first use and shared by later cases of that kind; ask takes the
    // object as const, so a case cannot set the value the next one is judged against.
    QHash<int, ZTDocument *> documents;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A reference into the hash, so the assignment below stores the new draft in the map
        // rather than in a copy.
        ZTDocument *&document = documents[c.kind];
        if (!document)
            document = draft(c.kind);
        // Keys are plain ASCII, so Latin-1 reads them exactly.
        const Outcome outcome = ask(*document, QString::fromLatin1(c.key), c.value);
        EXPECT_EQ(outcome.valid, c.valid);
        // An expected u"" becomes an empty QString, which is what message() gives when no message
        // was set.
        EXPECT_EQ(outcome.message, QString::fromUtf16(c.message));
    }
}

// The due date is checked against the issue date by day. A draft carries kNow as its issue date,
// and the payment type decides whether an early term matters.
TEST_F(ZTDocumentValidation, DueDateBeforeTheIssueWarnsExceptWherePaidAlready)
{
    const struct
    {
        const char *label;
        int kind;
        const char16_t *paymentType;
        QVariant due;
        bool valid;
        const char16_t *message;
    } cases[] = {
        {"none", 1, u"Przelew", QVariant(), false, u"Nie podano terminu płatności"},
        {"none on an advance", 32, u"Przelew", QVariant(), false, u"Nie podano terminu płatności"},
        {"a day early", 1, u"Przelew", kNow.addDays(-1), true,
         u"Termin płatności jest wcześniejszy niż data wystawienia"},
        // Days are compared, not hours: the term is the day of issue or a later one.
        {"the evening before", 1, u"Przelew", QDateTime(kNow.date().addDays(-1), QTime(23, 59, 59)), true,
         u"Termin płatności jest wcześniejszy niż data wystawienia"},
        {"earlier on the day of issue", 1, u"Przelew", kNow.date().startOfDay(), true, u""},
        {"on the day", 1, u"Przelew", kNow, true, u""},
        // An advance invoice's due date is the day the payment came.
        {"a day early on an advance", 32, u"Przelew", kNow.addDays(-1), true, u""},
        {"a day early and paid", 1, u"Zapłacono gotówką", kNow.addDays(-1), true, u""},
    };
    // Every case starts from a new draft, because it sets the payment type and must not inherit an
    // earlier case's setting.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ZTDocument *document = draft(c.kind);
        document->setPaymentType(QString::fromUtf16(c.paymentType));
        // The due date is judged against this issue date. If the fixture's default ever moved,
        // every expectation below would shift with it.
        ASSERT_EQ(document->issueDate(), kNow);
        // Trace: kNow.date().startOfDay() is 00:00 on the day of issue, the same day, so no
        // warning; 23:59:59 the evening before is an earlier day and warns, though it is only
        // hours away.
        const Outcome outcome = ask(*document, QStringLiteral("dueDate"), c.due);
        EXPECT_EQ(outcome.valid, c.valid);
        EXPECT_EQ(outcome.message, QString::fromUtf16(c.message));
    }
}

// The issue date of an advance invoice is bound on both sides by the moment of payment, which the
// draft holds as its due date.
TEST_F(ZTDocumentValidation, AdvanceInvoiceIssueDateLiesAroundThePayment)
{
    // Used where the issue comes after the 15th of the month following the payment.
    const QString tooLate = QStringLiteral(
        "Data wystawienia faktury zaliczkowej nie może być późniejsza niż 15 dzień miesiąca następującego po "
        "miesiącu, w którym otrzymano całość lub część zapłaty");
    // Used where the issue comes more than 60 days before the payment.
    const QString tooEarly =
        QStringLiteral("Faktura zaliczkowa może być wystawiona nie prędzej niż 60 dni przed otrzymaniem płatności");
    // Traces: paid 10 March, the last allowed moment is 15 April 23:59:59 and 16 April 00:00
    // fails. Paid 10 July, 60 days back is 11 May (10 days of July, 30 of June, 20 of May). Paid
    // 15 December 2023, the limit is 15 January 2024. That date is also more than two months
    // before kNow, so the general rule adds its warning to a valid result.
    const struct
    {
        const char *label;
        int kind;
        QDateTime paid;
        QDateTime issued;
        bool valid;
        QString message;
    } cases[] = {
        {"last moment of the 15th of the next month", 32, local(2024, 3, 10, 12, 0, 0), local(2024, 4, 15, 23, 59, 59),
         true, {}},
        {"the 16th of the next month", 32, local(2024, 3, 10, 12, 0, 0), local(2024, 4, 16, 0, 0, 0), false, tooLate},
        // Up to 60 days before the payment (art. 106i ust. 7), counted in days: 10 July less 60
        // days is 11 May.
        {"59 days before the payment", 32, local(2024, 7, 10, 12, 0, 0), local(2024, 5, 12, 9, 0, 0), true, {}},
        {"60 days before, at its first moment", 32, local(2024, 7, 10, 12, 0, 0), local(2024, 5, 11, 0, 0, 0), true, {}},
        {"61 days before, at its last moment", 32, local(2024, 7, 10, 12, 0, 0), local(2024, 5, 10, 23, 59, 59), false,
         tooEarly},
        // December's limit is in January of the next year; then the general rules follow.
        {"paid in December", 32, local(2023, 12, 15, 12, 0, 0), local(2024, 1, 15, 23, 59, 59), true,
         QStringLiteral("Data wystawienia jest zbyt odległa")},
        {"paid in December, issued on 16 January", 32, local(2023, 12, 15, 12, 0, 0), local(2024, 1, 16, 0, 0, 0),
         false, tooLate},
        {"an invoice has no such limit", 1, local(2024, 3, 10, 12, 0, 0), local(2024, 4, 16, 0, 0, 0), true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A new draft per case, since the due date set next would otherwise carry over.
        ZTDocument *document = draft(c.kind);
        // The payment moment is stored as the due date; for kind 1 it plays no part in the
        // issue-date check.
        document->setDueDate(c.paid);
        const Outcome outcome = ask(*document, QStringLiteral("issueDate"), c.issued);
        EXPECT_EQ(outcome.valid, c.valid);
        // Compared as QString; {} in a case is the empty text a passing check leaves.
        EXPECT_EQ(outcome.message, c.message);
    }
}

// validateSimplifiedInvoice returns only a flag. PLN is held to 450, EUR to 100, a currency with
// neither limit fails at any total, and kind 1 has no limit.
TEST_F(ZTDocumentValidation, SimplifiedInvoiceLimitDependsOnTheCurrency)
{
    const struct
    {
        int kind;
        const char *currency;
        const char *gross;
        bool within;
    } cases[] = {
        {128, "PLN", "450", true},       {128, "PLN", "450.01", false}, {128, "EUR", "100", true},
        // Any other currency at its value in złoty: without a rate there is none to hold to the limit.
        {128, "EUR", "100.01", false},   {128, "USD", "1000000", false}, {1, "PLN", "1000000", true},
    };
    // A fresh draft each time, with the currency set before the gross total it judges.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + c.gross);
        ZTDocument *document = draft(c.kind);
        document->setCurrency(QString::fromLatin1(c.currency));
        document->setTotalGrossValue(Decimal::parse(QString::fromLatin1(c.gross)));
        EXPECT_EQ(document->validateSimplifiedInvoice(), c.within);
    }
}

namespace {

// The program's own checks and registers, but no numbering to pick a sequencer.
struct WithoutNumbering : ZTDocument::IssueHooks
{
};

} // namespace

// issueDocument reports every failure at once and changes nothing when it fails. Given what was
// missing, the same draft then issues.
TEST_F(ZTDocumentValidation, IssuingADraftWithoutPurchaserAndLinesListsEveryFailureInOrder)
{
    // Hooks that do the program's own checks but pick no sequencer, so the draft keeps none, as
    // the assertion below confirms.
    setIssueHooks(std::make_shared<WithoutNumbering>());
    ZTDocument *invoice = draft(1);
    // The purchaser is detached before it is deleted, so the draft is left without one rather than
    // holding a deleted object.
    ZTPurchaser *purchaser = invoice->purchaser();
    invoice->setPurchaser(nullptr);
    m_context->deleteObject(purchaser);
    ASSERT_EQ(invoice->docIDSequencer(), nullptr);
    ASSERT_TRUE(invoice->documentID().isEmpty());

    Error error;
    // Fails with four messages in a fixed order: number, purchaser, choice of numbering, products.
    EXPECT_FALSE(invoice->issueDocument(error));
    EXPECT_EQ(error.code(), Error::kMultipleErrorsCode);
    EXPECT_EQ(error.messages(), (QStringList{QStringLiteral("Dokument musi mieć numer"),
                                             QStringLiteral("Nie wybrano nabywcy"),
                                             QStringLiteral("Błąd wyboru numeracji dokumentu"),
                                             QStringLiteral("Dokument nie zawiera produktów")}));
    // Nothing changed: still a draft that saves freely, not paid, nothing in the registers.
    EXPECT_TRUE(invoice->isDraft());
    // A failed issue does not switch on the binding checks for the document or its seller.
    EXPECT_FALSE(invoice->validationPreventsSave());
    EXPECT_FALSE(invoice->seller()->validationPreventsSave());
    // No status change was recorded.
    EXPECT_FALSE(invoice->statusUpdatedAt().isValid());
    // The draft saves. The empty Customer and Product lists show that a failed issue registered
    // neither party nor product.
    save();
    EXPECT_TRUE(fetchAll<ZTCustomer>(QStringLiteral("Customer")).isEmpty());
    EXPECT_TRUE(fetchAll<ZTProduct>(QStringLiteral("Product")).isEmpty());

    // With what was missing the same draft is issued.
    invoice->setPurchaser(insert<ZTPurchaser>(QStringLiteral("Purchaser")));
    // A purchaser needs a name and an address to pass.
    invoice->purchaser()->setName(QStringLiteral("ACME"));
    invoice->purchaser()->setAddress(QStringLiteral("ul. Długa 1"));
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    // A number the user typed stands in for the sequencer these hooks never choose.
    invoice->setUseCustomDocumentID(true);
    invoice->setDocumentID(QStringLiteral("FV 1/2024"));
    Error none;
    // On failure the collected messages are printed joined with "; ".
    EXPECT_TRUE(invoice->issueDocument(none)) << none.messages().join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(invoice->isIssued());
    save();
}

// validateConsistencyErrors collects one message per problem in the parties, the total and each
// line, but only while validationPreventsSave binds them; for a draft only the document's own
// findings count.
TEST_F(ZTDocumentValidation, ConsistencyCoversPartiesTotalAndEveryLine)
{
    ZTDocument *invoice = draft(1);
    invoice->setUseCustomDocumentID(true);
    invoice->setDocumentID(QStringLiteral("FV 1"));
    ZTDocumentItem *first = addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    ZTDocumentItem *second = addLine(invoice, QStringLiteral("Zwrot"), QStringLiteral("-300"));
    // Each of the next four changes yields exactly one expected message.
    invoice->purchaser()->setAddress(QString());
    invoice->seller()->setName(QString());
    // 1.01 is a discount of 101%.
    first->setDiscount(Decimal::parse(QStringLiteral("1.01")));
    second->setName(QString());
    // Recalculates so the total reflects the -300 line and the changed discount; the assertion
    // below confirms the total is negative before the check runs.
    invoice->recalculateAllItems();
    ASSERT_LT(*invoice->totalGrossValue(), Decimal(0));
    // Binds the parties and lines, so their checks join the document's own.
    invoice->setValidationPreventsSave(true);

    Error error;
    EXPECT_FALSE(invoice->validateConsistencyErrors(error));
    EXPECT_EQ(error.messages(),
              (QStringList{QStringLiteral("Brak adresu nabywcy"), QStringLiteral("Brak nazwy sprzedawcy"),
                           QStringLiteral("Suma do zapłaty jest mniejsza od zera"),
                           QStringLiteral("Rabat nie może być większy niż 100%"),
                           QStringLiteral("Towar w pozycji 2. nie ma nazwy")}));

    // While the document is a draft its parties and lines are not bound, so only the
    // document's own findings remain.
    invoice->setValidationPreventsSave(false);
    // A fresh Error, so the first run's five messages are not counted again.
    Error draftError;
    EXPECT_FALSE(invoice->validateConsistencyErrors(draftError));
    EXPECT_EQ(draftError.messages(), QStringList{QStringLiteral("Suma do zapłaty jest mniejsza od zera")});
}

// A correction may have a negative total. Its difference lines are bound yet pass any name or
// discount, while its corrected lines keep their checks.
TEST_F(ZTDocumentValidation, ACorrectionMayGoBelowZeroAndItsDifferenceLinesAreNotChecked)
{
    ZTDocument *invoice = draft(1);
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    issued(invoice, QStringLiteral("FV 1"));
    // The correction draft built from the issued invoice, with corrected and difference lines
    // taken from its single line.
    ZTDocument *correction = ZTDocument::newDraftForCorrectiveInvoiceOfDocument(invoice);
    correction->setUseCustomDocumentID(true);
    // A negative total that the consistency check accepts for a correction.
    correction->setTotalGrossValue(Decimal(-50));
    correction->setValidationPreventsSave(true);
    Error error;
    EXPECT_TRUE(correction->validateConsistencyErrors(error)) << error.messages().join(QStringLiteral("; ")).toStdString();

    // value(0) gives nullptr on an empty list, hence the ASSERT_NE checks before use.
    ZTDocumentItem *difference = correction->differenceDocumentItems().value(0);
    ZTDocumentItem *corrected = correction->correctedDocumentItems().value(0);
    ASSERT_NE(difference, nullptr);
    ASSERT_NE(corrected, nullptr);
    // The difference line is bound, so what passes below passes under the binding checks.
    ASSERT_TRUE(difference->validationPreventsSave());
    difference->setName(QString());
    // A discount of 500%, which an ordinary line would reject.
    difference->setDiscount(Decimal(5));
    Error differenceError;
    EXPECT_TRUE(difference->validateForUpdate(differenceError));
    corrected->setName(QString());
    Error correctedError;
    // The corrected line is still held to the name rule and reports its position, 1.
    EXPECT_FALSE(corrected->validateForUpdate(correctedError));
    EXPECT_EQ(correctedError.messages(), QStringList{QStringLiteral("Towar w pozycji 1. nie ma nazwy")});
}

// Per-key checks on lines. The margin draft shows that its procedure fixes the VAT rate its lines
// may take.
TEST_F(ZTDocumentValidation, LineFieldChecks)
{
    ZTDocument *invoice = draft(1);
    ZTDocumentItem *line = addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    // With the procedure set, lines of this draft are held to the procedure's rate.
    ZTDocument *margin = draft(64);
    margin->setMarginInvoiceProcedure(QStringLiteral("biuropodrozy"));
    // A line made by the document itself, which the assertion below shows takes position 1.
    ZTDocumentItem *marginLine = margin->addNewDocumentItem();
    ASSERT_EQ(line->position(), 1);
    ASSERT_EQ(marginLine->position(), 1);
    // A missing or zero position fails with no message. A discount of exactly "1" (100%) passes
    // and "1.01" does not. A rate other than the procedure's fails, naming both rates in percent.
    const struct
    {
        const char *label;
        ZTDocumentItem *item;
        const char *key;
        QVariant value;
        bool valid;
        const char16_t *message;
    } cases[] = {
        {"no name", line, "name", QStringLiteral(""), false, u"Towar w pozycji 1. nie ma nazwy"},
        {"a name", line, "name", QStringLiteral("Usługa"), true, u""},
        {"no position", line, "position", QVariant(), false, u""},
        {"position 0", line, "position", 0, false, u""},
        {"position 1", line, "position", 1, true, u""},
        {"discount of 100%", line, "discount", QStringLiteral("1"), true, u""},
        {"discount over 100%", line, "discount", QStringLiteral("1.01"), false, u"Rabat nie może być większy niż 100%"},
        {"any rate on an invoice", line, "vatRate", QStringLiteral("0.23"), true, u""},
        {"the procedure's rate", marginLine, "vatRate", QStringLiteral("0.23"), true, u""},
        {"another rate under a procedure", marginLine, "vatRate", QStringLiteral("0.08"), false,
         u"Towar w pozycji 1. ma nieprawidłową stawkę VAT dla wybranej procedury marży 8% (powinno być 23%)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The same const ask serves lines, since they are managed objects too.
        const Outcome outcome = ask(*c.item, QString::fromLatin1(c.key), c.value);
        EXPECT_EQ(outcome.valid, c.valid);
        EXPECT_EQ(outcome.message, QString::fromUtf16(c.message));
    }
}

// Issuing holds a margin line to its procedure's rate even when the document's stored margin rate
// agrees with the line. After issue, the stored rate is what later saves keep.
TEST_F(ZTDocumentValidation, AMarginInvoiceLineAtAnotherRateThanItsProcedureCannotBeIssued)
{
    ZTDocument *margin = draft(64);
    margin->setMarginInvoiceProcedure(QStringLiteral("biuropodrozy"));
    // A draft written while a travel agency's margin was taken at 8 %.
    margin->setMarginInvoiceVatRate(Decimal::fromParts(8, 2));
    // The line's rate matches the stored 8%, but not the procedure's 23%.
    ZTDocumentItem *line = addLine(margin, QStringLiteral("Wycieczka"), QStringLiteral("1000"), QStringLiteral("8%"));
    margin->setUseCustomDocumentID(true);
    margin->setDocumentID(QStringLiteral("FM 1"));
    Error error;
    // Only the rate message comes back, since the custom number and the line satisfy the other
    // checks.
    EXPECT_FALSE(margin->issueDocument(error));
    EXPECT_EQ(error.messages(), QStringList{QStringLiteral("Towar w pozycji 1. ma nieprawidłową stawkę VAT dla "
                                                           "wybranej procedury marży 8% (powinno być 23%)")});
    // The line now takes the procedure's rate.
    line->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QStringLiteral("23%")));
    Error none;
    // A successful issue.
    EXPECT_TRUE(margin->issueDocument(none)) << none.messages().join(QStringLiteral("; ")).toStdString();
    // Issuing set the stored margin rate to the procedure's 23%, replacing the 8% set before.
    EXPECT_EQ(margin->marginInvoiceVatRate(), Decimal::fromParts(23, 2));
    // Saving the issued document at 23% succeeds.
    save();

    // An invoice issued at 8 % keeps its rate: it can still be marked paid, and its settlement
    // states what it stated.
    margin->setMarginInvoiceVatRate(Decimal::fromParts(8, 2));
    // Back to 8% on both the document and the line.
    line->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QStringLiteral("8%")));
    // Marking paid and saving succeed although the line's rate differs from the procedure's.
    margin->markPaid();
    Error saved;
    EXPECT_TRUE(m_context->save(saved)) << saved.messages().join(QStringLiteral("; ")).toStdString();
    // The settlement reads the stored 8%, not the procedure's rate.
    EXPECT_EQ(margin->marginSettlement().rate, Decimal::fromParts(8, 2));
}

// After reopening, an issued document saves only while its failing checks pass, though warnings
// never block it. A draft saves whatever its checks find.
TEST_F(ZTDocumentValidation, AnIssuedDocumentSavesOnlyWhileItsChecksPassWarningsAside)
{
    ZTDocument *invoice = draft(1);
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    // Issued under a number that contains digits.
    issued(invoice, QStringLiteral("FV 1/2024"));
    ZTDocument *other = draft(1);
    other->setUseCustomDocumentID(true);
    // "draft" has no digits, which would fail the number check if the document were bound.
    other->setDocumentID(QStringLiteral("draft"));
    save();
    // Reopening makes the loaded objects come back from the store, so the test sees what was
    // stored, not the objects set up above.
    reopen();

    // The first document with that exact number, or nullptr if none matches.
    auto byNumber = [this](const QString &number) {
        return m_context
            ->fetchAs<ZTDocument>(
                FetchRequest(QStringLiteral("Document"), Predicate::equal(QStringLiteral("documentID"), number)))
            .value(0);
    };
    ZTDocument *loaded = byNumber(QStringLiteral("FV 1/2024"));
    ASSERT_NE(loaded, nullptr);
    // Objects loaded for an issued document are bound, so failing checks block their save.
    ASSERT_TRUE(loaded->validationPreventsSave());
    // "FV/A" has no digits; together with the empty place below, the save gets two failures.
    loaded->setDocumentID(QStringLiteral("FV/A"));
    loaded->setIssuedIn(QString());
    Error error;
    // The save fails and reports both failures under the multiple-errors code, in the order the
    // checks run.
    EXPECT_FALSE(m_context->save(error));
    EXPECT_EQ(error.code(), Error::kMultipleErrorsCode);
    EXPECT_EQ(error.messages(), (QStringList{QStringLiteral("Niepoprawny numer dokumentu - musi zawierać cyfry."),
                                             QStringLiteral("Brak miejsca wystawienia")}));
    // Discards the rejected changes so the next save starts from the stored values.
    m_context->rollback();

    // An issue date far back only warns.
    loaded->setIssueDate(kNow.addMonths(-5));
    // Five months back exceeds the two-month window, but that only warns, so the save succeeds.
    save();
    // A draft saves whatever its checks find.
    ZTDocument *loadedDraft = byNumber(QStringLiteral("draft"));
    // "projekt" has no digits and the place is empty, yet the unbound draft still saves.
    ASSERT_NE(loadedDraft, nullptr);
    loadedDraft->setIssuedIn(QString());
    loadedDraft->setDocumentID(QStringLiteral("projekt"));
    save();
}
