// The item table from the keyboard: a name picked from the catalogue's completion, Tab from cell to
// cell, Return in the last cell going on to a new line, and refused numbers marked in their cell.
#include "ItemTableFixture.h"

#include "TypeText.h"

#include "model/ZTProduct.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QTest>

namespace {

class ItemTableKeyboard : public ItemTableFixture
{
protected:
    // Creates a catalogue product with unit kg, a 23 % rate and slot 1 in PLN. The prices are C
    // strings with a dot decimal separator, parsed by Decimal::parse, and completes false sets
    // doNotAutocomplete.
    ZTProduct *product(const QString &name, const char *net, const char *gross, bool completes = true)
    {
        ZTProduct *product = ZTProduct::newProduct(context());
        product->setName(name);
        product->setUnitName(QStringLiteral("kg"));
        product->setVatRateWithDescription(ZTVatRateWithDescription::fromText(QStringLiteral("23%")));
        product->setSlot(1, QStringLiteral("PLN"), Decimal::parse(QString::fromLatin1(net)),
                         Decimal::parse(QString::fromLatin1(gross)));
        product->setDoNotAutocomplete(!completes);
        return product;
    }

    static QCompleter *completion(const ZTDocumentFormItemTableController &table)
    {
        return table.nameCompleter();
    }
};

TEST_F(ItemTableKeyboard, ANamePickedFromTheCatalogueThenTabAndReturnStartTheNextLine)
{
    product(QStringLiteral("Kawa mielona"), "30", "36.90");
    product(QStringLiteral("Kawa ziarnista"), "40", "49.20");
    product(QStringLiteral("Kawa rozpuszczalna"), "20", "24.60", false);
    product(QStringLiteral("Herbata"), "10", "12.30");
    ZTDocument *document = draftWithLines({});
    ZTDocumentFormItemTableController &table = open(document);
    table.addDocumentItem();
    QLineEdit *name = editor(table);
    ASSERT_NE(name, nullptr);

    // The lower-case "kaw" matches names starting with "Kawa", so matching ignores case.
    typeText(name, QStringLiteral("kaw"));
    QCompleter *completer = completion(table);
    ASSERT_NE(completer, nullptr);
    ASSERT_TRUE(completer->popup()->isVisible());
    QStringList offered;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        offered << completer->completionModel()->index(row, 0).data().toString();
    // Only the products that allow completion, matched by the beginning of the name.
    EXPECT_EQ(joined(offered), "Kawa mielona|Kawa ziarnista");

    // The first Down highlights the first offer and the second highlights "Kawa ziarnista". Return
    // writes it into the same name editor and closes the popup.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    EXPECT_FALSE(completer->popup()->isVisible());
    ASSERT_EQ(editor(table), name);
    EXPECT_EQ(utf8(name->text()), "Kawa ziarnista");

    // Tab takes the name, and the product with it, and goes on to the next cell that is typed.
    QTest::keyClick(name, Qt::Key_Tab);
    const ZTDocumentItem *line = document->availableItems().value(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(utf8(line->name()), "Kawa ziarnista");
    EXPECT_EQ(line->netPrice(), Decimal(40));
    EXPECT_EQ(utf8(line->unitName()), "kg");
    EXPECT_EQ(utf8(editedColumn(table)), "unitName");

    QTest::keyClick(editor(table), Qt::Key_Tab);
    ASSERT_EQ(utf8(editedColumn(table)), "quantity");
    editor(table)->selectAll();
    // "2,5" is typed with a comma and is read as 2.5, so the net value is 2.5 × 40 = 100,00.
    typeText(editor(table), QStringLiteral("2,5"));
    QStringList visited;
    QTest::keyClick(editor(table), Qt::Key_Tab);
    // Tabs until the rate editor opens and records the columns on the way. The loop also ends if
    // no editor is open, so it cannot spin once editing stops.
    while (editor(table) && editedColumn(table) != QStringLiteral("vatRateWithDescriptionString")) {
        visited << editedColumn(table);
        QTest::keyClick(editor(table), Qt::Key_Tab);
    }
    EXPECT_EQ(joined(visited), "netPrice|discount");
    EXPECT_EQ(line->quantity(), Decimal::parse(QStringLiteral("2.5")));
    EXPECT_EQ(utf8(table.itemModel()->index(0, table.itemModel()->columnOf(Column::NetValue)).data().toString()),
              "100,00");

    ASSERT_NE(editor(table), nullptr);
    QTest::keyClick(editor(table), Qt::Key_Return);
    EXPECT_EQ(table.itemModel()->rowCount(), 2);
    ASSERT_NE(editor(table), nullptr);
    EXPECT_EQ(table.table()->currentIndex().row(), 1);
    EXPECT_EQ(utf8(editedColumn(table)), "productInheritedName");
    EXPECT_TRUE(savedEverything());
}

TEST_F(ItemTableKeyboard, EscapeClosesTheCompletionAndKeepsWhatWasTyped)
{
    product(QStringLiteral("Kawa mielona"), "30", "36.90");
    ZTDocument *document = draftWithLines({});
    ZTDocumentFormItemTableController &table = open(document);
    table.addDocumentItem();
    QLineEdit *name = editor(table);
    ASSERT_NE(name, nullptr);
    typeText(name, QStringLiteral("Ka"));
    ASSERT_TRUE(completion(table)->popup()->isVisible());
    // Escape goes to the popup, not the editor: it hides the popup and leaves the typed text as it
    // was.
    QTest::keyClick(completion(table)->popup(), Qt::Key_Escape);
    EXPECT_FALSE(completion(table)->popup()->isVisible());
    EXPECT_EQ(utf8(name->text()), "Ka");

    // Backspace searches again with what is left.
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(utf8(name->text()), "K");
    EXPECT_TRUE(completion(table)->popup()->isVisible());
}

TEST_F(ItemTableKeyboard, ReturnInAnEarlierCellOnlyTakesTheValueAndInTheLastGoesToTheNextLine)
{
    ZTDocument *document = draftWithLines({QStringLiteral("A"), QStringLiteral("B")});
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableModel &model = *table.itemModel();
    // Return in the quantity cell commits 4 and closes the editor, and nothing moves to another
    // line.
    table.table()->editCell(0, model.columnOf(Column::Quantity));
    editor(table)->selectAll();
    typeText(editor(table), QStringLiteral("4"));
    QTest::keyClick(editor(table), Qt::Key_Return);
    EXPECT_EQ(document->availableItems().at(0)->quantity(), Decimal(4));
    EXPECT_EQ(editor(table), nullptr);

    table.table()->editCell(0, model.columnOf(Column::VatRate));
    QTest::keyClick(editor(table), Qt::Key_Return);
    // The next line exists: it is edited, nothing is added.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(table.table()->currentIndex().row(), 1);
    EXPECT_EQ(utf8(editedColumn(table)), "productInheritedName");
}

TEST_F(ItemTableKeyboard, TextThatIsNoNumberIsMarkedInItsCellAndChangesNothing)
{
    ZTDocument *document = draftWithLines({QStringLiteral("A")});
    ZTDocumentFormItemTableController &table = open(document);
    table.table()->editCell(0, table.itemModel()->columnOf(Column::Quantity));
    // qobject_cast yields nullptr unless the editor is a ZTValidatedTextField, and the assert
    // stops the test then.
    auto *field = qobject_cast<ZTValidatedTextField *>(editor(table));
    ASSERT_NE(field, nullptr);
    field->selectAll();
    typeText(field, QStringLiteral("dużo"));
    // Return with text that is no number keeps the same editor open in its Error state, with a
    // message. The quantity keeps the 1 it had, and no modal dialog appears.
    QTest::keyClick(field, Qt::Key_Return);
    // The cell stays open with its mark; no dialogue, no change.
    ASSERT_EQ(editor(table), field);
    EXPECT_EQ(field->validation().state(), ZTValidationState::Error);
    EXPECT_FALSE(field->validation().message().isEmpty());
    EXPECT_EQ(document->availableItems().at(0)->quantity(), Decimal(1));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
