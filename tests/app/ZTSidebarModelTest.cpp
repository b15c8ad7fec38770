// The folder sidebar's tree: which sections and folders the store's documents make, their
// Polish titles and header phrases, where an issued document is listed, and the drafts badge.
#include "DocumentModelsFixture.h"

#include "app/ZTSidebarModel.h"
#include "model/ZTDocumentManager.h"

#include <QSize>

namespace {

// Fixture adding two helpers to the shared document-model fixture: a flat text rendering of the
// sidebar tree, and a way to get an issued document in one call.
class ZTSidebarModelTest : public DocumentModelsFixture
{
protected:
    // The tree as indented titles, one line per node.
    static QStringList outline(const ZTSidebarModel &model, const QModelIndex &parent = {}, int depth = 0)
    {
        QStringList lines;
        // Depth-first and pre-order: each node's line is followed by its whole subtree, one indent
        // step deeper. So a section title comes before its folders, and an archive year before its
        // months. The separator row renders as an empty line.
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            lines << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
            lines << outline(model, index, depth + 1);
        }
        return lines;
    }

    // Creates a draft, then issues it through the action layer. EXPECT, not ASSERT, is used, so a
    // failed issue reports the number and error text and the test carries on with the returned
    // document.
    ZTDocument *issued(const QString &number, const QDate &date)
    {
        ZTDocument *document = draft(number, QStringLiteral("ACME"), date);
        const ZTActionOutcome outcome = actions->issue(document);
        EXPECT_TRUE(outcome.done()) << number.toStdString() << ": " << outcome.error.localizedDescription().toStdString();
        return document;
    }
};

} // namespace

TEST_F(ZTSidebarModelTest, AnEmptyCompanyHasTheCurrentFoldersAndTheRegisters)
{
    // The third argument is the month-ordering setting. False puts archive months newest first, as
    // the second test shows.
    ZTSidebarModel model(context(), controller->documentManager(), false);
    // With nothing issued, no this-year or archive section appears at all. The empty string is the
    // separator row between the current section and the registers.
    EXPECT_EQ(outline(model), (QStringList{QStringLiteral("BIEŻĄCE DOKUMENTY"), QStringLiteral("  W edycji"),
                                           QStringLiteral("  Wystawione w marcu"), QString(),
                                           QStringLiteral("KONTRAHENCI, USŁUGI, TOWARY"), QStringLiteral("  Kontrahenci"),
                                           QStringLiteral("  Towary, usługi")}));
    // Index paths are row lists from the root, so {0, 0} is the first folder of the first section.
    const QModelIndex drafts = model.indexForPath({0, 0});
    EXPECT_EQ(model.nodeAt(drafts)->managerMessage, QStringLiteral("findDrafts"));
    EXPECT_EQ(drafts.data(ZTSidebarModel::HeaderTitlePartRole).toString(), QStringLiteral("w edycji"));
    EXPECT_EQ(drafts.data(ZTSidebarModel::BadgeRole).toLongLong(), 0);
    // The current-month folder's query takes the month number alone. holds() tests the node's time
    // range: the first and last minute of March are inside it, and the last minute of February is
    // outside.
    const ZTTreeNode *current = model.nodeAt(model.indexForPath({0, 1}));
    EXPECT_EQ(current->headerTitlePart, QStringLiteral("wystawionych w marcu bieżącego roku"));
    EXPECT_EQ(current->managerMessageArgs, QVariantList{3});
    EXPECT_TRUE(current->holds(localTime(2026, 3, 1, 0, 0)));
    EXPECT_TRUE(current->holds(localTime(2026, 3, 31, 23, 59)));
    EXPECT_FALSE(current->holds(localTime(2026, 2, 28, 23, 59)));
    // Sections and the separator are not chosen; their rows have their own heights.
    const QModelIndex section = model.index(0, 0);
    const QModelIndex separator = model.index(1, 0);
    EXPECT_FALSE(model.flags(section) & Qt::ItemIsSelectable);
    EXPECT_EQ(model.flags(separator), Qt::NoItemFlags);
    EXPECT_TRUE(model.flags(drafts) & Qt::ItemIsSelectable);
    EXPECT_EQ(section.data(Qt::SizeHintRole).toSize().height(), 20);
    EXPECT_EQ(drafts.data(Qt::SizeHintRole).toSize().height(), 40);
    EXPECT_EQ(separator.data(Qt::SizeHintRole).toSize().height(), 12);
    // The separator takes row 1 here, so the register section is row 2 and its second folder is
    // the product register.
    EXPECT_EQ(model.nodeAt(model.indexForPath({2, 1}))->managerName, QStringLiteral("product"));
    // A path past the last top-level row yields an invalid index rather than failing.
    EXPECT_FALSE(model.indexForPath({3, 0}).isValid());
}

TEST_F(ZTSidebarModelTest, MonthsAndYearsFollowTheIssuedDocuments)
{
    // Four issued documents spread over two years, plus one saved draft. The draft must count only
    // in the badge and must never appear in a dated folder.
    ZTDocument *march = issued(QStringLiteral("FV/3/2026"), QDate(2026, 3, 5));
    ZTDocument *january = issued(QStringLiteral("FV/1/2026"), QDate(2026, 1, 20));
    ZTDocument *september = issued(QStringLiteral("FV/9/2025"), QDate(2025, 9, 30));
    issued(QStringLiteral("FV/2/2025"), QDate(2025, 2, 1));
    ZTDocument *pending = draft(QStringLiteral("FV/4/2026"), QStringLiteral("ACME"), QDate(2026, 3, 9));
    ASSERT_TRUE(actions->save(pending).done());

    // The tree is rebuilt for each ordering. Only archive months follow the setting; this year's
    // months and the archive years stay newest first either way.
    for (const bool ascending : {false, true}) {
        ZTSidebarModel model(context(), controller->documentManager(), ascending);
        const QStringList archive2025 = ascending ? QStringList{QStringLiteral("      Luty"), QStringLiteral("      Wrzesień")}
                                                  : QStringList{QStringLiteral("      Wrzesień"), QStringLiteral("      Luty")};
        const QStringList archive2026 = ascending ? QStringList{QStringLiteral("      Styczeń"), QStringLiteral("      Marzec")}
                                                  : QStringList{QStringLiteral("      Marzec"), QStringLiteral("      Styczeń")};
        QStringList expected{QStringLiteral("BIEŻĄCE DOKUMENTY"), QStringLiteral("  W edycji"),
                             QStringLiteral("  Wystawione w marcu"),
                             // this year's months run from the newest whatever the setting
                             QStringLiteral("DOKUMENTY Z TEGO ROKU"), QStringLiteral("  Marzec"), QStringLiteral("  Styczeń"),
                             QStringLiteral("ARCHIWUM DOKUMENTÓW"), QStringLiteral("  2026")};
        expected << archive2026 << QStringLiteral("  2025") << archive2025;
        expected << QString() << QStringLiteral("KONTRAHENCI, USŁUGI, TOWARY") << QStringLiteral("  Kontrahenci")
                 << QStringLiteral("  Towary, usługi");
        // outline() indents items two levels down
        for (QString &line : expected)
            if (line.startsWith(QLatin1String("      ")))
                line = line.mid(2);
        EXPECT_EQ(outline(model), expected) << (ascending ? "ascending" : "descending");
    }

    ZTSidebarModel model(context(), controller->documentManager(), false);
    // With this year's section now at row 1 and the separator moved down, {2, 1} is the archive's
    // second year, 2025.
    const QModelIndex year2025Index = model.indexForPath({2, 1});
    const ZTTreeNode *year2025 = model.nodeAt(year2025Index);
    EXPECT_EQ(year2025->imageName(), QStringLiteral("SidebarYear"));
    EXPECT_EQ(year2025->headerTitlePart, QStringLiteral("wystawionych w roku 2025"));
    EXPECT_EQ(year2025->managerMessage, QStringLiteral("documentsIssuedInYear"));
    // An archive year's months are looked for when the year is first opened, not at start; a
    // document of that year is still found in its month.
    EXPECT_TRUE(model.hasChildren(year2025Index));
    EXPECT_TRUE(year2025->children.empty());
    // The lookup already resolves to the year's first month row, although the year's children were
    // still empty one line earlier.
    EXPECT_EQ(model.nodeAt(model.folderForDocument(*september))->path(), (QList<int>{2, 1, 0}));
    // rowCount builds the year's two months. Under descending order September comes first, so it
    // is row 0.
    ASSERT_EQ(model.rowCount(year2025Index), 2);
    const ZTTreeNode *septemberItem = model.nodeAt(model.index(0, 0, year2025Index));
    EXPECT_EQ(septemberItem->headerTitlePart, QStringLiteral("wystawionych we wrześniu 2025"));
    // Archive month folders pass both year and month to their query, while the current-month
    // folder passes the month alone.
    EXPECT_EQ(septemberItem->managerMessageArgs, (QVariantList{2025, 9}));
    EXPECT_EQ(septemberItem->iconName, QStringLiteral("SidebarMonth09"));
    // What each folder lists is what its query finds.
    EXPECT_EQ(controller->documentManager().callQueryNamed(septemberItem->managerMessage, septemberItem->managerMessageArgs),
              QList<ZTDocument *>{september});

    // Where an issued document is listed: the current month first, then this year, then the archive.
    EXPECT_EQ(model.nodeAt(model.folderForDocument(*march))->path(), (QList<int>{0, 1}));
    EXPECT_EQ(model.nodeAt(model.folderForDocument(*january))->path(), (QList<int>{1, 1}));
    EXPECT_EQ(model.nodeAt(model.folderForDocument(*september))->path(), (QList<int>{2, 1, 0}));
    // A draft belongs to no dated folder, so the lookup gives an invalid index.
    EXPECT_FALSE(model.folderForDocument(*pending).isValid());

    // The badge follows each save; the folders wait for a rebuild.
    const QModelIndex drafts = model.indexForPath(ZTSidebarTree::draftsPath());
    EXPECT_EQ(drafts.data(ZTSidebarModel::BadgeRole).toLongLong(), 1);
    // ModelLog records the model's change signals. Issuing a document of a year the tree does not
    // yet list emits nothing, and the document has no folder until a rebuild.
    ModelLog log(model);
    ZTDocument *older = issued(QStringLiteral("FV/1/2024"), QDate(2024, 6, 1));
    EXPECT_TRUE(log.events.isEmpty()) << log.events.join(u',').toStdString();
    EXPECT_FALSE(model.folderForDocument(*older).isValid());
    ASSERT_TRUE(actions->issue(pending).done());
    // Issuing the pending draft yields exactly one logged change, and the badge falls from 1 to 0.
    EXPECT_EQ(log.events, QStringList{QStringLiteral("change 0")});
    EXPECT_EQ(drafts.data(ZTSidebarModel::BadgeRole).toLongLong(), 0);
    model.rebuild();
    // After rebuild, the new year becomes the archive's third year, and its document sits in that
    // year's only month row.
    EXPECT_EQ(model.nodeAt(model.folderForDocument(*older))->path(), (QList<int>{2, 2, 0}));
}

TEST_F(ZTSidebarModelTest, SeptemberTakesWe)
{
    // Moving the clock into September switches the preposition from "w" to "we" in both the folder
    // title and the header phrase.
    Clock::setFixedNow(localTime(2026, 9, 10, 10, 0));
    ZTSidebarModel model(context(), controller->documentManager(), false);
    const ZTTreeNode *current = model.nodeAt(model.indexForPath(ZTSidebarTree::currentMonthPath()));
    EXPECT_EQ(current->nodeTitle, QStringLiteral("Wystawione we wrześniu"));
    EXPECT_EQ(current->headerTitlePart, QStringLiteral("wystawionych we wrześniu bieżącego roku"));
}

TEST_F(ZTSidebarModelTest, AMalformedDescriptionIsLoggedOrRefused)
{
    // One record is a bare string; the other is a section holding one folder entry.
    const QVariantList records{
        QStringLiteral("not a record"),
        QVariantMap{{QStringLiteral("section"), QStringLiteral("A")},
                    {QStringLiteral("entries"), QVariantList{QVariantMap{{QStringLiteral("folder"), QStringLiteral("B")},
                                                                         {QStringLiteral("icon"), QStringLiteral("X")}}}}}};
    const auto nodes = ZTSidebarTree::nodesFromDescription(records);
    // The bare string gives no node and a format error is logged. The section still builds, with a
    // single leaf child.
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_EQ(nodes.front()->children.size(), 1u);
    EXPECT_TRUE(nodes.front()->children.front()->isLeaf);
    EXPECT_TRUE(log.join(u'\n').contains(
        QStringLiteral("Sidebar dictionary format error. Dictionaries required as 'entries' key content.")));
    // A map with only a title key cannot become any node. It throws instead of being skipped.
    EXPECT_THROW(ZTSidebarTree::nodesFromDescription({QVariantMap{{QStringLiteral("title"), QStringLiteral("?")}}}),
                 InternalConsistencyError);
}
