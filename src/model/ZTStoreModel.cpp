/*
 * Declares the store's schema and its upgrade steps. buildZTStoreModel creates a model at
 * kZTStoreModelVersion and adds the entities for documents, products and lines, parties,
 * settlement and order lines, and numbering. Each comes with its attributes, relationships, delete
 * rules and indexes. It then registers the entity classes, plus any the caller adds, and finalizes
 * the model. Entities can inherit: a document line is a kind of product, customers and sellers are
 * kinds of person, and a purchaser is a kind of customer. ztStoreMigrationSteps returns SQL steps
 * that fill new columns from older data when a store is upgraded.
 */
#include "ZTStoreModel.h"

#include "ZTEntityClasses.h"

#include "platform/SqliteDatabase.h"
#include "platform/SqliteStore.h"

namespace {

using T = AttributeType;

// The attribute names here are the keys the model classes read and write, such as "status" or
// "totalGrossValue". Renaming one here alone cuts the class off from its stored value.
void addDocument(StoreModel &m)
{
    // One chained declaration. Each addAttribute names a stored property and its type. Each
    // addToMany or addToOne names the related entity and, where given, the inverse on the other
    // side. Links without an inverse (parentDocument, childDocument, docIDSequencer) exist only on
    // the document side.
    m.addEntity(QStringLiteral("Document"))
        .addAttribute(QStringLiteral("documentKind"), T::Integer)
        .addAttribute(QStringLiteral("status"), T::String)
        .addAttribute(QStringLiteral("statusUpdatedAt"), T::Date)
        .addAttribute(QStringLiteral("createdAt"), T::Date)
        .addAttribute(QStringLiteral("documentID"), T::String)
        .addAttribute(QStringLiteral("useCustomDocumentID"), T::Boolean)
        .addAttribute(QStringLiteral("originalDocumentID"), T::String)
        .addAttribute(QStringLiteral("issueDate"), T::Date)
        .addAttribute(QStringLiteral("originalIssueDate"), T::Date)
        .addAttribute(QStringLiteral("sellDate"), T::Date)
        .addAttribute(QStringLiteral("shortSellDate"), T::Boolean)
        .addAttribute(QStringLiteral("dueDate"), T::Date)
        .addAttribute(QStringLiteral("paidAt"), T::Date)
        .addAttribute(QStringLiteral("issuedIn"), T::String)
        .addAttribute(QStringLiteral("paymentType"), T::String)
        .addAttribute(QStringLiteral("currency"), T::String)
        .addAttribute(QStringLiteral("documentSecondLanguage"), T::Integer)
        .addAttribute(QStringLiteral("remarks"), T::String)
        .addAttribute(QStringLiteral("label"), T::String)
        .addAttribute(QStringLiteral("templateName"), T::String)
        .addAttribute(QStringLiteral("issueReason"), T::String)
        .addAttribute(QStringLiteral("correctiveTextBefore"), T::String)
        .addAttribute(QStringLiteral("correctiveTextAfter"), T::String)
        .addAttribute(QStringLiteral("hideAccountData"), T::Boolean)
        .addAttribute(QStringLiteral("prepaidAmount"), T::Decimal)
        .addAttribute(QStringLiteral("downpaymentValue"), T::Decimal)
        .addAttribute(QStringLiteral("cashBasisMethod"), T::Boolean)
        .addAttribute(QStringLiteral("grossBasedSummary"), T::Boolean)
        .addAttribute(QStringLiteral("originalGrossBasedSummary"), T::Boolean)
        .addAttribute(QStringLiteral("totalNetValue"), T::Decimal)
        .addAttribute(QStringLiteral("totalVatValue"), T::Decimal)
        .addAttribute(QStringLiteral("totalGrossValue"), T::Decimal)
        .addAttribute(QStringLiteral("originalTotalNetValue"), T::Decimal)
        .addAttribute(QStringLiteral("originalTotalVatValue"), T::Decimal)
        .addAttribute(QStringLiteral("originalTotalGrossValue"), T::Decimal)
        .addAttribute(QStringLiteral("marginInvoiceProcedure"), T::String)
        .addAttribute(QStringLiteral("marginInvoiceVatRate"), T::Decimal)
        .addAttribute(QStringLiteral("marginInvoiceVatRateDescription"), T::String)
        .addAttribute(QStringLiteral("documentDueCalendarEventUid"), T::String)
        // Model version 2: the NBP rate of a foreign-currency document, split payment, the
        // exemption basis, and what the e-invoicing system gave or was given.
        .addAttribute(QStringLiteral("exchangeRate"), T::Decimal)
        .addAttribute(QStringLiteral("exchangeRateTable"), T::String)
        .addAttribute(QStringLiteral("exchangeRateDate"), T::Date)
        .addAttribute(QStringLiteral("splitPayment"), T::Boolean)
        .addAttribute(QStringLiteral("vatExemptionBasis"), T::String)
        .addAttribute(QStringLiteral("ksefNumber"), T::String)
        .addAttribute(QStringLiteral("ksefFileHash"), T::String)
        .addAttribute(QStringLiteral("ksefFileCreatedAt"), T::Date)
        // Model version 4: the user decided the split-payment annotation of a draft.
        .addAttribute(QStringLiteral("splitPaymentChosen"), T::Boolean)
        // A document is deleted only as a whole: its lines, settlement lines, order lines and
        // party snapshots go with it.
        .addToMany(QStringLiteral("items"), QStringLiteral("DocumentItem"), QStringLiteral("document"),
                   DeleteRule::Cascade)
        .addToMany(QStringLiteral("settlementItems"), QStringLiteral("SettlementItem"), QStringLiteral("document"),
                   DeleteRule::Cascade)
        // Model version 4: the order an advance invoice is paid on.
        .addToMany(QStringLiteral("orderItems"), QStringLiteral("OrderItem"), QStringLiteral("document"),
                   DeleteRule::Cascade)
        .addToOne(QStringLiteral("purchaser"), QStringLiteral("Purchaser"), QStringLiteral("document"),
                  DeleteRule::Cascade)
        .addToOne(QStringLiteral("seller"), QStringLiteral("Seller"), QStringLiteral("documents"),
                  DeleteRule::Cascade)
        // Two independent links, not inverses of each other.
        .addToOne(QStringLiteral("parentDocument"), QStringLiteral("Document"))
        .addToOne(QStringLiteral("childDocument"), QStringLiteral("Document"))
        .addToOne(QStringLiteral("documentIDSequencer"), QStringLiteral("DocumentIDSequencer"),
                  QStringLiteral("documents"))
        .addToOne(QStringLiteral("docIDSequencer"), QStringLiteral("DocumentSmartSequencer"))
        // The overdue count and the month and year folders filter on these together; the drafts
        // list (numbers descending, ties in identity order) is read from the index alone, in
        // its order.
        .addIndex({QStringLiteral("status"), QStringLiteral("dueDate")})
        .addIndex({QStringLiteral("issueDate"), QStringLiteral("status")})
        .addIndex({QStringLiteral("status"), QStringLiteral("documentID DESC")});
}

// Returns the entity so the caller can keep chaining. Only Product uses it, and DocumentItem then
// inherits these attributes. Prices come twice: as single net, gross and bill prices, and as three
// currency slots, each holding a currency code with its own net and gross price.
EntityDescription &addProductAttributes(EntityDescription &e)
{
    return e.addAttribute(QStringLiteral("name"), T::String)
        .addAttribute(QStringLiteral("label"), T::String)
        .addAttribute(QStringLiteral("pkwiu"), T::String)
        .addAttribute(QStringLiteral("unitName"), T::String)
        .addAttribute(QStringLiteral("vatRate"), T::Decimal)
        .addAttribute(QStringLiteral("vatDescription"), T::String)
        // Model version 4: what the rate means under the act ("0 WDT", "np II", "23").
        .addAttribute(QStringLiteral("vatRateCode"), T::String)
        .addAttribute(QStringLiteral("netPrice"), T::Decimal)
        .addAttribute(QStringLiteral("grossPrice"), T::Decimal)
        .addAttribute(QStringLiteral("billPrice"), T::Decimal)
        .addAttribute(QStringLiteral("grossBasedValues"), T::Boolean)
        .addAttribute(QStringLiteral("currency1"), T::String)
        .addAttribute(QStringLiteral("currency2"), T::String)
        .addAttribute(QStringLiteral("currency3"), T::String)
        .addAttribute(QStringLiteral("netPrice1"), T::Decimal)
        .addAttribute(QStringLiteral("grossPrice1"), T::Decimal)
        .addAttribute(QStringLiteral("netPrice2"), T::Decimal)
        .addAttribute(QStringLiteral("grossPrice2"), T::Decimal)
        .addAttribute(QStringLiteral("netPrice3"), T::Decimal)
        .addAttribute(QStringLiteral("grossPrice3"), T::Decimal)
        .addAttribute(QStringLiteral("doNotAutocomplete"), T::Boolean)
        .addAttribute(QStringLiteral("createdAt"), T::Date)
        // Model version 2: goods or services of annex 15 of the VAT act (split payment).
        .addAttribute(QStringLiteral("splitPaymentGoods"), T::Boolean);
}

void addProducts(StoreModel &m)
{
    // Product is declared before DocumentItem names it as its parent. The line inherits every
    // product attribute and adds quantity, discount, values and links.
    addProductAttributes(m.addEntity(QStringLiteral("Product")));
    // Lines are stored in the Product table and told apart by its _entity column, as the 1 → 2
    // step's query relies on. The document link's inverse is Document.items, whose cascade removes
    // lines along with their document.
    m.addEntity(QStringLiteral("DocumentItem"), QStringLiteral("Product"))
        .addAttribute(QStringLiteral("position"), T::Integer)
        .addAttribute(QStringLiteral("subPosition"), T::Integer)
        .addAttribute(QStringLiteral("quantity"), T::Decimal)
        .addAttribute(QStringLiteral("discount"), T::Decimal)
        .addAttribute(QStringLiteral("netValue"), T::Decimal)
        .addAttribute(QStringLiteral("vatValue"), T::Decimal)
        .addAttribute(QStringLiteral("grossValue"), T::Decimal)
        .addAttribute(QStringLiteral("advancePart"), T::Boolean)
        .addAttribute(QStringLiteral("selectedCurrency"), T::String)
        .addToOne(QStringLiteral("document"), QStringLiteral("Document"), QStringLiteral("items"))
        // Deleting the catalogue product leaves the line, with its link emptied.
        .addToOne(QStringLiteral("baseProduct"), QStringLiteral("Product"));
}

// Shared by Seller and SellerTemplate, so both carry the same bank, picture, signature, place,
// cash basis and margin fields. This is what lets updateWithSellerTemplate copy a template into a
// seller field by field.
EntityDescription &addSellerAttributes(EntityDescription &e)
{
    return e.addAttribute(QStringLiteral("bankName"), T::String)
        .addAttribute(QStringLiteral("bankAccountNumber"), T::String)
        .addAttribute(QStringLiteral("bankSwift"), T::String)
        .addAttribute(QStringLiteral("logoPath"), T::String)
        .addAttribute(QStringLiteral("facsimilePath"), T::String)
        .addAttribute(QStringLiteral("signature"), T::String)
        .addAttribute(QStringLiteral("issuesIn"), T::String)
        .addAttribute(QStringLiteral("cashBasisMethod"), T::Boolean)
        .addAttribute(QStringLiteral("marginInvoiceProcedure"), T::String);
}

// Person is the root. Its name, address, NIP, REGON, remarks, contact data and creation date reach
// Customer, Purchaser, Seller and SellerTemplate through inheritance.
void addParties(StoreModel &m)
{
    m.addEntity(QStringLiteral("Person"))
        .addAttribute(QStringLiteral("name"), T::String)
        .addAttribute(QStringLiteral("address"), T::String)
        .addAttribute(QStringLiteral("nip"), T::String)
        .addAttribute(QStringLiteral("regon"), T::String)
        .addAttribute(QStringLiteral("remarks"), T::String)
        .addAttribute(QStringLiteral("contactData"), T::String)
        .addAttribute(QStringLiteral("createdAt"), T::Date);
    // Customer adds the register fields and the document defaults. Purchaser inherits all of them,
    // which is why a purchaser can hold a full copy of a customer.
    m.addEntity(QStringLiteral("Customer"), QStringLiteral("Person"))
        .addAttribute(QStringLiteral("label"), T::String)
        .addAttribute(QStringLiteral("email"), T::String)
        .addAttribute(QStringLiteral("pesel"), T::String)
        .addAttribute(QStringLiteral("recipient"), T::String)
        .addAttribute(QStringLiteral("recipientAddress"), T::String)
        .addAttribute(QStringLiteral("picturePath"), T::String)
        .addAttribute(QStringLiteral("defaultDiscount"), T::Decimal)
        .addAttribute(QStringLiteral("defaultDueDays"), T::Integer)
        .addAttribute(QStringLiteral("defaultPaymentType"), T::String)
        .addAttribute(QStringLiteral("defaultDocumentSecondLanguage"), T::Integer)
        .addAttribute(QStringLiteral("defaultDocumentRemarks"), T::String);
    // The document link's inverse is Document.purchaser, whose cascade removes the purchaser with
    // its document. No delete rule is given on this side.
    m.addEntity(QStringLiteral("Purchaser"), QStringLiteral("Customer"))
        .addToOne(QStringLiteral("document"), QStringLiteral("Document"), QStringLiteral("purchaser"))
        // Deleting the customer leaves the purchaser snapshot, with its link emptied.
        .addToOne(QStringLiteral("baseCustomer"), QStringLiteral("Customer"));
    // The documents set is the inverse of Document.seller, which cascades from the document side.
    // The seller side names no delete rule.
    addSellerAttributes(m.addEntity(QStringLiteral("Seller"), QStringLiteral("Person")))
        .addToMany(QStringLiteral("documents"), QStringLiteral("Document"), QStringLiteral("seller"));
    // SellerTemplate has no link to documents. order sets the template's place among the
    // templates, and defaultDocumentSecondLanguage 1 is what the template label shows as English.
    addSellerAttributes(m.addEntity(QStringLiteral("SellerTemplate"), QStringLiteral("Person")))
        .addAttribute(QStringLiteral("templateName"), T::String)
        .addAttribute(QStringLiteral("order"), T::Integer)
        .addAttribute(QStringLiteral("defaultDocumentSecondLanguage"), T::Integer);
}

// Settlement and order lines each belong to one document through the inverses of its cascading
// sets. The two numbering entities follow them.
void addSettlementsAndSequencers(StoreModel &m)
{
    // Holds exactly the properties ZTSettlementItem snapshots, plus the document link.
    m.addEntity(QStringLiteral("SettlementItem"))
        .addAttribute(QStringLiteral("name"), T::String)
        .addAttribute(QStringLiteral("itemDescription"), T::String)
        .addAttribute(QStringLiteral("purchaseInvoice"), T::String)
        .addAttribute(QStringLiteral("grossValue"), T::Decimal)
        .addAttribute(QStringLiteral("position"), T::Integer)
        .addToOne(QStringLiteral("document"), QStringLiteral("Document"), QStringLiteral("settlementItems"));
    // Model version 4.
    m.addEntity(QStringLiteral("OrderItem"))
        .addAttribute(QStringLiteral("name"), T::String)
        .addAttribute(QStringLiteral("unitName"), T::String)
        .addAttribute(QStringLiteral("quantity"), T::Decimal)
        .addAttribute(QStringLiteral("netPrice"), T::Decimal)
        .addAttribute(QStringLiteral("vatRate"), T::Decimal)
        .addAttribute(QStringLiteral("vatDescription"), T::String)
        .addAttribute(QStringLiteral("vatRateCode"), T::String)
        .addAttribute(QStringLiteral("position"), T::Integer)
        .addToOne(QStringLiteral("document"), QStringLiteral("Document"), QStringLiteral("orderItems"));
    // A numbering series: name, format, kind of document, last value and last issue date, a
    // monthly-reset flag, an archived flag and a position. Its documents set is the inverse of
    // Document.documentIDSequencer.
    m.addEntity(QStringLiteral("DocumentIDSequencer"))
        .addAttribute(QStringLiteral("name"), T::String)
        .addAttribute(QStringLiteral("format"), T::String)
        .addAttribute(QStringLiteral("documentKind"), T::Integer)
        .addAttribute(QStringLiteral("lastValue"), T::Integer)
        .addAttribute(QStringLiteral("lastDateIssued"), T::Date)
        .addAttribute(QStringLiteral("position"), T::Integer)
        .addAttribute(QStringLiteral("archived"), T::Boolean)
        .addAttribute(QStringLiteral("monthlyReset"), T::Boolean)
        .addAttribute(QStringLiteral("createdAt"), T::Date)
        .addToMany(QStringLiteral("documents"), QStringLiteral("Document"), QStringLiteral("documentIDSequencer"));
    // Keeps its running values in separate rows, which the Cascade rule deletes together with it.
    // The removed flag is only an attribute, and deleting is a separate matter.
    m.addEntity(QStringLiteral("DocumentSmartSequencer"))
        .addAttribute(QStringLiteral("name"), T::String)
        .addAttribute(QStringLiteral("format"), T::String)
        .addAttribute(QStringLiteral("documentKind"), T::Integer)
        .addAttribute(QStringLiteral("monthlyReset"), T::Boolean)
        .addAttribute(QStringLiteral("removed"), T::Boolean)
        .addAttribute(QStringLiteral("createdAt"), T::Date)
        .addToMany(QStringLiteral("values"), QStringLiteral("DocumentSmartSequencerValues"),
                   QStringLiteral("sequencer"), DeleteRule::Cascade);
    // Each value row holds a last value and a last issue date, and may point at a last document.
    // That link has no inverse, so a document does not know about it.
    m.addEntity(QStringLiteral("DocumentSmartSequencerValues"))
        .addAttribute(QStringLiteral("lastValue"), T::Integer)
        .addAttribute(QStringLiteral("lastIssuedDate"), T::Date)
        .addAttribute(QStringLiteral("createdAt"), T::Date)
        .addToOne(QStringLiteral("sequencer"), QStringLiteral("DocumentSmartSequencer"), QStringLiteral("values"))
        .addToOne(QStringLiteral("lastDocument"), QStringLiteral("Document"));
}

} // namespace

// Parents are declared before their children in the add functions: Person before Customer, and
// Product before DocumentItem. The returned model is shared and read-only.
std::shared_ptr<const StoreModel> buildZTStoreModel(const std::function<void(StoreModel &)> &registerMoreClasses)
{
    // The version stamped here is what the migration steps' fromVersion values are compared
    // against.
    auto model = std::make_shared<StoreModel>(kZTStoreModelVersion);
    addDocument(*model);
    addProducts(*model);
    addParties(*model);
    addSettlementsAndSequencers(*model);
    // Classes are registered only after every entity exists. An extra registration, when given,
    // runs after the standard classes and before finalize.
    registerZTEntityClasses(*model);
    if (registerMoreClasses)
        registerMoreClasses(*model);
    // finalize comes last; nothing is added to the model after it in this function.
    model->finalize();
    return model;
}

// Each step is picked by its fromVersion. The 2 → 3 upgrade converts no data, so it has no step.
// The steps are returned in ascending version order.
QList<MigrationStep> ztStoreMigrationSteps()
{
    // 1 → 2: the new columns come empty, which reads as "no rate, no split payment, no number".
    // A document with exempt lines had its legal basis only as the label of those lines' rate
    // (anything more than the bare "zw"); it becomes the document's exemption basis, so that an
    // issued document keeps what it printed.
    MigrationStep exemptionBasis;
    exemptionBasis.fromVersion = 1;
    // For each document without a basis, the subquery looks at its lines whose rate is stored as
    // '-1'. It takes the first by position whose trimmed label is neither empty nor "zw" in any
    // case, and that label becomes the basis. Example: lines labelled "zw" at 1 and " art. 43 ust.
    // 1 pkt 2 " at 2 give "art. 43 ust. 1 pkt 2". With no such line the subquery yields NULL and
    // the column stays empty. Only rows still NULL are touched, so a rerun changes nothing already
    // filled.
    exemptionBasis.run = [](SqliteDatabase &db, Error &error) {
        return db.exec(QStringLiteral(
                           "UPDATE \"Document\" SET \"vatExemptionBasis\" = ("
                           " SELECT trim(p.\"vatDescription\") FROM \"Product\" p"
                           " WHERE p.\"_entity\" = 'DocumentItem' AND p.\"document_id\" = \"Document\".\"_pk\""
                           " AND p.\"vatRate\" = '-1' AND lower(trim(p.\"vatDescription\")) NOT IN ('', 'zw')"
                           " ORDER BY p.\"position\" LIMIT 1)"
                           " WHERE \"vatExemptionBasis\" IS NULL"),
                       error);
    };
    // 2 → 3: only the new index, which the schema update adds.
    // 3 → 4: the split-payment decision's new column reads empty, "not decided", so a draft takes
    // the proposal; the new table of order lines comes empty (an advance invoice of an older store
    // has no order); lines and products get the code of their rate, told apart as the program did
    // before codes: by the label of a rate without a percentage ("np…", "oo…") or of 0 % ("…WDT…",
    // "…EX…"), as ZTVatRateCodes::codeFromOlderLabel tells older rate lists apart. An issued
    // document keeps meaning what it printed.
    MigrationStep rateCodes;
    rateCodes.fromVersion = 3;
    // Every Product row without a code gets one, catalogue products and lines alike. A null or −1
    // rate gives "np I" for a label starting NP, "oo" for one starting OO, and "zw" otherwise. A 0
    // rate gives "0 WDT" if the label contains WDT, else "0 EX" if it contains EX, else "0 KR".
    // Matching goes through upper() and only the rate-less branch trims. WDT is tested before EX,
    // so a label with both gets "0 WDT". Example: 0 with "0% wdt" gives "0 WDT"; a 23 rate stays
    // without a code.
    rateCodes.run = [](SqliteDatabase &db, Error &error) {
        return db.exec(QStringLiteral(
                           "UPDATE \"Product\" SET \"vatRateCode\" = CASE"
                           " WHEN \"vatRate\" IS NULL OR CAST(\"vatRate\" AS REAL) = -1 THEN CASE"
                           "  WHEN upper(trim(coalesce(\"vatDescription\", ''))) LIKE 'NP%' THEN 'np I'"
                           "  WHEN upper(trim(coalesce(\"vatDescription\", ''))) LIKE 'OO%' THEN 'oo'"
                           "  ELSE 'zw' END"
                           " WHEN CAST(\"vatRate\" AS REAL) = 0 THEN CASE"
                           "  WHEN upper(coalesce(\"vatDescription\", '')) LIKE '%WDT%' THEN '0 WDT'"
                           "  WHEN upper(coalesce(\"vatDescription\", '')) LIKE '%EX%' THEN '0 EX'"
                           "  ELSE '0 KR' END"
                           " ELSE NULL END"
                           " WHERE \"vatRateCode\" IS NULL"),
                       error);
    };
    // Ascending by fromVersion: version 1 first, then version 3.
    return {exemptionBasis, rateCodes};
}
