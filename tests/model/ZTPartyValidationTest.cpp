/*
 * Tests field validation of the party entities (Customer, Purchaser, Seller, SellerTemplate) and
 * how it affects saving. The first test is table-driven: each row inserts a fresh object of the
 * named entity, casts it to ZTPerson, calls validateValue for one key, and checks both the
 * returned validity and the message left in the Error. A row that is valid yet carries a message
 * is a warning: validateValue returns true but still fills the Error. The second test shows that
 * register parties save with bad NIPs, while a draft invoice flagged with
 * setValidationPreventsSave refuses to save on errors but not on warnings.
 */
#include "DocumentTestSupport.h"

#include "model/ZTCustomer.h"
#include "model/ZTSellerTemplate.h"

using ZTPartyValidation = ZTDocumentTest;

TEST_F(ZTPartyValidation, FieldChecksNameThePartyAndKeepNipMessagesForTheFirm)
{
    // One row per check: the entity to create, the key and value handed to validateValue, the
    // expected return and the expected message.
    const struct
    {
        const char *entity;
        const char *key;
        // QVariant() stands for an unset field and QStringLiteral("") for an empty one; the name
        // rows check that both are caught.
        QVariant value;
        bool valid;
        const char16_t *message; // empty: nothing handed back
    } cases[] = {
        {"Customer", "name", QVariant(), false, u"Brak nazwy firmy"},
        {"Purchaser", "name", QStringLiteral(""), false, u"Brak nazwy nabywcy"},
        {"Seller", "name", QVariant(), false, u"Brak nazwy sprzedawcy"},
        {"SellerTemplate", "name", QVariant(), false, u"Brak nazwy firmy"},
        {"Seller", "name", QStringLiteral("Moja Firma"), true, u""},

        {"Purchaser", "address", QVariant(), false, u"Brak adresu nabywcy"},
        {"Seller", "address", QStringLiteral("ul. Polna"), true, u"Nieprawidłowy adres sprzedawcy"},
        {"SellerTemplate", "address", QStringLiteral("ul. Polna"), true, u"Nieprawidłowy adres firmy"},
        {"Customer", "address", QStringLiteral("ul. Polna 1"), true, u""},

        {"Customer", "recipientAddress", QVariant(), true, u""},
        {"Customer", "recipientAddress", QStringLiteral("Magazyn"), true, u"Nieprawidłowy adres firmy"},
        {"Purchaser", "recipientAddress", QStringLiteral("Magazyn"), true, u"Nieprawidłowy adres nabywcy"},
        {"Purchaser", "recipientAddress", QStringLiteral("Magazyn 2"), true, u""},

        // Customers and purchasers: an empty NIP is remarked on with "firmy"; a Polish one whose
        // check digit is wrong is a warning naming the party; any other identifier passes.
        {"Customer", "nip", QVariant(), true, u"NIP firmy nie powinien być pusty"},
        {"Purchaser", "nip", QStringLiteral(""), true, u"NIP firmy nie powinien być pusty"},
        {"Purchaser", "nip", QStringLiteral("nie wiem"), true, u""},
        {"Purchaser", "nip", QStringLiteral("5260250275"), true, u"NIP nabywcy jest błędny"},
        {"Purchaser", "nip", QStringLiteral("PL 526-025-02-75"), true, u"NIP nabywcy jest błędny"},
        {"Purchaser", "nip", QStringLiteral("1234567890"), true, u"NIP nabywcy jest błędny"}, // remainder 10
        {"Customer", "nip", QStringLiteral("526-025-02-75"), true, u"NIP firmy jest błędny"},
        {"Purchaser", "nip", QStringLiteral("5260250274"), true, u""},
        {"Purchaser", "nip", QStringLiteral("DE123456789"), true, u""},
        // Templates: the soft check.
        {"SellerTemplate", "nip", QVariant(), true, u"NIP firmy nie powinien być pusty"},
        {"SellerTemplate", "nip", QStringLiteral("1234563217"), true, u"NIP firmy jest błędny"},
        {"SellerTemplate", "nip", QStringLiteral("123"), false, u"NIP firmy jest nieprawidłowy"},
        {"SellerTemplate", "nip", QStringLiteral("DE123456789"), true, u""},
        // Sellers: a foreign number fails, the rest is the soft check.
        {"Seller", "nip", QStringLiteral("DE123456789"), false, u"NIP nie jest zgodny z polskim formatem"},
        {"Seller", "nip", QStringLiteral("PL 1234563218"), true, u""},
        {"Seller", "nip", QStringLiteral("1234563217"), true, u"NIP firmy jest błędny"},
        {"Seller", "nip", QVariant(), true, u"NIP firmy nie powinien być pusty"},

        // Asked by the place-of-issue field; no party stores it.
        {"SellerTemplate", "issuedIn", QVariant(), false, u"Miejsce wystawienia nie powinno być puste"},
        {"Seller", "issuedIn", QStringLiteral("Kraków"), true, u""},
        // A key without a check.
        {"Customer", "email", QStringLiteral("zły adres"), true, u""},
    };
    // Each row gets its own new object, so no state carries over from an earlier row.
    for (const auto &c : cases) {
        // Failures are labelled with entity and key, so a broken row can be found in the table.
        SCOPED_TRACE(std::string(c.entity) + "." + c.key);
        // insertNewObject picks the entity by name; dynamic_cast yields null for anything that is
        // not a ZTPerson, and ASSERT_NE then ends the whole test, not only this row.
        auto *party = dynamic_cast<ZTPerson *>(m_context->insertNewObject(QString::fromLatin1(c.entity)));
        ASSERT_NE(party, nullptr);
        // A fresh Error for each row, so the message from one case cannot show up in the next
        // comparison.
        Error error;
        EXPECT_EQ(party->validateValue(QString::fromLatin1(c.key), c.value, error), c.valid);
        // An empty expected message means validateValue set none, which is also true for the valid
        // rows.
        EXPECT_EQ(error.message(), QString::fromUtf16(c.message));
    }
}

TEST_F(ZTPartyValidation, RegisterPartiesSaveFreelyButADocumentBeingIssuedBindsItsOwn)
{
    // Nothing of these would pass, yet the registers keep them.
    ZTCustomer::newCustomer(*m_context)->setNip(QStringLiteral("123"));
    // A SellerTemplate has no factory of its own here, so it goes through the fixture's generic
    // insert helper.
    insert<ZTSellerTemplate>(QStringLiteral("SellerTemplate"))->setNip(QStringLiteral("123"));
    save();

    ZTDocument *invoice = draft(1);
    addLine(invoice, QStringLiteral("Usługa"), QStringLiteral("100"));
    invoice->setUseCustomDocumentID(true);
    invoice->setDocumentID(QStringLiteral("FV 1/2024"));
    // Of the four party changes, only the empty purchaser name and the seller NIP "123" are
    // errors; the table shows the address and the empty NIP as warnings.
    invoice->purchaser()->setName(QString());
    invoice->purchaser()->setAddress(QStringLiteral("ul. Polna")); // only a warning
    invoice->purchaser()->setNip(QString());                       // only a warning
    invoice->seller()->setNip(QStringLiteral("123"));
    save(); // a draft

    // The remark is set after the flag, so the next save runs with the document bound.
    invoice->setValidationPreventsSave(true); // as issuing does
    invoice->setRemarks(QStringLiteral("zmiana"));
    Error error;
    // The failing save gathers a message from each failing field, not only the first: both the
    // purchaser's name and the seller's NIP are expected.
    EXPECT_FALSE(m_context->save(error));
    const QStringList messages = error.messages();
    // On failure, every collected message is printed, so it is clear which one is missing.
    EXPECT_TRUE(messages.contains(QStringLiteral("Brak nazwy nabywcy"))) << messages.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("NIP firmy jest nieprawidłowy")));
    // Warnings are shown by the form, never listed by a save.
    EXPECT_FALSE(messages.contains(QStringLiteral("Nieprawidłowy adres nabywcy")));
    EXPECT_FALSE(messages.contains(QStringLiteral("NIP firmy nie powinien być pusty")));

    // Fixing the two errors is enough; the same digits with a "PL" prefix pass the Seller check in
    // the table above.
    invoice->purchaser()->setName(QStringLiteral("ACME"));
    invoice->seller()->setNip(QStringLiteral("1234563218"));
    save(); // warnings never stop it
}
