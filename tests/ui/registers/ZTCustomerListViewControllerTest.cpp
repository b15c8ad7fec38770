// The customer list driven offscreen: its scope bar's choices with the header line above the
// list, the months of issued documents, the sort, and the rows' lines.
#include "../main/WindowTestSupport.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "ui/common/ZTDocumentScopeBarSortViewController.h"
#include "ui/registers/ZTCustomerListViewController.h"
#include "ui/registers/ZTCustomerScopeBarController.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>

namespace {

class ZTCustomerListViewControllerTest : public WindowFixture
{
protected:
    // Every customer gets the same two-line address. The row text later shows its line break as
    // two spaces.
    ZTCustomer *customer(const QString &name)
    {
        ZTCustomer *made = ZTCustomer::newCustomer(context());
        made->setName(name);
        made->setAddress(QStringLiteral("ul. Długa 1\nGdańsk"));
        return made;
    }

    // Makes a draft for the customer and applies the customer to it. It sets the issue time to
    // noon on the date and the due date 14 days later, then issues it, or only saves it when issue
    // is false. A failed step is reported, but the document is still returned.
    ZTDocument *documentFor(ZTCustomer *c, const QString &number, const QDate &date, bool issue = true)
    {
        ZTDocument *document = draft(number, c->name(), date);
        EXPECT_TRUE(actions->applyCustomer(document, c).done());
        document->setIssueDate(QDateTime(date, QTime(12, 0)));
        document->setDueDate(QDateTime(date.addDays(14), QTime(12, 0)));
        EXPECT_TRUE(issue ? actions->issue(document).done() : actions->save(document).done());
        return document;
    }

    // Reads column 0 of the view's own model, so filtering and sorting show in the result. Only
    // the text before the first space is kept, which is the name.
    static QStringList names(ZTCustomerListViewController &list)
    {
        QStringList shown;
        QAbstractItemModel *rows = list.tableView()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            shown << rows->index(row, 0).data().toString().section(QLatin1Char(' '), 0, 0);
        return shown;
    }
};

TEST_F(ZTCustomerListViewControllerTest, TheScopeBarNarrowsByDocumentsAndSaysSoInTheHeader)
{
    ZTCustomer *acme = customer(QStringLiteral("Acme"));
    ZTCustomer *beta = customer(QStringLiteral("Beta"));
    customer(QStringLiteral("Gamma"));
    documentFor(acme, QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    documentFor(acme, QStringLiteral("FV/1/2025"), QDate(2025, 5, 6));
    documentFor(acme, QStringLiteral("FV/2/2026"), QDate(2026, 3, 9));
    documentFor(beta, QStringLiteral("D/1"), QDate(2026, 3, 3), false);
    ASSERT_TRUE(actions->save().done());

    ZTCustomerListViewController list(context(), controller->settings());
    ZTCustomerScopeBarController &bar = *list.scopeBar();
    // With no scope chosen, every customer shows, in name order.
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Acme"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(list.headerLabel()->text(), QStringLiteral("Lista wszystkich kontrahentów"));
    // Group 2, the kind of documents, starts disabled.
    EXPECT_FALSE(bar.bar()->isGroupEnabled(2));
    // Months of two years carry their years.
    QStringList months;
    // Each month that holds a document gets one item after the "all" item. An identifier is the
    // year, a dash and the month number without a leading zero.
    for (const ZTScopeBarGroup::Item &item : bar.monthItems())
        months << item.identifier + QLatin1Char('=') + item.name;
    EXPECT_EQ(months, (QStringList{QStringLiteral("all=dowolnym czasie"), QStringLiteral("2025-5=maju 2025"),
                                   QStringLiteral("2026-3=marcu 2026")}));

    // Each case chooses one item of one group and lists the names and the header expected after
    // it.
    const struct
    {
        int group;
        const char *item;
        QStringList shown;
        const char *header;
    } cases[] = {
        {1, "customersWithDocuments", {QStringLiteral("Acme"), QStringLiteral("Beta")},
         "Lista kontrahentów z dokumentami wystawionymi w dowolnym czasie"},
        {2, "customersWithEditedDocuments", {QStringLiteral("Beta")}, "Lista kontrahentów z dokumentami w edycji"},
        {2, "customersWithIssuedDocuments", {QStringLiteral("Acme"), QStringLiteral("Beta")},
         "Lista kontrahentów z dokumentami wystawionymi w dowolnym czasie"},
        {3, "2025-5", {QStringLiteral("Acme")}, "Lista kontrahentów z dokumentami wystawionymi w maju 2025"},
        {4, "customersWithoutDocuments", {QStringLiteral("Gamma")}, "Lista kontrahentów bez wystawionych dokumentów"},
        {0, "allCustomers", {QStringLiteral("Acme"), QStringLiteral("Beta"), QStringLiteral("Gamma")},
         "Lista wszystkich kontrahentów"},
    };
    // The cases run in order on one bar, so each starts from the state the one before left.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        bar.choose(c.group, QString::fromLatin1(c.item), true);
        EXPECT_EQ(names(list), c.shown);
        EXPECT_EQ(list.headerLabel()->text(), QString::fromUtf8(c.header));
    }
    // "Bez dokumentów" leaves the kinds and months of documents aside.
    bar.choose(4, QStringLiteral("customersWithoutDocuments"), true);
    // Choosing customers without documents disables groups 2 and 3 and drops the all-customers
    // choice in group 0.
    EXPECT_FALSE(bar.bar()->isGroupEnabled(2));
    EXPECT_FALSE(bar.bar()->isGroupEnabled(3));
    EXPECT_FALSE(bar.bar()->isSelected(0, QStringLiteral("allCustomers")));
}

TEST_F(ZTCustomerListViewControllerTest, RowsCountTheDocumentsAndTheSortOrdersByThem)
{
    ZTCustomer *acme = customer(QStringLiteral("Acme"));
    ZTCustomer *beta = customer(QStringLiteral("Beta"));
    // Beta gets 22 issued documents and Acme gets one, so their counts differ clearly for the
    // sort.
    for (int i = 1; i <= 22; ++i)
        documentFor(beta, QStringLiteral("FV/%1/2026").arg(i), QDate(2026, 3, 2));
    documentFor(acme, QStringLiteral("FV/30/2026"), QDate(2026, 3, 2));
    ZTCustomerListViewController list(context(), controller->settings());
    const QModelIndex betaRow = list.tableView()->model()->index(1, 0);
    // Row 1 is Beta because the list starts in name order. Column 0 holds the name followed by the
    // address.
    EXPECT_EQ(ZTMultilineTextCell::plainText(list.textLineForCellData(betaRow, 0, false)),
              QStringLiteral("Beta ul. Długa 1  Gdańsk"));
    EXPECT_EQ(ZTMultilineTextCell::plainText(list.textLineForCellData(betaRow, 1, false)), QStringLiteral("(nie podano NIPu)"));
    // Polish counts 22 as "dokumenty", in the row as in the status line.
    EXPECT_TRUE(ZTMultilineTextCell::plainText(list.textLineForCellData(betaRow, 2, false))
                    .startsWith(QStringLiteral("Wystawiono 22 dokumenty, netto: 2\u00a0200,00")))
        << ZTMultilineTextCell::plainText(list.textLineForCellData(betaRow, 2, false)).toStdString();
    // One row is selected for the status line, then cleared again before the image check.
    list.tableView()->selectionModel()->select(betaRow, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(list.statusLineForItems().startsWith(
        QStringLiteral("Zaznaczono jednego kontrahenta, utworzono dla niego 22 dokumenty, suma kwot netto: ")))
        << list.statusLineForItems().toStdString();
    list.tableView()->clearSelection();
    EXPECT_EQ(list.imageForCellData(betaRow, false).first, QStringLiteral("Customer"));

    // "Ilość wystawionych dokumentów" twice: the most documents first.
    QAction *byCount = list.scopeBar()->sortController()->menu()->actions().at(1);
    EXPECT_EQ(byCount->text(), QStringLiteral("Ilość wystawionych dokumentów"));
    // The first trigger sorts by count ascending, putting Acme with 1 before Beta with 22. The
    // second trigger reverses that order.
    byCount->trigger();
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Acme"), QStringLiteral("Beta")}));
    byCount->trigger();
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Beta"), QStringLiteral("Acme")}));
    // The chosen sort key is stored in the settings under this key.
    EXPECT_EQ(controller->settings().stringValue(QStringLiteral("ZTCustomerListScopeBarSortKey")),
              QStringLiteral("documentCount"));
}

} // namespace
