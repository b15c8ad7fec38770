// The selection saved as e-Faktura files from the window: the invoices' FA(3) files in the
// chosen folder, stamped and saved, and what cannot be an e-invoice told with its reason.
#include "../main/WindowTestSupport.h"

#include "model/ZTDocument.h"
#include "ui/main/ZTDocumentOutputViews.h"

#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

namespace {

class ZTEInvoiceExportTest : public WindowFixture
{
};

TEST_F(ZTEInvoiceExportTest, InvoicesBecomeFilesAndTheRestIsToldWithItsReason)
{
    ZTDocument *first = issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    ZTDocument *second = issued(QStringLiteral("FV/2/2026"), QDate(2026, 3, 3));
    ZTDocument *proforma = issued(QStringLiteral("PF/1/2026"), QDate(2026, 3, 4), ZTDocument::kKindProForma);
    QWidget window;
    window.show();
    ZTDocumentOutputViews views(&window);
    QSignalSpy written(&views, &ZTDocumentOutputViews::eInvoicesWritten);
    QTemporaryDir folder;

    views.writeEInvoices({first, second, proforma}, folder.path());
    ASSERT_EQ(written.count(), 1);
    const QStringList paths = written.first().at(0).toStringList();
    const QStringList refusals = written.first().at(1).toStringList();
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.xml")}, QDir::Files),
              (QStringList{QStringLiteral("Faktura VAT nr FV-1-2026.xml"), QStringLiteral("Faktura VAT nr FV-2-2026.xml")}));
    EXPECT_EQ(paths.size(), 2);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.first().startsWith(QStringLiteral("PF/1/2026: "))) << refusals.first().toStdString();
    // The user sees what was not written.
    settle();
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("oEInvoiceRefusals"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("PF/1/2026")));
    // The files' digests are kept with the invoices, saved.
    EXPECT_FALSE(first->hasChanges());
    EXPECT_FALSE(first->ksefFileHash().isEmpty());
}

} // namespace
