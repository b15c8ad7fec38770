/*
 * Tests the mapping between store entities and classes. Each entity name inserts and fetches as
 * its own class, and typed accessors and links come back unchanged after save and reopen. Setters
 * given empty values store nothing, and new objects get their defaults at insert time, some read
 * from SettingsStore. Deletion rules are covered: a deleted document takes its lines, settlement
 * items and parties, while a shared sequencer or catalogue entry leaves links behind. ZTSnapshot
 * routes ZTLog into a list so that the snapshot and rollback tests can check what was logged. The
 * fixture supplies m_context, insert<T>, fetchAll, fetchOne, save, reopen and kNow.
 */
#include "ZTEntityTestFixture.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "numbering/ZTDocumentIDSequencer.h"
#include "model/ZTDocumentItem.h"
#include "numbering/ZTDocumentSmartSequencer.h"
#include "numbering/ZTDocumentSmartSequencerValues.h"
#include "model/ZTPerson.h"
#include "model/ZTProduct.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTSellerTemplate.h"
#include "model/ZTOrderItem.h"
#include "model/ZTSettlementItem.h"
#include "platform/ZTLog.h"

#include <typeindex>
#include <typeinfo>

namespace {

// The test values are ASCII decimals, so Latin-1 reads them exactly.
Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

} // namespace

using ZTEntityClasses = ZTEntityTest;

TEST_F(ZTEntityClasses, EveryEntityComesBackFromTheStoreAsItsOwnClass)
{
    // An entity name paired with the exact class its objects must have.
    struct Case
    {
        QString entity;
        std::type_index type;
    };
    const QList<Case> cases = {
        {QStringLiteral("Document"), typeid(ZTDocument)},
        {QStringLiteral("DocumentItem"), typeid(ZTDocumentItem)},
        {QStringLiteral("Product"), typeid(ZTProduct)},
        {QStringLiteral("Person"), typeid(ZTPerson)},
        {QStringLiteral("Customer"), typeid(ZTCustomer)},
        {QStringLiteral("Purchaser"), typeid(ZTPurchaser)},
        {QStringLiteral("Seller"), typeid(ZTSeller)},
        {QStringLiteral("SellerTemplate"), typeid(ZTSellerTemplate)},
        {QStringLiteral("SettlementItem"), typeid(ZTSettlementItem)},
        {QStringLiteral("OrderItem"), typeid(ZTOrderItem)},
        {QStringLiteral("DocumentIDSequencer"), typeid(ZTDocumentIDSequencer)},
        {QStringLiteral("DocumentSmartSequencer"), typeid(ZTDocumentSmartSequencer)},
        {QStringLiteral("DocumentSmartSequencerValues"), typeid(ZTDocumentSmartSequencerValues)},
    };
    for (const Case &c : cases) {
        // insertNewObject returns the base pointer; typeid of the dereferenced object gives its
        // dynamic class, so a base-class object would fail the comparison.
        ManagedObject *inserted = m_context->insertNewObject(c.entity);
        EXPECT_EQ(std::type_index(typeid(*inserted)), c.type) << c.entity.toStdString();
        // A line outside any document is bound by its checks.
        if (auto *item = dynamic_cast<ZTDocumentItem *>(inserted)) {
            // Given a name and a position so the save below passes, since a line outside any
            // document is bound by its checks.
            item->setName(QStringLiteral("Usługa"));
            item->setPosition(1);
        }
        // So is a sequencer, which must have a name and a format.
        if (auto *sequencer = dynamic_cast<ZTDocumentSmartSequencer *>(inserted)) {
            sequencer->setName(QStringLiteral("Faktury"));
            sequencer->setFormat(QStringLiteral("%n"));
            // Without a kind, name and format, this sequencer would stop the save.
            sequencer->setDocumentKind(ZTDocument::kKindInvoice);
        }
    }
    // Saving and reopening make the second loop read every object back from the store.
    save();
    reopen();
    for (const Case &c : cases) {
        // Exactly one object per entity. For "Person", the customer, purchaser and seller inserted
        // above must not be counted.
        const QList<ManagedObject *> fetched = m_context->fetch(FetchRequest(c.entity));
        ASSERT_EQ(fetched.size(), 1) << c.entity.toStdString(); // sub-entities stay out
        EXPECT_EQ(std::type_index(typeid(*fetched.first())), c.type) << c.entity.toStdString();
    }
}

// A document with every kind of link is saved and reopened. Each value and both ends of each
// relationship must read back the same.
TEST_F(ZTEntityClasses, TypedAccessorsAndLinksSurviveSaveAndReopen)
{
    ZTDocument *document = insert<ZTDocument>(QStringLiteral("Document"));
    // Kind 3 is the only filter that finds this document later, since the parent is given no kind.
    document->setDocumentKind(3);
    // A typed number: a draft would otherwise show its sequencer's proposal when loaded.
    document->setUseCustomDocumentID(true);
    // A typed number; without one, a loaded draft would show its sequencer's proposal instead.
    document->setDocumentID(QStringLiteral("FV 1/05/2024"));
    // In the hour that repeats when summer time ends.
    const QDateTime paidAt(QDate(2024, 10, 27), QTime(2, 30), QTimeZone(QByteArrayLiteral("Europe/Warsaw")));
    // The moment is compared below in milliseconds since the epoch, so the instant is what must
    // survive, whichever of the two repeated hours it falls in.
    document->setPaidAt(paidAt);
    document->setHideAccountData(true);
    document->setRemarks(QStringLiteral("Zażółć gęślą jaźń"));

    ZTDocument *parent = insert<ZTDocument>(QStringLiteral("Document"));
    parent->setUseCustomDocumentID(true);
    parent->setDocumentID(QStringLiteral("PRO 7"));
    // Only this side is set; the document's own childDocument must stay empty.
    document->setParentDocument(parent);

    ZTProduct *product = ZTProduct::newProduct(*m_context);
    product->setName(QStringLiteral("Usługa"));
    ZTDocumentItem *item = insert<ZTDocumentItem>(QStringLiteral("DocumentItem"));
    item->setName(QStringLiteral("Usługa"));
    item->setQuantity(dec("2.5"));
    // The position stays unset, and the loaded line must report it as having no value.
    item->setSubPosition(50);
    item->setBaseProduct(product);
    // Added before the totals are set, because adding a line recomputes them.
    document->addItem(item);
    ZTSettlementItem *settlement = insert<ZTSettlementItem>(QStringLiteral("SettlementItem"));
    settlement->setPurchaseInvoice(QStringLiteral("FZ 9"));
    // Set from the settlement's side, then read back through the document's settlementItems.
    settlement->setDocument(document);

    ZTCustomer *customer = ZTCustomer::newCustomer(*m_context);
    customer->setName(QStringLiteral("Kowalski"));
    customer->setDefaultDueDays(14);
    ZTPurchaser *purchaser = insert<ZTPurchaser>(QStringLiteral("Purchaser"));
    purchaser->setName(QStringLiteral("Kowalski"));
    // The customer's due days of 14 are read back through the purchaser link.
    purchaser->setBaseCustomer(customer);
    document->setPurchaser(purchaser);
    ZTSeller *seller = ZTSeller::newSeller(*m_context);
    seller->setBankAccountNumber(QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"));
    // Set from the seller's side, then read back as the document's seller.
    seller->addDocument(document);

    ZTDocumentSmartSequencer *sequencer =
        insert<ZTDocumentSmartSequencer>(QStringLiteral("DocumentSmartSequencer"));
    sequencer->setName(QStringLiteral("Faktury"));
    sequencer->setFormat(QStringLiteral("FV %n/%m/%Y"));
    ZTDocumentSmartSequencerValues *values =
        insert<ZTDocumentSmartSequencerValues>(QStringLiteral("DocumentSmartSequencerValues"));
    // The values row records 41 and this document as the last one numbered.
    values->setLastValue(41);
    sequencer->addValue(values);
    values->setLastDocument(document);
    // docIDSequencer and documentIDSequencer are separate relationships; this document holds the
    // smart sequencer in one and the old sequencer in the other.
    document->setDocIDSequencer(sequencer);
    ZTDocumentIDSequencer *oldSequencer =
        insert<ZTDocumentIDSequencer>(QStringLiteral("DocumentIDSequencer"));
    oldSequencer->addDocument(document);
    // Set last: adding lines recomputes the totals.
    document->setTotalNetValue(dec("1234.5678"));
    // A negative amount must round-trip with its sign and scale.
    document->setTotalGrossValue(dec("-0.01"));
    save();
    reopen();

    // Filtering on documentKind 3 leaves out the parent, which has none.
    const QList<ZTDocument *> documents = m_context->fetchAs<ZTDocument>(
        FetchRequest(QStringLiteral("Document"), Predicate::equal(QStringLiteral("documentKind"), 3)));
    ASSERT_EQ(documents.size(), 1);
    ZTDocument *loaded = documents.first();
    EXPECT_EQ(loaded->documentKind(), 3);
    EXPECT_EQ(loaded->documentID(), QStringLiteral("FV 1/05/2024"));
    EXPECT_EQ(loaded->totalNetValue(), dec("1234.5678"));
    EXPECT_EQ(loaded->totalGrossValue(), dec("-0.01"));
    EXPECT_FALSE(loaded->prepaidAmount().has_value()); // never set: empty, not 0
    EXPECT_EQ(loaded->paidAt().toMSecsSinceEpoch(), paidAt.toMSecsSinceEpoch());
    EXPECT_TRUE(loaded->hideAccountData());
    EXPECT_FALSE(loaded->shortSellDate());
    // The getter reads false while the store holds no value at all.
    EXPECT_FALSE(loaded->hasValue(QStringLiteral("shortSellDate")));
    EXPECT_EQ(loaded->remarks(), QStringLiteral("Zażółć gęślą jaźń"));
    // Never set, so the label is null, not an empty text.
    EXPECT_TRUE(loaded->label().isNull());
    ASSERT_NE(loaded->parentDocument(), nullptr);
    EXPECT_EQ(loaded->parentDocument()->documentID(), QStringLiteral("PRO 7"));
    // Setting the parent gave the parent a child, but this document has none.
    EXPECT_EQ(loaded->childDocument(), nullptr);

    ASSERT_EQ(loaded->items().size(), 1);
    ZTDocumentItem *loadedItem = loaded->items().first();
    EXPECT_EQ(loadedItem->quantity(), dec("2.5"));
    EXPECT_EQ(loadedItem->subPosition(), 50);
    // Never set, so the position reads as no value rather than 0.
    EXPECT_FALSE(loadedItem->position().has_value());
    EXPECT_EQ(loadedItem->document(), loaded);
    ASSERT_NE(loadedItem->baseProduct(), nullptr);
    EXPECT_EQ(loadedItem->baseProduct()->name(), QStringLiteral("Usługa"));
    ASSERT_EQ(loaded->settlementItems().size(), 1);
    EXPECT_EQ(loaded->settlementItems().first()->purchaseInvoice(), QStringLiteral("FZ 9"));

    ASSERT_NE(loaded->purchaser(), nullptr);
    EXPECT_EQ(loaded->purchaser()->document(), loaded);
    ASSERT_NE(loaded->purchaser()->baseCustomer(), nullptr);
    EXPECT_EQ(loaded->purchaser()->baseCustomer()->defaultDueDays(), 14);
    // A customer attribute that was never set reads as no value.
    EXPECT_FALSE(loaded->purchaser()->baseCustomer()->defaultDocumentSecondLanguage().has_value());
    ASSERT_NE(loaded->seller(), nullptr);
    EXPECT_EQ(loaded->seller()->bankAccountNumber(), QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"));
    // The seller's inverse list holds exactly the loaded document.
    EXPECT_EQ(loaded->seller()->documents(), QList<ZTDocument *>{loaded});

    ASSERT_NE(loaded->docIDSequencer(), nullptr);
    // The typed cast gives the sequencer's own fields, here its format.
    EXPECT_EQ(loaded->docIDSequencerAs<ZTDocumentSmartSequencer>()->format(), QStringLiteral("FV %n/%m/%Y"));
    ASSERT_EQ(loaded->docIDSequencerAs<ZTDocumentSmartSequencer>()->values().size(), 1);
    ZTDocumentSmartSequencerValues *loadedValues = loaded->docIDSequencerAs<ZTDocumentSmartSequencer>()->values().first();
    EXPECT_EQ(loadedValues->lastValue(), 41);
    EXPECT_EQ(loadedValues->lastDocument(), loaded);
    // The values row and the document point to the same loaded sequencer object.
    EXPECT_EQ(loadedValues->sequencer(), loaded->docIDSequencer());
    ASSERT_NE(loaded->documentIDSequencer(), nullptr);
    // The old sequencer's inverse list holds the loaded document.
    EXPECT_EQ(loaded->documentIDSequencerAs<ZTDocumentIDSequencer>()->documents(), QList<ZTDocument *>{loaded});
}

// Clearing through a setter must leave no stored value, not an empty one.
TEST_F(ZTEntityClasses, EmptyingThroughSettersStoresNoValue)
{
    ZTDocument *document = insert<ZTDocument>(QStringLiteral("Document"));
    document->setUseCustomDocumentID(true);
    document->setDocumentID(QStringLiteral("FV 1"));
    // An empty QString clears the number set the line before.
    document->setDocumentID(QString());
    document->setDueDate(QDateTime());
    document->setDocumentSecondLanguage(std::nullopt);
    document->setTotalNetValue(dec("5"));
    // std::nullopt clears the 5 stored just before.
    document->setTotalNetValue(std::nullopt);
    save();
    reopen();
    ZTDocument *loaded = fetchOne<ZTDocument>(QStringLiteral("Document"));
    ASSERT_NE(loaded, nullptr);
    // No number reads as an empty text that callers can compare and append to.
    EXPECT_FALSE(loaded->documentID().isNull());
    EXPECT_TRUE(loaded->documentID().isEmpty());
    // The getter gives an empty text while hasValue reports that nothing is stored.
    EXPECT_FALSE(loaded->hasValue(QStringLiteral("documentID")));
    EXPECT_FALSE(loaded->dueDate().isValid());
    EXPECT_FALSE(loaded->documentSecondLanguage().has_value());
    EXPECT_FALSE(loaded->totalNetValue().has_value());
}

// Fetching or counting an entity returns only objects of that exact entity, before and after save.
TEST_F(ZTEntityClasses, FetchOfAParentEntityNeverReturnsItsSubEntities)
{
    ZTCustomer *customer = ZTCustomer::newCustomer(*m_context);
    ZTPurchaser *purchaser = insert<ZTPurchaser>(QStringLiteral("Purchaser"));
    purchaser->setBaseCustomer(customer);
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    ZTDocumentItem *item = insert<ZTDocumentItem>(QStringLiteral("DocumentItem"));
    item->setBaseProduct(product);
    item->setName(QStringLiteral("Usługa")); // a line outside any document is bound by its checks
    item->setPosition(1);
    ZTSeller::newSeller(*m_context);
    // Inserts one object each of Customer, Purchaser, Product, DocumentItem, Seller and
    // SellerTemplate.
    insert<ZTSellerTemplate>(QStringLiteral("SellerTemplate"));

    // Unsaved and saved objects alike.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before save" : "after reopen");
        const QList<ZTCustomer *> customers = fetchAll<ZTCustomer>(QStringLiteral("Customer"));
        ASSERT_EQ(customers.size(), 1);
        // Compared with typeid equality, so only an exact ZTCustomer passes; a subclass object
        // would not.
        EXPECT_EQ(typeid(*customers.first()), typeid(ZTCustomer));
        const QList<ZTProduct *> products = fetchAll<ZTProduct>(QStringLiteral("Product"));
        ASSERT_EQ(products.size(), 1);
        EXPECT_EQ(typeid(*products.first()), typeid(ZTProduct));
        // Person counts 0 although a customer, a purchaser and a seller exist.
        EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Person"))), 0);
        EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Purchaser"))), 1);
        EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("DocumentItem"))), 1);
        // Only the first pass saves and reopens, so the second pass reads the stored objects.
        if (pass == 0) {
            save();
            reopen();
        }
    }
}

// A new document gets its defaults at insert, and the payment type reads the user's setting at
// that moment.
TEST_F(ZTEntityClasses, NewDocumentGetsItsDefaults)
{
    ZTDocument *document = insert<ZTDocument>(QStringLiteral("Document"));
    EXPECT_EQ(document->status(), QStringLiteral("DRAFT"));
    EXPECT_TRUE(document->isDraft());
    // The three dates and createdAt all take the fixture's kNow.
    EXPECT_EQ(document->sellDate(), kNow);
    EXPECT_EQ(document->issueDate(), kNow);
    EXPECT_EQ(document->dueDate(), kNow);
    EXPECT_EQ(document->createdAt(), kNow);
    EXPECT_EQ(document->paymentType(), QStringLiteral("Przelew")); // the factory value
    // The gross flag is stored as false, unlike a value that is simply never set.
    EXPECT_TRUE(document->hasValue(QStringLiteral("grossBasedSummary")));
    EXPECT_FALSE(document->grossBasedSummary());
    // Defaults to 0, not to no value.
    EXPECT_EQ(document->documentSecondLanguage(), 0);
    EXPECT_FALSE(document->hasMixedCalculationDirections());
    EXPECT_EQ(document->grossCorrectiveDifference(), Decimal(0));
    EXPECT_EQ(document->netCorrectiveDifference(), Decimal(0));
    EXPECT_EQ(document->vatCorrectiveDifference(), Decimal(0));
    // The total and the kind start with no value.
    EXPECT_FALSE(document->totalGrossValue().has_value());
    EXPECT_FALSE(document->documentKind().has_value());
    EXPECT_EQ(document->documentID(), QStringLiteral(""));

    // The payment method follows the user's setting.
    SettingsStore::standard().setValue(QStringLiteral("ZTDefaultPaymentMethod"), QStringLiteral("Gotówka"));
    // Inserted while the setting holds, then the setting is removed before the check. The value is
    // taken at insert, and later tests see no leftover setting.
    ZTDocument *second = insert<ZTDocument>(QStringLiteral("Document"));
    SettingsStore::standard().removeValue(QStringLiteral("ZTDefaultPaymentMethod"));
    EXPECT_EQ(second->paymentType(), QStringLiteral("Gotówka"));
}

TEST_F(ZTEntityClasses, NewDocumentItemTakesGrossCalculationsFromTheSetting)
{
    // The setting is written before each insert, so each new line reads its own case.
    for (const bool gross : {false, true}) {
        SCOPED_TRACE(gross);
        SettingsStore::standard().setValue(QStringLiteral("ZTGrossCalculationsEnabled"), gross);
        ZTDocumentItem *item = insert<ZTDocumentItem>(QStringLiteral("DocumentItem"));
        EXPECT_EQ(item->grossBasedValues(), gross);
        EXPECT_EQ(item->grossPrice(), Decimal(0));
        EXPECT_EQ(item->netPrice(), Decimal(0));
        EXPECT_EQ(item->billPrice(), Decimal(0));
        // Quantity starts at 1 and every price at 0.
        EXPECT_EQ(item->quantity(), Decimal(1));
        EXPECT_EQ(item->discount(), Decimal(0));
        EXPECT_EQ(item->createdAt(), kNow);
        EXPECT_FALSE(item->netValue().has_value());
        EXPECT_FALSE(item->subPosition().has_value());
    }
    // Removed so later tests start without it.
    SettingsStore::standard().removeValue(QStringLiteral("ZTGrossCalculationsEnabled"));

    // A catalogue product has no such defaults.
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    // A product made by newProduct has no stored price and no gross flag.
    EXPECT_FALSE(product->storedNetPrice().has_value());
    EXPECT_FALSE(product->hasValue(QStringLiteral("grossBasedValues")));
    EXPECT_EQ(product->createdAt(), kNow);
}

// Settlement items and numbering sequencers get their defaults at insert, and the smart sequencer
// gets only a creation moment.
TEST_F(ZTEntityClasses, NewSettlementItemAndSequencersGetTheirDefaults)
{
    ZTSettlementItem *settlement = insert<ZTSettlementItem>(QStringLiteral("SettlementItem"));
    // Each of the three texts defaults to an empty text.
    for (const QString &text :
         {settlement->name(), settlement->purchaseInvoice(), settlement->itemDescription()}) {
        EXPECT_FALSE(text.isNull()); // an empty text, not no value
        EXPECT_TRUE(text.isEmpty());
    }
    EXPECT_EQ(settlement->grossValue(), Decimal(0));
    EXPECT_EQ(settlement->position(), 0);

    // The old sequencer starts with a name, the format "%n", archived false, counters at 0,
    // lastDateIssued at kNow and no kind.
    ZTDocumentIDSequencer *sequencer = insert<ZTDocumentIDSequencer>(QStringLiteral("DocumentIDSequencer"));
    EXPECT_EQ(sequencer->name(), QStringLiteral("Nowa numeracja"));
    EXPECT_EQ(sequencer->format(), QStringLiteral("%n"));
    EXPECT_TRUE(sequencer->hasValue(QStringLiteral("archived")));
    EXPECT_FALSE(sequencer->archived());
    EXPECT_EQ(sequencer->position(), 0);
    EXPECT_EQ(sequencer->lastValue(), 0);
    EXPECT_EQ(sequencer->lastDateIssued(), kNow);
    EXPECT_EQ(sequencer->createdAt(), kNow);
    EXPECT_FALSE(sequencer->documentKind().has_value());

    // Every entity with a creation moment gets it; the smart sequencer has no other defaults.
    ZTDocumentSmartSequencer *smart =
        insert<ZTDocumentSmartSequencer>(QStringLiteral("DocumentSmartSequencer"));
    EXPECT_EQ(smart->createdAt(), kNow);
    // Unlike the old sequencer's "Nowa numeracja", the smart one has no name at insert.
    EXPECT_TRUE(smart->name().isNull());
    // The values row and the seller template get only createdAt.
    EXPECT_EQ(
        insert<ZTDocumentSmartSequencerValues>(QStringLiteral("DocumentSmartSequencerValues"))->createdAt(),
        kNow);
    EXPECT_EQ(insert<ZTSellerTemplate>(QStringLiteral("SellerTemplate"))->createdAt(), kNow);
    EXPECT_EQ(ZTPerson::newPerson(*m_context)->createdAt(), kNow);
}

// Deleting a document removes its lines, settlement item, purchaser and seller. A sequencer it
// shared stays, with the link dropped.
TEST_F(ZTEntityClasses, DeletingADocumentTakesItsLinesAndPartiesOnly)
{
    // Each document gets two lines, one settlement item, its own purchaser and its own seller.
    auto makeDocument = [this](const QString &id) {
        ZTDocument *document = insert<ZTDocument>(QStringLiteral("Document"));
        document->setUseCustomDocumentID(true);
        document->setDocumentID(id);
        for (int i = 0; i < 2; ++i)
            document->addItem(insert<ZTDocumentItem>(QStringLiteral("DocumentItem")));
        document->addSettlementItem(insert<ZTSettlementItem>(QStringLiteral("SettlementItem")));
        document->setPurchaser(insert<ZTPurchaser>(QStringLiteral("Purchaser")));
        document->setSeller(ZTSeller::newSeller(*m_context));
        return document;
    };
    ZTDocument *doomed = makeDocument(QStringLiteral("FV 1"));
    makeDocument(QStringLiteral("FV 2"));
    ZTDocumentIDSequencer *sequencer = insert<ZTDocumentIDSequencer>(QStringLiteral("DocumentIDSequencer"));
    // Only the document being deleted uses the sequencer.
    doomed->setDocumentIDSequencer(sequencer);
    // Saved first, so the deletion acts on stored objects.
    save();

    m_context->deleteObject(doomed);
    save();
    reopen();
    const QList<ZTDocument *> left = fetchAll<ZTDocument>(QStringLiteral("Document"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first()->documentID(), QStringLiteral("FV 2"));
    // What remains is exactly FV 2's: two lines, one settlement item, one purchaser, one seller.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("DocumentItem"))), 2);
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("SettlementItem"))), 1);
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Purchaser"))), 1);
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Seller"))), 1);
    EXPECT_EQ(left.first()->items().size(), 2);
    EXPECT_NE(left.first()->purchaser(), nullptr);
    // The sequencer is shared by many documents and stays.
    ZTDocumentIDSequencer *kept = fetchOne<ZTDocumentIDSequencer>(QStringLiteral("DocumentIDSequencer"));
    ASSERT_NE(kept, nullptr);
    // The sequencer survives, but its document list is now empty.
    EXPECT_TRUE(kept->documents().isEmpty());
}

// Deleting a product or customer keeps the document's copies of them, with the link cleared down
// to the stored key.
TEST_F(ZTEntityClasses, DeletingACatalogueEntryLeavesItsCopiesWithoutTheLink)
{
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    ZTCustomer *customer = ZTCustomer::newCustomer(*m_context);
    ZTDocument *document = insert<ZTDocument>(QStringLiteral("Document"));
    ZTDocumentItem *item = insert<ZTDocumentItem>(QStringLiteral("DocumentItem"));
    item->setName(QStringLiteral("Kawa"));
    item->setBaseProduct(product);
    document->addItem(item);
    ZTPurchaser *purchaser = insert<ZTPurchaser>(QStringLiteral("Purchaser"));
    purchaser->setName(QStringLiteral("Nowak"));
    purchaser->setBaseCustomer(customer);
    document->setPurchaser(purchaser);
    // Saved and reopened, so the deletion acts on stored objects, not the ones built above.
    save();
    reopen();

    m_context->deleteObject(fetchOne<ZTProduct>(QStringLiteral("Product")));
    m_context->deleteObject(fetchOne<ZTCustomer>(QStringLiteral("Customer")));
    save();
    reopen();
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Product"))), 0);
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Customer"))), 0);
    ZTDocumentItem *keptItem = fetchOne<ZTDocumentItem>(QStringLiteral("DocumentItem"));
    ASSERT_NE(keptItem, nullptr);
    EXPECT_EQ(keptItem->name(), QStringLiteral("Kawa"));
    EXPECT_EQ(keptItem->baseProduct(), nullptr);
    // A related key of 0 means the stored link itself was cleared, not just left unresolved.
    EXPECT_EQ(keptItem->relatedPrimaryKey(QStringLiteral("baseProduct")), 0);
    ZTPurchaser *keptPurchaser = fetchOne<ZTPurchaser>(QStringLiteral("Purchaser"));
    ASSERT_NE(keptPurchaser, nullptr);
    EXPECT_EQ(keptPurchaser->name(), QStringLiteral("Nowak"));
    EXPECT_EQ(keptPurchaser->relatedPrimaryKey(QStringLiteral("baseCustomer")), 0);
    // The purchaser still belongs to its document.
    EXPECT_NE(keptPurchaser->document(), nullptr);
}

// Catches every ZTLog line in m_log so the tests can count and read them.
class ZTSnapshot : public ZTEntityTest
{
protected:
    void SetUp() override
    {
        ZTEntityTest::SetUp();
        // The sink captures this; it is reset in TearDown before the fixture goes away.
        ZTLog::setSink([this](const QString &line) { m_log.append(line); });
    }
    void TearDown() override
    {
        // Cleared before the base teardown, so no logging reaches a destroyed fixture.
        ZTLog::setSink({});
        ZTEntityTest::TearDown();
    }
    QStringList m_log;
};

// Fields that held values when the snapshot was taken go back to them. Fields that were empty keep
// what was written since.
TEST_F(ZTSnapshot, RollbackRestoresRecordedValuesAndKeepsWhatWasTypedIntoEmptyOnes)
{
    ZTCustomer *customer = ZTCustomer::newCustomer(*m_context);
    customer->setName(QStringLiteral("Firma A"));
    customer->setDefaultDiscount(dec("0.1"));
    save();

    // Taken after the save, when the name and discount hold values and the email and due days do
    // not.
    customer->snapshotProperties();
    customer->setEmail(QStringLiteral("biuro@firma.pl"));
    customer->setName(QStringLiteral("Firma B"));
    customer->setDefaultDiscount(dec("0.25"));
    customer->setDefaultDueDays(30);
    // Name and discount go back to "Firma A" and 0.1, while the email and 30 days stay. Nothing is
    // logged.
    customer->rollbackProperties();

    EXPECT_EQ(customer->name(), QStringLiteral("Firma A"));
    EXPECT_EQ(customer->defaultDiscount(), dec("0.1"));
    EXPECT_EQ(customer->email(), QStringLiteral("biuro@firma.pl"));
    EXPECT_EQ(customer->defaultDueDays(), 30);
    EXPECT_TRUE(m_log.isEmpty());
}

// Rollback also covers a to-one link and a to-many list.
TEST_F(ZTSnapshot, RollbackRestoresRelationships)
{
    ZTCustomer *first = ZTCustomer::newCustomer(*m_context);
    ZTCustomer *second = ZTCustomer::newCustomer(*m_context);
    ZTPurchaser *purchaser = insert<ZTPurchaser>(QStringLiteral("Purchaser"));
    purchaser->setBaseCustomer(first);
    ZTSeller *seller = ZTSeller::newSeller(*m_context);
    ZTDocument *kept = insert<ZTDocument>(QStringLiteral("Document"));
    seller->addDocument(kept);

    purchaser->snapshotProperties();
    seller->snapshotProperties();
    // Moves the purchaser to another customer, and swaps the seller's document for a new one.
    purchaser->setBaseCustomer(second);
    seller->removeDocument(kept);
    seller->addDocument(insert<ZTDocument>(QStringLiteral("Document")));
    purchaser->rollbackProperties();
    // The customer link and the seller's list return to what the snapshot held.
    seller->rollbackProperties();

    EXPECT_EQ(purchaser->baseCustomer(), first);
    EXPECT_EQ(seller->documents(), QList<ZTDocument *>{kept});
}

// A settlement item snapshots exactly five fields, in this order. Its document link is not among
// them and survives a rollback.
TEST_F(ZTSnapshot, SettlementItemRecordsOnlyItsOwnFields)
{
    ZTDocument *document = insert<ZTDocument>(QStringLiteral("Document"));
    ZTSettlementItem *settlement = insert<ZTSettlementItem>(QStringLiteral("SettlementItem"));
    EXPECT_EQ(
        settlement->propertiesToSnapshot(),
        (QStringList{QStringLiteral("purchaseInvoice"), QStringLiteral("grossValue"),
                     QStringLiteral("itemDescription"), QStringLiteral("position"), QStringLiteral("name")}));
    settlement->setName(QStringLiteral("Obraz"));
    settlement->setGrossValue(dec("1500"));
    settlement->setPosition(2);
    // Snapshots the name, value and position just set.
    settlement->snapshotProperties();

    settlement->setName(QStringLiteral("Rzeźba"));
    settlement->setGrossValue(dec("99"));
    settlement->setPosition(7);
    settlement->setDocument(document); // not recorded: stays after rollback
    settlement->rollbackProperties();

    EXPECT_EQ(settlement->name(), QStringLiteral("Obraz"));
    EXPECT_EQ(settlement->grossValue(), dec("1500"));
    EXPECT_EQ(settlement->position(), 2);
    // The document link set after the snapshot is still there.
    EXPECT_EQ(settlement->document(), document);
}

// Rolling back with no snapshot taken leaves the values alone and writes one log line.
TEST_F(ZTSnapshot, RollbackWithoutSnapshotChangesNothingAndLogs)
{
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    product->setName(QStringLiteral("Herbata"));
    EXPECT_FALSE(product->hasSnapshot());
    // No snapshot exists, so the name stays "Herbata".
    product->rollbackProperties();
    EXPECT_EQ(product->name(), QStringLiteral("Herbata"));
    ASSERT_EQ(m_log.size(), 1);
    // The line names the object's entity; on failure the full line is printed.
    EXPECT_TRUE(
        m_log.first().contains(QStringLiteral("tried to rollback without earlier snapshot: <Product x-")))
        << m_log.first().toStdString();
}
