// A customer's document list driven offscreen: the customer box's texts following the customer,
// the pop-up of drafts, issued documents, years and months, and the rows' own first line.
#include "../main/WindowTestSupport.h"

#include "app/ZTNotificationNames.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTPurchaser.h"
#include "ui/lists/ZTCustomerAccessoryDocumentList.h"
#include "ui/lists/ZTDocumentScopeBarController.h"
#include "ui/lists/ZTRolloverableBox.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Drives ZTCustomerAccessoryDocumentList for one customer at a time, using the window fixture's
// documents and actions. Each test finds the customer through the purchaser of a document from the
// fixture and hands it to setCustomer. It then checks what follows: the rows and the scope pop-up,
// the customer box's labels with its click and hover, or a row's first line. popupItems reads the
// pop-up's entries in order, so the leading spaces that nest months under years are part of what
// is compared.
class ZTCustomerAccessoryDocumentListTest : public WindowFixture
{
protected:
    ZTCustomer *customerOf(ZTDocument *document)
    {
        return document->purchaser()->baseCustomer();
    }

    static QStringList popupItems(ZTCustomerAccessoryDocumentList &list)
    {
        QStringList items;
        for (int i = 0; i < list.scopePopup()->count(); ++i)
            items << list.scopePopup()->itemText(i);
        return items;
    }
};

TEST_F(ZTCustomerAccessoryDocumentListTest, ThePopupNarrowsToDraftsIssuedYearsAndMonths)
{
    // Three issued documents of the same customer, spread over two years and three months. A draft
    // is then tied to that customer.
    ZTDocument *march = issued(QStringLiteral("FV/1/2025"), QDate(2025, 3, 3));
    issued(QStringLiteral("FV/2/2025"), QDate(2025, 5, 6));
    issued(QStringLiteral("FV/1/2026"), QDate(2026, 1, 7));
    ZTDocument *draftOfAcme = draft(QStringLiteral("D/1"), QStringLiteral("ACME"), QDate(2026, 2, 1));
    ZTCustomer *acme = customerOf(march);
    ASSERT_NE(acme, nullptr);
    // The draft gets the same base customer and is saved, so it counts among the customer's four
    // documents.
    draftOfAcme->purchaser()->setBaseCustomer(acme);
    ASSERT_TRUE(actions->save(draftOfAcme).done());

    ZTCustomerAccessoryDocumentList list(context(), controller->settings());
    list.setCustomer(acme);
    EXPECT_EQ(list.arrangedCount(), 4);
    // An empty entry follows Wszystkie. Years are indented four spaces and their months eight.
    EXPECT_EQ(popupItems(list), (QStringList{QStringLiteral("Wszystkie"), QString(), QStringLiteral("W edycji"),
                                             QStringLiteral("Wystawione"), QStringLiteral("    w roku 2025"),
                                             QStringLiteral("        marcu"), QStringLiteral("        maju"),
                                             QStringLiteral("    w roku 2026"), QStringLiteral("        styczniu")}));
    const struct
    {
        const char *item;
        int rows;
    } cases[] = {{"W edycji", 1}, {"Wystawione", 3}, {"    w roku 2025", 2}, {"        maju", 1}, {"Wszystkie", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // findText matches exactly by default, so each case's leading spaces must be identical to
        // the entry's.
        list.filterDocumentList(list.scopePopup()->findText(QString::fromUtf8(c.item)));
        EXPECT_EQ(list.arrangedCount(), c.rows);
    }
    // The payment status stays a choice here, whatever the pop-up shows.
    list.filterDocumentList(list.scopePopup()->findText(QStringLiteral("W edycji")));
    EXPECT_TRUE(list.scopeBar()->bar()->isGroupEnabled(ZTDocumentScopeBarController::kStatusGroup));
    // With the drafts entry chosen, opening a row means editing it.
    EXPECT_EQ(list.openAction(), DocumentListViewController::OpenAction::Edit);
}

TEST_F(ZTCustomerAccessoryDocumentListTest, TheBoxFollowsTheCustomerAndItsClickAsksForTheCustomer)
{
    ZTDocument *invoice = issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    ZTCustomer *acme = customerOf(invoice);
    // With the NIP cleared, the box shows the text for a missing NIP.
    acme->setNip(QString());
    ZTCustomerAccessoryDocumentList list(context(), controller->settings());
    list.setCustomer(acme);
    EXPECT_TRUE(list.nameLabel()->text().contains(QStringLiteral("NIP: (brak NIPu kontrahenta)")));
    EXPECT_EQ(list.addressLabel()->text(), QStringLiteral("ul. Piotrkowska 1, Łódź"));

    // Renamed elsewhere: the box shows it at once.
    acme->setName(QStringLiteral("ACME Polska"));
    acme->setAddress(QStringLiteral("ul. Długa 5\n00-001 Warszawa"));
    EXPECT_TRUE(list.nameLabel()->text().contains(QStringLiteral("ACME Polska")));
    // The address's line break becomes two spaces in the label.
    EXPECT_EQ(list.addressLabel()->text(), QStringLiteral("ul. Długa 5  00-001 Warszawa"));

    // The log records only this notification, and its object must be the customer.
    NotificationLog log({ZTNotification::switchToCustomerListForCustomer});
    // Emitted directly, as a click on the box would emit it.
    emit list.customerBox()->clicked();
    EXPECT_EQ(ZTNotificationObject::pointer<ZTCustomer>(log.last(ZTNotification::switchToCustomerListForCustomer)), acme);

    // The box lights up under the pointer and shows its edit button only then.
    list.view()->show();
    auto *edit = list.view()->findChild<QToolButton *>(QStringLiteral("oEditCustomerButton"));
    list.customerBox()->highlightOn();
    EXPECT_TRUE(list.customerBox()->highlighted());
    EXPECT_TRUE(edit->isVisible());
    list.customerBox()->highlightOff();
    EXPECT_FALSE(edit->isVisible());
    // A box that is not editable does not light up at all.
    list.customerBox()->setEditable(false);
    list.customerBox()->highlightOn();
    EXPECT_FALSE(list.customerBox()->highlighted());
}

TEST_F(ZTCustomerAccessoryDocumentListTest, ABlankAddressIsSaidInTheRowAlsoForASimplifiedInvoice)
{
    // A purchaser name with a line break and, set next, no address.
    ZTDocument *simplified = draft(QStringLiteral("FV/1/2026"), QStringLiteral("Jan\nKowalski"), QDate(2026, 3, 2),
                                   ZTDocument::kKindSimplifiedInvoice);
    simplified->purchaser()->setAddress(QString());
    simplified->purchaser()->setNip(QStringLiteral("7740001454"));
    ASSERT_TRUE(actions->issue(simplified).done());
    ZTCustomer *jan = customerOf(simplified);
    ASSERT_NE(jan, nullptr);
    ZTCustomerAccessoryDocumentList list(context(), controller->settings());
    list.setCustomer(jan);
    ASSERT_EQ(list.arrangedCount(), 1);
    // Here the name's line break is dropped without a space, and the empty address is spelled out
    // in the row.
    EXPECT_EQ(ZTMultilineTextCell::plainText(list.textLineForCellData(list.tableView()->model()->index(0, 0), 0, false)),
              QStringLiteral("JanKowalski (brak adresu kontrahenta)"));
}

} // namespace
