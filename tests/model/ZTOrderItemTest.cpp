// The order an advance invoice is paid on: its amounts, where drafts take it from, and stores
// from before it existed.
#include "DocumentTestSupport.h"
#include "TestCompany.h"

#include "model/ZTOrderItem.h"
#include "model/ZTStoreModel.h"
#include "platform/SqliteDatabase.h"
#include "platform/SqliteStore.h"

using ZTOrderItems = ZTDocumentTest;

namespace {

// One order line as the text a user would type. Quantity and price go through Decimal::parse, and
// the rate goes through ZTVatRateWithDescription::fromText, so "23%" and "zw" are both valid
// input.
struct OrderLine
{
    QString name;
    QString unit;
    QString quantity;
    QString netPrice;
    QString rate;
};

// Appends the line with addNewOrderItem and fills every field from the text. It returns the new
// item so a caller can read its stated amounts at once.
ZTOrderItem *addOrderLine(ZTDocument *document, const OrderLine &line)
{
    ZTOrderItem *item = document->addNewOrderItem();
    item->setName(line.name);
    item->setUnitName(line.unit);
    item->setQuantity(Decimal::parse(line.quantity));
    item->setNetPrice(Decimal::parse(line.netPrice));
    item->setVatRateWithDescription(ZTVatRateWithDescription::fromText(line.rate));
    return item;
}

// name|unit|quantity|net price|rate (a fraction)|net value|VAT, one per line in position order.
QStringList orderOf(const ZTDocument *document)
{
    QStringList lines;
    for (const ZTOrderItem *item : document->positionedOrderItems()) {
        const ZTStatedAmounts stated = item->statedAmounts();
        // Quantity, price and rate are normalized, so the expected strings read "2", "1850" and
        // "0.23" whatever scale they were parsed at. Net and VAT are always written with two
        // decimals.
        lines << QStringList{item->name(), item->unitName(), item->quantity()->normalized().toString(),
                             item->netPrice()->normalized().toString(),
                             item->vatRate()->normalized().toString(), stated.net.toString(2),
                             stated.vat.toString(2)}
                     .join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

TEST_F(ZTOrderItems, ALineIsQuantityTimesPriceInGroszeAndTheOrderAddsNetAndVat)
{
    const struct
    {
        const char *label;
        OrderLine line;
        const char *net;
        const char *vat;
    } cases[] = {
        {"whole amounts", {QStringLiteral("Stół"), QStringLiteral("szt."), QStringLiteral("2"), QStringLiteral("1850"), QStringLiteral("23%")}, "3700.00", "851.00"},
        // 3 × 33.335 = 100.005: net rounds half away from zero, VAT is worked out from it.
        {"net rounded to grosze", {QStringLiteral("Listwa"), QStringLiteral("mb"), QStringLiteral("3"), QStringLiteral("33.335"), QStringLiteral("23%")}, "100.01", "23.00"},
        {"VAT rounded to grosze", {QStringLiteral("Montaż"), QStringLiteral("usł."), QStringLiteral("1"), QStringLiteral("10.05"), QStringLiteral("8%")}, "10.05", "0.80"},
        {"exempt", {QStringLiteral("Szkolenie"), QStringLiteral("h"), QStringLiteral("1.5"), QStringLiteral("100"), QStringLiteral("zw")}, "150.00", "0.00"},
    };
    ZTDocument *advance = draft(ZTDocument::kKindAdvanceInvoice);
    Decimal gross;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const ZTStatedAmounts stated = addOrderLine(advance, c.line)->statedAmounts();
        EXPECT_EQ(stated.net.toString(2), QString::fromLatin1(c.net));
        EXPECT_EQ(stated.vat.toString(2), QString::fromLatin1(c.vat));
        EXPECT_EQ(stated.gross, stated.net + stated.vat);
        gross += stated.gross;
    }
    // The gross values per line are 4551.00 + 123.01 + 10.85 + 150.00, which adds up to 4834.86.
    // The next check shows the order total is exactly the sum of the lines' own grosses.
    EXPECT_EQ(advance->orderGrossValue().toString(2), QStringLiteral("4834.86"));
    EXPECT_EQ(advance->orderGrossValue(), gross);
    // The lines are numbered in the order they were added.
    EXPECT_EQ(advance->positionedOrderItems().first()->position(), 1);
    EXPECT_EQ(advance->positionedOrderItems().last()->position(), 4);
}

TEST_F(ZTOrderItems, AnAdvanceTakesTheProFormasLinesAsItsOrderAndAFurtherAdvanceOrACopyTheSameOrder)
{
    ZTDocument *proforma = draft(ZTDocument::kKindProForma);
    ZTDocumentItem *tables = addLine(proforma, QStringLiteral("Stół dębowy"), QStringLiteral("2000"), QStringLiteral("23%"),
                                     QStringLiteral("2"));
    tables->setUnitName(QStringLiteral("szt."));
    // What was ordered is the price after the discount.
    tables->setDiscount(Decimal::parse(QStringLiteral("0.075")));
    addLine(proforma, QStringLiteral("Montaż"), QStringLiteral("300"), QStringLiteral("8%"));
    proforma->recalculateAllItems();
    // Montaż was added with no unit and the default quantity of 1, so its unit field is empty. The
    // order gross is 3700 + 851 + 300 + 24 = 4875.00.
    const QStringList expected{QStringLiteral("Stół dębowy|szt.|2|1850|0.23|3700.00|851.00"),
                               QStringLiteral("Montaż||1|300|0.08|300.00|24.00")};

    ZTDocument *advance = ZTDocument::newDraftForAdvanceInvoiceWithProforma(proforma);
    ASSERT_NE(advance, nullptr);
    EXPECT_EQ(orderOf(advance), expected);
    EXPECT_EQ(advance->orderGrossValue().toString(2), QStringLiteral("4875.00"));
    // The advance itself is for a part: its lines change, its order stays.
    for (ZTDocumentItem *line : advance->editableItems())
        advance->deleteItem(line);
    addLine(advance, QStringLiteral("Zaliczka na meble"), QStringLiteral("1000"));
    advance->setDueDate(kNow);
    issued(advance, QStringLiteral("FZ/1/2024"));
    save();

    // The further advance and the copy are derived from the issued advance, not the pro forma, and
    // each gets the same two order lines.
    ZTDocument *further = ZTDocument::newDraftForAdvanceInvoiceOfDocument(advance);
    EXPECT_EQ(orderOf(further), expected);
    ZTDocument *copy = ZTDocument::newDraftForCopyOfDocument(advance);
    EXPECT_EQ(orderOf(copy), expected);
    // Copies, not shared lines: the first advance keeps its order whatever the next one does.
    further->clearOrder();
    EXPECT_EQ(orderOf(advance), expected);
    // Nor does a pro forma's copy get one.
    EXPECT_TRUE(ZTDocument::newDraftForCopyOfDocument(proforma)->orderItems().isEmpty());
    save();
}

// Each case starts a fresh advance that has an invoice line, a due date and its own document ID.
// Only the order line differs, and it is the first one, hence "Pozycja 1." in the message.
TEST_F(ZTOrderItems, AnOrderLineWithoutANameOrQuantityStopsTheIssue)
{
    const struct
    {
        const char *label;
        OrderLine line;
        QString message;
    } cases[] = {
        {"no name", {QString(), QStringLiteral("szt."), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("23%")},
         QStringLiteral("Pozycja 1. zamówienia nie ma nazwy")},
        {"no quantity", {QStringLiteral("Stół"), QStringLiteral("szt."), QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("23%")},
         QStringLiteral("Pozycja 1. zamówienia musi mieć ilość większą od zera")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ZTDocument *advance = draft(ZTDocument::kKindAdvanceInvoice);
        addLine(advance, QStringLiteral("Zaliczka"), QStringLiteral("100"));
        advance->setDueDate(kNow);
        addOrderLine(advance, c.line);
        advance->setUseCustomDocumentID(true);
        advance->setDocumentID(QStringLiteral("FZ/9/2024"));
        Error error;
        EXPECT_FALSE(advance->issueDocument(error));
        // If the message is absent, every message the issue gave is printed, joined by "; ".
        EXPECT_TRUE(error.messages().contains(c.message)) << error.messages().join(QStringLiteral("; ")).toStdString();
    }
}

TEST_F(ZTOrderItems, AStoreOfThePreviousVersionOpensWithoutOrdersAndStoresThemFromThen)
{
    ZTDocument *advance = draft(ZTDocument::kKindAdvanceInvoice);
    addLine(advance, QStringLiteral("Zaliczka"), QStringLiteral("100"));
    advance->setDocumentID(QStringLiteral("FZ/1/2024"));
    save();
    // The context is released before the same file is opened directly as a database.
    m_context.reset();

    // The store as version 3 wrote it: no table of order lines, and saying so.
    {
        SqliteDatabase db;
        Error error;
        ASSERT_TRUE(db.open(m_path, false, false, error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE \"OrderItem\""), error)) << error.localizedDescription().toStdString();
        // Dropping the OrderItem table and writing 3 under the version key makes the file look
        // like a version 3 store.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE _metadata SET value = '3' WHERE key = '%1'").arg(SqliteStore::kVersionKey), error));
    }
    Error error;
    // This confirms the store reads as version 3 before the open that has to migrate it.
    ASSERT_EQ(SqliteStore::readStoreModelVersion(m_path, error), 3);

    StoreOpenOptions options;
    // Without these steps, opening the version 3 store with the current model has nothing to take
    // it to version 4.
    options.migrationSteps = ztStoreMigrationSteps();
    m_context = ofTestCompany(ManagedObjectContext::open(m_path, ztStoreModel(), options, error));
    ASSERT_TRUE(m_context) << error.localizedDescription().toStdString();
    EXPECT_EQ(SqliteStore::readStoreModelVersion(m_path, error), 4);
    const QList<ZTDocument *> documents = fetchAll<ZTDocument>(QStringLiteral("Document"));
    ASSERT_EQ(documents.size(), 1);
    ZTDocument *opened = documents.first();
    EXPECT_EQ(opened->documentID(), QStringLiteral("FZ/1/2024"));
    // The document's own line survives the migration. Its order is empty and totals 0.
    EXPECT_EQ(opened->availableItems().size(), 1);
    EXPECT_TRUE(opened->orderItems().isEmpty());
    EXPECT_EQ(opened->orderGrossValue(), Decimal(0));

    addOrderLine(opened, {QStringLiteral("Stół"), QStringLiteral("szt."), QStringLiteral("2"), QStringLiteral("1850"), QStringLiteral("23%")});
    save();
    // Reopening reads the order line back from the table the migration created.
    reopen();
    EXPECT_EQ(orderOf(fetchAll<ZTDocument>(QStringLiteral("Document")).first()),
              QStringList{QStringLiteral("Stół|szt.|2|1850|0.23|3700.00|851.00")});
    // The order goes with its document.
    fetchAll<ZTDocument>(QStringLiteral("Document")).first()->deleteDocument();
    save();
    // After the only document is deleted and saved, no OrderItem rows are left.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("OrderItem"))), 0);
}
