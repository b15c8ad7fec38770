// What the item table shows: the columns of each kind of document, zeros in red, the line's
// checks at its position, and the columns the user hid, remembered for later forms.
#include "ItemTableFixture.h"

#include "app/ZTCellCheck.h"

#include <QAction>
#include <QImage>
#include <QMenu>

namespace {

class ItemTableLook : public ItemTableFixture
{
protected:
    // How many pixels of the cell are plainly red.
    static int redPixels(ZTDocumentItemTableView *view, const QModelIndex &cell)
    {
        // Grabs the cell as the viewport draws it and counts strongly red pixels only. For
        // example, (200, 40, 40) counts, while (200, 100, 100) or a dark grey does not.
        const QRect rect = view->visualRect(cell);
        const QImage image = view->viewport()->grab(rect).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor color = image.pixelColor(x, y);
                // The comparison is a bool, so it adds 0 or 1 to the count.
                count += color.red() > 180 && color.green() < 90 && color.blue() < 90;
            }
        }
        return count;
    }

    // Maps columns to their string identifiers, the same strings editedColumn gives, so a column
    // set can be compared as one space-joined text.
    static QStringList identifiers(const QList<ZTDocumentItemTableModel::Column> &columns)
    {
        QStringList names;
        for (auto column : columns)
            names << ZTDocumentItemTableModel::identifier(column);
        return names;
    }
};

TEST_F(ItemTableLook, EachKindShowsItsColumns)
{
    const std::string base = "productInheritedName unitName quantity ";
    struct Case
    {
        int kind;
        bool gross;
        std::string columns;
    };
    // Each case pairs a kind number and the gross preference with the expected columns. For kind 1
    // the preference swaps netPrice for the two price columns with base markers, while kind 16
    // gets the same columns either way. Kind 4 starts with the expanding position and the
    // sub-position description.
    const Case cases[] = {
        {1, false, "position " + base + "netPrice discount vatRateWithDescriptionString netValue vatValue grossValue"},
        {1, true, "position " + base + "netPriceWithGrossBaseMarker grossPriceWithGrossBaseMarker discount "
                                       "vatRateWithDescriptionString netValue vatValue grossValue"},
        {16, false, "position " + base + "discount billPrice billValue"},
        {16, true, "position " + base + "discount billPrice billValue"},
        {64, false, "position " + base + "grossPriceWithGrossBaseMarker discount grossValue"},
        {128, false, "position " + base + "grossPriceWithGrossBaseMarker discount vatRateWithDescriptionString grossValue"},
        {4, false, "positionWithExpandingCheckbox subPositionDescription " + base +
                       "netPrice discount vatRateWithDescriptionString netValue vatValue grossValue"},
    };
    for (const Case &c : cases) {
        ZTDocument *document = actions->newDraft(c.kind);
        ASSERT_NE(document, nullptr);
        // columnSet is static and takes a document and the gross flag. The streamed text names the
        // case that failed.
        EXPECT_EQ(utf8(identifiers(ZTDocumentItemTableModel::columnSet(*document, c.gross)).join(QLatin1Char(' '))), c.columns)
            << "kind " << c.kind << (c.gross ? " gross" : " net");
    }
    // A document made with gross-based sums keeps its gross columns whatever the preference.
    ZTDocument *grossDocument = actions->newDraft(1);
    // Gross-based sums on the document win over a false preference, so the gross-price columns
    // stay.
    grossDocument->setGrossBasedSummary(true);
    EXPECT_TRUE(identifiers(ZTDocumentItemTableModel::columnSet(*grossDocument, false))
                    .contains(QStringLiteral("netPriceWithGrossBaseMarker")));
}

TEST_F(ItemTableLook, ZerosOfQuantitiesPricesAndValuesAreRed)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Próbka"), QStringLiteral("Towar")});
    // Only the first line's quantity is zero. Its net value is zero with it, while the second line
    // keeps its quantity.
    document->availableItems().at(0)->setQuantity(Decimal(0));
    ASSERT_TRUE(actions->save(document).done());
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableModel &model = *table.itemModel();
    const int quantity = model.columnOf(Column::Quantity);
    const int name = model.columnOf(Column::ProductInheritedName);

    // More than five red pixels means the zero is drawn in red and is not a stray pixel. The text
    // itself stays a plain "0".
    EXPECT_GT(redPixels(table.table(), model.index(0, quantity)), 5);
    EXPECT_GT(redPixels(table.table(), model.index(0, model.columnOf(Column::NetValue))), 5);
    EXPECT_EQ(redPixels(table.table(), model.index(1, quantity)), 0);
    EXPECT_EQ(redPixels(table.table(), model.index(0, name)), 0);
    EXPECT_EQ(utf8(model.index(0, quantity).data().toString()), "0");
}

TEST_F(ItemTableLook, TheLinesCheckShowsAtItsPositionWithItsMessage)
{
    // The second line is given an empty name, so it fails its check while the first passes.
    ZTDocument *document = draftWithLines({QStringLiteral("Towar"), QString()});
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableModel &model = *table.itemModel();
    const QModelIndex named = model.index(0, model.columnOf(Column::Position));
    const QModelIndex unnamed = model.index(1, model.columnOf(Column::Position));
    EXPECT_EQ(named.data(ZTCellCheck::StateRole).toInt(), int(ZTCellCheck::None));
    // A line without a problem has no tooltip at all: the role yields an invalid QVariant.
    EXPECT_FALSE(named.data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(unnamed.data(ZTCellCheck::StateRole).toInt(), int(ZTCellCheck::Failure));
    EXPECT_EQ(utf8(unnamed.data(Qt::ToolTipRole).toString()), "Towar w pozycji 2. nie ma nazwy");
    // Shown, not blocking: the nameless line was saved.
    EXPECT_TRUE(savedEverything());
}

TEST_F(ItemTableLook, TheFixedPriceIsBold)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Towar")});
    ZTDocumentFormItemTableController &table = open(document);
    ZTDocumentItemTableModel &model = *table.itemModel();
    // FixedPriceRole is true only on the base price cell, which is the net price on a default
    // line, and false on the other cells.
    EXPECT_TRUE(model.index(0, model.columnOf(Column::NetPrice)).data(ZTDocumentItemTableModel::FixedPriceRole).toBool());
    EXPECT_FALSE(model.index(0, model.columnOf(Column::Quantity)).data(ZTDocumentItemTableModel::FixedPriceRole).toBool());
}

TEST_F(ItemTableLook, AColumnHiddenThroughTheHeaderMenuStaysHiddenInLaterForms)
{
    ZTDocument *document = draftWithLines({QStringLiteral("Towar")});
    ZTDocumentFormItemTableController &first = open(document);
    const int discount = first.itemModel()->columnOf(Column::Discount);
    ASSERT_FALSE(first.table()->isColumnHidden(discount));

    // Opens the header's column menu and triggers every action whose text matches the title. The
    // test takes ownership of the menu and deletes it when the lambda ends.
    const auto toggle = [](ZTDocumentItemTableView *view, const QString &title) {
        std::unique_ptr<QMenu> menu(view->columnMenu());
        QStringList titles;
        for (QAction *action : menu->actions())
            titles << action->text();
        // The position cannot be hidden: without it the lines have no numbers.
        EXPECT_FALSE(titles.contains(QStringLiteral("Lp.")));
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                action->trigger();
        }
    };
    toggle(first.table(), QStringLiteral("Rabat"));
    EXPECT_TRUE(first.table()->isColumnHidden(discount));
    // The hidden column is stored by its title in the company settings, not in the document.
    EXPECT_EQ(document->companySettings().stringArrayValue(QStringLiteral("ZTDocumentFormHiddenColumns")),
              QStringList{QStringLiteral("Rabat")});

    // A new draft of another document also hides the discount column, so the setting is shared
    // across documents.
    ZTDocumentFormItemTableController &later = open(actions->newDraft(1));
    EXPECT_TRUE(later.table()->isColumnHidden(later.itemModel()->columnOf(Column::Discount)));
    EXPECT_FALSE(later.table()->isColumnHidden(later.itemModel()->columnOf(Column::Quantity)));

    // Toggling the same title again shows the column, and the form of the first document shows it
    // too.
    toggle(later.table(), QStringLiteral("Rabat"));
    ZTDocumentFormItemTableController &again = open(document);
    EXPECT_FALSE(again.table()->isColumnHidden(again.itemModel()->columnOf(Column::Discount)));
}

} // namespace
