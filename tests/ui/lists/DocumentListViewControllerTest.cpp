// The document list driven offscreen: the scope bar's kinds and status, the sort kept across
// runs, the rows' texts and images, and the keys and clicks that open, preview and select.
#include "../main/WindowTestSupport.h"

#include "app/ZTDocumentListSummary.h"
#include "app/ZTSidebarTree.h"
#include "model/ZTDocument.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "platform/SettingsStore.h"
#include "ui/common/ZTDocumentScopeBarSortViewController.h"
#include "ui/lists/DocumentListViewController.h"
#include "ui/lists/ZTDocumentScopeBarController.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>

namespace {

// Exercises DocumentListViewController against the fixture's store and actions. Each test creates
// documents with the fixture's helpers, builds a fresh list through makeList, and points it at a
// sidebar folder made by folder. It then inspects arrangedDocuments, the scope bar, the cell texts
// or the keyboard behaviour. The folder's documents are listed right after
// updateDocumentListViewFromSidebarNode. The kinds on the bar and the status line's sums arrive
// later from another thread, so tests that read them call awaitTotals first. Every list shares
// controller->settings(), and that is how the sort chosen in one list reaches the next.
class DocumentListViewControllerTest : public WindowFixture
{
protected:
    // Each call builds an independent list on the shared context and settings. The 900×600 size
    // gives the checks that depend on layout a known starting width.
    std::unique_ptr<DocumentListViewController> makeList()
    {
        auto list = std::make_unique<DocumentListViewController>(context(), controller->settings());
        list->view()->resize(900, 600);
        return list;
    }

    // Only the manager fields, the title and the header part are set; the rest keep ZTTreeNode's
    // defaults. The list routes query and args to the document manager.
    static ZTTreeNode folder(const QString &query, QVariantList args = {}, const QString &title = QString())
    {
        ZTTreeNode node;
        node.nodeTitle = title;
        node.managerName = QStringLiteral("document");
        node.managerMessage = query;
        node.managerMessageArgs = std::move(args);
        node.headerTitlePart = QStringLiteral("testowych");
        return node;
    }

    // The folder's kinds and sums come from the store on another thread.
    static void awaitTotals(DocumentListViewController &list)
    {
        // Runs at most 1000 rounds. Each round lets queued events run for up to 5 ms and then
        // sleeps 1 ms, so the worker's result can be delivered to this thread.
        for (int i = 0; i < 1000 && list.totalsPending(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        // One more pass delivers anything the final result posted before pendency is asserted.
        QCoreApplication::processEvents();
        ASSERT_FALSE(list.totalsPending());
    }

    static QStringList kindsOnTheBar(DocumentListViewController &list)
    {
        QStringList names;
        // Group 0 of the scope bar holds the document kinds. Their names are collected in the
        // bar's order.
        for (const ZTScopeBarGroup::Item &item : list.scopeBar()->groups().at(0).items)
            names << item.name;
        return names;
    }

    static QStringList numbers(DocumentListViewController &list)
    {
        QStringList shown;
        // The document numbers in the list's current arranged order, which is what the sort and
        // filter checks compare.
        for (ZTDocument *document : list.arrangedDocuments())
            shown << document->documentID();
        return shown;
    }
};

TEST_F(DocumentListViewControllerTest, KindsOnTheBarAreThoseOfTheFolderAndAdvancesBringTheirFinalInvoices)
{
    // Three March documents of three kinds. A final invoice is then derived from the advance and
    // issued in March as well, making four in the folder.
    ZTDocument *advance = issued(QStringLiteral("FZ/1/2026"), QDate(2026, 3, 2), ZTDocument::kKindAdvanceInvoice);
    issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 3));
    issued(QStringLiteral("R/1/2026"), QDate(2026, 3, 4), ZTDocument::kKindBill);
    const ZTActionOutcome final = actions->derive(advance, ZTDerivedDraft::Final);
    ASSERT_TRUE(final.done());
    ZTDocument *finalInvoice = final.document;
    // The derived draft gets a custom number, dates, a place and seller data before it is issued.
    // If issuing fails, its error messages are printed with the assertion.
    finalInvoice->setUseCustomDocumentID(true);
    finalInvoice->setDocumentID(QStringLiteral("FV/2/2026"));
    finalInvoice->setIssueDate(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    finalInvoice->setSellDate(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    finalInvoice->setIssuedIn(QStringLiteral("Warszawa"));
    finalInvoice->seller()->setName(QStringLiteral("Moja Firma"));
    finalInvoice->seller()->setAddress(QStringLiteral("ul. Krótka 2, Warszawa"));
    finalInvoice->seller()->setNip(QStringLiteral("5260250274"));
    const ZTActionOutcome finalIssued = actions->issue(finalInvoice);
    ASSERT_TRUE(finalIssued.done()) << finalIssued.error.messages().join(QLatin1Char(' ')).toStdString();

    auto list = makeList();
    const ZTTreeNode march = folder(QStringLiteral("documentsIssuedInYear:month"), {2026, 3});
    // A month folder whose args are the year and the month, here March 2026.
    list->updateDocumentListViewFromSidebarNode(&march);
    awaitTotals(*list);
    // Only the kinds found in the folder get buttons, after the leading Wszystko.
    EXPECT_EQ(kindsOnTheBar(*list), (QStringList{QStringLiteral("Wszystko"), QStringLiteral("Standardowa"),
                                                 QStringLiteral("Zaliczki"), QStringLiteral("Rachunki")}));
    EXPECT_EQ(list->arrangedCount(), 4);
    // The store's sums of the whole folder say what the documents themselves say.
    EXPECT_EQ(list->statusLineForItems(), ZTDocumentListSummary::statusLine(list->arrangedDocuments(), 4, {}, 4));
    EXPECT_TRUE(list->statusLineForItems().startsWith(QStringLiteral("Wszystkich dokumentów jest 4, suma kwot netto: ")))
        << list->statusLineForItems().toStdString();

    ZTDocumentScopeBarController &bar = *list->scopeBar();
    // Choosing the kind keyed "32" lists the advance together with the final invoice derived from
    // it.
    bar.bar()->buttonFor(0, QStringLiteral("32"))->click();
    EXPECT_EQ(numbers(*list), (QStringList{QStringLiteral("FV/2/2026"), QStringLiteral("FZ/1/2026")}));
    // Picking any kind switches Wszystko off.
    EXPECT_FALSE(bar.bar()->isSelected(0, QString()));
    // Two kinds combine; the third, which would be every kind, goes back to "Wszystko".
    bar.bar()->buttonFor(0, QStringLiteral("16"))->click();
    // Three: the previous two plus the single document of the second kind chosen.
    EXPECT_EQ(list->arrangedCount(), 3);
    bar.bar()->buttonFor(0, QStringLiteral("1"))->click();
    // Choosing the last remaining kind empties the selection instead of keeping all three, and
    // Wszystko is lit again.
    EXPECT_TRUE(bar.selectedItems().isEmpty());
    EXPECT_TRUE(bar.bar()->isSelected(0, QString()));
    EXPECT_FALSE(bar.bar()->isSelected(0, QStringLiteral("16")));
    EXPECT_EQ(list->arrangedCount(), 4);
    // Dropping the only chosen kind is "Wszystko" too.
    bar.bar()->buttonFor(0, QStringLiteral("16"))->click();
    // Only the kind keyed "16" is chosen now, and it has one document.
    EXPECT_EQ(list->arrangedCount(), 1);
    bar.bar()->buttonFor(0, QStringLiteral("16"))->click();
    EXPECT_TRUE(bar.bar()->isSelected(0, QString()));
    EXPECT_EQ(list->arrangedCount(), 4);

    // A folder without bills drops the chosen bills: every kind shows again.
    bar.bar()->buttonFor(0, QStringLiteral("16"))->click();
    const ZTTreeNode april = folder(QStringLiteral("documentsIssuedInYear:month"), {2026, 4});
    // April has no documents, so only Wszystko remains on the bar and the earlier choice of "16"
    // is dropped from the selection.
    list->updateDocumentListViewFromSidebarNode(&april);
    awaitTotals(*list);
    EXPECT_EQ(kindsOnTheBar(*list), QStringList{QStringLiteral("Wszystko")});
    EXPECT_TRUE(bar.selectedItems().isEmpty());
    // An empty folder's status line is a fixed text and carries no sums.
    EXPECT_EQ(list->statusLineForItems(), QStringLiteral("Brak dokumentów"));
}

TEST_F(DocumentListViewControllerTest, TheStatusGroupIsOffForTheDraftsAndTheEditButtonOnlyThere)
{
    // Two drafts and two issued March invoices, one of which is marked paid.
    savedDraft(QStringLiteral("D/1"));
    savedDraft(QStringLiteral("D/2"));
    ZTDocument *paid = issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    issued(QStringLiteral("FV/2/2026"), QDate(2026, 3, 3));
    ASSERT_TRUE(actions->markPaid({paid}).done());

    auto list = makeList();
    QAction edit(QStringLiteral("Edytuj"));
    edit.setObjectName(QStringLiteral("editDocument"));
    // The edit action is passed in both lists. The bottom toolbar makes a button for it named
    // after the action with the oBottom_ prefix, which is looked up next.
    list->setActions({&edit}, {&edit});
    QAbstractButton *editButton = list->bottomToolbar()->findChild<QAbstractButton *>(QStringLiteral("oBottom_editDocument"));
    ASSERT_NE(editButton, nullptr);
    // The view is shown so that isVisible reflects whether the toolbar itself hides the button; a
    // hidden parent would make every child report false.
    list->view()->show();

    const ZTTreeNode march = folder(QStringLiteral("documentsIssuedInYear:month"), {2026, 3});
    list->updateDocumentListViewFromSidebarNode(&march);
    // Group 1 holds the payment status, and choosing PAID leaves only the paid invoice.
    list->scopeBar()->bar()->buttonFor(1, QStringLiteral("PAID"))->click();
    EXPECT_EQ(numbers(*list), QStringList{QStringLiteral("FV/1/2026")});
    // In an issued folder the edit button stays hidden and opening a row means previewing it.
    EXPECT_FALSE(editButton->isVisible());
    EXPECT_EQ(list->openAction(), DocumentListViewController::OpenAction::Preview);

    const ZTTreeNode drafts = folder(QStringLiteral("findDrafts"), {}, QStringLiteral("W edycji"));
    list->updateDocumentListViewFromSidebarNode(&drafts);
    // The drafts folder disables the status group, and opening a row switches to editing.
    EXPECT_FALSE(list->scopeBar()->bar()->isGroupEnabled(1));
    EXPECT_EQ(list->arrangedCount(), 2); // "Zapłacone" is ignored here
    EXPECT_TRUE(editButton->isVisible());
    EXPECT_EQ(list->openAction(), DocumentListViewController::OpenAction::Edit);

    // Back in an issued folder, the status chosen before applies again.
    list->updateDocumentListViewFromSidebarNode(&march);
    EXPECT_TRUE(list->scopeBar()->bar()->isGroupEnabled(1));
    EXPECT_TRUE(list->scopeBar()->bar()->isSelected(1, QStringLiteral("PAID")));
    EXPECT_EQ(list->arrangedCount(), 1);

    // A narrow list folds the status into a pop-up that chooses the same way.
    ZTScopeBar *bar = list->scopeBar()->bar();
    // The view is widened first so the group is known to start unfolded. processEvents lets each
    // resize reach the bar's layout.
    list->view()->resize(1300, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isFolded(1));
    list->view()->resize(420, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isFolded(1));
    // Folding the group is what lets the bar fit within the narrow width.
    EXPECT_LE(bar->minimumSizeHint().width(), 420);
    // Each group's pop-up is found under the name oScopePopup followed by the group index.
    auto *popup = bar->findChild<QToolButton *>(QStringLiteral("oScopePopup1"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text(), QStringLiteral("Zapłacone"));
    QAction *unpaid = popup->menu()->actions().at(2);
    EXPECT_EQ(unpaid->text(), QStringLiteral("Niezapłacone"));
    // Triggering the menu entry filters the same way a button click does, and the pop-up takes the
    // chosen entry's text.
    unpaid->trigger();
    EXPECT_EQ(numbers(*list), QStringList{QStringLiteral("FV/2/2026")});
    EXPECT_EQ(popup->text(), QStringLiteral("Niezapłacone"));
    // Once unfolded again, the bar's buttons show the choice made in the pop-up.
    list->view()->resize(1300, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isFolded(1));
    EXPECT_TRUE(bar->isSelected(1, QStringLiteral("UNPAID")));
}

TEST_F(DocumentListViewControllerTest, TheSortKeyAndDirectionAreKeptForTheNextRun)
{
    // Lowercase alfa sorts first only when case is ignored, and the issue dates follow a third
    // order, 2, 9 and 5 March.
    issued(QStringLiteral("FV/10/2026"), QDate(2026, 3, 2), 1, QStringLiteral("Beta"));
    issued(QStringLiteral("FV/9/2026"), QDate(2026, 3, 9), 1, QStringLiteral("alfa"));
    issued(QStringLiteral("FV/11/2026"), QDate(2026, 3, 5), 1, QStringLiteral("Gamma"));
    const ZTTreeNode march = folder(QStringLiteral("documentsIssuedInYear:month"), {2026, 3});
    {
        auto list = makeList();
        list->updateDocumentListViewFromSidebarNode(&march);
        // The first run sorts by number, digits as numbers.
        EXPECT_EQ(numbers(*list), (QStringList{QStringLiteral("FV/9/2026"), QStringLiteral("FV/10/2026"),
                                               QStringLiteral("FV/11/2026")}));
        ZTDocumentScopeBarSortViewController *sort = list->scopeBar()->sortController();
        const QList<QAction *> items = sort->menu()->actions();
        // The sort menu has seven actions, and indexes 3 and 5 are used by position below.
        ASSERT_EQ(items.size(), 7);
        EXPECT_EQ(items.at(3)->text(), QStringLiteral("Data płatności"));
        items.at(5)->trigger(); // Kontrahent: names ignoring case
        // Case-insensitive name order, alfa, Beta, Gamma, happens to match the number order here.
        EXPECT_EQ(numbers(*list), (QStringList{QStringLiteral("FV/9/2026"), QStringLiteral("FV/10/2026"),
                                               QStringLiteral("FV/11/2026")}));
        // The due-date item is triggered twice, and the state checked below is due date,
        // descending.
        items.at(3)->trigger();
        items.at(3)->trigger();
        EXPECT_EQ(sort->sortKey(), QStringLiteral("dueDate"));
        EXPECT_FALSE(sort->ascending());
        EXPECT_EQ(sort->sortImage(), QStringLiteral("SortDesc"));
        EXPECT_TRUE(items.at(3)->isChecked());
        // The reverse of the issue dates, 9, 5 then 2 March.
        EXPECT_EQ(numbers(*list), (QStringList{QStringLiteral("FV/9/2026"), QStringLiteral("FV/11/2026"),
                                               QStringLiteral("FV/10/2026")}));
        // The sorted part of the rows stands out.
        const ZTTextLine totals = list->textLineForCellData(list->tableView()->model()->index(0, 0), 2, false);
        // The first run of column 2 is bold because due date is the sort key, and the run after it
        // is not.
        EXPECT_TRUE(totals.runs.at(0).bold);
        EXPECT_FALSE(totals.runs.at(1).bold);
    }
    // The key is stored under this settings name, and a new list reads it back together with the
    // direction.
    EXPECT_EQ(controller->settings().stringValue(QStringLiteral("ZTDocumentListScopeBarSortKey")), QStringLiteral("dueDate"));
    auto again = makeList();
    again->updateDocumentListViewFromSidebarNode(&march);
    EXPECT_EQ(again->scopeBar()->sortController()->sortKey(), QStringLiteral("dueDate"));
    EXPECT_FALSE(again->scopeBar()->sortController()->ascending());
    EXPECT_EQ(numbers(*again), (QStringList{QStringLiteral("FV/9/2026"), QStringLiteral("FV/11/2026"),
                                            QStringLiteral("FV/10/2026")}));
}

TEST_F(DocumentListViewControllerTest, RowsShowTheKindsImageWithItsMarkAndTheirThreeLines)
{
    ZTDocument *paid = issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    // A purchaser name with a line break, which the row joins with a space.
    ZTDocument *canceled = issued(QStringLiteral("FV/2/2026"), QDate(2026, 3, 3), 1, QStringLiteral("Zakład\nŁąkowy"));
    ZTDocument *simplified = draft(QStringLiteral("FV/3/2026"), QStringLiteral("ACME"), QDate(2026, 3, 4),
                                   ZTDocument::kKindSimplifiedInvoice);
    simplified->purchaser()->setNip(QStringLiteral("7740001454"));
    ASSERT_TRUE(actions->issue(simplified).done());
    ASSERT_TRUE(actions->markPaid({paid}).done());
    ASSERT_TRUE(actions->markCanceled({canceled}).done());
    auto list = makeList();
    const ZTTreeNode march = folder(QStringLiteral("documentsIssuedInYear:month"), {2026, 3});
    list->updateDocumentListViewFromSidebarNode(&march);
    const auto row = [&](ZTDocument *document) {
        return list->tableView()->model()->index(list->arrangedDocuments().indexOf(document), 0);
    };
    using Image = QPair<QString, QString>;
    // Each image is a pair: the kind's image and the status mark drawn with it.
    EXPECT_EQ(list->imageForCellData(row(paid), false), Image(QStringLiteral("DocVat"), QStringLiteral("PaidMark")));
    EXPECT_EQ(list->imageForCellData(row(canceled), false), Image(QStringLiteral("DocVat"), QStringLiteral("CanceledMark")));
    EXPECT_EQ(list->imageForCellData(row(simplified), false).first, QStringLiteral("DocSimplified"));

    EXPECT_EQ(ZTMultilineTextCell::plainText(list->textLineForCellData(row(canceled), 0, false)),
              QStringLiteral("Zakład Łąkowy ul. Piotrkowska 1, Łódź"));
    // The name run leads the first line in bold.
    EXPECT_TRUE(list->textLineForCellData(row(canceled), 0, false).runs.at(0).bold);
    // A simplified invoice's row names no address.
    EXPECT_EQ(ZTMultilineTextCell::plainText(list->textLineForCellData(row(simplified), 0, false)), QStringLiteral("ACME"));
    const ZTTextLine number = list->textLineForCellData(row(paid), 1, false);
    EXPECT_EQ(ZTMultilineTextCell::plainText(number), QStringLiteral("FV/1/2026"));
    EXPECT_TRUE(number.runs.at(0).bold); // sorted by number
    const ZTTextLine totals = list->textLineForCellData(row(paid), 2, false);
    EXPECT_TRUE(totals.rightAligned);
    // 16 March is fourteen days after the issue date of 2 March.
    EXPECT_TRUE(ZTMultilineTextCell::plainText(totals).startsWith(QStringLiteral("Płatność: 16 mar 2026 Netto: 100,00")))
        << ZTMultilineTextCell::plainText(totals).toStdString();

    // Painted: the image with its mark is made once and the row is drawn.
    list->view()->show();
    // Rendering into an image runs the row painting without a real screen. Afterwards the paid
    // row's image with its mark can be fetched at scale 1.0.
    QImage picture(list->tableView()->viewport()->size(), QImage::Format_ARGB32);
    list->tableView()->viewport()->render(&picture);
    EXPECT_FALSE(list->cell()->imageWithMark(QStringLiteral("DocVat"), QStringLiteral("PaidMark"), 1.0).isNull());
}

TEST_F(DocumentListViewControllerTest, KeysAndClicksOpenPreviewAndSelect)
{
    ZTDocument *a = issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    ZTDocument *b = issued(QStringLiteral("FV/2/2026"), QDate(2026, 3, 3));
    auto list = makeList();
    // The spies count the preview and edit requests that the keys cause.
    QSignalSpy previews(list.get(), &DocumentListViewController::previewRequested);
    QSignalSpy edits(list.get(), &DocumentListViewController::editRequested);
    QAction paidCommand(QStringLiteral("Oznacz jako zapłacone"));
    list->setActions({&paidCommand}, {});
    const ZTTreeNode march = folder(QStringLiteral("documentsIssuedInYear:month"), {2026, 3});
    list->updateDocumentListViewFromSidebarNode(&march);
    list->view()->show();
    QListView *table = list->tableView();
    // The key handling below starts from a selected.
    ASSERT_TRUE(list->selectItem(a));

    // Space previews the selected row.
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(previews.count(), 1);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(list->selectedItem(), b);
    // Return previews too and requests no edit, since opening a row in an issued folder means
    // previewing it.
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(previews.count(), 2);
    EXPECT_EQ(edits.count(), 0);

    // A right click on a row not selected makes it the selection before the menu shows.
    const QRect first = table->visualRect(table->model()->index(0, 0));
    // The signal is emitted directly with a viewport point, as a right click would emit it.
    QMetaObject::invokeMethod(table, "customContextMenuRequested", Q_ARG(QPoint, first.center()));
    EXPECT_EQ(list->selectedItem(), a);
    EXPECT_TRUE(list->actionMenu()->isVisible());
    list->actionMenu()->close();
    // Below the last row, nothing stays selected.
    QMetaObject::invokeMethod(table, "customContextMenuRequested", Q_ARG(QPoint, QPoint(20, table->viewport()->height() - 2)));
    EXPECT_EQ(list->selectedCount(), 0);
    list->actionMenu()->close();

    // Tab goes in reading order: the search field, the scope bar's visible buttons, the sort
    // control, the rows, then the bottom toolbar.
    list->view()->resize(1300, 600);
    QCoreApplication::processEvents();
    QStringList tabbed;
    // The loop walks the focus chain from the search field and keeps only visible, enabled widgets
    // that take Tab focus. It stops at the table, when the chain wraps back, or after 400 steps.
    QWidget *at = list->searchField();
    awaitTotals(*list); // the kinds on the bar are the folder's
    for (int step = 0; step < 400 && !tabbed.contains(QStringLiteral("oTableView")); ++step) {
        if (at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus))
            tabbed << at->objectName();
        at = at->nextInFocusChain();
        if (at == list->searchField())
            break;
    }
    const qsizetype rows = tabbed.indexOf(QStringLiteral("oTableView"));
    ASSERT_GE(rows, 0) << tabbed.join(QLatin1Char(' ')).toStdString();
    // oScope_0_ is the Wszystko button, whose key is empty, followed by the button for kind "1".
    // The sort button is the last stop before the rows.
    EXPECT_EQ(tabbed.mid(0, 3), (QStringList{QStringLiteral("oSearchField"), QStringLiteral("oScope_0_"),
                                             QStringLiteral("oScope_0_1")}))
        << tabbed.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(tabbed.at(rows - 1), QStringLiteral("oSortButton")) << tabbed.join(QLatin1Char(' ')).toStdString();

    // Typing filters, Escape clears.
    QTest::keyClicks(list->searchField(), QStringLiteral("fv/2"));
    EXPECT_EQ(list->arrangedCount(), 1);
    QTest::keyClick(list->searchField(), Qt::Key_Escape);
    EXPECT_EQ(list->arrangedCount(), 2);
}

} // namespace
