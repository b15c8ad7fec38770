// The settlement sheet of a margin invoice: lines added, edited and removed as a whole, kept by
// OK and given back exactly by Cancel, and each line's problems on its number.
#include "../../app/DocumentModelsFixture.h"

#include "app/ZTCellCheck.h"
#include "model/ZTDocument.h"
#include "model/ZTSettlementItem.h"
#include "ui/form/ZTDocumentSettlementViewController.h"

namespace {

// SetUp builds a kind 64 draft with three settlement lines of gross 100 each and saves it, so each
// test starts from a stored settlement.
class ZTDocumentSettlementTest : public DocumentModelsFixture
{
protected:
    void SetUp() override
    {
        DocumentModelsFixture::SetUp();
        margin = draft(QStringLiteral("FM/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2), 64);
        for (const char *name : {"Wycieczka do Rzymu", "Wycieczka do Wiednia", "Wycieczka do Pragi"}) {
            ZTSettlementItem *line = margin->addNewSettlementItem();
            line->setName(QString::fromUtf8(name));
            // Each purchase invoice number is built from the position addNewSettlementItem gave
            // the line, so the lines get FZ/1, FZ/2 and FZ/3. A line without a position would get
            // FZ/0.
            line->setPurchaseInvoice(QStringLiteral("FZ/%1").arg(line->position().value_or(0)));
            line->setGrossValue(Decimal(100));
        }
        // Saving here gives the document no pending changes, which the Cancel test relies on.
        ASSERT_TRUE(actions->save(margin).done());
    }

    // The document's settlement as (position, name, purchase invoice) texts.
    QStringList settlement() const
    {
        QStringList lines;
        for (const ZTSettlementItem *line : margin->positionedSettlementItems())
            lines << QStringLiteral("%1 %2 %3").arg(line->position().value_or(0)).arg(line->name(), line->purchaseInvoice());
        return lines;
    }

    ZTDocument *margin = nullptr;
};

} // namespace

TEST_F(ZTDocumentSettlementTest, RemovingALineNumbersTheOthersAndOkKeepsIt)
{
    // The third argument true opens an editable sheet, while false opens the locked sheet tested
    // below.
    ZTDocumentSettlementViewController sheet(*actions, margin, true);
    ASSERT_EQ(sheet.rowCount(), 3);
    sheet.removeItem(1);
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.data(sheet.index(0, ZTDocumentSettlementViewController::Position)).toInt(), 1);
    EXPECT_EQ(sheet.data(sheet.index(1, ZTDocumentSettlementViewController::Position)).toInt(), 2);
    EXPECT_EQ(sheet.data(sheet.index(1, ZTDocumentSettlementViewController::Name)).toString(), QStringLiteral("Wycieczka do Pragi"));
    // ok writes the sheet to the document. The fetch finds two SettlementItem records, so the
    // removed line is gone from the store and not merely detached.
    sheet.ok();
    EXPECT_EQ(settlement(), (QStringList{QStringLiteral("1 Wycieczka do Rzymu FZ/1"), QStringLiteral("2 Wycieczka do Pragi FZ/3")}));
    EXPECT_EQ(context().fetch(FetchRequest(QStringLiteral("SettlementItem"))).size(), 2);
}

TEST_F(ZTDocumentSettlementTest, CancelGivesBackExactlyTheSettlementTheSheetOpenedWith)
{
    const QStringList before = settlement();
    ZTDocumentSettlementViewController sheet(*actions, margin, true);
    // addItem(0) returns the new row, and its name equals that of row 0, the row passed in.
    const int added = sheet.addItem(0);
    EXPECT_EQ(sheet.data(sheet.index(added, ZTDocumentSettlementViewController::Name)).toString(), QStringLiteral("Wycieczka do Rzymu"));
    ASSERT_TRUE(sheet.setData(sheet.index(0, ZTDocumentSettlementViewController::PurchaseInvoice), QStringLiteral("FZ/99")));
    ASSERT_TRUE(sheet.setData(sheet.index(0, ZTDocumentSettlementViewController::GrossValue), QVariant::fromValue(Decimal(250))));
    sheet.removeItem(1);
    // After an add, two edits and a removal, cancel must give back the texts, the gross value of
    // 100, three stored records and a document with no pending changes.
    sheet.cancel();
    EXPECT_EQ(settlement(), before);
    EXPECT_EQ(margin->positionedSettlementItems().first()->grossValue(), Decimal(100));
    EXPECT_EQ(context().fetch(FetchRequest(QStringLiteral("SettlementItem"))).size(), 3);
    EXPECT_FALSE(margin->hasChanges());
}

TEST_F(ZTDocumentSettlementTest, ALineWithoutPurchaseInvoiceShowsItsErrorOnItsNumber)
{
    ZTDocumentSettlementViewController sheet(*actions, margin, true);
    const QModelIndex position = sheet.index(1, ZTDocumentSettlementViewController::Position);
    EXPECT_EQ(sheet.data(position, ZTCellCheck::StateRole).toInt(), int(ZTCellCheck::None));
    // Clearing row 1's purchase invoice marks its Position cell, not the invoice cell, with
    // Failure and a message naming position 2.
    ASSERT_TRUE(sheet.setData(sheet.index(1, ZTDocumentSettlementViewController::PurchaseInvoice), QString()));
    EXPECT_EQ(sheet.data(position, ZTCellCheck::StateRole).toInt(), int(ZTCellCheck::Failure));
    EXPECT_EQ(sheet.data(position, Qt::ToolTipRole).toString(),
              QStringLiteral("Niepoprawny numer faktury zakupu w rozliczeniu w pozycji 2"));
    // A locked document's sheet changes nothing.
    ZTDocumentSettlementViewController locked(*actions, margin, false);
    EXPECT_FALSE(locked.flags(locked.index(0, ZTDocumentSettlementViewController::Name)) & Qt::ItemIsEditable);
    // On a locked sheet addItem returns -1, removeItem leaves every row, and no cell is editable.
    EXPECT_EQ(locked.addItem(), -1);
    locked.removeItem(0);
    EXPECT_EQ(locked.rowCount(), 3);
}
