// The item table adds, removes, orders and edits a document's lines, and saves each change at once.
#include "ItemTableFixture.h"

#include "app/ZTCellCheck.h"

#include "model/ZTSettlementItem.h"
#include "ui/form/ZTDocumentItemTableDelegate.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

// Adds no members, so these tests run on ItemTableFixture alone under their own suite name;
// draftWithLines, open, editor, editedColumn, joined and savedEverything all come in through
// ItemTableFixture.h.
class ItemTableEditing : public ItemTableFixture
{
};

TEST_F(ItemTableEditing, DoubleClickBelowTheLastRowAddsALineSelectsItAndOpensItsName)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Doradztwo")});
    ZTDocumentFormItemTableController &table = open(document);
    QSignalSpy changed(&table, &ZTDocumentFormItemTableController::linesChanged);
    ZTDocumentItemTableView *view = table.table();
    // Three row heights below the top of row 0 lies past the only row, in empty viewport. The
    // assert on the next line stops the test if that point ever hits a cell, because the
    // double-click would then edit that cell instead of adding a line.
    const QPoint below(60, view->rowViewportPosition(0) + view->rowHeight(0) * 3);
    ASSERT_FALSE(view->indexAt(below).isValid());

    doubleClick(view->viewport(), below);

    // This is an assert, not an expect, because the checks below read row 1 and would mean nothing
    // with one row.
    ASSERT_EQ(table.itemModel()->rowCount(), 2);
    EXPECT_EQ(document->availableItems().size(), 2);
    EXPECT_EQ(view->selectionModel()->selectedRows().value(0).row(), 1);
    // This is an assert because editor(table) is dereferenced for its objectName below.
    ASSERT_NE(editor(table), nullptr);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(utf8(editedColumn(table)), "productInheritedName");
    EXPECT_EQ(utf8(editor(table)->objectName()), "nameEditor");
    EXPECT_TRUE(savedEverything());
    // Only at least one linesChanged is required, so the test does not depend on how many
    // emissions adding and opening the editor make.
    EXPECT_GE(changed.count(), 1);
}

// The first half proves a double-click on a cell opens that cell's editor. endEditing closes it
// before the lock, so the later editor(table) == nullptr check really tests the locked table.
TEST_F(ItemTableEditing, DoubleClickOnACellEditsItAndBelowTheRowsOfALockedTableDoesNothing)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Doradztwo")});
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableView *view = table.table();
    const QRect quantity = view->visualRect(table.itemModel()->index(0, table.itemModel()->columnOf(Column::Quantity)));
    doubleClick(view->viewport(), quantity.center());
    ASSERT_NE(editor(table), nullptr);
    EXPECT_EQ(utf8(editedColumn(table)), "quantity");
    table.endEditing();

    table.disableEditing();
    // Four row heights down is below the single row, the same empty area that adds a line on an
    // unlocked table. Neither this nor the direct addDocumentItem call may add a row.
    doubleClick(view->viewport(), QPoint(60, view->rowHeight(0) * 4));
    table.addDocumentItem();
    EXPECT_EQ(table.itemModel()->rowCount(), 1);
    EXPECT_EQ(editor(table), nullptr);
}

// The spy counts rowRemovalAllowed changes over the whole test: false to true on selecting, true
// to false after each removal, and false again on locking.
TEST_F(ItemTableEditing, DeleteRemovesTheSelectedLineAndRenumbersTheRestButNotWhileLocked)
{
    ZTDocument *document = draftWithLines({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                           QStringLiteral("D")});
    ZTDocumentFormItemTableController &table = open(document);
    QSignalSpy allowed(&table, &ZTDocumentFormItemTableController::rowRemovalAllowedChanged);
    // Nothing is selected right after the form opens, so removal starts out not allowed.
    EXPECT_FALSE(table.rowRemovalAllowed());

    table.table()->selectRow(1);
    EXPECT_TRUE(table.rowRemovalAllowed());
    // Removing B from A,B,C,D leaves positions 1,2,3 with no gap: C moves from 3 to 2 and D from 4
    // to 3.
    QTest::keyClick(table.table(), Qt::Key_Delete);
    EXPECT_EQ(joined(namesWithPositions(table)), "A:1|C:2|D:3");
    EXPECT_EQ(joined(column(table, Column::Position)), "1|2|3");
    EXPECT_FALSE(table.rowRemovalAllowed()); // nothing is selected after a removal
    EXPECT_TRUE(savedEverything());

    // Backspace is the Delete key of some keyboards.
    table.table()->selectRow(0);
    // After the first removal row 0 is A, so Backspace removes A and renumbers C and D to 1 and 2.
    QTest::keyClick(table.table(), Qt::Key_Backspace);
    EXPECT_EQ(joined(namesWithPositions(table)), "C:1|D:2");

    table.table()->selectRow(0);
    // Row 0 is selected before the lock, so rowRemovalAllowed turning false here must come from
    // disableEditing and not from an empty selection.
    table.disableEditing();
    EXPECT_FALSE(table.rowRemovalAllowed());
    table.table()->selectRow(0);
    QTest::keyClick(table.table(), Qt::Key_Delete);
    // Both the Delete key and a direct removeDocumentItem call are tried, and the list must stay
    // unchanged after both.
    table.removeDocumentItem();
    EXPECT_EQ(joined(namesWithPositions(table)), "C:1|D:2");
    EXPECT_GE(allowed.count(), 2);
}

TEST_F(ItemTableEditing, SortingByNameRenumbersTheLinesAndANewLineComesLast)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Cebula"), QStringLiteral("ananas"), QStringLiteral("Banan")});
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableView *view = table.table();
    const int name = table.itemModel()->columnOf(Column::ProductInheritedName);
    // The click lands 10 px into the name section and 5 px down the header viewport, so it hits
    // the name header and not a neighbouring section.
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view->horizontalHeader()->sectionViewportPosition(name) + 10, 5));
    // "ananas" sorts before "Banan" although it starts with a lower-case letter, so the order is
    // not by raw character codes, which would put it last. Positions are rewritten to follow the
    // new order and saved.
    EXPECT_EQ(joined(namesWithPositions(table)), "ananas:1|Banan:2|Cebula:3");
    EXPECT_TRUE(savedEverything());

    // The new, nameless line is appended at position 4, so the sort is not reapplied to lines
    // added after it.
    table.addDocumentItem();
    // addDocumentItem leaves the name editor open, and this closes it before the lines are read.
    table.endEditing();
    EXPECT_EQ(joined(namesWithPositions(table)), "ananas:1|Banan:2|Cebula:3|:4");

    // A later form shows the lines in the order the sort gave them.
    ZTDocumentFormItemTableController &later = open(document);
    EXPECT_EQ(joined(namesWithPositions(later)), "ananas:1|Banan:2|Cebula:3|:4");
}

// Both the view's sortByColumn and the model's own sort are tried on a locked table, and the lines
// must keep their order and their positions.
TEST_F(ItemTableEditing, ALockedTableDoesNotRenumberWhenItsHeaderIsClicked)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Cebula"), QStringLiteral("Ananas")});
    ZTDocumentFormItemTableController &table = open(document);
    table.disableEditing();
    table.table()->sortByColumn(table.itemModel()->columnOf(Column::ProductInheritedName), Qt::AscendingOrder);
    table.itemModel()->sort(table.itemModel()->columnOf(Column::ProductInheritedName));
    EXPECT_EQ(joined(namesWithPositions(table)), "Cebula:1|Ananas:2");
}

// The expected sums fit a net price of 100 on the line: 3 × 100 × (1 − 0.1) = 270,00 net, 8 % of
// 270 = 21,60 VAT, and 291,60 gross. Values are shown with a comma and two decimals.
TEST_F(ItemTableEditing, EditsChangeTheLineSaveAndRedrawIt)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Doradztwo")});
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableModel &model = *table.itemModel();
    QSignalSpy redrawn(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy changed(&table, &ZTDocumentFormItemTableController::linesChanged);
    // Goes through columnOf because a column's place depends on the document's column set. Every
    // cell here is in row 0, the only line.
    const auto cell = [&model](Column column) { return model.index(0, model.columnOf(column)); };

    EXPECT_TRUE(model.setData(cell(Column::Quantity), QVariant::fromValue(Decimal(3))));
    EXPECT_TRUE(model.setData(cell(Column::Discount), QVariant::fromValue(Decimal::parse(QStringLiteral("0.1")))));
    EXPECT_TRUE(model.setData(cell(Column::VatRate), QStringLiteral("8%")));
    EXPECT_TRUE(model.setData(cell(Column::UnitName), QStringLiteral("godz.")));

    const ZTDocumentItem *line = document->availableItems().first();
    EXPECT_EQ(line->quantity(), Decimal(3));
    EXPECT_EQ(utf8(line->unitName()), "godz.");
    EXPECT_EQ(utf8(cell(Column::NetValue).data().toString()), "270,00");
    EXPECT_EQ(utf8(cell(Column::VatValue).data().toString()), "21,60");
    EXPECT_EQ(utf8(cell(Column::GrossValue).data().toString()), "291,60");
    EXPECT_TRUE(savedEverything());
    // This is exactly one linesChanged per accepted setData: quantity, discount, rate and unit.
    EXPECT_EQ(changed.count(), 4);
    ASSERT_FALSE(redrawn.isEmpty());
    // The last dataChanged must start at row 0, the edited line, so the view redraws that row.
    EXPECT_EQ(redrawn.last().at(0).value<QModelIndex>().row(), 0);

    // Computed cells and cells of a locked table take nothing.
    EXPECT_FALSE(model.setData(cell(Column::NetValue), QVariant::fromValue(Decimal(5))));
    table.disableEditing();
    // Once locked, setData is refused and the line keeps the quantity 3 it had.
    EXPECT_FALSE(model.setData(cell(Column::Quantity), QVariant::fromValue(Decimal(7))));
    EXPECT_EQ(line->quantity(), Decimal(3));
    // The table has a single row, so row 5 is an invalid index and setData on it fails.
    EXPECT_FALSE(model.setData(model.index(5, 0), QVariant::fromValue(Decimal(7))));
}

TEST_F(ItemTableEditing, ARateTheCompanyHasNotIsRefusedAndMarkedOnItsCell)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Doradztwo")});
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableModel &model = *table.itemModel();
    const QModelIndex rate = model.index(0, model.columnOf(Column::VatRate));
    const ZTDocumentItem *line = document->availableItems().first();

    // "150" is no rate: the line keeps its 23 %, and the cell says why.
    EXPECT_FALSE(model.setData(rate, QStringLiteral("150")));
    EXPECT_EQ(line->vatRate(), Decimal::parse(QStringLiteral("0.23")));
    EXPECT_EQ(rate.data(ZTCellCheck::StateRole).toInt(), int(ZTCellCheck::Failure));
    // Only the start of the tooltip is fixed; the streamed text prints the whole tooltip when the
    // check fails.
    EXPECT_TRUE(rate.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("Nieznana stawka VAT „150”")))
        << utf8(rate.data(Qt::ToolTipRole).toString());
    // The refusal leaves nothing unsaved behind it.
    EXPECT_TRUE(savedEverything());

    // A rate of the list, typed as a number alone, is taken and the mark goes.
    EXPECT_TRUE(model.setData(rate, QStringLiteral("8")));
    EXPECT_EQ(line->vatRate(), Decimal::parse(QStringLiteral("0.08")));
    EXPECT_EQ(rate.data(ZTCellCheck::StateRole).toInt(), int(ZTCellCheck::None));
    // A non-numeric rate from the list is also accepted and is shown as it was typed.
    EXPECT_TRUE(model.setData(rate, QStringLiteral("zw")));
    EXPECT_EQ(utf8(rate.data().toString()), "zw");
}

TEST_F(ItemTableEditing, ATypedPriceIsTheLinesBaseAndItsCurrencySlotLearnsIt)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Doradztwo")});
    // Turning gross calculations on gives the table its gross column set, with a price column for
    // each base and a base marker on each.
    document->companySettings().setValue(QStringLiteral("ZTGrossCalculationsEnabled"), true);
    ZTDocumentItem *line = document->availableItems().first();
    line->setSelectedCurrency(QStringLiteral("PLN"));
    line->setSlot(1, QStringLiteral("PLN"), Decimal(100), Decimal(123));
    ASSERT_TRUE(actions->save(document).done());
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableModel &model = *table.itemModel();
    // The assert stops the test if the gross-price column is missing, which would mean the setting
    // above did not switch the column set.
    const QModelIndex gross = model.index(0, model.columnOf(Column::GrossPriceWithGrossBaseMarker));
    const QModelIndex net = model.index(0, model.columnOf(Column::NetPriceWithGrossBaseMarker));
    ASSERT_TRUE(gross.isValid());
    EXPECT_EQ(net.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Typing 246 as the gross price makes gross the base. At 23 % the net price becomes 246 / 1.23
    // = 200, and slot 1 stores both 246 and 200.
    EXPECT_TRUE(model.setData(gross, QVariant::fromValue(Decimal::parse(QStringLiteral("246")))));
    EXPECT_EQ(gross.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(net.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(gross.data(ZTDocumentItemTableModel::FixedPriceRole).toBool());
    EXPECT_EQ(line->netPrice(), Decimal(200));
    EXPECT_EQ(line->slotGrossPrice(1), Decimal(246));
    EXPECT_EQ(line->slotNetPrice(1), Decimal(200));

    // The check box of the net price makes it the base again.
    EXPECT_TRUE(model.setData(net, int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_TRUE(line->fixedNetPrice());
    EXPECT_TRUE(savedEverything());
}

TEST_F(ItemTableEditing, AMarginInvoicesFirstNameFillsTheFirstGapOfItsSettlement)
{
    // The settlement lines take positions 1 and 3, leaving 2 free for the first document line that
    // gets a name.
    ZTDocument *document = draftWithLines({}, ZTDocument::kKindMarginInvoice);
    for (int position : {1, 3}) {
        ZTSettlementItem *item = document->addNewSettlementItem();
        item->setName(QStringLiteral("Zakup %1").arg(position));
        item->setPosition(position);
        item->setGrossValue(Decimal(0));
    }
    ASSERT_TRUE(actions->save(document).done());
    ZTDocumentFormItemTableController &table = open(document);
    table.addDocumentItem();
    table.endEditing();
    ZTDocumentItemTableModel &model = *table.itemModel();
    const QModelIndex name = model.index(0, model.columnOf(Column::ProductInheritedName));

    EXPECT_TRUE(model.setData(name, QStringLiteral("Obraz olejny")));
    QStringList settlement;
    // value_or(-1) puts -1 in the text for a missing position or gross value, so a missing one
    // fails the comparison visibly.
    for (const ZTSettlementItem *item : document->positionedSettlementItems())
        settlement << QStringLiteral("%1:%2:%3").arg(item->position().value_or(-1)).arg(item->name(),
                                                                                     item->grossValue().value_or(Decimal(-1)).toString());
    // The new settlement line fills gap 2, between 1 and 3, and takes the document line's name
    // with a gross value of 0.
    EXPECT_EQ(joined(settlement), "1:Zakup 1:0|2:Obraz olejny:0|3:Zakup 3:0");

    // A line that has its name already has its settlement line.
    EXPECT_TRUE(model.setData(name, QStringLiteral("Obraz akwarelowy")));
    EXPECT_EQ(document->settlementItems().size(), 3);
    EXPECT_TRUE(savedEverything());
}

TEST_F(ItemTableEditing, LinesFollowTheDocumentsCurrencyWhereTheyHaveAPriceInIt)
{
    // Only the first line has prices per currency, in PLN (400/492) and EUR (100/123). The second
    // line keeps its single price of 100.
    ZTDocument *document = draftWithLines({QStringLiteral("Licencja"), QStringLiteral("Wdrożenie")});
    ZTDocumentItem *slotted = document->availableItems().at(0);
    slotted->setSlot(1, QStringLiteral("PLN"), Decimal(400), Decimal(492));
    slotted->setSlot(2, QStringLiteral("EUR"), Decimal(100), Decimal(123));
    document->setCurrency(QStringLiteral("EUR"));
    ASSERT_TRUE(actions->save(document).done());
    ZTDocumentFormItemTableController &table = open(document);

    // The test makes this call after each setCurrency. With the document in EUR, the slotted line
    // takes its EUR slot of 100 and its selectedCurrency becomes EUR.
    table.documentCurrencyHasChanged();
    EXPECT_EQ(joined(column(table, Column::NetPrice)), "100,00|100,00");
    EXPECT_EQ(utf8(slotted->selectedCurrency()), "EUR");

    document->setCurrency(QStringLiteral("PLN"));
    table.documentCurrencyHasChanged();
    // Back in PLN the slotted line takes 400/492. The line without a PLN slot stays at 100.
    EXPECT_EQ(joined(column(table, Column::NetPrice)), "400,00|100,00");
    EXPECT_EQ(slotted->grossPrice(), Decimal(492));
    // A gross value of 492,00 equals the gross price, which fits a quantity of 1 and no discount
    // on the line.
    EXPECT_EQ(utf8(column(table, Column::GrossValue).at(0)), "492,00");
    EXPECT_TRUE(savedEverything());
}

// ---- corrective invoices

class CorrectiveItemTable : public ItemTableFixture
{
protected:
    // Drafts a two-line invoice, issues it and derives a corrective draft from it. It uses EXPECT
    // rather than ASSERT because gtest's ASSERT macros only work in functions returning void, and
    // callers must check the result against nullptr.
    ZTDocument *corrective()
    {
        ZTDocument *invoice = draftWithLines({QStringLiteral("Licencja"), QStringLiteral("Szkolenie")});
        EXPECT_TRUE(actions->issue(invoice).done());
        const ZTActionOutcome outcome = actions->derive(invoice, ZTDerivedDraft::Corrective);
        EXPECT_TRUE(outcome.done()) << utf8(outcome.error.message());
        return outcome.document;
    }

    // Gives one entry per row: the line's position, or -1 if it has none, then a letter from
    // "ROCD" chosen by rowKind's integer value. Every row kind must therefore stay between 0 and
    // 3.
    static QStringList kinds(const ZTDocumentFormItemTableController &table)
    {
        QStringList kinds;
        for (int row = 0; row < table.itemModel()->rowCount(); ++row)
            kinds << QStringLiteral("%1%2")
                         .arg(table.itemModel()->documentItemAtRowIndex(row)->position().value_or(-1))
                         .arg(QStringLiteral("ROCD").at(int(table.itemModel()->rowKind(row))));
        return kinds;
    }

    // Clicks the centre of the expand button that the delegate places inside the row's position
    // cell. expandButtonRect is computed from the cell's visual rect, so the click follows the
    // delegate's layout.
    void clickExpandButton(ZTDocumentFormItemTableController &table, int row)
    {
        ZTDocumentItemTableView *view = table.table();
        const QModelIndex cell = table.itemModel()->index(row, table.itemModel()->columnOf(Column::PositionWithExpandingCheckbox));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          ZTDocumentItemTableDelegate::expandButtonRect(view->visualRect(cell)).center());
    }
};

TEST_F(CorrectiveItemTable, OnlyCorrectionRowsAreSelectedAndTheExpandButtonShowsThem)
{
    ZTDocument *document = corrective();
    ASSERT_NE(document, nullptr);
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableModel &model = *table.itemModel();
    // A corrective table turns alternating row colours off.
    EXPECT_FALSE(table.table()->alternatingRowColors());
    // Nothing corrected yet: the originals alone.
    EXPECT_EQ(joined(kinds(table)), "1O|2O");
    EXPECT_EQ(model.index(0, 0).data(ZTDocumentItemTableModel::ExpandedRole), QVariant(false));

    // Expanding position 1 inserts its correction row and its difference row right after the
    // original, before position 2.
    clickExpandButton(table, 0);
    EXPECT_EQ(joined(kinds(table)), "1O|1C|1D|2O");
    EXPECT_EQ(joined(column(table, Column::SubPositionDescription)), "BYŁO|WINNO BYĆ|RÓŻNICA|BYŁO");

    // Only correction rows can be selected: selecting the original in row 0 or the difference in
    // row 2 leaves the selection empty.
    table.table()->selectRow(0);
    EXPECT_TRUE(table.table()->selectionModel()->selectedRows().isEmpty());
    table.table()->selectRow(2);
    EXPECT_TRUE(table.table()->selectionModel()->selectedRows().isEmpty());
    table.table()->selectRow(1);
    EXPECT_EQ(table.table()->selectionModel()->selectedRows().size(), 1);

    // Lines are neither added nor removed here: a correction corrects the lines there were.
    EXPECT_FALSE(table.rowRemovalAllowed());
    table.addDocumentItem();
    table.removeDocumentItem();
    QTest::keyClick(table.table(), Qt::Key_Delete);
    EXPECT_EQ(joined(kinds(table)), "1O|1C|1D|2O");

    // Only the correction takes typing, and the difference follows it.
    const int quantity = model.columnOf(Column::Quantity);
    EXPECT_FALSE(model.flags(model.index(0, quantity)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(2, quantity)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(1, quantity), QVariant::fromValue(Decimal(3))));
    EXPECT_EQ(utf8(model.index(2, model.columnOf(Column::NetValue)).data().toString()), "200,00");
    EXPECT_TRUE(savedEverything());

    // Collapsing removes the correction's rows, and the selection on row 1 goes with them.
    clickExpandButton(table, 0);
    EXPECT_EQ(joined(kinds(table)), "1O|2O");
    EXPECT_TRUE(table.table()->selectionModel()->selectedRows().isEmpty());

    // By the keyboard: Space on an original line opens its correction and goes to it; Space
    // there closes it again.
    table.table()->setCurrentIndex(model.index(1, 0));
    QTest::keyClick(table.table(), Qt::Key_Space);
    EXPECT_EQ(joined(kinds(table)), "1O|2O|2C|2D");
    EXPECT_EQ(table.table()->currentIndex().row(), 2);
    QTest::keyClick(table.table(), Qt::Key_Space);
    EXPECT_EQ(joined(kinds(table)), "1O|2O");

    // A later form shows every correction made.
    ZTDocumentFormItemTableController &later = open(document);
    EXPECT_EQ(joined(kinds(later)), "1O|1C|1D|2O");
}

} // namespace
