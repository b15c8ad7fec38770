// Contact cards dropped on the customer list in the window: one customer for each card read,
// exactly those selected, and the cards that could not be read told.
#include "../main/WindowTestSupport.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTPurchaser.h"
#include "platform/VCardReader.h"
#include "ui/main/ZTAppWindowController.h"
#include "ui/registers/ZTCustomerListViewController.h"

#include <QDir>
#include <QDropEvent>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

class ZTCustomerContactsDropTest : public WindowFixture
{
protected:
    // Drops the files on the list's rows as a file manager does.
    static bool drop(ZTCustomerListViewController &list, const QStringList &files)
    {
        // The MIME data lives on the stack through both events, and each event is sent
        // synchronously.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        QWidget *rows = list.tableView()->viewport();
        // The drag-enter goes to the view's viewport at (10, 10). If it is refused, the helper
        // returns false without sending the drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(rows, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(rows, &dropped);
        // Reports whether the drop itself was accepted.
        return dropped.isAccepted();
    }

    // Joins the fixtures directory macro with a file name under vcards.
    static QString fixture(const char *name) { return QStringLiteral(TOLVANA_FIXTURES_DIR "/vcards/") + QString::fromUtf8(name); }
};

TEST_F(ZTCustomerContactsDropTest, DroppedCardsBecomeTheSelectedCustomers)
{
    ZTAppWindowController w(*controller, *actions);
    w.showWindow();
    w.showCustomerList();
    ZTCustomerListViewController *list = w.customerList();
    ASSERT_NE(list, nullptr);

    // A file of three cards gives three customers, all three selected and in the order shown, with
    // no question left open.
    ASSERT_TRUE(drop(*list, {fixture("ezvcard-gmail-list.vcf")}));
    QStringList chosen;
    for (const ZTCustomer *customer : list->selectedCustomers())
        chosen << customer->name() + QLatin1Char(' ') + customer->email();
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("Arnold Smith asmithk@gmail.com"),
                                   QStringLiteral("Chris Beatle chrisy55d@yahoo.com"),
                                   QStringLiteral("Doug White dwhite@gmail.com")}));
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(w.openQuestion(), nullptr);

    // Every card of every file: a customer for each one read; those not read are told.
    const QStringList files = QDir(QStringLiteral(TOLVANA_FIXTURES_DIR "/vcards")).entryList({QStringLiteral("*.vcf")});
    QStringList paths;
    qsizetype readable = 0;
    qsizetype unreadable = 0;
    for (const QString &file : files) {
        paths << QStringLiteral(TOLVANA_FIXTURES_DIR "/vcards/") + file;
        const VCardReadResult read = VCardReader::readFile(paths.last());
        readable += read.contacts.size();
        for (const VCardProblem &problem : read.problems)
            unreadable += problem.cardSkipped ? 1 : 0;
    }
    // The folder also holds the file dropped before, so its three cards become three more
    // customers; equal cards are not merged.
    ASSERT_TRUE(drop(*list, paths));
    EXPECT_EQ(list->model()->rowCount(), 3 + readable);
    // The selection now holds only the customers from this drop.
    EXPECT_EQ(list->selectedCount(), readable);
    // Lets pending events run before looking for the alert.
    settle();
    auto *told = w.window()->findChild<QMessageBox *>(QStringLiteral("oErrorAlert"));
    // The alert is required only when at least one card was skipped.
    if (unreadable > 0) {
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->text(), QStringLiteral("Nie wszystkie karty kontaktów odczytano"));
    }

    // Other data is not taken.
    QMimeData text;
    text.setText(QStringLiteral("Jan Kowalski"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list->tableView()->viewport(), &enter);
    // Plain text with no file URLs is refused at drag-enter.
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(ZTCustomerContactsDropTest, DeletingCustomersAsksFirstAndKeepsTheirDocuments)
{
    ZTDocument *invoice = issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    ZTAppWindowController w(*controller, *actions);
    w.showWindow();
    w.showCustomerList();
    ZTCustomerListViewController *list = w.customerList();
    // Exactly one customer exists before anything is deleted.
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->selectSourceRow(0);
    EXPECT_TRUE(w.mainViewListHasSelectedObjects());
    // With the customer list shown and a customer selected, the delete command asks about the
    // customer rather than about documents.
    w.deleteDocuments();
    QMessageBox *question = w.openQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Czy na pewno chcesz usunąć tego kontrahenta?"));
    // Escape cancels, so the customer stays.
    question->escapeButton()->click();
    settle();
    EXPECT_EQ(list->model()->rowCount(), 1);
    w.deleteDocuments();
    w.openQuestion()->defaultButton()->click();
    settle();
    EXPECT_EQ(list->model()->rowCount(), 0);
    // The invoice keeps its purchaser's name and is not deleted along with the customer.
    EXPECT_EQ(invoice->purchaser()->name(), QStringLiteral("ACME"));
    EXPECT_FALSE(invoice->isDeleted());
}

} // namespace
