// The item models the lists and the item table bind to: they follow the saves of the store,
// once per save, touching only the rows that changed.
#include "DocumentModelsFixture.h"

#include "app/ZTCellCheck.h"
#include "app/ZTDocumentActions.h"
#include "app/ZTDocumentLinesModel.h"
#include "app/ZTDocumentListFilter.h"
#include "app/ZTDocumentListModel.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTVatRateWithDescription.h"

namespace {

// Adds nothing of its own; draft, actions, context() and ModelLog are all reached through
// DocumentModelsFixture and its header.
class ZTListModelsTest : public DocumentModelsFixture
{
};

} // namespace

TEST_F(ZTListModelsTest, IssuingMovesTheDraftToItsMonthInOneBatch)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 5));
    // Saved as a draft first so the drafts model lists it before the issue; issuing it then has to
    // move it from one model to the other.
    ASSERT_TRUE(actions->save(invoice).done());

    // Two models over the same context, one per folder. A single issue must be seen by both.
    ZTDocumentListModel drafts(context());
    drafts.showDrafts();
    ZTDocumentListModel march(context());
    march.showIssuedIn(2026, 3);
    ASSERT_EQ(drafts.rowCount(), 1);
    EXPECT_EQ(march.rowCount(), 0);
    // The logs are attached after the starting row counts are checked, so they record only what
    // the issue itself causes.
    ModelLog draftsLog(drafts);
    ModelLog marchLog(march);

    // Issuing is one save, so each model reports exactly one row event and then one "saved", not a
    // reset of the whole model.
    ASSERT_TRUE(actions->issue(invoice).done());
    EXPECT_EQ(draftsLog.events, (QStringList{QStringLiteral("remove 0-0"), QStringLiteral("saved")}));
    EXPECT_EQ(marchLog.events, (QStringList{QStringLiteral("insert 0-0"), QStringLiteral("saved")}));
    EXPECT_EQ(march.documentAt(0), invoice);
    EXPECT_EQ(march.data(march.index(0, 0), ZTDocumentListModel::NumberLineRole).toString(), QStringLiteral("FV/1/2026"));
}

TEST_F(ZTListModelsTest, ASaveTouchesOnlyTheRowsThatChanged)
{
    // Days 2, 9 and 20 set the starting rows 0, 1 and 2 in issue-date order. The moves checked
    // below count on that order.
    const QList<QPair<const char *, int>> documents{{"FV/1/2026", 2}, {"FV/2/2026", 9}, {"FV/3/2026", 20}};
    for (const auto &[number, day] : documents)
        ASSERT_TRUE(actions->issue(draft(QString::fromLatin1(number), QStringLiteral("ACME"), QDate(2026, 3, day))).done());
    ZTDocumentListModel march(context());
    march.showIssuedIn(2026, 3);
    ASSERT_EQ(march.rowCount(), 3);
    ModelLog log(march);

    // The purchaser's new name shows in its document's row, and only there.
    ZTDocument *second = march.documentAt(1);
    // Only the related purchaser is edited, not the document. The test expects the save to mark
    // row 1 changed, and no other row.
    second->purchaser()->setName(QStringLiteral("Nowa Nazwa"));
    ASSERT_TRUE(actions->save().done());
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("change 1"), QStringLiteral("saved")}));
    EXPECT_TRUE(march.data(march.index(1, 0)).toString().startsWith(QStringLiteral("Nowa Nazwa")));

    // A later issue date moves the row to its place; out of the month, it leaves.
    log.events.clear();
    // 2 March becomes 25 March. Row 0 leaves, the rows for the 9th and 20th close up to rows 0 and
    // 1, and the moved one goes in after them at row 2.
    march.documentAt(0)->setIssueDate(QDateTime(QDate(2026, 3, 25), QTime(12, 0)));
    ASSERT_TRUE(actions->save().done());
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("remove 0-0"), QStringLiteral("insert 2-2"), QStringLiteral("saved")}));
    log.events.clear();
    // Row 0 is now the 9 March invoice. April falls outside showIssuedIn(2026, 3), so the row is
    // removed with no insert, and two rows are left.
    march.documentAt(0)->setIssueDate(QDateTime(QDate(2026, 4, 1), QTime(12, 0)));
    ASSERT_TRUE(actions->save().done());
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("remove 0-0"), QStringLiteral("saved")}));
    EXPECT_EQ(march.rowCount(), 2);

    // A save of nothing listed says nothing.
    log.events.clear();
    // The draft is saved but not issued, so it never reaches the issued-in-March list and the log
    // stays empty.
    ASSERT_TRUE(actions->save(draft(QStringLiteral("FV/9/2026"), QStringLiteral("Inny"), QDate(2026, 3, 3))).done());
    EXPECT_TRUE(log.events.isEmpty()) << log.events.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ZTListModelsTest, TheRowsMadeTogetherReadTheirPurchasersTogether)
{
    const QStringList purchasers{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (int i = 0; i < purchasers.size(); ++i)
        ASSERT_TRUE(actions->issue(draft(QStringLiteral("FV/%1/2026").arg(i + 1), purchasers.at(i), QDate(2026, 3, 2 + i))).done());

    // Another context over the same store: nothing of it is loaded yet.
    auto store = openStore(storePath(QStringLiteral("5260250274")));
    ZTDocumentListModel march(*store);
    march.showIssuedIn(2026, 3);
    ASSERT_EQ(march.rowCount(), 3);
    // This is the baseline after the model has counted its rows; objects made later come from
    // reading row data.
    const qsizetype loaded = store->registeredObjectCount();
    EXPECT_TRUE(march.data(march.index(0, 0)).toString().startsWith(QStringLiteral("Alfa")));
    EXPECT_EQ(store->registeredObjectCount(), loaded + 6); // the three documents and their three purchasers
    EXPECT_TRUE(march.data(march.index(2, 0)).toString().startsWith(QStringLiteral("Gamma")));
    // Row 2 was made in the same batch as row 0, so reading it registers nothing new.
    EXPECT_EQ(store->registeredObjectCount(), loaded + 6);
}

TEST_F(ZTListModelsTest, ScopeBarAndSearchFilterTheRows)
{
    ASSERT_TRUE(actions->issue(draft(QStringLiteral("FV/1/2026"), QStringLiteral("Zakład Łąkowy"), QDate(2026, 3, 2))).done());
    ZTDocument *paid = draft(QStringLiteral("FV/2/2026"), QStringLiteral("ACME"), QDate(2026, 3, 3));
    ASSERT_TRUE(actions->issue(paid).done());
    ASSERT_TRUE(actions->markPaid({paid}).done());
    // Kind 16 gives one row of another kind beside the two invoices: one unpaid and one marked
    // paid.
    ASSERT_TRUE(actions->issue(draft(QStringLiteral("R/1/2026"), QStringLiteral("Jan Kowalski"), QDate(2026, 3, 4), 16)).done());
    ZTDocumentListModel march(context());
    march.showIssuedIn(2026, 3);
    ZTDocumentListFilter filter;
    filter.setSourceModel(&march);

    const struct
    {
        int kind;
        const char *status;
        const char *search;
        int rows;
    } cases[] = {
        {0, "ANY", "", 3},        {16, "ANY", "", 1},      {1, "ANY", "", 2},  {0, "PAID", "", 1},
        {0, "UNPAID", "", 2},     {0, "CANCELED", "", 0}, {0, "ANY", "lakowy", 1},
        {0, "ANY", "LODZ", 3},    {0, "ANY", "r/1", 1},    {1, "UNPAID", "acme", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.status + " " + c.search);
        // Kind 0 in the table means no kind filter, given here as an empty list. In the cases,
        // "lakowy" finds "Zakład Łąkowy", so the search ignores case and Polish marks, and "LODZ"
        // matches all three rows.
        filter.setKinds(c.kind ? QList<int>{c.kind} : QList<int>{});
        filter.setStatus(QString::fromLatin1(c.status));
        filter.setSearchText(QString::fromLatin1(c.search));
        EXPECT_EQ(filter.rowCount(), c.rows);
    }
    // The drafts folder has no status to filter on.
    filter.setSearchText(QString());
    filter.setKinds({});
    filter.setStatus(QStringLiteral("PAID"));
    // The PAID status is kept but switched off, so all three rows show again.
    filter.setStatusEnabled(false);
    EXPECT_EQ(filter.rowCount(), 3);
}

TEST_F(ZTListModelsTest, LinesOfACorrectionInTripletsWithStatedValues)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/1/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    // The second line has a net of 0,15, so the VAT on it is rounded by a visible amount.
    addLine(invoice, "0.15");
    ASSERT_TRUE(actions->issue(invoice).done());
    const ZTActionOutcome derived = actions->derive(invoice, ZTDerivedDraft::Corrective);
    ASSERT_TRUE(derived.done());
    ZTDocument *correction = derived.document;
    ZTDocumentLinesModel lines(context(), correction);
    // Six rows: the draft's own line and the added one, each shown as a triplet of was, should be
    // and difference. Hence position row / 3 + 1 and sub-position row % 3.
    ASSERT_EQ(lines.rowCount(), 6);
    const QStringList subPositions{QStringLiteral("BYŁO"), QStringLiteral("WINNO BYĆ"), QStringLiteral("RÓŻNICA")};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(lines.data(lines.index(row, ZTDocumentLinesModel::Position)).toInt(), row / 3 + 1);
        EXPECT_EQ(lines.data(lines.index(row, ZTDocumentLinesModel::SubPosition)).toString(), subPositions.at(row % 3));
    }
    // 0,15 net at 23 %: the row states 0,03 VAT and 0,18 gross.
    EXPECT_EQ(lines.data(lines.index(3, ZTDocumentLinesModel::VatValue)).toString(), QStringLiteral("0,03"));
    // 0,15 × 23 % = 0,0345, which rounds to 0,03 VAT; 0,15 + 0,03 = 0,18 gross.
    EXPECT_EQ(lines.data(lines.index(3, ZTDocumentLinesModel::GrossValue)).toString(), QStringLiteral("0,18"));

    ModelLog log(lines);
    // Row 4 is the "WINNO BYĆ" row of the second position, the one the correction edits.
    ZTDocumentItem *corrected = lines.lineAt(4);
    corrected->setQuantity(Decimal(3));
    // Differences are recalculated before the save so that the difference row 5 changes in the
    // same batch. Quantity 3 gives 0,45 net, 0,10 VAT and 0,55 gross, and 0,55 − 0,18 = 0,37.
    correction->recalculateDifferences();
    ASSERT_TRUE(actions->save(correction).done());
    // The corrected line and its difference changed, in whatever order the batch holds them;
    // nothing else.
    ASSERT_EQ(log.events.size(), 3) << log.events.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(log.events.last(), QStringLiteral("saved"));
    QStringList changes = log.events.mid(0, 2);
    changes.sort();
    EXPECT_EQ(changes, (QStringList{QStringLiteral("change 4"), QStringLiteral("change 5")}));
    EXPECT_EQ(lines.data(lines.index(5, ZTDocumentLinesModel::GrossValue)).toString(), QStringLiteral("0,37"));
}

TEST_F(ZTListModelsTest, ItemTableCellsCarryTheLinesOwnChecks)
{
    ZTDocument *invoice = draft(QStringLiteral("FV/2/2026"), QStringLiteral("ACME"), QDate(2026, 3, 2));
    ZTDocumentItem *line = invoice->positionedItems().first();
    line->setName(QString());
    // A discount of 1.5 is expected to fail as more than 100 %, while 0.1 below passes.
    line->setDiscount(Decimal::parse(QStringLiteral("1.5")));
    ZTDocumentLinesModel lines(context(), invoice);
    ASSERT_EQ(lines.rowCount(), 1);
    const auto cell = [&lines](ZTDocumentLinesModel::Column column, int role) {
        return lines.data(lines.index(0, column), role);
    };
    struct Expected
    {
        ZTDocumentLinesModel::Column column;
        const char *key;
        ZTCellCheck::State state;
        const char *message;
    };
    // The Rate column has a check key but is in state None. That differs from Quantity, whose key
    // and state are both invalid QVariants.
    const Expected failing[] = {
        {ZTDocumentLinesModel::Name, "name", ZTCellCheck::Failure, "Towar w pozycji 1. nie ma nazwy"},
        {ZTDocumentLinesModel::Discount, "discount", ZTCellCheck::Failure, "Rabat nie może być większy niż 100%"},
        {ZTDocumentLinesModel::Rate, "vatRate", ZTCellCheck::None, ""},
    };
    for (const Expected &e : failing) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(cell(e.column, ZTCellCheck::KeyRole).toString(), QString::fromLatin1(e.key));
        EXPECT_EQ(cell(e.column, ZTCellCheck::StateRole).toInt(), int(e.state));
        EXPECT_EQ(cell(e.column, Qt::ToolTipRole).toString(), QString::fromUtf8(e.message));
        EXPECT_EQ(cell(e.column, Qt::AccessibleDescriptionRole).toString(), QString::fromUtf8(e.message));
    }
    // Columns without a check of their own carry none.
    EXPECT_FALSE(cell(ZTDocumentLinesModel::Quantity, ZTCellCheck::StateRole).isValid());
    EXPECT_FALSE(cell(ZTDocumentLinesModel::Quantity, ZTCellCheck::KeyRole).isValid());

    // Mended, the marks go.
    line->setName(QStringLiteral("Usługa"));
    line->setDiscount(Decimal::parse(QStringLiteral("0.1")));
    EXPECT_EQ(cell(ZTDocumentLinesModel::Name, ZTCellCheck::StateRole).toInt(), int(ZTCellCheck::None));
    EXPECT_EQ(cell(ZTDocumentLinesModel::Discount, ZTCellCheck::StateRole).toInt(), int(ZTCellCheck::None));
    EXPECT_FALSE(cell(ZTDocumentLinesModel::Name, Qt::ToolTipRole).isValid());
}
