// The product list in the window, offscreen: the labels of the scope bar (combined, "Wszystko"
// never left unchosen), the header line, the sort by name, and the menu's labels and offering
// while typing, each saved.
#include "../main/WindowTestSupport.h"

#include "app/ZTNotificationNames.h"
#include "model/ZTProduct.h"
#include "platform/SettingsStore.h"
#include "ui/common/ZTDocumentScopeBarSortViewController.h"
#include "ui/main/ZTAppWindowController.h"
#include "ui/registers/ZTProductListViewController.h"
#include "ui/registers/ZTProductScopeBarController.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>

namespace {

// Fixture that builds products in the shared context and reads back what the list shows; each test
// saves through actions before checking, so the list works from stored products.
class ZTProductListViewControllerTest : public WindowFixture
{
protected:
    // Every product gets the same slot 1 in PLN with 10 and 12.30, so tests differ only by name
    // and labels. Labels are one comma-separated string, and an empty QString means none. Nothing
    // is saved here.
    ZTProduct *product(const QString &name, const QString &labels)
    {
        ZTProduct *made = ZTProduct::newProduct(context());
        made->setName(name);
        made->setLabel(labels);
        made->setSlot(1, QStringLiteral("PLN"), Decimal(10), Decimal::parse(QStringLiteral("12.30")));
        return made;
    }

    // Reads column 0 of the table view's own model, so the result follows the current filter and
    // sort, not creation order.
    static QStringList names(ZTProductListViewController &list)
    {
        QStringList shown;
        QAbstractItemModel *rows = list.tableView()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            shown << rows->index(row, 0).data().toString();
        return shown;
    }
};

TEST_F(ZTProductListViewControllerTest, LabelsCombineAndEverythingComesBack)
{
    product(QStringLiteral("Farba"), QStringLiteral("Remont,Chemia"));
    product(QStringLiteral("Pędzel"), QStringLiteral("Remont"));
    product(QStringLiteral("Transport"), QString());
    // The save comes before the list is built, so the list starts with all three products.
    ASSERT_TRUE(actions->save().done());
    ZTProductListViewController list(context(), controller->settings());
    ZTScopeBar *bar = list.scopeBar()->bar();
    EXPECT_EQ(list.headerLabel()->text(), QStringLiteral("Lista wszystkich produktów"));
    // ASSERT rather than EXPECT, because the clicks below would otherwise call through a null
    // button.
    ASSERT_NE(bar->buttonFor(0, QStringLiteral("*Remont*")), nullptr);

    bar->buttonFor(0, QStringLiteral("*Remont*"))->click();
    // Farba and Pędzel both carry Remont, while Transport has no labels and drops out.
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Farba"), QStringLiteral("Pędzel")}));
    EXPECT_EQ(list.headerLabel()->text(), QStringLiteral("Lista produktów oznaczonych etykietą 'Remont'"));
    // Every label chosen is not "Wszystko": a product must carry them all.
    bar->buttonFor(0, QStringLiteral("*Chemia*"))->click();
    // Only Farba carries both Remont and Chemia, so combining labels narrows the list.
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Farba")});
    EXPECT_EQ(list.headerLabel()->text(), QStringLiteral("Lista produktów oznaczonych etykietami 'Remont', 'Chemia'"))
        << list.headerLabel()->text().toStdString();
    bar->buttonFor(0, QStringLiteral("*Chemia*"))->click();
    bar->buttonFor(0, QStringLiteral("*Remont*"))->click(); // the only one dropped: everything
    EXPECT_TRUE(bar->isSelected(0, QString()));
    EXPECT_EQ(names(list).size(), 3);
    bar->buttonFor(0, QString())->click(); // "Wszystko" cannot be left unchosen
    EXPECT_TRUE(bar->isSelected(0, QString()));

    // "Nazwa produktu" again: from the end of the alphabet.
    list.scopeBar()->sortController()->menu()->actions().at(0)->trigger();
    // Triggering the name sort again reverses it, so Transport (T), Pędzel (P) and Farba (F) now
    // run from the end of the alphabet.
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Transport"), QStringLiteral("Pędzel"), QStringLiteral("Farba")}));
    const QModelIndex first = list.tableView()->model()->index(0, 0);
    EXPECT_EQ(ZTMultilineTextCell::plainText(list.textLineForCellData(first, 1, false)), QStringLiteral("Brak etykiet"));
    // Labels show their image on the bar.
    EXPECT_FALSE(bar->buttonFor(0, QStringLiteral("*Remont*"))->icon().isNull());

    // Another default currency: the prices are those of its slot.
    ZTProduct *transport = list.model()->productAt(list.model()->rowCount() - 1);
    // Slot 2 carries EUR 50 and 61.5, while slot 1 stays PLN 10 and 12.30.
    transport->setSlot(2, QStringLiteral("EUR"), Decimal(50), Decimal::parse(QStringLiteral("61.5")));
    ASSERT_TRUE(actions->save().done());
    controller->settings().setValue(QStringLiteral("ZTCurrencyDefaultISO4217"), QStringLiteral("EUR"));
    // The settings change alone is not what the test relies on; the notification is posted so the
    // list picks up the new default currency.
    NotificationCenter::defaultCenter().post(ZTNotification::ZTCurrencyDidChangeNotification);
    EXPECT_TRUE(ZTMultilineTextCell::plainText(list.textLineForCellData(first, 2, false)).contains(QStringLiteral("50,00")))
        << ZTMultilineTextCell::plainText(list.textLineForCellData(first, 2, false)).toStdString();
}

TEST_F(ZTProductListViewControllerTest, TheMenuLabelsAndStopsOfferingTheSelectedProducts)
{
    ZTProduct *paint = product(QStringLiteral("Farba"), QStringLiteral("Remont"));
    ZTProduct *brush = product(QStringLiteral("Pędzel"), QString());
    ASSERT_TRUE(actions->save().done());
    ZTAppWindowController w(*controller, *actions);
    w.showWindow();
    w.showProductList();
    ZTProductListViewController *list = w.productList();
    list->selectProducts({paint, brush});
    QMenu *menu = list->actionMenu();
    // The menu's entries are checked only after aboutToShow is emitted, as it would be on opening.
    emit menu->aboutToShow();
    auto *addLabel = menu->findChild<QMenu *>(QStringLiteral("oAddLabelMenu"));
    ASSERT_NE(addLabel, nullptr);
    // Remont is the only label any selected product carries, so the submenu offers exactly one
    // entry.
    ASSERT_EQ(addLabel->actions().size(), 1);
    // Applies Remont to the whole selection. Farba already has it, so only Pędzel changes.
    addLabel->actions().first()->trigger();
    EXPECT_EQ(brush->label(), QStringLiteral("Remont"));
    EXPECT_FALSE(brush->hasChanges()); // saved
    // Labelling saves but keeps both products selected.
    EXPECT_EQ(list->selectedCount(), 2);

    // The action is found by object name, not by position, since the menu's order is not fixed
    // here.
    for (QAction *action : menu->actions())
        if (action->objectName() == QStringLiteral("turnOffProductAutocompletion"))
            action->trigger();
    EXPECT_TRUE(paint->doNotAutocomplete());
    EXPECT_FALSE(paint->hasChanges());
    // The product that is no longer offered while typing shows the semi-transparent image in its
    // row.
    EXPECT_EQ(list->imageForCellData(list->tableView()->model()->index(0, 0), false).first,
              QStringLiteral("ProductSemiTransparent"));
}

} // namespace
