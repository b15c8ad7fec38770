// The document form's decisions, driven offscreen with the user's answers scripted: the editing
// lock, the due date following the issue date, numbering, issuing with its questions and errors,
// and what each kind of document shows.
#include "../../app/DocumentModelsFixture.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTSellerTemplate.h"
#include "ui/form/DocumentFormController.h"

#include "FakeNbp.h"

#include <QSignalSpy>

namespace {

// Answers the form's questions from a script: the next scripted button, else the default one.
struct ScriptedDialogs : ZTFormDialogs
{
    // Scripted button indexes, used front to back; once the list is empty, each question gets its
    // own default button.
    QList<int> answers;
    // Each question asked; its default button and check-box text sit at the same index in the
    // lists below, so a test checks one exchange by position.
    QList<ZTActionQuestion> asked;
    QList<int> defaults;
    QStringList suppressTexts;
    QStringList informedTitles;
    QStringList informedTexts;
    // The suppression callback of the latest question, replaced on each ask; a test calls it to
    // act as ticking or clearing the check box.
    std::function<void(bool)> suppress;

    // Records the question, then answers it before returning, so when the form's method returns,
    // whatever the answer triggers has already happened.
    void ask(const ZTActionQuestion &question, int defaultButton, std::function<void(int)> answered,
             const QString &suppressText, std::function<void(bool)> suppressToggled) override
    {
        asked << question;
        defaults << defaultButton;
        suppressTexts << suppressText;
        suppress = suppressToggled;
        // One scripted answer is used per question; if {0} is scripted and two questions come, the
        // second gets its default.
        answered(answers.isEmpty() ? defaultButton : answers.takeFirst());
    }

    // Keeps only title and text, and ignores the third argument; the message counts as closed at
    // once.
    void inform(const QString &title, const QString &text, const QString &, std::function<void()> closed) override
    {
        informedTitles << title;
        informedTexts << text;
        // closed may be empty, so it is called only when set.
        if (closed)
            closed();
    }
};

// Gives each test the models from DocumentModelsFixture, plus one ScriptedDialogs shared by every
// form that formFor builds.
class DocumentFormControllerTest : public DocumentModelsFixture
{
protected:
    // The base set-up runs first, so controller exists before its settings are written.
    void SetUp() override
    {
        DocumentModelsFixture::SetUp();
        // No test asks the real NBP: a port nobody listens on refuses at once.
        controller->settings().setValue(QStringLiteral("ZTNbpApiURL"), QStringLiteral("http://127.0.0.1:9/api"));
    }

    std::unique_ptr<DocumentFormController> formFor(ZTDocument *document)
    {
        // Every form gets the same dialogs object, so answers scripted before a call are used by
        // whichever form asks next.
        return std::make_unique<DocumentFormController>(*controller, *actions, dialogs, document);
    }

    // A draft dated the 2nd, issued through actions; a failed issue is only an EXPECT, so the
    // caller still gets the document.
    ZTDocument *issuedInvoice(const QString &number)
    {
        ZTDocument *invoice = draft(number, QStringLiteral("ACME"), QDate(2026, 3, 2));
        EXPECT_TRUE(actions->issue(invoice).done());
        return invoice;
    }

    ScriptedDialogs dialogs;
};

} // namespace

// No answer is scripted for the first unlock, so it takes the default; only the second unlock is
// answered "Tak".
TEST_F(DocumentFormControllerTest, AnIssuedDocumentOpensLockedAndUnlocksOnlyOnYes)
{
    ZTDocument *invoice = issuedInvoice(QStringLiteral("FV/1/2026"));
    auto form = formFor(invoice);
    EXPECT_FALSE(form->documentEditable());
    EXPECT_EQ(form->padlock(), DocumentFormController::Padlock::Locked);
    EXPECT_EQ(form->padlockToolTip(), QStringLiteral("Kliknij aby odblokować edycję dokumentu"));
    EXPECT_EQ(form->headerText(), QStringLiteral("Kliknij w kłódkę, aby rozpocząć edycję dokumentu"));
    EXPECT_FALSE(form->customNumberSwitchEnabled());
    // Locked, edits go nowhere.
    form->setIssuedIn(QStringLiteral("Kraków"));
    // The draft's place of issue is still Warszawa, so the setter had no effect while locked.
    EXPECT_EQ(invoice->issuedIn(), QStringLiteral("Warszawa"));

    // Return answers "Anuluj".
    form->unlockDocumentEditing();
    // With no scripted answer, the default button 1, "Anuluj", is used and the lock stays.
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("Na pewno umożliwić edycję?"));
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("Czy na pewno chcesz edytować dokument, który został już wystawiony?\n\n"
                                                    "Pamiętaj, wszelkie zmiany nadpiszą już utworzony dokument!"));
    EXPECT_EQ(dialogs.asked[0].buttons, (QStringList{QStringLiteral("Tak"), QStringLiteral("Anuluj")}));
    EXPECT_EQ(dialogs.defaults[0], 1);
    EXPECT_FALSE(form->documentEditable());

    // The spy is made after the refused unlock, so a count of one means a single change, from the
    // accepted unlock.
    QSignalSpy editable(form.get(), &DocumentFormController::editableChanged);
    // Index 0 is "Tak".
    dialogs.answers = {0};
    form->unlockDocumentEditing();
    EXPECT_TRUE(form->documentEditable());
    EXPECT_EQ(editable.count(), 1);
    EXPECT_EQ(form->padlock(), DocumentFormController::Padlock::Unlocked);
    EXPECT_EQ(form->padlockToolTip(), QStringLiteral("Edycja dokumentu jest teraz możliwa"));
    EXPECT_EQ(form->headerText(), QStringLiteral("Edycja wystawionego dokumentu"));
    // Unlocked, an edit is saved over the issued document, which stays issued.
    form->setIssuedIn(QStringLiteral("Kraków"));
    EXPECT_EQ(invoice->issuedIn(), QStringLiteral("Kraków"));
    EXPECT_FALSE(invoice->isDraft());
    // No pending changes: the edit was saved at once, not left for a later save.
    EXPECT_FALSE(invoice->hasChanges());
}

TEST_F(DocumentFormControllerTest, AnInvoiceThatLeftTheProgramIsNotUnlockedButOffersACorrection)
{
    ZTDocument *invoice = issuedInvoice(QStringLiteral("FV/1/2026"));
    // The number is saved before the form opens, so the form sees it on the stored invoice.
    invoice->setKsefNumber(QStringLiteral("5260250274-20260302-0123456789AB-CD"));
    ASSERT_TRUE(actions->save(invoice).done());
    auto form = formFor(invoice);
    QList<ZTDocument *> correction;
    QObject::connect(form.get(), &DocumentFormController::correctionRequested, [&correction](ZTDocument *d) { correction << d; });
    // The first button here is "Wystaw korektę": it emits correctionRequested with the invoice and
    // leaves the form locked.
    dialogs.answers = {0};
    form->unlockDocumentEditing();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].text.contains(QStringLiteral("korygującą"))) << dialogs.asked[0].text.toStdString();
    EXPECT_EQ(dialogs.asked[0].buttons.first(), QStringLiteral("Wystaw korektę"));
    EXPECT_FALSE(form->documentEditable());
    EXPECT_EQ(correction, QList<ZTDocument *>{invoice});
}

TEST_F(DocumentFormControllerTest, TheDueDateKeepsItsDistanceWhenTheIssueDateMoves)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    auto form = formFor(invoice);
    // Compares only the date part of the stored due date.
    const auto dueDay = [invoice] { return invoice->dueDate().date(); };

    // The draft's due date is the "14 dni" preset: it stays 14 days after the new issue date.
    const QList<ZTDueDatePreset> presets = form->dueDatePresets();
    // The draft's due date should tick one preset; find_if takes the first ticked one.
    const auto ticked = std::find_if(presets.begin(), presets.end(), [](const ZTDueDatePreset &p) { return p.ticked; });
    ASSERT_NE(ticked, presets.end());
    EXPECT_EQ(ticked->title, QStringLiteral("14 dni: 16 marca"));
    // Issue date moved from the 2nd to the 5th: due date 5 + 14 = the 19th.
    form->setIssueDate(QDate(2026, 3, 5));
    EXPECT_EQ(dueDay(), QDate(2026, 3, 19));

    // A preset chosen from the menu.
    const int sevenDays = int(std::find_if(presets.begin(), presets.end(), [](const ZTDueDatePreset &p) { return p.days == 7; })
                              - presets.begin());
    // The index points into the list from dueDatePresets; 5 + 7 gives the 12th, and moving to the
    // 6th then gives the 13th.
    form->chooseDueDatePreset(sevenDays);
    EXPECT_EQ(dueDay(), QDate(2026, 3, 12));
    form->setIssueDate(QDate(2026, 3, 6));
    EXPECT_EQ(dueDay(), QDate(2026, 3, 13));

    // No preset matches: the customer's own days, else the company's interval.
    form->setDueDate(QDate(2026, 4, 30));
    // The due date was just set by hand to a day that matches no preset, so the next move uses the
    // customer's 30 days: from the 9th, 30 days later is 8 April.
    auto *customer = context().insertNewObject<ZTCustomer>(QStringLiteral("Customer"));
    customer->setName(QStringLiteral("ACME"));
    customer->setDefaultDueDays(30);
    invoice->purchaser()->setBaseCustomer(customer);
    form->setIssueDate(QDate(2026, 3, 9));
    EXPECT_EQ(dueDay(), QDate(2026, 4, 8));
    form->setDueDate(QDate(2026, 4, 30));
    // With the customer's days cleared and the due date again unmatched, the company interval
    // applies: the 10th + 14 = the 24th.
    customer->setDefaultDueDays(std::nullopt);
    form->setIssueDate(QDate(2026, 3, 10));
    EXPECT_EQ(dueDay(), QDate(2026, 3, 24));
    // Every change went through the form and was saved as it happened.
    EXPECT_FALSE(invoice->hasChanges());
}

TEST_F(DocumentFormControllerTest, IssuingAsksAboutADuplicateNumberAndGoesToTheList)
{
    // The issued invoice already holds FV/7/2026, so the second draft's identical number is a
    // duplicate.
    issuedInvoice(QStringLiteral("FV/7/2026"));
    ZTDocument *second = draft(QStringLiteral("FV/7/2026"), QStringLiteral("Beta"), QDate(2026, 3, 3));
    auto form = formFor(second);
    QList<ZTDocument *> issued;
    QObject::connect(form.get(), &DocumentFormController::documentIssued, [&issued](ZTDocument *d) { issued << d; });

    // "Anuluj" leaves the draft as it was.
    dialogs.answers = {1};
    // Scripted answer 1 is "Anuluj": nothing is issued and no documentIssued is emitted.
    form->issueDocument();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].kind, ZTActionQuestion::Kind::DuplicateNumber);
    EXPECT_TRUE(dialogs.asked[0].text.contains(QStringLiteral("FV/7/2026")));
    EXPECT_FALSE(dialogs.suppressTexts[0].isEmpty());
    EXPECT_TRUE(second->isDraft());
    EXPECT_TRUE(form->documentEditable());
    EXPECT_EQ(issued.count(), 0);
    // The check box is kept at once.
    dialogs.suppress(true);
    // Ticking stores the setting straight away, before any answer is given.
    EXPECT_TRUE(controller->settings().boolValue(QStringLiteral("ZTDontShowDuplicateDocumentIDWarningSheet")));
    // Cleared again, so the stored setting does not carry into the second issue below.
    dialogs.suppress(false);

    // The first button issues it all the same.
    dialogs.answers = {0};
    // Answer 0 issues the draft despite the duplicate; the form then locks, and documentIssued is
    // emitted once.
    form->issueDocument();
    EXPECT_FALSE(second->isDraft());
    EXPECT_FALSE(form->documentEditable());
    EXPECT_EQ(issued, QList<ZTDocument *>{second});
}

TEST_F(DocumentFormControllerTest, ValidationErrorsAreNumberedAndTheFormStaysEditable)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    auto form = formFor(invoice);
    // Three errors: no place of issue, a first item with no name, and no number.
    form->setIssuedIn(QString());
    invoice->positionedItems().first()->setName(QString());
    form->setDocumentID(QString());
    form->issueDocument();
    // Errors come through inform, not ask: a single message with this title.
    ASSERT_EQ(dialogs.informedTitles, QStringList{QStringLiteral("Dokument zawiera błędy")});
    // Blank lines are skipped, so three lines means one line per error, numbered from 1.
    const QStringList lines = dialogs.informedTexts[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << dialogs.informedTexts[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1. ")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2. ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("3. ")));
    const QString all = dialogs.informedTexts[0];
    for (const char *message : {"Brak miejsca wystawienia", "Towar w pozycji 1. nie ma nazwy", "Dokument musi mieć numer"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(message))) << message;
    EXPECT_TRUE(invoice->isDraft());
    EXPECT_TRUE(form->documentEditable());
}

TEST_F(DocumentFormControllerTest, AMarginInvoiceWithoutSettlementOpensItsSheetInsteadOfIssuing)
{
    ZTDocument *margin = draft(QStringLiteral("FM/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2), 64);
    auto form = formFor(margin);
    // The new draft has no settlement, and the form reports this before any attempt to issue.
    EXPECT_EQ(form->settlementProblem(), QStringLiteral("Dokument musi posiadać rozliczenie"));
    QSignalSpy settlement(form.get(), &DocumentFormController::settlementRequested);
    // Escape (the last button) only closes the message.
    dialogs.answers = {1};
    // Scripted answer 1 closes the message without emitting settlementRequested.
    form->issueDocument();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("Nieprawidłowe rozliczenie"));
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("W rozliczeniu faktury marża istnieją błędy - musisz poprawić "
                                                    "rozliczenie, aby wystawić fakturę."));
    EXPECT_EQ(settlement.count(), 0);
    // Its first button opens the settlement.
    form->issueDocument();
    // Nothing is scripted now, so the default button is used, and it emits settlementRequested;
    // the document stays a draft either way.
    EXPECT_EQ(settlement.count(), 1);
    EXPECT_TRUE(margin->isDraft());
}

TEST_F(DocumentFormControllerTest, ASimplifiedInvoiceOverItsLimitSaysTheLimitOfItsCurrency)
{
    ZTDocument *simplified = draft(QStringLiteral("FU/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2), 128);
    auto form = formFor(simplified);
    // With the currency set to EUR, the limit message names 100 EUR.
    form->setCurrency(QStringLiteral("EUR"));
    simplified->positionedItems().first()->setGrossPriceWithGrossBaseMarker({Decimal(150), true});
    // Totals are recalculated after each price change, before simplifiedInvoiceProblem is read:
    // gross 150 is over the limit, 90 is under it and clears the message.
    simplified->recalculate();
    EXPECT_EQ(form->simplifiedInvoiceProblem(), QStringLiteral("Faktura uproszczona może być wystawiona jedynie do 100 EUR brutto"));
    simplified->positionedItems().first()->setGrossPriceWithGrossBaseMarker({Decimal(90), true});
    simplified->recalculate();
    EXPECT_EQ(form->simplifiedInvoiceProblem(), QString());
}

TEST_F(DocumentFormControllerTest, EachKindShowsItsOwnParts)
{
    ZTDocument *invoice = issuedInvoice(QStringLiteral("FV/1/2026"));
    // A corrective draft derived from the issued invoice.
    const ZTActionOutcome derived = actions->derive(invoice, ZTDerivedDraft::Corrective);
    ASSERT_TRUE(derived.done());
    const DocumentFormController::Layout corrective = formFor(derived.document)->layout();
    // The corrective layout hides item buttons, shows an issue reason and a difference, and its
    // purchaser does not follow the lock.
    EXPECT_FALSE(corrective.itemButtons);
    EXPECT_TRUE(corrective.issueReason);
    EXPECT_FALSE(corrective.purchaserFollowsLock);
    EXPECT_TRUE(corrective.correctiveDifference);

    auto bill = formFor(actions->newDraft(16));
    // This kind shows no net or VAT totals, only a gross line labelled "Razem:".
    EXPECT_FALSE(bill->layout().netAndVatTotals);
    EXPECT_EQ(bill->layout().grossLabel, QStringLiteral("Razem:"));

    auto regular = formFor(draft(QStringLiteral("FV/2/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2)));
    EXPECT_TRUE(regular->layout().itemButtons);
    EXPECT_FALSE(regular->layout().issueReason);
    EXPECT_EQ(regular->layout().grossLabel, QStringLiteral("Razem brutto:"));
    EXPECT_EQ(regular->documentKindLabel(), QStringLiteral("Faktura VAT numer:"));
    EXPECT_EQ(regular->headerText(), QStringLiteral("Edycja nowego dokumentu"));
    // A draft that was never issued hides the padlock entirely.
    EXPECT_EQ(regular->padlock(), DocumentFormController::Padlock::Hidden);
    // The fixture draft's gross total, shown with a comma and two places.
    EXPECT_EQ(regular->totalText(DocumentFormController::Total::Gross), QStringLiteral("123,00"));

    auto advance = formFor(actions->newDraft(32));
    EXPECT_EQ(advance->dueDateLabel(), QStringLiteral("Data pobrania zaliczki:"));
}

TEST_F(DocumentFormControllerTest, ANumberOfOnesOwnIsAskedForAndGivenBack)
{
    // Saved first, so it holds an automatic number to compare against.
    ZTDocument *invoice = actions->newDraft(1);
    ASSERT_TRUE(actions->save(invoice).done());
    auto form = formFor(invoice);
    const QString automatic = invoice->documentID();
    ASSERT_FALSE(form->numberingChoices().isEmpty());
    // The first numbering choice is that automatic number.
    EXPECT_EQ(form->numberingChoices().first().number, automatic);
    QSignalSpy started(form.get(), &DocumentFormController::customNumberStarted);

    // Nothing is scripted, so the default button, "Tak", switches to a custom number and emits
    // customNumberStarted.
    form->toggleCustomDocumentID(); // "Tak" is the default
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("Czy na pewno chcesz edytować numer dokumentu samodzielnie?"));
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("Tylko korzystanie z autonumeracji dokumentów zapewnia jej spójność."));
    EXPECT_TRUE(invoice->useCustomDocumentID());
    EXPECT_EQ(started.count(), 1);
    // While the number is custom, the automatic choice is disabled.
    EXPECT_FALSE(form->numberingChoices().first().enabled);
    form->setDocumentID(QStringLiteral("WŁASNY/1"));
    EXPECT_EQ(invoice->documentID(), QStringLiteral("WŁASNY/1"));

    // Back to automatic numbering at once, without a question.
    form->toggleCustomDocumentID();
    // Going back asks nothing: the question count stays at 1, and the automatic number returns.
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_FALSE(invoice->useCustomDocumentID());
    EXPECT_EQ(invoice->documentID(), automatic);
}

TEST_F(DocumentFormControllerTest, TheNbpRateIsProposedInTheBackgroundAndTypingWins)
{
    FakeNbp nbp;
    // One table, dated the 2nd, with rate 4.3210; the invoice below is dated the 3rd.
    nbp.addTable(QStringLiteral("2026-03-02"), QStringLiteral("042/A/NBP/2026"), QStringLiteral("4.3210"));
    controller->settings().setValue(QStringLiteral("ZTNbpApiURL"), nbp.baseUrl());
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 3));
    auto form = formFor(invoice);
    EXPECT_FALSE(form->showsExchangeRate());

    // The lookup runs while the form goes on: the stand-in answers only once the loop turns.
    form->setCurrency(QStringLiteral("EUR"));
    // setCurrency returns before any answer, so the lookup is running and no rate is stored yet.
    EXPECT_TRUE(form->showsExchangeRate());
    EXPECT_TRUE(form->exchangeRateLookupRunning());
    EXPECT_FALSE(invoice->exchangeRate().has_value());
    // The spy is made before waiting; the answer arrives only while the event loop runs, so the
    // signal is not missed.
    QSignalSpy finished(form.get(), &DocumentFormController::exchangeRateLookupFinished);
    // 30 seconds is only an upper bound; wait returns at the first emission.
    ASSERT_TRUE(finished.wait(30000));
    // 4.3210 equals 4.321 as a decimal value.
    EXPECT_EQ(invoice->exchangeRate(), Decimal::parse(QStringLiteral("4.321")));
    EXPECT_EQ(invoice->exchangeRateTable(), QStringLiteral("042/A/NBP/2026"));
    EXPECT_EQ(invoice->exchangeRateDate().date(), QDate(2026, 3, 2));
    EXPECT_TRUE(form->exchangeRateNote().contains(QStringLiteral("042/A/NBP/2026")));
    EXPECT_FALSE(invoice->hasChanges());

    // A rate typed while the NBP is being asked stays.
    form->setSellDate(QDate(2026, 3, 4));
    // A new sell date starts a new lookup.
    EXPECT_TRUE(form->exchangeRateLookupRunning());
    form->setExchangeRate(Decimal::parse(QStringLiteral("4.5")));
    ASSERT_TRUE(finished.wait(30000));
    // The rate typed during the lookup is kept after it finishes.
    EXPECT_EQ(invoice->exchangeRate(), Decimal::parse(QStringLiteral("4.5")));
    // …and a later date leaves it alone too.
    form->setSellDate(QDate(2026, 3, 5));
    // Once a rate has been typed, changing the sell date starts no lookup.
    EXPECT_FALSE(form->exchangeRateLookupRunning());
}

TEST_F(DocumentFormControllerTest, WithoutTheNbpTheRateIsTypedByHand)
{
    // Without FakeNbp, the address from SetUp is refused, so the lookup ends with no rate.
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 3));
    auto form = formFor(invoice);
    QSignalSpy finished(form.get(), &DocumentFormController::exchangeRateLookupFinished);
    form->setCurrency(QStringLiteral("EUR"));
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(invoice->exchangeRate().has_value());
    // The failed lookup leaves a note for the user.
    EXPECT_FALSE(form->exchangeRateNote().isEmpty());
    form->setExchangeRate(Decimal::parse(QStringLiteral("4.2")));
    // A typed rate is dated the working day before the sale (Tuesday 3 March: Monday the 2nd)
    // until its table's date is given; the field shows what is stored.
    EXPECT_EQ(invoice->exchangeRateDate().date(), QDate(2026, 3, 2));
    form->setExchangeRateTable(QStringLiteral("041/A/NBP/2026"));
    // The table and date typed later replace the derived date, and the typed rate stays unchanged.
    form->setExchangeRateDate(QDate(2026, 2, 27));
    EXPECT_EQ(invoice->exchangeRate(), Decimal::parse(QStringLiteral("4.2")));
    EXPECT_EQ(invoice->exchangeRateTable(), QStringLiteral("041/A/NBP/2026"));
    EXPECT_FALSE(invoice->hasChanges());
}

TEST_F(DocumentFormControllerTest, ASecondSellerTemplateIsChosenInTheFormAndItsLanguageIsNoted)
{
    // Each template gets the same address and NIP; only name, order and second language differ.
    const auto sellerTemplate = [this](const QString &name, int order, int language) {
        auto *t = context().insertNewObject<ZTSellerTemplate>(QStringLiteral("SellerTemplate"));
        t->setTemplateName(name);
        t->setName(name);
        t->setAddress(QStringLiteral("ul. Krótka 2, 00-001 Warszawa"));
        t->setNip(QStringLiteral("5260250274"));
        t->setOrder(order);
        t->setDefaultDocumentSecondLanguage(language);
        return t;
    };
    sellerTemplate(QStringLiteral("Sklep"), 100, 0);
    sellerTemplate(QStringLiteral("Export Sp. z o.o."), 101, 1);
    ASSERT_TRUE(actions->save().done());
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    auto form = formFor(invoice);
    ASSERT_GE(form->completeSellerTemplatesCount(), 2);
    EXPECT_TRUE(form->sellerPopupEnabled());
    const QStringList names = form->sellerTemplateNames();
    // Position of the template whose name contains "Export"; the ASSERT_LT below checks it was
    // found, since find_if returns end otherwise.
    const int exportTemplate = int(std::find_if(names.begin(), names.end(), [](const QString &n) { return n.contains(QStringLiteral("Export")); })
                                   - names.begin());
    ASSERT_LT(exportTemplate, names.size());
    form->chooseSellerTemplate(exportTemplate);
    EXPECT_EQ(form->selectedSellerTemplate(), exportTemplate);
    EXPECT_EQ(invoice->seller()->name(), QStringLiteral("Export Sp. z o.o."));
    EXPECT_FALSE(invoice->hasChanges());
    // The template brings its English; set back to Polish in the form, the form says which counts.
    EXPECT_EQ(form->languageIndex(), 1);
    EXPECT_TRUE(form->sellerLanguageWarning().isEmpty());
    // Setting Polish against the template's language produces the warning.
    form->setLanguageIndex(0);
    EXPECT_EQ(form->sellerLanguageWarning(), QStringLiteral("Dokument zostanie wystawiony w języku ustawionym w formularzu"));
}

TEST_F(DocumentFormControllerTest, AMarginInvoiceStartsWithTheProcedureChosenLast)
{
    ZTDocument *first = draft(QStringLiteral("FM/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2), 64);
    auto form = formFor(first);
    const QStringList names = form->marginProcedureNames();
    ASSERT_GE(names.size(), 2);
    EXPECT_FALSE(first->marginInvoiceProcedure().isEmpty());
    // Index 1 is mapped through ZTSeller::marginProcedures to the stored value, which is also
    // saved as the last procedure chosen.
    form->chooseMarginProcedure(1);
    const QString chosen = ZTSeller::marginProcedures().value(names.at(1));
    EXPECT_EQ(first->marginInvoiceProcedure(), chosen);
    EXPECT_EQ(controller->settings().value(QStringLiteral("ZTMarginInvoiceLastProcedure")).toString(), chosen);
    EXPECT_FALSE(first->hasChanges());

    ZTDocument *second = draft(QStringLiteral("FM/2/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2), 64);
    // The second draft is saved with no procedure; opening its form fills in the last one chosen
    // and selects index 1.
    second->setMarginInvoiceProcedure(QString());
    ASSERT_TRUE(actions->save(second).done());
    auto next = formFor(second);
    EXPECT_EQ(second->marginInvoiceProcedure(), chosen);
    EXPECT_EQ(next->selectedMarginProcedure(), 1);
}
