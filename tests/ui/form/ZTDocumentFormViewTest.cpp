// The form's widgets as a user works them: the purchaser picked by typing and the keyboard, its
// defaults undone when it is cleared, and the marks beside the fields.
#include "../../app/DocumentModelsFixture.h"

#include "TypeText.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTPurchaser.h"
#include "ui/common/ZTValidatedControls.h"
#include "ui/form/ZTDocumentFormPurchaserController.h"
#include "ui/form/ZTDocumentFormView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

namespace {

class ZTDocumentFormViewTest : public DocumentModelsFixture
{
protected:
    // Inserts the customer into the context without saving it; tests save with actions->save()
    // before a form needs it.
    ZTCustomer *customer(const QString &name)
    {
        auto *c = context().insertNewObject<ZTCustomer>(QStringLiteral("Customer"));
        c->setName(name);
        c->setAddress(QStringLiteral("ul. Piotrkowska 10, 90-001 Łódź"));
        c->setNip(QStringLiteral("7740001454"));
        return c;
    }

    // A form in a shown, active window.
    std::unique_ptr<ZTDocumentFormView> show(ZTDocument *document)
    {
        // Built on the fixture's controller and actions, the same ones the test uses to save and
        // issue.
        auto view = std::make_unique<ZTDocumentFormView>(*controller, *actions, document);
        view->resize(1000, 760);
        view->show();
        view->activateWindow();
        // Keyboard clicks and focus checks below need an active window; EXPECT because this
        // function returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }
};

} // namespace

TEST_F(ZTDocumentFormViewTest, APurchaserPickedByTypingBringsItsDefaultsAndClearingTakesThemBack)
{
    ZTCustomer *biuro = customer(QStringLiteral("Biuro Rachunkowe Suma"));
    biuro->setDefaultDocumentRemarks(QStringLiteral("Płatne w terminie"));
    biuro->setDefaultPaymentType(QStringLiteral("Gotówka"));
    biuro->setDefaultDueDays(30);
    // A second customer gives the completer something to leave out: only one of the two names
    // contains "rach".
    customer(QStringLiteral("Hurtownia Zenit"));
    ASSERT_TRUE(actions->save().done());

    ZTDocument *draft = actions->newDraft(1);
    ASSERT_TRUE(actions->save(draft).done());
    // The document's own terms are recorded so that clearing the purchaser can be checked to
    // restore them exactly.
    const QString paymentBefore = draft->paymentType();
    const QDateTime dueBefore = draft->dueDate();
    auto view = show(draft);
    auto *name = view->findChild<ZTValidatedTextField *>(QStringLiteral("oPurchaserName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Wybierz lub wpisz nazwę nabywcy"));
    // An untouched new purchaser carries no marks yet.
    EXPECT_EQ(name->validation().state(), ZTValidationState::None);

    // Focus is expected to land on the purchaser's name, which the next line checks.
    view->focusFirstField();
    ASSERT_TRUE(name->hasFocus());
    typeText(name, QStringLiteral("rach"));
    QAbstractItemView *list = name->completer()->popup();
    ASSERT_TRUE(list->isVisible());
    // Exactly one row means the completer matched inside the name regardless of case, since "rach"
    // is lower case and sits mid-name.
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("Biuro Rachunkowe Suma"));
    // Down selects the single row in the popup, and Return accepts it, as a user would.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);

    EXPECT_EQ(draft->purchaser()->name(), QStringLiteral("Biuro Rachunkowe Suma"));
    EXPECT_EQ(draft->purchaser()->nip(), QStringLiteral("7740001454"));
    EXPECT_EQ(draft->remarks(), QStringLiteral("Płatne w terminie"));
    EXPECT_EQ(draft->paymentType(), QStringLiteral("Gotówka"));
    // The customer's 30 default due days are counted from the issue date, not from today.
    EXPECT_EQ(draft->dueDate().date(), draft->issueDate().date().addDays(30));
    // Picking the purchaser leaves no unsaved changes, so the choice and its defaults are already
    // saved.
    EXPECT_FALSE(draft->hasChanges());
    auto *address = view->findChild<ZTValidatedTextEdit *>(QStringLiteral("oPurchaserAddress"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->toPlainText(), QStringLiteral("ul. Piotrkowska 10, 90-001 Łódź"));

    // Clearing the name clears the purchaser and gives the document its own terms back.
    name->selectAll();
    // With everything selected, one Backspace empties the field, which is the clearing the next
    // checks rely on.
    QTest::keyClick(name, Qt::Key_Backspace);
    // The purchaser object is still there after clearing, with its NIP emptied.
    EXPECT_TRUE(draft->purchaser()->nip().isEmpty());
    EXPECT_TRUE(draft->remarks().isEmpty());
    EXPECT_EQ(draft->paymentType(), paymentBefore);
    EXPECT_EQ(draft->dueDate(), dueBefore);
    // Touched, the purchaser's fields are checked as they are typed.
    auto *nip = view->findChild<ZTValidatedTextField *>(QStringLiteral("oPurchaserNip"));
    typeText(nip, QStringLiteral("5260250275"));
    EXPECT_EQ(draft->purchaser()->nip(), QStringLiteral("5260250275"));
    // After the field has been touched, a typed NIP is stored first and then marked, here as a
    // warning with its tooltip.
    EXPECT_EQ(nip->validation().state(), ZTValidationState::Warning);
    EXPECT_EQ(nip->toolTip(), QStringLiteral("NIP nabywcy jest błędny"));
}

TEST_F(ZTDocumentFormViewTest, ASimplifiedInvoiceMarksNoMissingNipOrAddress)
{
    // A draft of kind 128 whose purchaser then loses address and NIP, so any marks would come from
    // the missing values.
    ZTDocument *simplified = draft(QStringLiteral("FU/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2), 128);
    simplified->purchaser()->setAddress(QString());
    simplified->purchaser()->setNip(QString());
    ASSERT_TRUE(actions->save(simplified).done());
    auto view = show(simplified);
    for (const char *field : {"oPurchaserNip"}) {
        auto *control = view->findChild<ZTValidatedTextField *>(QString::fromLatin1(field));
        ASSERT_NE(control, nullptr);
        // The streamed field name tells which control failed.
        EXPECT_EQ(control->validation().state(), ZTValidationState::None) << field;
    }
    EXPECT_EQ(view->findChild<ZTValidatedTextEdit *>(QStringLiteral("oPurchaserAddress"))->validation().state(),
              ZTValidationState::None);

    // The same fields of a VAT invoice are marked.
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    invoice->purchaser()->setAddress(QString());
    ASSERT_TRUE(actions->save(invoice).done());
    auto vat = show(invoice);
    EXPECT_EQ(vat->findChild<ZTValidatedTextEdit *>(QStringLiteral("oPurchaserAddress"))->validation().state(),
              ZTValidationState::Error);
    EXPECT_EQ(vat->findChild<ZTValidatedTextEdit *>(QStringLiteral("oPurchaserAddress"))->toolTip(),
              QStringLiteral("Brak adresu nabywcy"));
}

TEST_F(ZTDocumentFormViewTest, AnIssuedDocumentShowsItsPadlockAndLockedFields)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    ASSERT_TRUE(actions->issue(invoice).done());
    auto view = show(invoice);
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("oFormHeader"))->text(),
              QStringLiteral("Kliknij w kłódkę, aby rozpocząć edycję dokumentu"));
    auto *padlock = view->findChild<QWidget *>(QStringLiteral("oPadlock"));
    EXPECT_TRUE(padlock->isVisible());
    EXPECT_EQ(padlock->toolTip(), QStringLiteral("Kliknij aby odblokować edycję dokumentu"));
    for (const char *name : {"oCurrency", "oDocumentID", "oIssueDate", "oPurchaserName", "oIssueButton"}) {
        QWidget *field = view->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        // A field counts as editable only if it is enabled, visible and not a read-only line edit;
        // failing any one of these means locked.
        const bool editable = field->isEnabled() && field->isVisible()
            && !(qobject_cast<QLineEdit *>(field) && qobject_cast<QLineEdit *>(field)->isReadOnly());
        EXPECT_FALSE(editable) << name;
    }
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("oTotalGross"))->text(), QStringLiteral("123,00 PLN"));
}

TEST_F(ZTDocumentFormViewTest, WhatIsBeingTypedIsKeptWhenTheFormIsLeft)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    auto view = show(invoice);
    auto *table = view->findChild<QAbstractItemView *>(QStringLiteral("itemTable"));
    ASSERT_NE(table, nullptr);
    // A quantity typed into its cell, the cell not left.
    const QAbstractItemModel *lines = table->model();
    // The column is found by its header text rather than by a fixed index; -1 stays when no header
    // matches, which the assertion catches.
    int quantityColumn = -1;
    for (int c = 0; c < lines->columnCount(); ++c)
        if (lines->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Ilość"))
            quantityColumn = c;
    ASSERT_GE(quantityColumn, 0);
    // Setting the current index first makes edit() open the editor on that cell, and that editor
    // then has focus.
    table->setCurrentIndex(lines->index(0, quantityColumn));
    table->edit(lines->index(0, quantityColumn));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Selecting all makes the typed 5 replace the old quantity instead of being appended to it.
    editor->selectAll();
    typeText(editor, QStringLiteral("5"));
    // The editor is never left, so commitEdits alone has to write the quantity into the line and
    // save it, as the two checks show.
    view->commitEdits();
    EXPECT_EQ(invoice->availableItems().first()->quantity(), Decimal(5));
    EXPECT_FALSE(invoice->hasChanges());
}

TEST_F(ZTDocumentFormViewTest, TheSellersAccountLineSwitchesToTheSwiftCodeAndBack)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    invoice->seller()->setBankAccountNumber(QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"));
    invoice->seller()->setBankSwift(QStringLiteral("WBKPPLPP"));
    // The seller's account and SWIFT code must be saved before the form is shown, so the box is
    // built from them.
    ASSERT_TRUE(actions->save(invoice).done());
    auto view = show(invoice);
    auto *box = view->findChild<QLabel *>(QStringLiteral("oSellerBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("Konto: PL61 1090 1014 0000 0712 1981 2874")));
    // Emitting the signal stands for a click on the "toggle" link without needing the label's
    // geometry.
    emit box->linkActivated(QStringLiteral("toggle"));
    EXPECT_TRUE(box->text().contains(QStringLiteral("SWIFT: WBKPPLPP")));
    EXPECT_FALSE(box->text().contains(QStringLiteral("Konto:")));
    emit box->linkActivated(QStringLiteral("toggle"));
    EXPECT_TRUE(box->text().contains(QStringLiteral("Konto:")));

    // Without a SWIFT code the line stays the account, and is no link.
    invoice->seller()->setBankSwift(QString());
    ASSERT_TRUE(actions->save(invoice).done());
    // A new form is shown for the re-saved document, so the box is built without a SWIFT code from
    // the start.
    auto plain = show(invoice);
    auto *plainBox = plain->findChild<QLabel *>(QStringLiteral("oSellerBox"));
    // No "<a " in the text means the line carries no link markup.
    EXPECT_FALSE(plainBox->text().contains(QStringLiteral("<a ")));
    EXPECT_TRUE(plainBox->text().contains(QStringLiteral("Konto:")));
}

TEST_F(ZTDocumentFormViewTest, AltYAddsALineFromAnyFieldEvenOneOfSeveralLines)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    auto view = show(invoice);
    auto *address = view->findChild<ZTValidatedTextEdit *>(QStringLiteral("oPurchaserAddress"));
    address->setFocus();
    const QString before = address->toPlainText();
    // The line count before the shortcut, to check that exactly one line is added.
    const qsizetype lines = invoice->availableItems().size();
    QTest::keyClick(address, Qt::Key_Y, Qt::AltModifier);
    // The text is unchanged, so Alt+Y was taken as a shortcut and not typed into the address.
    EXPECT_EQ(address->toPlainText(), before);
    EXPECT_EQ(invoice->availableItems().size(), lines + 1);
}

TEST_F(ZTDocumentFormViewTest, CtrlReturnIssuesFromAFieldOfSeveralLines)
{
    ZTDocument *margin = draft(QStringLiteral("FM/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2), 64);
    auto view = show(margin);
    auto *address = view->findChild<ZTValidatedTextEdit *>(QStringLiteral("oPurchaserAddress"));
    address->setFocus();
    const QString before = address->toPlainText();
    // Ctrl+Return is sent to a multi-line field, where Return alone would insert a newline; the
    // check below shows it did not.
    QTest::keyClick(address, Qt::Key_Return, Qt::ControlModifier);
    // A margin invoice without its settlement says so instead of issuing.
    auto *message = view->findChild<QMessageBox *>(QStringLiteral("FormQuestion"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("W rozliczeniu faktury marża istnieją błędy - musisz poprawić rozliczenie, aby "
                                              "wystawić fakturę."));
    EXPECT_EQ(address->toPlainText(), before);
    // Closing the message box keeps it from staying open after the test.
    message->done(0);
}

TEST_F(ZTDocumentFormViewTest, AfterEscapeInANewLinesNameTheKeysStillReachTheForm)
{
    ZTDocument *margin = draft(QStringLiteral("FM/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2), 64);
    auto view = show(margin);
    view->focusFirstField();
    // Alt+Y from the first field adds a line and moves the keyboard into its name editor, which
    // the next line picks up.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    typeText(editor, QStringLiteral("Wycieczka"));
    // Escape abandons the name being typed, and focus is expected to go back to the table.
    QTest::keyClick(editor, Qt::Key_Escape);
    // The table has the keyboard again, and Ctrl+Return is the form's.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("itemTable"));
    // Sent to the table itself, so the check that follows shows the form still receives its
    // shortcut.
    QTest::keyClick(focused, Qt::Key_Return, Qt::ControlModifier);
    auto *question = view->findChild<QMessageBox *>(QStringLiteral("FormQuestion"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Nieprawidłowe rozliczenie"));
    question->done(0);
}
