/*
 * Tests the entity managers for customers, purchasers, documents, seller templates and products
 * against a real store file in a temporary folder, with the clock fixed. Each test inserts objects
 * through raw attribute setters, usually saves, then builds a manager on `provider`. Because
 * `provider` reads `ctx` only when it is called, replacing `ctx` gives later managers the new
 * context.
 */
#include "TestCompany.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"
#include "model/ZTPartyManagers.h"
#include "model/ZTProduct.h"
#include "model/ZTProductManager.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTSellerTemplate.h"
#include "numbering/ZTProgramStoreModel.h"

#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/NamedException.h"
#include "platform/ZTExtensions.h"
#include "platform/ZTLog.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, so the store file it opens starts empty.
class ZTManagers : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<ManagedObjectContext> ctx;
    // The lambda returns whatever `ctx` holds at the moment it is called, not what it held when
    // the fixture was built.
    ZTEntityManager::ContextProvider provider = [this] { return ctx.get(); };

    void SetUp() override
    {
        // The fixed now, 2026-12-11 at hour 10, is the "today" and "this year" that the overdue
        // and month tests measure against.
        Clock::setFixedNow(dateWithYear(2026, 12, 11, 10));
        Error error;
        // The opened context goes through `ofTestCompany` before it is kept; if opening fails,
        // `ctx` is empty and `error` carries the text shown by the assertion.
        ctx = ofTestCompany(ManagedObjectContext::open(dir.filePath(QStringLiteral("Tolvana.store")), ztStoreModel(), {}, error));
        ASSERT_TRUE(ctx) << error.localizedDescription().toStdString();
    }
    // Resetting the clock keeps the fixed time from reaching other suites; the store folder goes
    // away with the fixture.
    void TearDown() override { Clock::reset(); }

    // The customer is only inserted, not saved; tests call `save()` themselves when they need it.
    ZTCustomer *customer(const QString &name)
    {
        auto *c = ctx->insertNewObject<ZTCustomer>(QStringLiteral("Customer"));
        c->setValue(QStringLiteral("name"), name);
        return c;
    }

    // The due date equals the issue date, so a document is overdue purely by its issue day.
    // `gross` fills both the gross and the net totals; for example, "123.45" is parsed into a
    // Decimal for each.
    ZTDocument *document(const QString &status, const QDateTime &issue, const QString &number = {},
                         ZTCustomer *buyer = nullptr, const QString &currency = QStringLiteral("PLN"),
                         const char *gross = "0")
    {
        auto *d = ctx->insertNewObject<ZTDocument>(QStringLiteral("Document"));
        d->setValue(QStringLiteral("documentKind"), 1);
        d->setValue(QStringLiteral("status"), status);
        d->setValue(QStringLiteral("issueDate"), issue);
        d->setValue(QStringLiteral("dueDate"), issue);
        d->setValue(QStringLiteral("documentID"), number);
        d->setValue(QStringLiteral("currency"), currency);
        d->setValue(QStringLiteral("totalGrossValue"), QVariant::fromValue(Decimal::parse(QString::fromLatin1(gross))));
        d->setValue(QStringLiteral("totalNetValue"), QVariant::fromValue(Decimal::parse(QString::fromLatin1(gross))));
        if (buyer) {
            // Each call with a buyer makes a fresh Purchaser that copies the customer's name and
            // links back to it, so two documents for one customer get two purchasers.
            auto *p = ctx->insertNewObject<ZTPurchaser>(QStringLiteral("Purchaser"));
            p->setValue(QStringLiteral("name"), buyer->value(QStringLiteral("name")));
            p->setRelatedObject(QStringLiteral("baseCustomer"), buyer);
            d->setRelatedObject(QStringLiteral("purchaser"), p);
        }
        return d;
    }

    void save()
    {
        Error error;
        ASSERT_TRUE(ctx->save(error)) << error.messages().join(QLatin1Char('\n')).toStdString();
    }
};

} // namespace

TEST_F(ZTManagers, CustomerNameLookupsIgnoreCaseAndPolishDiacritics)
{
    customer(QStringLiteral("Łódź Sp. z o.o."));
    customer(QStringLiteral("Łódzka Hurtownia"));
    save();
    ZTCustomerManager customers(provider);
    // The three spellings differ only in case and Polish letters, and each must find the first
    // customer, not "Łódzka Hurtownia".
    for (const char *query : {"łódź sp. z o.o.", "LODZ SP. Z O.O.", "lodz sp. z o.o."}) {
        const ZTCustomer *found = customers.findWithName(QString::fromUtf8(query));
        ASSERT_NE(found, nullptr) << query;
        EXPECT_EQ(found->value(QStringLiteral("name")).toString(), QStringLiteral("Łódź Sp. z o.o."));
    }
    EXPECT_EQ(customers.findWithName(QStringLiteral("lodz")), nullptr);       // LIKE is the whole name
    EXPECT_NE(customers.findWithName(QStringLiteral("lodz*")), nullptr);      // "*" is a wildcard
    EXPECT_EQ(customers.findWithNameMatching(QStringLiteral("ODZ")).size(), 2);

    // Purchaser snapshots are customers too, but never come back from the customer register.
    document(QStringLiteral("ISSUED"), dateWithYear(2026, 3, 1), QStringLiteral("FV/1"),
             customers.findWithName(QStringLiteral("lodz sp. z o.o.")));
    // The document and its purchaser are never saved, so a purchaser count of 1 also shows that
    // `findAll` sees unsaved inserts.
    EXPECT_EQ(customers.findAll().size(), 2);
    EXPECT_EQ(ZTPurchaserManager(provider).findAll().size(), 1);
}

// Only the ISSUED document due at 23:59:59 yesterday is overdue. The ISSUED one due at midnight
// today is not before today. PAID, DRAFT and CANCELED documents are left out whatever their date.
TEST_F(ZTManagers, OverdueCountsIssuedDocumentsDueBeforeToday)
{
    const QDateTime yesterday = dateWithYear(2026, 12, 10, 23, 59, 59);
    const QDateTime today = dateWithYear(2026, 12, 11);
    document(QStringLiteral("ISSUED"), yesterday);
    document(QStringLiteral("ISSUED"), today);
    document(QStringLiteral("PAID"), yesterday);
    document(QStringLiteral("DRAFT"), yesterday);
    document(QStringLiteral("CANCELED"), yesterday);
    ZTDocumentManager documents(provider);
    EXPECT_EQ(documents.overdueDocumentCount(), 1); // unsaved documents count too
    save();
    EXPECT_EQ(documents.overdueDocumentCount(), 1);
}

// PAID documents count as issued, so 2025 gives March and November. Month names come back in
// Polish, paired with the month number. The 23:30 issue on 31 March checks that it still counts as
// March.
TEST_F(ZTManagers, MonthsAndYearsWithIssuedDocuments)
{
    document(QStringLiteral("ISSUED"), dateWithYear(2025, 3, 31, 23, 30));
    document(QStringLiteral("PAID"), dateWithYear(2025, 11, 1));
    document(QStringLiteral("DRAFT"), dateWithYear(2025, 6, 1)); // drafts have no month
    document(QStringLiteral("ISSUED"), dateWithYear(2023, 1, 15));
    document(QStringLiteral("ISSUED"), dateWithYear(2026, 12, 1));
    save();
    ZTDocumentManager documents(provider);
    const QList<ZTMonthEntry> ascending = documents.monthsWithDocumentsIssuedForYear(2025, true);
    EXPECT_EQ(ascending, (QList<ZTMonthEntry>{{QStringLiteral("Marzec"), 3}, {QStringLiteral("Listopad"), 11}}));
    const QList<ZTMonthEntry> descending = documents.monthsWithDocumentsIssuedForYear(2025, false);
    EXPECT_EQ(descending, (QList<ZTMonthEntry>{{QStringLiteral("Listopad"), 11}, {QStringLiteral("Marzec"), 3}}));
    EXPECT_EQ(documents.monthsWithDocumentsIssuedThisYear(true),
              (QList<ZTMonthEntry>{{QStringLiteral("Grudzień"), 12}}));

    // Years come back as map keys in ascending order.
    const auto years = documents.yearsWithIssuedDocuments();
    EXPECT_EQ(years.keys(), (QList<int>{2023, 2025, 2026}));
    EXPECT_EQ(years.value(2023), (QList<ZTMonthEntry>{{QStringLiteral("Styczeń"), 1}}));

    EXPECT_EQ(documents.documentsIssuedInYear(2025).size(), 2);
    EXPECT_EQ(documents.documentsIssuedInYear(2025, 3).size(), 1);
    // Only the 2026 document falls in December; named queries take their arguments as a list.
    EXPECT_EQ(documents.callQueryNamed(QStringLiteral("documentsIssuedInMonthNumber"), {12}).size(), 1);
    EXPECT_EQ(documents.callQueryNamed(QStringLiteral("findDrafts"), {}).size(), 1);
    // An unknown query name gives an empty list rather than an error.
    EXPECT_TRUE(documents.callQueryNamed(QStringLiteral("noSuchQuery"), {}).isEmpty());
}

// The buyer has ISSUED, DRAFT and PAID documents: 3 in all, 2 issued (PAID included) and 1 draft.
// `other`'s document is in none of these counts.
TEST_F(ZTManagers, CustomerDocumentsAndTotals)
{
    ZTCustomer *buyer = customer(QStringLiteral("Kowalski"));
    ZTCustomer *other = customer(QStringLiteral("Nowak"));
    document(QStringLiteral("ISSUED"), dateWithYear(2026, 1, 5), QStringLiteral("FV/1/2026"), buyer,
             QStringLiteral("PLN"), "123.45");
    document(QStringLiteral("DRAFT"), dateWithYear(2026, 1, 6), QString(), buyer, QStringLiteral("PLN"), "10");
    document(QStringLiteral("PAID"), dateWithYear(2026, 1, 7), QStringLiteral("FV/2/2026"), buyer,
             QStringLiteral("EUR"), "1000");
    document(QStringLiteral("ISSUED"), dateWithYear(2026, 1, 8), QStringLiteral("FV/3/2026"), other);
    save();
    ZTDocumentManager documents(provider);
    EXPECT_EQ(documents.documentsForCustomer(buyer).size(), 3);
    EXPECT_EQ(documents.documentsIssuedForCustomer(buyer).size(), 2);
    EXPECT_EQ(documents.documentDraftsForCustomer(buyer).size(), 1);

    // In PLN the sum is 123.45 + 10 = 133.45. The EUR document still adds to `documentCount` (3)
    // but not to the sum.
    const ZTCustomerTotals totals = documents.totalsForCustomer(buyer, QStringLiteral("PLN"));
    EXPECT_EQ(totals.documentCount, 3);
    EXPECT_EQ(totals.totalGrossValue, Decimal::parse(QStringLiteral("133.45"))); // the draft counts
    EXPECT_EQ(totals.otherCurrencyCount, 1); // the EUR document only raises this

    // The lookup matches "FV/2/2026" despite the lowercase query.
    EXPECT_NE(documents.documentWithDocumentID(QStringLiteral("fv/2/2026")), nullptr);
    document(QStringLiteral("DRAFT"), dateWithYear(2026, 2, 1), QStringLiteral("FV/9/2026"));
    EXPECT_EQ(documents.documentWithDocumentID(QStringLiteral("FV/9/2026")), nullptr); // a draft's number
}

// Reopening the store after saving leaves nothing cached, so the registered-object count shows
// exactly what `loadPurchasers` reads.
TEST_F(ZTManagers, PurchasersOfAListAreLoadedTogether)
{
    const QDateTime issued = dateWithYear(2026, 12, 1, 10);
    document(ZTDocument::kStatusIssued, issued, QStringLiteral("1"), customer(QStringLiteral("Alfa")));
    document(ZTDocument::kStatusIssued, issued, QStringLiteral("2"), customer(QStringLiteral("Beta")));
    document(ZTDocument::kStatusIssued, issued, QStringLiteral("3"));
    save();
    Error error;
    // The old context is destroyed here, and the pointers made before this line are not used
    // again; managers built afterwards get the new context through `provider`.
    ctx = ofTestCompany(ManagedObjectContext::open(dir.filePath(QStringLiteral("Tolvana.store")), ztStoreModel(), {}, error));
    ASSERT_TRUE(ctx) << error.localizedDescription().toStdString();

    ZTDocumentManager documents(provider);
    const QList<ZTDocument *> found = ZTEntityManager::as<ZTDocument>(documents.findAll());
    ASSERT_EQ(found.size(), 3);
    const qsizetype loaded = ctx->registeredObjectCount();
    documents.loadPurchasers(found);
    // Exactly two objects are added: the two purchasers. The third document has none, and the base
    // customers are not pulled in.
    EXPECT_EQ(ctx->registeredObjectCount(), loaded + 2);

    QStringList names;
    for (const ZTDocument *d : found)
        names << (d->purchaser() ? d->purchaser()->name() : QStringLiteral("-"));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("-"), QStringLiteral("Alfa"), QStringLiteral("Beta")}));
    EXPECT_EQ(ctx->registeredObjectCount(), loaded + 2); // nothing more was read
}

// The chain is proforma ← advance ← two final drafts, linked through `parentDocument`.
TEST_F(ZTManagers, DerivedDraftsAndTheirRoot)
{
    ZTDocument *proforma = document(QStringLiteral("ISSUED"), dateWithYear(2026, 1, 5), QStringLiteral("PRO/1"));
    ZTDocument *advance = document(QStringLiteral("ISSUED"), dateWithYear(2026, 1, 6), QStringLiteral("FZ/1"));
    ZTDocument *final1 = document(QStringLiteral("DRAFT"), dateWithYear(2026, 1, 7));
    ZTDocument *final2 = document(QStringLiteral("DRAFT"), dateWithYear(2026, 1, 8));
    advance->setRelatedObject(QStringLiteral("parentDocument"), proforma);
    final1->setRelatedObject(QStringLiteral("parentDocument"), advance);
    final2->setRelatedObject(QStringLiteral("parentDocument"), advance);
    save();
    ZTDocumentManager documents(provider);
    EXPECT_EQ(documents.findDraftChildrenForDocument(advance).size(), 2);
    EXPECT_TRUE(documents.findDraftChildrenForDocument(proforma).isEmpty()); // its child is issued
    // The root is found by walking parents up from final1 through advance to proforma; a document
    // with no parent is its own root.
    EXPECT_EQ(ZTDocumentManager::rootDocumentWithDocument(final1), proforma);
    EXPECT_EQ(ZTDocumentManager::rootDocumentWithDocument(proforma), proforma);
}

// Both templates share a name and NIP and differ in order and bank. `second` is inserted first, so
// the default pick must come from `order`, not from insertion.
TEST_F(ZTManagers, SellerTemplates)
{
    ZTSellerTemplateManager templates(provider);
    EXPECT_FALSE(templates.hasSellerTemplates());
    // With no templates at all, asking for the default throws instead of returning null.
    EXPECT_THROW(templates.defaultSellerTemplate(), InternalConsistencyError);

    auto make = [&](const QString &name, int order, const QString &bank) {
        auto *t = ctx->insertNewObject<ZTSellerTemplate>(QStringLiteral("SellerTemplate"));
        t->setValue(QStringLiteral("name"), name);
        t->setValue(QStringLiteral("nip"), QStringLiteral("5260250274"));
        t->setValue(QStringLiteral("order"), order);
        t->setValue(QStringLiteral("bankName"), bank);
        return t;
    };
    ZTSellerTemplate *second = make(QStringLiteral("Firma"), 2, QStringLiteral("mBank"));
    ZTSellerTemplate *first = make(QStringLiteral("Firma"), 1, QStringLiteral("PKO BP"));
    EXPECT_EQ(templates.defaultSellerTemplate(), first);
    EXPECT_EQ(templates.completeSellerTemplatesCount(), 2); // more than one: counted as they are
    EXPECT_FALSE(templates.hasSellerTemplatesWithMarginProcedure());
    second->setValue(QStringLiteral("marginInvoiceProcedure"), QStringLiteral("towaryuzywane"));
    EXPECT_EQ(templates.defaultSellerTemplateWithMarginProcedure(), second);
    // A single template counts only when it is complete.
    EXPECT_EQ(templates.completeSellerTemplatesWithMarginProcedureCount(), 0);
    second->setValue(QStringLiteral("address"), QStringLiteral("ul. Długa 1\n00-001 Warszawa"));
    second->setValue(QStringLiteral("issuesIn"), QStringLiteral("Warszawa"));
    EXPECT_EQ(templates.completeSellerTemplatesWithMarginProcedureCount(), 1);

    auto *seller = ctx->insertNewObject<ZTSeller>(QStringLiteral("Seller"));
    seller->setValue(QStringLiteral("name"), QStringLiteral("Firma"));
    seller->setValue(QStringLiteral("nip"), QStringLiteral("5260250274"));
    seller->setValue(QStringLiteral("bankName"), QStringLiteral("mBank"));
    seller->setValue(QStringLiteral("address"), QStringLiteral("ul. Długa 1\n00-001 Warszawa"));
    seller->setValue(QStringLiteral("issuesIn"), QStringLiteral("Warszawa"));
    // `second` matches on bank, address and place; after the bank changes to PKO BP and the
    // address and place are cleared, only `first` shares the bank.
    EXPECT_EQ(templates.sellerTemplateBestFittingSeller(seller), second); // shares bank, address, place
    seller->setValue(QStringLiteral("bankName"), QStringLiteral("PKO BP"));
    seller->setValue(QStringLiteral("address"), QVariant());
    seller->setValue(QStringLiteral("issuesIn"), QVariant());
    EXPECT_EQ(templates.sellerTemplateBestFittingSeller(seller), first);
    seller->setValue(QStringLiteral("bankName"), QStringLiteral("Inny bank"));
    EXPECT_EQ(templates.sellerTemplateBestFittingSeller(nullptr), nullptr);
    seller->setValue(QStringLiteral("nip"), QStringLiteral("1111111111"));
    // With a different NIP nothing fits, even though the name matches.
    EXPECT_EQ(templates.sellerTemplateBestFittingSeller(seller), nullptr);
}

// Four products cover the cases: flag unset, flag false, flag true, and no name.
TEST_F(ZTManagers, ProductsForCompletionAndLabels)
{
    auto make = [&](const QString &name, const QVariant &noAutocomplete, const QString &labels) {
        auto *p = ctx->insertNewObject<ZTProduct>(QStringLiteral("Product"));
        p->setValue(QStringLiteral("name"), name);
        p->setValue(QStringLiteral("doNotAutocomplete"), noAutocomplete);
        p->setValue(QStringLiteral("label"), labels);
        p->setValue(QStringLiteral("vatRate"), QVariant::fromValue(Decimal::parse(QStringLiteral("0.23"))));
        return p;
    };
    make(QStringLiteral("Śruba M6"), QVariant(), QStringLiteral("metal,drobne"));
    make(QStringLiteral("śruba M8"), false, QStringLiteral("metal"));
    make(QStringLiteral("Sruba ukryta"), true, QString());
    make(QString(), QVariant(), QStringLiteral("puste"));
    ZTProductManager products(provider);
    // With completion on, "sruba" matches M6 and M8, ignoring case and the accent on "Ś".
    // Completion leaves out the flagged "Sruba ukryta", so an unset flag counts as allowed.
    const QList<ZTProduct *> offered = products.findWithNameMatching(QStringLiteral("sruba"), true);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(products.findWithNameMatching(QStringLiteral("SRUBA"), false).size(), 3);
    // Only two count as autocompletable: the flagged product and the nameless one are both left
    // out.
    EXPECT_EQ(products.findAllAutocompletable().size(), 2);
    // Labels are split on commas into a set, so "metal" appears once and the nameless product's
    // label still counts.
    EXPECT_EQ(products.labelsForAllProducts(),
              (QSet<QString>{QStringLiteral("metal"), QStringLiteral("drobne"), QStringLiteral("puste")}));
    // The VAT rate is compared by value, so 0.230 matches the stored 0.23 while 0.08 does not.
    EXPECT_NE(products.findWithName(QStringLiteral("sruba m6"), Decimal::parse(QStringLiteral("0.230"))), nullptr);
    EXPECT_EQ(products.findWithName(QStringLiteral("sruba m6"), Decimal::parse(QStringLiteral("0.08"))), nullptr);
}

TEST_F(ZTManagers, ManagersRefuseUnknownEntitiesAndMissingContexts)
{
    try {
        // An entity name the store model does not know fails at construction, with the name
        // carried in `userInfo`.
        ZTEntityManager(provider, QStringLiteral("Invoice"));
        FAIL();
    } catch (const NamedException &e) {
        EXPECT_EQ(e.name(), QStringLiteral("ZTFailedToRetrieveEntityException"));
        EXPECT_EQ(e.userInfo().value(QStringLiteral("entityName")).toString(), QStringLiteral("Invoice"));
    }
    // A provider that returns no context is refused when the manager is constructed.
    EXPECT_THROW(ZTDocumentManager([] { return static_cast<ManagedObjectContext *>(nullptr); }), NamedException);
}
