// The main window driven offscreen: what the content pane shows for each folder and command,
// the document-type and conversion sheets, the conditions that enable the menu commands, the
// observers across closing and reopening, and a document brought up by its number.
#include "WindowTestSupport.h"

#include "app/ZTNotificationNames.h"
#include "ui/main/ZTAppWindowController.h"
#include "ui/main/ZTDocumentTypeSheet.h"
#include "ui/main/ZTFolderSidebarViewController.h"
#include "ui/registers/ZTProductListViewController.h"
#include "ui/registers/ZTCustomerListViewController.h"
#include "ui/lists/DocumentListViewController.h"
#include "ui/lists/ZTCustomerAccessoryDocumentList.h"
#include "ui/main/ZTMainMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>

namespace {

using Content = ZTAppWindowController::Content;

// Fixture for the main-window tests. Tests call open() themselves, so documents saved or issued
// before that call are already in the lists the window first shows.
class ZTAppWindowControllerTest : public WindowFixture
{
protected:
    // The window goes before the base fixture's teardown, so it never outlives the controller and
    // actions it was built on.
    void TearDown() override
    {
        // The menu is held as a raw pointer and is not deleted here. It is only nulled so that no
        // pointer to the old window's menu is left behind.
        menu = nullptr;
        window.reset();
        WindowFixture::TearDown();
    }

    // Builds a fresh window over the fixture's controller and actions, and replaces any window
    // from an earlier call. The menu is built over that window before the window is shown.
    ZTAppWindowController &open()
    {
        window = std::make_unique<ZTAppWindowController>(*controller, *actions);
        // Previews are recorded instead of shown. The document-number test reads `previewed` to
        // see which documents the window asked to preview.
        window->setPreviewer([this](const QList<ZTDocument *> &documents) { previewed = documents; });
        ZTProgramCommands commands;
        // The program commands report one company, which is also the active one.
        commands.companies = [] { return QStringList{QStringLiteral("5260250274")}; };
        commands.activeCompany = [] { return QStringLiteral("5260250274"); };
        menu = new ZTMainMenu(*window, commands, 3);
        window->showWindow();
        return *window;
    }

    // Chooses the rows of these documents in the visible document list.
    void choose(DocumentListViewController *list, const QList<ZTDocument *> &documents)
    {
        // The selection is cleared first, so each call replaces the choice rather than adding to
        // it. An empty list leaves nothing selected, which the "nothing" case relies on.
        QItemSelectionModel *selection = list->tableView()->selectionModel();
        selection->clearSelection();
        // The table shows the list model through a sort/filter proxy, so the source row from
        // rowOf() must be mapped to the view's index before it can be selected.
        auto *proxy = static_cast<QSortFilterProxyModel *>(list->tableView()->model());
        for (ZTDocument *document : documents) {
            const QModelIndex index = proxy->mapFromSource(list->model()->index(list->model()->rowOf(document), 0));
            // An invalid index means the document is not in the shown list. Being an ASSERT inside
            // a void helper, it returns only from choose(), and the test goes on with a partial
            // selection.
            ASSERT_TRUE(index.isValid());
            // Select | Rows adds the whole row and keeps rows chosen earlier in the loop, so
            // several documents end up selected together.
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // A misspelt action name records a failure and also reads as disabled. A typo in an "off" list
    // therefore still fails instead of passing quietly.
    bool enabled(const QString &action) const
    {
        QAction *a = menu->action(action);
        EXPECT_NE(a, nullptr) << action.toStdString();
        return a && a->isEnabled();
    }

    std::unique_ptr<ZTAppWindowController> window;
    ZTMainMenu *menu = nullptr;
    QList<ZTDocument *> previewed;
};

} // namespace

// The window opens on the drafts list, so the one saved draft is counted in the status line.
TEST_F(ZTAppWindowControllerTest, TheSidebarChoosesWhatTheContentPaneShows)
{
    savedDraft(QStringLiteral("D/1"));
    ZTAppWindowController &w = open();
    EXPECT_EQ(w.content(), Content::DocumentList);
    EXPECT_EQ(w.documentList()->headerLabel()->text(), QStringLiteral("Lista dokumentów w edycji"));
    // The status line is read only after settle() lets queued events run.
    settle();
    EXPECT_EQ(w.statusLabel()->text().toStdString(),
              QStringLiteral("Wszystkich dokumentów jest 1, suma kwot netto: 100,00\u00a0PLN brutto: 123,00\u00a0PLN vat: "
                             "23,00\u00a0PLN")
                  .toStdString());
    // The search field's clear button comes with the first text typed.
    auto *search = w.documentList()->view()->findChild<QLineEdit *>(QStringLiteral("oSearchField"));
    ASSERT_NE(search, nullptr);
    // Typing is needed because the clear button is expected only once the field holds text. The
    // field is cleared afterwards so the search does not filter the folders visited next.
    QTest::keyClicks(search, QStringLiteral("D/1"));
    EXPECT_TRUE(search->isClearButtonEnabled());
    search->clear();

    // The registers are the sidebar's last top-level row. Child 0 shows customers and child 1
    // shows products, as the content checks below confirm.
    const int registers = w.sidebar()->model()->rowCount() - 1;
    w.sidebar()->selectPath({registers, 0});
    EXPECT_EQ(w.content(), Content::CustomerList);
    EXPECT_EQ(w.statusLabel()->text(), QStringLiteral("Brak kontrahentów"));
    w.sidebar()->selectPath({registers, 1});
    EXPECT_EQ(w.content(), Content::ProductList);
    // The draft was saved but never issued, so the issued-this-month folder has no documents and
    // shows its empty label.
    w.sidebar()->selectPath(ZTSidebarTree::currentMonthPath());
    EXPECT_EQ(w.content(), Content::DocumentList);
    EXPECT_EQ(w.documentList()->headerLabel()->text(), QStringLiteral("Lista dokumentów wystawionych w marcu bieżącego roku"));
    // An empty folder says so and how to make a document.
    EXPECT_TRUE(w.documentList()->view()->findChild<QLabel *>(QStringLiteral("oEmptyLabel"))->isVisibleTo(w.window()));
    settle();
    EXPECT_EQ(w.statusLabel()->text(), QStringLiteral("Brak dokumentów"));

    // The window's frame: a 30-point status bar, the sidebar keeping its width.
    EXPECT_EQ(w.window()->statusBar()->height(), 30);
    // The window is made 400 points wider between the two readings of the first splitter pane. An
    // equal width shows that the sidebar pane does not take any of the added width.
    w.window()->resize(1000, 700);
    QCoreApplication::processEvents();
    const int sidebarWidth = w.splitView()->sizes().at(0);
    w.window()->resize(1400, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.splitView()->sizes().at(0), sidebarWidth);
    // The divider cannot be dragged beyond 300 points from the left edge.
    QSplitterHandle *handle = w.splitView()->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(400, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(400, 0));
    QCoreApplication::processEvents();
    // The drag does widen the sidebar, but both the handle's left edge and the outline's width
    // stay at or below kSidebarMaximumWidth.
    EXPECT_GT(w.sidebar()->outlineView()->width(), sidebarWidth);
    EXPECT_LE(handle->geometry().left(), ZTAppWindowController::kSidebarMaximumWidth);
    EXPECT_LE(w.sidebar()->outlineView()->width(), ZTAppWindowController::kSidebarMaximumWidth);
}

// Opening the form for the selected draft clears the status line and disables editDocument while
// the form is up.
TEST_F(ZTAppWindowControllerTest, AClickOnTheChosenFolderWhileTheFormShowsBringsItsListBack)
{
    ZTDocument *d = savedDraft(QStringLiteral("D/1"));
    ZTAppWindowController &w = open();
    choose(w.documentList(), {d});
    ASSERT_TRUE(enabled(QStringLiteral("editDocument")));
    menu->action(QStringLiteral("editDocument"))->trigger();
    EXPECT_EQ(w.content(), Content::Form);
    EXPECT_EQ(w.formDocument(), d);
    EXPECT_TRUE(w.statusLabel()->text().isEmpty());
    EXPECT_FALSE(enabled(QStringLiteral("editDocument")));

    // The click goes to the drafts folder, which is already the chosen one. The selection does not
    // change, so it is the click itself that must swap the form back for the list and drop
    // formDocument.
    w.sidebar()->sidebarClicked(w.sidebar()->model()->indexForPath(ZTSidebarTree::draftsPath()));
    EXPECT_EQ(w.content(), Content::DocumentList);
    EXPECT_EQ(w.formDocument(), nullptr);
    EXPECT_EQ(w.documentList()->model()->rowCount(), 1);
}

// Over the product list, the new-document notification opens no sheet and its menu command is
// disabled. Over the drafts list, the same notification opens the window-modal sheet.
TEST_F(ZTAppWindowControllerTest, TheDocumentTypeSheetOpensOnlyOverDocumentListsAndMakesTheChosenKind)
{
    ZTAppWindowController &w = open();
    w.sidebar()->selectPath({w.sidebar()->model()->rowCount() - 1, 1});
    ASSERT_EQ(w.content(), Content::ProductList);
    NotificationCenter::defaultCenter().post(ZTNotification::switchToNewDocumentForm);
    EXPECT_EQ(w.documentTypeSheet(), nullptr);
    EXPECT_FALSE(enabled(QStringLiteral("showDocumentTypeSheet")));

    w.sidebar()->selectDrafts();
    NotificationCenter::defaultCenter().post(ZTNotification::switchToNewDocumentForm);
    auto *sheet = qobject_cast<ZTDocumentTypeSheet *>(w.documentTypeSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->kindList()->count(), 6);
    // Rejecting the sheet leaves the list in place. settle() lets the sheet's closing be handled
    // before the content is read.
    sheet->reject();
    settle();
    EXPECT_EQ(w.content(), Content::DocumentList);

    // Opened directly this time, and accepted after a kind is chosen. The result is a new draft of
    // that kind shown in the form.
    w.showDocumentTypeSheet();
    sheet = qobject_cast<ZTDocumentTypeSheet *>(w.documentTypeSheet());
    ASSERT_NE(sheet, nullptr);
    sheet->chooseKind(ZTDocument::kKindBill);
    sheet->accept();
    settle();
    ASSERT_EQ(w.content(), Content::Form);
    ASSERT_NE(w.formDocument(), nullptr);
    EXPECT_EQ(w.formDocument()->documentKind(), ZTDocument::kKindBill);
    EXPECT_TRUE(w.formDocument()->isDraft());
}

// Three issued documents: an unpaid invoice, a pro forma and an invoice marked paid before the
// window opens. All three sit in the current-documents folder.
TEST_F(ZTAppWindowControllerTest, CommandsAreEnabledByWhatIsSelected)
{
    ZTDocument *invoice = issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    ZTDocument *proforma = issued(QStringLiteral("PF/1/2026"), QDate(2026, 3, 3), ZTDocument::kKindProForma);
    ZTDocument *paid = issued(QStringLiteral("FV/2/2026"), QDate(2026, 3, 4));
    ASSERT_TRUE(actions->markPaid({paid}).done());
    ZTAppWindowController &w = open();
    w.sidebar()->selectCurrentDocuments();
    ASSERT_EQ(w.documentList()->model()->rowCount(), 3);

    struct Case
    {
        const char *name;
        QList<ZTDocument *> selected;
        std::vector<const char *> on;
        std::vector<const char *> off;
    };
    // Each case names the actions that must be enabled and the actions that must be disabled for
    // its selection. Actions that are not listed are not checked for that case.
    const Case cases[] = {
        {"nothing", {}, {"newDocumentKind1", "showDocumentTypeSheet"},
         {"editDocument", "previewDocuments", "deleteDocuments", "markPaid", "markUnpaid", "issueSimilarDocument"}},
        {"an unpaid invoice", {invoice},
         {"editDocument", "issueSimilarDocument", "issueCorrectiveInvoiceForRegularInvoice", "markPaid", "markCanceled",
          "previewDocuments", "printSelected", "deleteDocuments"},
         {"markUnpaid", "markRestored", "convertProformaToAdvanceInvoice", "issueFinalInvoiceForAdvanceInvoice"}},
        {"a pro forma without an invoice", {proforma},
         {"convertProformaToAdvanceInvoice", "issueRegularInvoiceForProforma", "issueSimilarDocument"},
         {"issueCorrectiveInvoiceForRegularInvoice", "issueAdvanceInvoiceForAdvanceInvoice"}},
        {"a paid invoice", {paid}, {"markUnpaid"}, {"markPaid"}},
        // With two documents both payment commands are offered, whatever their states.
        {"two documents", {invoice, paid}, {"markPaid", "markUnpaid", "deleteDocuments", "previewDocuments"},
         {"editDocument", "issueSimilarDocument", "convertProformaToAdvanceInvoice"}},
    };
    // SCOPED_TRACE labels every failure with the case name. choose() replaces the selection each
    // time, so the cases do not depend on one another's order.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        choose(w.documentList(), c.selected);
        for (const char *action : c.on)
            EXPECT_TRUE(enabled(QString::fromLatin1(action))) << action;
        for (const char *action : c.off)
            EXPECT_FALSE(enabled(QString::fromLatin1(action))) << action;
    }
    // A mixed selection reports both a paid and an unpaid document. The action button's image
    // changes from "Few" for two of the three rows to "All" for every row.
    choose(w.documentList(), {invoice, paid});
    EXPECT_TRUE(w.documentListHasSelectedPaidDocument());
    EXPECT_TRUE(w.documentListHasSelectedUnpaidDocument());
    EXPECT_EQ(w.documentList()->actionButtonImage(), QStringLiteral("ToolbarActionFew"));
    choose(w.documentList(), {invoice, proforma, paid});
    EXPECT_EQ(w.documentList()->actionButtonImage(), QStringLiteral("ToolbarActionAll"));
    // The pro forma is no sale beside the invoices: two of them are summed.
    settle();
    // All three documents come from draft(), like the first test's draft with 100,00 netto. The
    // invoice and the paid invoice give 2 × 100,00 = 200,00, and the pro forma adds nothing.
    EXPECT_TRUE(w.statusLabel()->text().startsWith(QStringLiteral("Zaznaczono wszystkie dokumenty, suma kwot netto: 200,00")))
        << w.statusLabel()->text().toStdString();

    // In the customer list no document command applies.
    w.sidebar()->selectPath({w.sidebar()->model()->rowCount() - 1, 0});
    EXPECT_FALSE(enabled(QStringLiteral("deleteDocuments")));
    EXPECT_FALSE(enabled(QStringLiteral("markPaid")));
}

TEST_F(ZTAppWindowControllerTest, ConvertingAProformaReplacesItWithAnAdvanceInvoiceDraft)
{
    ZTDocument *proforma = issued(QStringLiteral("PF/1/2026"), QDate(2026, 3, 3), ZTDocument::kKindProForma);
    ZTAppWindowController &w = open();
    w.sidebar()->selectCurrentDocuments();
    choose(w.documentList(), {proforma});

    // Cancelling the warning changes nothing, but a ticked box is kept all the same.
    w.convertProformaToAdvanceInvoice();
    QDialog *sheet = w.conversionWarningSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->findChild<QCheckBox *>(QStringLiteral("oSuppressWarningCheckbox"))->setChecked(true);
    EXPECT_EQ(QGuiApplication::modalWindow(), sheet->windowHandle());
    sheet->findChild<QPushButton *>(QStringLiteral("oCancelButton"))->click();
    settle();
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "the closed sheet blocks the window no longer";
    // Cancel still stores the ticked box in settings. The documents and the shown content are left
    // unchanged.
    EXPECT_TRUE(settings->boolValue(ZTAppWindowController::kDontShowProformaWarningKey));
    EXPECT_EQ(w.content(), Content::DocumentList);
    // The number of stored documents with documentKind 2 stays 1 after the cancel, and drops to 0
    // once the conversion runs below.
    EXPECT_EQ(countOf(context(), QStringLiteral("Document"), Predicate::equal(QStringLiteral("documentKind"), 2)), 1);

    // With the warning off there is no sheet: the pro forma is gone, the form shows the draft.
    w.convertProformaToAdvanceInvoice();
    settle();
    EXPECT_EQ(w.conversionWarningSheet(), nullptr);
    ASSERT_EQ(w.content(), Content::Form);
    ASSERT_NE(w.formDocument(), nullptr);
    EXPECT_EQ(w.formDocument()->documentKind(), ZTDocument::kKindAdvanceInvoice);
    EXPECT_TRUE(w.formDocument()->isDraft());
    EXPECT_EQ(countOf(context(), QStringLiteral("Document"), Predicate::equal(QStringLiteral("documentKind"), 2)), 0);
}

TEST_F(ZTAppWindowControllerTest, DeletingAsksFirstAndOnlyYesDeletes)
{
    ZTDocument *a = savedDraft(QStringLiteral("D/1"));
    savedDraft(QStringLiteral("D/2"));
    ZTAppWindowController &w = open();
    choose(w.documentList(), {a});
    // Delete never removes anything directly. It opens a window-modal question that the test
    // answers through its buttons.
    menu->action(QStringLiteral("deleteDocuments"))->trigger();
    QMessageBox *question = w.openQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    // The escape button cancels, so both saved drafts remain.
    question->escapeButton()->click();
    settle();
    EXPECT_EQ(w.documentList()->model()->rowCount(), 2);

    choose(w.documentList(), {a});
    menu->action(QStringLiteral("deleteDocuments"))->trigger();
    question = w.openQuestion();
    ASSERT_NE(question, nullptr);
    // The default button confirms. One draft is left in the list, and the drafts badge in the
    // sidebar drops to the same count of 1.
    question->defaultButton()->click();
    settle();
    EXPECT_EQ(w.documentList()->model()->rowCount(), 1);
    EXPECT_EQ(w.sidebar()->model()->indexForPath(ZTSidebarTree::draftsPath()).data(ZTSidebarModel::BadgeRole).toLongLong(), 1);
}

TEST_F(ZTAppWindowControllerTest, ClosingAndReopeningRegistersTheObserversOnce)
{
    // The centre's observer count is taken before the window exists, so the window's own observers
    // can be measured as the difference.
    const size_t before = NotificationCenter::defaultCenter().observerCount();
    ZTAppWindowController &w = open();
    const size_t open = NotificationCenter::defaultCenter().observerCount();
    ASSERT_GT(open, before);
    EXPECT_TRUE(w.observersAttached());

    // Closing hides the window and detaches its observers, so the count falls below the open
    // value.
    menu->action(QStringLiteral("closeWindow"))->trigger();
    EXPECT_FALSE(w.window()->isVisible());
    EXPECT_FALSE(w.observersAttached());
    const size_t closed = NotificationCenter::defaultCenter().observerCount();
    EXPECT_LT(closed, open);
    // Closed, the window does not follow the sidebar.
    NotificationCenter::defaultCenter().post(ZTNotification::switchToNewDocumentForm);
    EXPECT_EQ(w.documentTypeSheet(), nullptr);

    // The drafts command opens the window again.
    menu->action(QStringLiteral("switchToDraftsDocumentList"))->trigger();
    EXPECT_TRUE(w.window()->isVisible());
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), open);
    w.showWindow();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), open);
    EXPECT_EQ(w.content(), Content::DocumentList);
}

// Looking up a number from September 2024 selects that month's folder, selects the document's row,
// and sends just that document to the previewer.
TEST_F(ZTAppWindowControllerTest, ADocumentNumberBringsUpItsFolderRowAndPreview)
{
    issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    ZTDocument *old = issued(QStringLiteral("FV/12/2024"), QDate(2024, 9, 10));
    ZTAppWindowController &w = open();
    EXPECT_EQ(w.showDocumentListForDocumentWithID(QStringLiteral("FV/12/2024")), old);
    EXPECT_EQ(w.content(), Content::DocumentList);
    const ZTTreeNode *folder = w.sidebar()->selectedSidebarNode();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->nodeTitle, QStringLiteral("Wrzesień"));
    EXPECT_EQ(folder->headerTitlePart, QStringLiteral("wystawionych we wrześniu 2024"));
    EXPECT_EQ(w.documentList()->selectedItem(), old);
    EXPECT_EQ(previewed, QList<ZTDocument *>{old});

    previewed.clear();
    // An unknown number returns nullptr. It previews nothing and leaves the earlier selection in
    // place.
    EXPECT_EQ(w.showDocumentListForDocumentWithID(QStringLiteral("FV/99/2024")), nullptr);
    EXPECT_TRUE(previewed.isEmpty());
    EXPECT_EQ(w.documentList()->selectedItem(), old);
}

TEST_F(ZTAppWindowControllerTest, MenuTitlesFollowTheMonthAndTheSidebarsExpansion)
{
    open();
    // The current-month menu title is expected to name March. currentMonthTitle() is also checked
    // for months 9 and 12, whose Polish forms differ from the March one.
    EXPECT_EQ(menu->action(QStringLiteral("switchToCurrentMonthDocumentList"))->text(), QStringLiteral("Wystawione w marcu"));
    EXPECT_EQ(ZTMainMenu::currentMonthTitle(9), QStringLiteral("Wystawione we wrześniu"));
    EXPECT_EQ(ZTMainMenu::currentMonthTitle(12), QStringLiteral("Wystawione w grudniu"));
    EXPECT_EQ(menu->action(QStringLiteral("newDocumentKind1"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(menu->action(QStringLiteral("deleteDocuments"))->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(menu->action(QStringLiteral("showPreferences"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));

    // A document from an earlier year is issued, and the sidebar is refreshed, so the sidebar
    // holds entries that the expand/collapse toggle can open.
    issued(QStringLiteral("FV/1/2024"), QDate(2024, 5, 10));
    NotificationCenter::defaultCenter().post(ZTNotification::refreshSidebarView);
    QAction *toggle = menu->action(QStringLiteral("toggleSidebarExpandCollapseEntries"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Rozwiń listę"));
    // Each trigger flips the sidebar between fully expanded and collapsed. The action's title is
    // checked after each flip to see that it follows.
    toggle->trigger();
    EXPECT_TRUE(window->sidebar()->isEverythingExpanded());
    EXPECT_EQ(toggle->text(), QStringLiteral("Zwiń listę"));
    toggle->trigger();
    EXPECT_FALSE(window->sidebar()->isEverythingExpanded());
    EXPECT_EQ(toggle->text(), QStringLiteral("Rozwiń listę"));
}

namespace {
// Walks the focus chain from the sidebar outline and collects the names of the first four widgets
// that Tab can reach. The first one after the folders must be the list's search field.
TEST_F(ZTAppWindowControllerTest, TabGoesFromTheFoldersIntoTheListShown)
{
    issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    ZTAppWindowController &w = open();
    w.sidebar()->selectCurrentDocuments();
    settle();
    QStringList tabbed;
    QWidget *at = w.sidebar()->outlineView();
    // The 400-step limit ends the walk if the chain cycles without yielding four widgets that Tab
    // can reach.
    for (int step = 0; step < 400 && tabbed.size() < 4; ++step) {
        at = at->nextInFocusChain();
        if (at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus))
            tabbed << at->objectName();
    }
    EXPECT_EQ(tabbed.value(0), QStringLiteral("oSearchField")) << tabbed.join(QLatin1Char(' ')).toStdString();
}
} // namespace
