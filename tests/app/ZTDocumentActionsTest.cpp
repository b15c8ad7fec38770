// The document actions the window and the CLI share: what they ask, what they refuse, when
// they save and when the calendar hears of it.
#include "AppControllerFixture.h"

#include "app/ZTDocumentActions.h"
#include "app/ZTNotificationNames.h"
#include "model/ZTDocument.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTDocumentManager.h"
#include "model/ZTProduct.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTVatRateWithDescription.h"
#include "platform/NotificationCenter.h"

namespace {

// What the calendar was told, and whether the change had been saved by then.
struct RecordingEvents : ZTDueDateEvents
{
    ManagedObjectContext *context = nullptr;
    QStringList calls;
    // Records the issue as "issued " plus the document's own number, so two issues under the same
    // number give two identical entries.
    void documentIssued(ZTDocument &document) override { record(QStringLiteral("issued ") + document.documentID()); }
    void paymentChanged(const QList<ZTDocument *> &documents, bool paid) override
    {
        // Records only the direction and the count of documents, e.g. marking one invoice paid
        // gives "paid 1"; the documents themselves are not named.
        record(QStringLiteral("%1 %2").arg(paid ? QStringLiteral("paid") : QStringLiteral("unpaid")).arg(documents.size()));
    }
    // Names only the first document of the batch with its status at the moment of the call, so a
    // deletion of an issued invoice reads "deleting <number> ISSUED" rather than any post-deletion
    // state.
    void documentsWillBeDeleted(const QList<ZTDocument *> &documents) override
    {
        // Asked while the documents still stand.
        record(QStringLiteral("deleting %1 %2").arg(documents.first()->documentID(), documents.first()->status()));
    }
    void record(const QString &call)
    {
        // Every entry gets an " unsaved" suffix when the context still holds changes at the time
        // of the call; expected lists without the suffix therefore prove the action saved before
        // it told the calendar. A null context never adds the suffix.
        calls << call + (context && context->hasChanges() ? QStringLiteral(" unsaved") : QString());
    }
};

class ZTDocumentActionsTest : public AppControllerFixture
{
protected:
    // The order matters: the fixture must launch the controller before its context exists, and the
    // recorder needs that context before the actions object is built over the controller and the
    // shared recorder.
    void SetUp() override
    {
        AppControllerFixture::SetUp();
        // Lines still read their default rate from the process-wide settings.
        registerFactoryDefaults(SettingsStore::standard(), factoryDefaultsPath());
        // The same value is later written as the seller's NIP in every draft.
        launch(QStringLiteral("5260250274"));
        ASSERT_NE(controller->managedObjectContext(), nullptr);
        events = std::make_shared<RecordingEvents>();
        events->context = controller->managedObjectContext();
        actions = std::make_unique<ZTDocumentActions>(*controller, events);
    }

    // The actions object refers to the controller, so it is dropped before the fixture tears the
    // controller down.
    void TearDown() override
    {
        actions.reset();
        AppControllerFixture::TearDown();
    }

    // A draft that passes the issue checks, numbered by hand.
    ZTDocument *draft(const QString &number, int kind = 1)
    {
        // Kind defaults to 1; the pro forma test passes 2 and the derive test expects a kind 1
        // document not to count as a pro forma.
        ZTDocument *document = actions->newDraft(kind);
        // Turning on the custom ID makes the given number stick, which is what lets two drafts
        // carry the same number in the duplicate test.
        document->setUseCustomDocumentID(true);
        document->setDocumentID(number);
        document->setPaymentType(QStringLiteral("Przelew"));
        document->setIssuedIn(QStringLiteral("Warszawa"));
        document->seller()->setName(QStringLiteral("Moja Firma"));
        document->seller()->setAddress(QStringLiteral("ul. Krótka 2, Warszawa"));
        document->seller()->setNip(QStringLiteral("5260250274"));
        document->purchaser()->setName(QStringLiteral("ACME"));
        document->purchaser()->setAddress(QStringLiteral("ul. Długa 1, Gdańsk"));
        // Exactly one line: quantity 1 at a 23% rate with a net price of 100, enough for the issue
        // checks to pass.
        ZTDocumentItem *line = document->addNewDocumentItem();
        line->setName(QStringLiteral("Usługa"));
        line->setQuantity(Decimal(1));
        line->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QStringLiteral("23%")));
        line->setNetPriceWithGrossBaseMarker({Decimal(100), true});
        return document;
    }

    // Shared because the actions object keeps its own reference to the same recorder the tests
    // read.
    std::shared_ptr<RecordingEvents> events;
    std::unique_ptr<ZTDocumentActions> actions;
};

} // namespace

TEST_F(ZTDocumentActionsTest, ATakenNumberIsAskedAboutAndTheCalendarHearsAfterTheSave)
{
    ASSERT_TRUE(actions->issue(draft(QStringLiteral("FV/1/2026"))).done());
    ZTDocument *second = draft(QStringLiteral("FV/1/2026"));
    // The second draft reuses the number already issued, so the first attempt stops at a question
    // instead of issuing.
    const ZTActionOutcome asked = actions->issue(second);
    ASSERT_EQ(asked.status, ZTActionOutcome::Status::Question);
    EXPECT_EQ(asked.question->kind, ZTActionQuestion::Kind::DuplicateNumber);
    EXPECT_TRUE(asked.question->text.contains(QStringLiteral("FV/1/2026")));
    // Being asked changes nothing: the document is still a draft.
    EXPECT_TRUE(second->isDraft());

    ZTActionAnswers yes;
    yes.issueUnderDuplicateNumber = true;
    // The same call again with the answer set is what completes the issue.
    const ZTActionOutcome issued = actions->issue(second, yes);
    ASSERT_TRUE(issued.done()) << issued.error.localizedDescription().toStdString();
    EXPECT_EQ(issued.document, second);
    EXPECT_TRUE(second->isIssued());
    // Two identical entries and no " unsaved" suffix: each issue was saved before the calendar was
    // told.
    EXPECT_EQ(events->calls, (QStringList{QStringLiteral("issued FV/1/2026"), QStringLiteral("issued FV/1/2026")}));

    // Issued once is issued: a second time is refused and tells nobody.
    EXPECT_EQ(actions->issue(second, yes).status, ZTActionOutcome::Status::Refused);
    // The refused third attempt added no entry, so the count stays at the two issues.
    EXPECT_EQ(events->calls.size(), 2);
}

TEST_F(ZTDocumentActionsTest, PayingACancelledDocumentAsksFirst)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/2/2026"));
    ASSERT_TRUE(actions->issue(invoice).done());
    ASSERT_TRUE(actions->markCanceled({invoice}).done());
    // Cancelling an already cancelled invoice is refused rather than repeated.
    EXPECT_EQ(actions->markCanceled({invoice}).status, ZTActionOutcome::Status::Refused);

    const ZTActionOutcome asked = actions->markPaid({invoice});
    ASSERT_EQ(asked.status, ZTActionOutcome::Status::Question);
    EXPECT_EQ(asked.question->kind, ZTActionQuestion::Kind::ChangeCanceledState);
    EXPECT_EQ(asked.question->buttons.value(0), QStringLiteral("Zmień"));
    // Until the question is answered the invoice keeps its cancelled state.
    EXPECT_TRUE(invoice->isCanceled());

    ZTActionAnswers yes;
    yes.changeCanceledState = true;
    ASSERT_TRUE(actions->markPaid({invoice}, yes).done());
    EXPECT_TRUE(invoice->isPaid());
    ASSERT_TRUE(actions->markUnpaid({invoice}).done());
    EXPECT_TRUE(invoice->isIssued());
    // Cancellation leaves no entry in the recorder; only issuing and the two payment changes
    // appear, each already saved.
    EXPECT_EQ(events->calls, (QStringList{QStringLiteral("issued FV/2/2026"), QStringLiteral("paid 1"),
                                          QStringLiteral("unpaid 1")}));
    // A draft is never marked.
    EXPECT_EQ(actions->markPaid({draft(QStringLiteral("FV/3/2026"))}).status, ZTActionOutcome::Status::Refused);
}

TEST_F(ZTDocumentActionsTest, AFailedSaveIsReportedAndRolledBack)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/4/2026"));
    // The invoice is issued with its place of issue, so the blank set next is the only unsaved
    // change before the cancel.
    ASSERT_TRUE(actions->issue(invoice).done());
    // An issued document is bound by its checks: without a place of issue it cannot be saved.
    invoice->setIssuedIn(QString());
    // Cancelling saves the context, and the save fails the checks on the now-blank place of issue,
    // so the action reports a refusal carrying the check messages.
    const ZTActionOutcome canceled = actions->markCanceled({invoice});
    ASSERT_EQ(canceled.status, ZTActionOutcome::Status::Refused);
    EXPECT_TRUE(canceled.error.messages().join(QLatin1Char(' ')).contains(QStringLiteral("miejsca wystawienia")))
        << canceled.error.messages().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(invoice->isIssued());
    // The rollback discards every pending change, including the edit made outside the action, not
    // only the cancellation.
    EXPECT_EQ(invoice->issuedIn(), QStringLiteral("Warszawa"));
}

TEST_F(ZTDocumentActionsTest, DeletingTellsTheCalendarFirstAndTheSidebarAfter)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/5/2026"));
    ASSERT_TRUE(actions->issue(invoice).done());
    ZTDocument *correction = nullptr;
    {
        // A corrective draft of the issued invoice is made first so the deletion below can be
        // checked to take it along.
        const ZTActionOutcome derived = actions->derive(invoice, ZTDerivedDraft::Corrective);
        ASSERT_TRUE(derived.done());
        correction = derived.document;
        ASSERT_TRUE(correction->isDraft());
    }
    int refreshes = 0;
    // Counts sidebar refresh notifications only while this observer is in scope, from here to the
    // end of the test.
    const ScopedObserver refresh(NotificationCenter::defaultCenter(), ZTNotification::refreshSidebarView,
                                 [&](const Notification &) { ++refreshes; });
    ASSERT_TRUE(actions->deleteDocuments({invoice}).done());
    // The calendar was asked before the delete with the invoice still issued and nothing pending
    // in the context.
    EXPECT_EQ(events->calls.last(), QStringLiteral("deleting FV/5/2026 ISSUED"));
    EXPECT_EQ(refreshes, 1);
    // The draft correction of the deleted invoice went with it.
    EXPECT_EQ(controller->managedObjectContext()->count(FetchRequest(QStringLiteral("Document"))), 0);
}

TEST_F(ZTDocumentActionsTest, ASelectionHoldingAnInvoiceThatLeftIsRefusedWholeAndTellsNobody)
{
    // The window deletes and cancels what is selected: one invoice whose e-invoice file was
    // written (or that KSeF numbered) keeps the whole selection as it is.
    const struct
    {
        const char *label;
        bool fileWritten;
        QString ksefNumber;
        bool deletes, cancels, unlocks;
    } cases[] = {
        {"never left", false, QString(), true, true, true},
        {"its file written", true, QString(), false, true, false},
        {"accepted by KSeF", true, QStringLiteral("5260250274-20260216-0100001AF629-94"), false, false, false},
    };
    // Numbers are taken by pre-increment, so the first pair is 11 and 12, the next 13 and 14, and
    // so on; no case reuses a number and no duplicate question is raised.
    int number = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto issuedPair = [&] {
            QList<ZTDocument *> pair;
            for (int i = 0; i < 2; ++i) {
                ZTDocument *invoice = draft(QStringLiteral("FV/%1/2026").arg(++number));
                EXPECT_TRUE(actions->issue(invoice).done());
                pair << invoice;
            }
            // Only the second invoice of each pair carries the file time and the KSeF number; the
            // first stays plain, so any refusal seen on the first comes from its partner.
            ZTDocument *left = pair.last();
            if (c.fileWritten)
                left->setKsefFileCreatedAt(QDateTime(QDate(2026, 2, 16), QTime(10, 0), Qt::UTC));
            // Set in every case, with an empty string in the first two.
            left->setKsefNumber(c.ksefNumber);
            // The marks are saved so the later refusals must leave a clean context on their own.
            EXPECT_TRUE(actions->save().done());
            return pair;
        };
        const QList<ZTDocument *> toCancel = issuedPair();
        const ZTActionOutcome cancelled = actions->markCanceled(toCancel);
        EXPECT_EQ(cancelled.done(), c.cancels) << cancelled.error.localizedDescription().toStdString();
        // The first, unmarked invoice shows the whole selection is handled together: it is
        // cancelled only when the selection as a whole may be.
        EXPECT_EQ(toCancel.first()->isCanceled(), c.cancels);
        // Unlocking is tried on the marked invoice after the cancel attempt; the table expects it
        // only for the invoice that never left.
        EXPECT_EQ(actions->unlockForEditing(toCancel.last()).done(), c.unlocks);

        const QList<ZTDocument *> toDelete = issuedPair();
        // Cleared so the empty check below sees only what the deletion attempt recorded.
        events->calls.clear();
        const ZTActionOutcome deleted = actions->deleteDocuments(toDelete);
        EXPECT_EQ(deleted.done(), c.deletes) << deleted.error.localizedDescription().toStdString();
        if (!c.deletes) {
            EXPECT_TRUE(deleted.error.localizedDescription().endsWith(QStringLiteral("Popraw ją fakturą korygującą.")));
            EXPECT_TRUE(events->calls.isEmpty()) << "the calendar keeps the events of documents that stay";
            EXPECT_TRUE(toDelete.first()->isIssued());
            // No pending changes remain after the refusal, so nothing was marked for deletion.
            EXPECT_FALSE(controller->managedObjectContext()->hasChanges());
        }
    }
}

TEST_F(ZTDocumentActionsTest, DerivedDraftsOnlyFromWhatTheyCanComeFrom)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/6/2026"));
    const struct
    {
        ZTDerivedDraft way;
        bool fromDraft;
        const char *refusal; // null: made
    } cases[] = {
        {ZTDerivedDraft::Copy, true, nullptr},
        {ZTDerivedDraft::Corrective, true, "tylko kopię"},
        {ZTDerivedDraft::Corrective, false, nullptr},
        {ZTDerivedDraft::Final, false, "nie jest fakturą zaliczkową"},
        {ZTDerivedDraft::InvoiceFromProforma, false, "nie jest fakturą pro forma"},
    };
    for (const auto &c : cases) {
        // Cases run in table order on one invoice: the first two work from the draft, and the
        // third issues it once; later cases then find it already issued and skip the issue.
        if (!c.fromDraft && invoice->isDraft()) {
            ASSERT_TRUE(actions->issue(invoice).done());
        }
        const ZTActionOutcome derived = actions->derive(invoice, c.way);
        if (!c.refusal) {
            EXPECT_TRUE(derived.done()) << derived.error.localizedDescription().toStdString();
            // A derived draft leaves nothing pending, so deriving saves on its own.
            EXPECT_FALSE(controller->managedObjectContext()->hasChanges());
        } else {
            ASSERT_EQ(derived.status, ZTActionOutcome::Status::Refused);
            // Each refusal is matched by a fragment of its message, so the cases also pin which
            // check refused them.
            EXPECT_TRUE(derived.error.localizedDescription().contains(QString::fromUtf8(c.refusal)))
                << derived.error.localizedDescription().toStdString();
        }
    }
}

TEST_F(ZTDocumentActionsTest, AProformaIsReplacedByAnAdvanceDraftAfterTheQuestion)
{
    ZTDocument *proforma = draft(QStringLiteral("PRO/1"), 2);
    ASSERT_TRUE(actions->issue(proforma).done());

    // Without answers the conversion only asks; the checks below show the pro forma is still
    // stored and no draft was created.
    const ZTActionOutcome asked = actions->convertProformaToAdvance(proforma);
    ASSERT_EQ(asked.status, ZTActionOutcome::Status::Question);
    EXPECT_EQ(asked.question->kind, ZTActionQuestion::Kind::ReplaceProforma);
    EXPECT_TRUE(asked.question->text.contains(QStringLiteral("PRO/1")));
    EXPECT_EQ(controller->documentManager().documentsWithDocumentID(QStringLiteral("PRO/1")).size(), 1);
    EXPECT_TRUE(controller->documentManager().findDrafts().isEmpty()); // nothing changed yet

    ZTActionAnswers answers;
    answers.replaceProforma = true;
    // With the answer set, the conversion creates the advance draft and removes the pro forma.
    const ZTActionOutcome converted = actions->convertProformaToAdvance(proforma, answers);
    ASSERT_TRUE(converted.done()) << converted.error.localizedDescription().toStdString();
    ZTDocument *advance = converted.document;
    ASSERT_NE(advance, nullptr);
    EXPECT_TRUE(advance->isAdvanceInvoice());
    EXPECT_TRUE(advance->isDraft());
    ASSERT_EQ(advance->availableItems().size(), 1);
    // The single line of the pro forma is carried into the advance draft under the same name.
    EXPECT_EQ(advance->availableItems().first()->name(), QStringLiteral("Usługa"));
    // The draft outlives its pro forma, which is gone from the store and the calendar.
    EXPECT_TRUE(controller->documentManager().documentsWithDocumentID(QStringLiteral("PRO/1")).isEmpty());
    EXPECT_EQ(controller->documentManager().findDrafts(), QList<ZTDocument *>{advance});
    EXPECT_FALSE(controller->managedObjectContext()->hasChanges());
    // Compares only the first 14 characters, "deleting " plus the five-character number, so the
    // status part of the entry is not checked.
    EXPECT_EQ(events->calls.last().left(14), QStringLiteral("deleting PRO/1")) << events->calls.join(u';').toStdString();

    // With the warning turned off nothing is asked; only an issued pro forma converts.
    controller->settings().setValue(QStringLiteral("ZTDontShowProformaToAdvanceWarningSheet"), true);
    ZTDocument *second = draft(QStringLiteral("PRO/2"), 2);
    // Refused while the pro forma is still a draft, even though no question is asked.
    EXPECT_EQ(actions->convertProformaToAdvance(second).status, ZTActionOutcome::Status::Refused);
    ASSERT_TRUE(actions->issue(second).done());
    EXPECT_TRUE(actions->convertProformaToAdvance(second).done());
    // The advance draft is not a pro forma, so converting it is refused.
    EXPECT_EQ(actions->convertProformaToAdvance(advance).status, ZTActionOutcome::Status::Refused);
}

TEST_F(ZTDocumentActionsTest, ProductsAndCustomersFillADraftInItsCurrency)
{
    ManagedObjectContext &context = *controller->managedObjectContext();
    ZTProduct *both = ZTProduct::newProduct(context);
    both->setName(QStringLiteral("Konsultacja"));
    both->setVatRate(Decimal::parse(QStringLiteral("0.23")));
    // Slot 1 holds the PLN prices and slot 2 the EUR prices, net then gross.
    both->setSlot(1, QStringLiteral("PLN"), Decimal::parse(QStringLiteral("400")), Decimal::parse(QStringLiteral("492")));
    both->setSlot(2, QStringLiteral("EUR"), Decimal::parse(QStringLiteral("100")), Decimal::parse(QStringLiteral("123")));
    ZTProduct *plnOnly = ZTProduct::newProduct(context);
    plnOnly->setName(QStringLiteral("Dojazd"));
    plnOnly->setSlot(1, QStringLiteral("PLN"), Decimal::parse(QStringLiteral("50")), Decimal::parse(QStringLiteral("61.5")));
    ZTCustomer *customer = ZTCustomer::newCustomer(context);
    customer->setName(QStringLiteral("Hurtownia Bałtyk"));
    customer->setAddress(QStringLiteral("ul. Portowa 3, Gdynia"));
    customer->setDefaultDueDays(30);
    customer->setDefaultPaymentType(QStringLiteral("Gotówka"));
    customer->setDefaultDocumentRemarks(QStringLiteral("Dziękujemy"));
    // The catalogue is saved first so the later check for no pending changes concerns only what
    // the actions did.
    ASSERT_TRUE(actions->save().done());

    ZTDocument *document = actions->newDraft(1);
    document->setCurrency(QStringLiteral("EUR"));
    document->setIssueDate(QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
    ASSERT_TRUE(actions->applyCustomer(document, customer).done());
    EXPECT_EQ(document->purchaser()->name(), QStringLiteral("Hurtownia Bałtyk"));
    EXPECT_EQ(document->paymentType(), QStringLiteral("Gotówka"));
    EXPECT_EQ(document->remarks(), QStringLiteral("Dziękujemy"));
    // The customer's 30 due days are added to the issue date: the 1st plus 30 days gives the 31st
    // of the same month.
    EXPECT_EQ(document->dueDate().date(), QDate(2026, 12, 31));

    ASSERT_TRUE(actions->addProducts(document, {both, plnOnly}).done());
    // Adding products leaves nothing pending, so the action saved its own changes.
    EXPECT_FALSE(context.hasChanges());
    const QList<ZTDocumentItem *> lines = document->positionedItems();
    ASSERT_EQ(lines.size(), 2);
    // The EUR slot prices the first line; the second has no EUR price and stays at zero.
    EXPECT_EQ(lines[0]->baseProduct(), both);
    EXPECT_EQ(lines[0]->selectedCurrency(), QStringLiteral("EUR"));
    EXPECT_EQ(lines[0]->netPrice(), Decimal(100));
    // The EUR slot gives net 100 and gross 123 at the 23% rate.
    EXPECT_EQ(lines[0]->grossValue(), Decimal(123));
    EXPECT_EQ(lines[1]->netPrice(), Decimal(0));
    // Total net is 100 + 0, the EUR-priced line plus the line with no EUR price.
    EXPECT_EQ(document->totalNetValue(), Decimal(100));

    // A typed name takes the catalogue product the same way; an unknown one links nothing.
    ZTDocumentItem *typed = ZTDocumentActions::addLineNamed(document, QStringLiteral("konsultacja"));
    EXPECT_EQ(typed->baseProduct(), both);
    EXPECT_EQ(typed->netPrice(), Decimal(100));
    ZTDocumentItem *unknown = ZTDocumentActions::addLineNamed(document, QStringLiteral("Coś nowego"));
    EXPECT_EQ(unknown->baseProduct(), nullptr);
    // With no product linked the line still takes the document's currency.
    EXPECT_EQ(unknown->selectedCurrency(), QStringLiteral("EUR"));

    // Issued documents are not filled in.
    ZTDocument *issued = draft(QStringLiteral("FV/9"));
    ASSERT_TRUE(actions->issue(issued).done());
    // Both fill-ins check the document's state first and refuse once it is issued.
    EXPECT_EQ(actions->addProducts(issued, {both}).status, ZTActionOutcome::Status::Refused);
    EXPECT_EQ(actions->applyCustomer(issued, customer).status, ZTActionOutcome::Status::Refused);
}
