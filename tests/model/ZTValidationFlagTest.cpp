/*
 * Tests the validationPreventsSave flag on managed objects: its value right after insert for each
 * entity, how a document item copies it from its document, how setting it on a document reaches
 * lines and parties but not the customer, what it is after a fetch for each status, and whether a
 * failing check stops a save. Two subclasses swap the document and product checks for one that
 * fails on a marker value. A scope object registers them with the shared store model under the
 * entity names, so the store creates them, and registers the real classes again when it is
 * destroyed.
 */
#include "ZTEntityTestFixture.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "numbering/ZTDocumentIDSequencer.h"
#include "model/ZTDocumentItem.h"
#include "numbering/ZTDocumentSmartSequencer.h"
#include "model/ZTProduct.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTSellerTemplate.h"
#include "model/ZTSettlementItem.h"

namespace {

// Marker value: a CheckedDocument whose remarks, or a CheckedProduct whose name, equals it fails
// its check; any other value, null included, passes.
const QString kInconsistent = QStringLiteral("inconsistent");

// A document whose checks fail while its remarks say so, standing in for the real consistency
// checks: the rule under test is only whether a failure stops the save.
class CheckedDocument : public ZTDocument
{
protected:
    // Insert and update share one check, so the same failure shows whether the object is new or
    // was loaded from the store.
    bool checkForInsert(Error &error) override { return check(error); }
    bool checkForUpdate(Error &error) override { return check(error); }

private:
    // Fills error with the message that the tests later read through Error::kMessageKey, and
    // returns false only on an exact match with the marker.
    bool check(Error &error)
    {
        if (remarks() != kInconsistent)
            return true;
        error = Error::withMessage(QStringLiteral("document is inconsistent"));
        return false;
    }
};

// The same for a catalogue product, which has no draft state: its checks always bind.
class CheckedProduct : public ZTProduct
{
protected:
    bool checkForInsert(Error &error) override { return check(error); }
    bool checkForUpdate(Error &error) override { return check(error); }

private:
    // Product counterpart of the document check, keyed on the name instead of the remarks, with
    // its own message so the test can tell which object failed.
    bool check(Error &error)
    {
        if (name() != kInconsistent)
            return true;
        error = Error::withMessage(QStringLiteral("product is inconsistent"));
        return false;
    }
};

// Lets the store create the checked classes while a test runs; the real ones come back after.
class CheckedClasses
{
public:
    // Registering under "Document" and "Product" makes both insertNewObject and fetches in the
    // test build the checked subclasses; the dynamic_cast in the issued-document test confirms
    // this for a fetched object.
    CheckedClasses()
    {
        model().registerClass<CheckedDocument>(QStringLiteral("Document"));
        model().registerClass<CheckedProduct>(QStringLiteral("Product"));
    }
    // Puts ZTDocument and ZTProduct back so later tests in the same process get the real classes;
    // the object must live for the whole test body.
    ~CheckedClasses()
    {
        model().registerClass<ZTDocument>(QStringLiteral("Document"));
        model().registerClass<ZTProduct>(QStringLiteral("Product"));
    }
    // Copying is deleted so only one object undoes the registration.
    CheckedClasses(const CheckedClasses &) = delete;
    CheckedClasses &operator=(const CheckedClasses &) = delete;

private:
    // The shared model was built mutable; only factories change, never the description.
    static StoreModel &model() { return const_cast<StoreModel &>(*ztStoreModel()); }
};

} // namespace

using ZTValidationFlag = ZTEntityTest;

// Reads the flag straight after insertNewObject, before any relationship is set: drafts, parties
// and lines without a document answer false, while an unattached document item, a product and the
// numbering entities answer true.
TEST_F(ZTValidationFlag, AfterInsertDraftsAndPartiesSaveFreelyOthersAreBound)
{
    struct Case
    {
        QString entity;
        bool prevents;
    };
    const QList<Case> cases = {
        {QStringLiteral("Document"), false},
        {QStringLiteral("DocumentItem"), true}, // not attached to any document yet
        {QStringLiteral("Product"), true},
        {QStringLiteral("Person"), false},
        {QStringLiteral("Customer"), false},
        {QStringLiteral("Purchaser"), false},
        {QStringLiteral("Seller"), false},
        {QStringLiteral("SellerTemplate"), false},
        {QStringLiteral("SettlementItem"), false}, // no document: answers false
        {QStringLiteral("OrderItem"), false},      // no document: answers false
        {QStringLiteral("DocumentIDSequencer"), true},
        {QStringLiteral("DocumentSmartSequencer"), true},
        {QStringLiteral("DocumentSmartSequencerValues"), true},
    };
    // The dynamic_cast makes ASSERT_NE fail for an entity whose object is not a ZTManagedObject;
    // the entity name goes into every failure message.
    for (const Case &c : cases) {
        auto *object = dynamic_cast<ZTManagedObject *>(m_context->insertNewObject(c.entity));
        ASSERT_NE(object, nullptr) << c.entity.toStdString();
        EXPECT_EQ(object->validationPreventsSave(), c.prevents) << c.entity.toStdString();
    }
}

// An item starts bound while unattached, then takes its document's flag each time the document
// changes, whether through addItem or setDocument.
TEST_F(ZTValidationFlag, ItemCopiesTheFlagOfTheDocumentItIsAttachedTo)
{
    ZTDocument *draft = insert<ZTDocument>(QStringLiteral("Document"));
    ZTDocumentItem *item = insert<ZTDocumentItem>(QStringLiteral("DocumentItem"));
    ASSERT_TRUE(item->validationPreventsSave());
    draft->addItem(item); // through the inverse side
    EXPECT_FALSE(item->validationPreventsSave());

    // The issued document gets both the status and an explicit flag of true, so the item has a
    // true value to copy.
    ZTDocument *issued = insert<ZTDocument>(QStringLiteral("Document"));
    issued->setStatus(QStringLiteral("ISSUED"));
    issued->setValidationPreventsSave(true);
    item->setDocument(issued);
    EXPECT_TRUE(item->validationPreventsSave());
    item->setDocument(draft);
    EXPECT_FALSE(item->validationPreventsSave());

    // Losing the document keeps the last flag: there is nothing to copy.
    item->setDocument(nullptr);
    // Still false, the value copied from the draft before the document was cleared.
    EXPECT_FALSE(item->validationPreventsSave());
}

// One document with two items, a settlement line, a purchaser built on a customer, and a seller;
// setting the flag on the document must reach all of them except the customer.
TEST_F(ZTValidationFlag, SettingItOnADocumentReachesLinesAndPartiesButNotTheCatalogue)
{
    ZTDocument *document = insert<ZTDocument>(QStringLiteral("Document"));
    ZTDocumentItem *first = insert<ZTDocumentItem>(QStringLiteral("DocumentItem"));
    ZTDocumentItem *second = insert<ZTDocumentItem>(QStringLiteral("DocumentItem"));
    document->addItem(first);
    document->addItem(second);
    ZTSettlementItem *settlement = insert<ZTSettlementItem>(QStringLiteral("SettlementItem"));
    settlement->setDocument(document);
    ZTPurchaser *purchaser = insert<ZTPurchaser>(QStringLiteral("Purchaser"));
    ZTCustomer *customer = ZTCustomer::newCustomer(*m_context);
    purchaser->setBaseCustomer(customer);
    document->setPurchaser(purchaser);
    ZTSeller *seller = ZTSeller::newSeller(*m_context);
    document->setSeller(seller);

    // Runs true and then false, so propagation is checked in both directions; the document ends
    // with false.
    for (const bool prevents : {true, false}) {
        // Labels any failure with the flag value of the current round.
        SCOPED_TRACE(prevents);
        document->setValidationPreventsSave(prevents);
        EXPECT_EQ(document->validationPreventsSave(), prevents);
        EXPECT_EQ(first->validationPreventsSave(), prevents);
        EXPECT_EQ(second->validationPreventsSave(), prevents);
        EXPECT_EQ(settlement->validationPreventsSave(), prevents);
        EXPECT_EQ(purchaser->validationPreventsSave(), prevents);
        EXPECT_EQ(seller->validationPreventsSave(), prevents);
        // The customer behind the purchaser stays false in both rounds.
        EXPECT_FALSE(customer->validationPreventsSave());
    }

    // A settlement line has no flag of its own to set.
    settlement->setValidationPreventsSave(true);
    // Still false: the value comes from the document, whose last flag was false, not from the call
    // on the line.
    EXPECT_FALSE(settlement->validationPreventsSave());
}

// After a save and reopen the flag follows the stored status: DRAFT gives false, ISSUED and PAID
// give true, items and settlement lines match their document, purchaser and seller read false, and
// the product reads true.
TEST_F(ZTValidationFlag, AfterFetchOnlyIssuedDocumentsAndTheirLinesAreBound)
{
    // Builds one document with one item, one settlement line, a purchaser and a seller; its
    // documentID is the key the loop fetches by.
    auto makeDocument = [this](const QString &status, const QString &id) {
        ZTDocument *document = insert<ZTDocument>(QStringLiteral("Document"));
        document->setStatus(status);
        document->setDocumentID(id);
        document->addItem(insert<ZTDocumentItem>(QStringLiteral("DocumentItem")));
        document->addSettlementItem(insert<ZTSettlementItem>(QStringLiteral("SettlementItem")));
        document->setPurchaser(insert<ZTPurchaser>(QStringLiteral("Purchaser")));
        document->setSeller(ZTSeller::newSeller(*m_context));
    };
    makeDocument(QStringLiteral("DRAFT"), QStringLiteral("draft"));
    makeDocument(QStringLiteral("ISSUED"), QStringLiteral("issued"));
    makeDocument(QStringLiteral("PAID"), QStringLiteral("paid"));
    // Saved only so the last check has a product to fetch.
    ZTProduct::newProduct(*m_context);
    save();

    struct Expected
    {
        QString id;
        bool prevents;
    };
    for (const Expected &e :
         {Expected{QStringLiteral("draft"), false}, Expected{QStringLiteral("issued"), true},
          Expected{QStringLiteral("paid"), true}}) {
        SCOPED_TRACE(e.id.toStdString());
        // Lines are loaded before their document, and the other way round.
        reopen();
        // The key path document.documentID loads the item first and reaches the document through
        // the relationship.
        const QList<ZTDocumentItem *> items = m_context->fetchAs<ZTDocumentItem>(FetchRequest(
            QStringLiteral("DocumentItem"), Predicate::equal(QStringLiteral("document.documentID"), e.id)));
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first()->validationPreventsSave(), e.prevents);
        ZTDocument *document = items.first()->document();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->validationPreventsSave(), e.prevents);
        EXPECT_EQ(document->settlementItems().first()->validationPreventsSave(), e.prevents);
        EXPECT_FALSE(document->purchaser()->validationPreventsSave());
        EXPECT_FALSE(document->seller()->validationPreventsSave());

        // Clears what the first fetch loaded, so this time the document is fetched first and its
        // item reached from it; both load orders must give the same flag.
        reopen();
        ZTDocument *first =
            m_context
                ->fetchAs<ZTDocument>(FetchRequest(QStringLiteral("Document"),
                                                   Predicate::equal(QStringLiteral("documentID"), e.id)))
                .value(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->validationPreventsSave(), e.prevents);
        EXPECT_EQ(first->items().first()->validationPreventsSave(), e.prevents);
    }
    // Fetched after the last reopen: a product is bound whatever the documents are.
    EXPECT_TRUE(fetchOne<ZTProduct>(QStringLiteral("Product"))->validationPreventsSave());
}

// With the checked classes in place, an issued document whose check fails cannot be saved and
// reports its message, while a draft with the same remarks saves.
TEST_F(ZTValidationFlag, FailingChecksStopTheSaveOfAnIssuedDocumentButNotOfADraft)
{
    // Created first so every document in this test, including those fetched after reopen, is a
    // CheckedDocument.
    CheckedClasses checked;
    ZTDocument *draft = insert<ZTDocument>(QStringLiteral("Document"));
    draft->setDocumentID(QStringLiteral("draft"));
    ZTDocument *issued = insert<ZTDocument>(QStringLiteral("Document"));
    issued->setDocumentID(QStringLiteral("issued"));
    issued->setStatus(QStringLiteral("ISSUED"));
    // Saved and reopened so both documents come back from the store with the flag the fetch gives
    // them, not one set by hand.
    save();
    reopen();

    auto byID = [this](const QString &id) {
        return m_context
            ->fetchAs<ZTDocument>(
                FetchRequest(QStringLiteral("Document"), Predicate::equal(QStringLiteral("documentID"), id)))
            .value(0);
    };
    ZTDocument *loadedIssued = byID(QStringLiteral("issued"));
    // Confirms the registration reached the fetch path before relying on the check.
    ASSERT_NE(dynamic_cast<CheckedDocument *>(loadedIssued), nullptr);
    loadedIssued->setRemarks(kInconsistent);
    Error error;
    EXPECT_FALSE(m_context->save(error));
    EXPECT_EQ(error.userInfo().value(Error::kMessageKey).toString(),
              QStringLiteral("document is inconsistent"));
    // Drops the failed change, so the draft's later save does not carry the issued document's
    // remarks; the last line confirms those remarks stayed null.
    m_context->rollback();

    ZTDocument *loadedDraft = byID(QStringLiteral("draft"));
    ASSERT_NE(loadedDraft, nullptr);
    loadedDraft->setRemarks(kInconsistent);
    // The draft's check fails too, but its flag is false, so the save goes through.
    save();
    reopen();
    EXPECT_EQ(byID(QStringLiteral("draft"))->remarks(), kInconsistent);
    EXPECT_TRUE(byID(QStringLiteral("issued"))->remarks().isNull());
}

// Inserted objects obey the flag as well: a new document with failing remarks fails only while its
// flag is true, and a product fails whenever its name is the marker.
TEST_F(ZTValidationFlag, TheFlagDecidesForInsertedObjectsToo)
{
    CheckedClasses checked;
    ZTDocument *document = insert<ZTDocument>(QStringLiteral("Document"));
    document->setRemarks(kInconsistent);
    document->setValidationPreventsSave(true); // as while issuing
    Error error;
    // Fails because the flag was set by hand; clearing it lets the same remarks save.
    EXPECT_FALSE(m_context->save(error));
    document->setValidationPreventsSave(false);
    save();

    // A product is always bound, so its failing check always stops the save.
    ZTProduct *product = ZTProduct::newProduct(*m_context);
    product->setName(kInconsistent);
    Error productError;
    EXPECT_FALSE(m_context->save(productError));
    EXPECT_EQ(productError.userInfo().value(Error::kMessageKey).toString(),
              QStringLiteral("product is inconsistent"));
    // Any name other than the marker passes the check, so this save succeeds.
    product->setName(QStringLiteral("Herbata"));
    save();
}
