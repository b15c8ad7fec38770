// The folder sidebar's behaviour over a real outline: what it announces, what it remembers per
// company across starts, where it goes after rebuilding and issuing, collapsing and expanding
// everything, clicks on the chosen folder, and the drafts badge's pill.
#include "WindowTestSupport.h"

#include "app/ZTNotificationNames.h"
#include "ui/main/ZTFolderSidebarViewController.h"
#include "ui/main/ZTImageTextBadgeDelegate.h"

#include <QFontMetrics>

namespace {

using Path = QList<int>;

// Each sidebar made here reads and writes the fixture's one settings object. A second sidebar made
// in the same test therefore sees what an earlier one stored, and destroying one and making
// another is how these tests stand for a new start.
class ZTFolderSidebarViewControllerTest : public WindowFixture
{
protected:
    // The caller owns the returned controller. The outline is sized to 260 by 600 and shown, so
    // that expansion and clicks act on a shown view.
    std::unique_ptr<ZTFolderSidebarViewController> sidebar()
    {
        auto made = std::make_unique<ZTFolderSidebarViewController>(context(), controller->documentManager(), *settings);
        made->outlineView()->resize(260, 600);
        made->outlineView()->show();
        return made;
    }

    // Resolves the path to a model index and then to its node. A path with no node gives an empty
    // string, which is also what the deletion test expects for the separator's row.
    static QString title(ZTFolderSidebarViewController &s, const Path &path)
    {
        const ZTTreeNode *node = s.model()->nodeAt(s.model()->indexForPath(path));
        return node ? node->nodeTitle : QString();
    }

    static QString selectedTitle(ZTFolderSidebarViewController &s)
    {
        const ZTTreeNode *node = s.selectedSidebarNode();
        return node ? node->nodeTitle : QString();
    }

    // Reads the stored selection back as integers. When nothing has been stored, the result is
    // empty, which the first test relies on.
    Path storedSelection() const
    {
        Path path;
        for (const QVariant &i : settings->arrayValue(ZTFolderSidebarViewController::kSelectionKey))
            path << i.toInt();
        return path;
    }

    // Each stored entry is itself a list and becomes one path. The stored order is kept, so the
    // expansion check can tell parents from children by their position.
    QList<Path> storedExpansion() const
    {
        QList<Path> paths;
        for (const QVariant &p : settings->arrayValue(ZTFolderSidebarViewController::kExpansionKey)) {
            Path path;
            for (const QVariant &i : p.toList())
                path << i.toInt();
            paths << path;
        }
        return paths;
    }
};

} // namespace

TEST_F(ZTFolderSidebarViewControllerTest, TheChosenFolderIsAnnouncedStoredAndChosenAgainAtTheNextStart)
{
    NotificationLog posted({ZTNotification::sidebarChangedSelection});
    {
        auto first = sidebar();
        // Set-up chooses the drafts without storing them.
        EXPECT_EQ(selectedTitle(*first), QStringLiteral("W edycji"));
        EXPECT_TRUE(storedSelection().isEmpty());
        // No documents: current section, separator, registers.
        ASSERT_TRUE(first->selectPath({2, 0}));
        EXPECT_EQ(posted.lastAnnouncedTitle(), QStringLiteral("Kontrahenci"));
        EXPECT_EQ(storedSelection(), (Path{2, 0}));
        // Sections and the separator are never chosen.
        EXPECT_FALSE(first->selectPath({0}));
        EXPECT_FALSE(first->selectPath({1}));
        EXPECT_EQ(selectedTitle(*first), QStringLiteral("Kontrahenci"));
    }
    // Cleared so that the announcement checked at the end can only come from the restore.
    posted.clear();
    auto again = sidebar();
    again->restoreSelectedState();
    EXPECT_EQ(selectedTitle(*again), QStringLiteral("Kontrahenci"));
    EXPECT_EQ(posted.lastAnnouncedTitle(), QStringLiteral("Kontrahenci"));
}

TEST_F(ZTFolderSidebarViewControllerTest, AStoredPathIntoAnArchiveThatIsGoneFallsBackToTheDrafts)
{
    // An issued document from an earlier year is what makes the archive appear, moving the
    // separator and registers down one row.
    ZTDocument *old = issued(QStringLiteral("FV/1/2024"), QDate(2024, 5, 10));
    {
        auto s = sidebar();
        // Current, this year (none), archive, separator, registers: the archive is section 1.
        ASSERT_EQ(title(*s, {1}), QStringLiteral("ARCHIWUM DOKUMENTÓW"));
        // This path is the archive, then its only year, then that year's first month.
        ASSERT_TRUE(s->selectPath({1, 0, 0}));
        EXPECT_EQ(selectedTitle(*s), QStringLiteral("Maj"));
        EXPECT_EQ(storedSelection(), (Path{1, 0, 0}));

        // Deleting the year's only document rebuilds the tree without the archive.
        NotificationLog posted({ZTNotification::sidebarChangedSelection});
        // Deleting empties the year, so the rebuild drops the archive and the chosen row with it.
        // The sidebar then falls back to the drafts and announces them.
        ASSERT_TRUE(actions->deleteDocuments({old}).done());
        EXPECT_EQ(title(*s, {1}), QString()); // the separator now
        EXPECT_EQ(selectedTitle(*s), QStringLiteral("W edycji"));
        EXPECT_EQ(posted.lastAnnouncedTitle(), QStringLiteral("W edycji"));
    }
    // A start with the stale path stored (the rebuild does not store) chooses the drafts too.
    settings->setValue(ZTFolderSidebarViewController::kSelectionKey, QVariantList{1, 0, 0});
    // Clears the fixture's captured log, so the failure message checked below can only come from
    // this start.
    log.clear();
    auto next = sidebar();
    NotificationLog posted({ZTNotification::sidebarChangedSelection});
    next->restoreSelectedState();
    EXPECT_EQ(selectedTitle(*next), QStringLiteral("W edycji"));
    EXPECT_EQ(posted.lastAnnouncedTitle(), QStringLiteral("W edycji"));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("failed to restoreSelectedState")));
}

TEST_F(ZTFolderSidebarViewControllerTest, AnIssuedDocumentBringsItsFolderAndThenItsRow)
{
    issued(QStringLiteral("FV/1/2026"), QDate(2026, 3, 2));
    auto s = sidebar();
    struct Case
    {
        const char *name;
        QDate date;
        bool draft;
        const char *folder;
        // This is the length of the chosen index path: 2 for a folder under a top-level section, 3
        // for a month under a year in the archive.
        int depth;
    };
    const Case cases[] = {
        {"this month", QDate(2026, 3, 5), false, "Wystawione w marcu", 2},
        // A month of this year with no documents yet gets its folder by the rebuild.
        {"earlier this year", QDate(2026, 1, 15), false, "Styczeń", 2},
        {"earlier year", QDate(2024, 11, 3), false, "Listopad", 3},
        {"draft", QDate(2026, 3, 5), true, "W edycji", 2},
    };
    // The number is pre-incremented, so the numbers used are 11 to 14 and none repeats the one
    // issued above.
    int number = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZTDocument *document = c.draft ? savedDraft(QStringLiteral("D/%1").arg(++number))
                                       : issued(QStringLiteral("FV/%1").arg(++number), c.date);
        // The last top-level row is the registers section. Choosing its second folder moves each
        // case away from its target first.
        s->selectPath({s->model()->rowCount() - 1, 1}); // somewhere else first
        // The log is made after moving away, so the move's own announcement is not counted.
        NotificationLog posted({ZTNotification::sidebarChangedSelection, ZTNotification::selectDocument});
        NotificationCenter::defaultCenter().post(ZTNotification::newDocumentIssued, ZTNotificationObject::of(document));
        EXPECT_EQ(utf8(selectedTitle(*s)), c.folder);
        EXPECT_EQ(s->selectedIndexPath().size(), c.depth);
        EXPECT_EQ(posted.count(ZTNotification::selectDocument), 1);
        EXPECT_EQ(ZTNotificationObject::pointer<ZTDocument>(posted.last(ZTNotification::selectDocument)), document);
        if (c.draft) {
            EXPECT_TRUE(s->selectedIndexPath() == ZTSidebarTree::draftsPath());
        }
    }
}

TEST_F(ZTFolderSidebarViewControllerTest, CollapsingAllKeepsTheFirstAndLastSectionsAndForgetsWhatWasInside)
{
    // One document from this year and one from an earlier year give five top rows: 0 current, 1
    // this year, 2 archive, 3 separator, 4 registers.
    issued(QStringLiteral("FV/1/2026"), QDate(2026, 2, 2));
    issued(QStringLiteral("FV/1/2024"), QDate(2024, 5, 10));
    auto s = sidebar();
    QTreeView *outline = s->outlineView();
    ZTSidebarModel *model = s->model();
    ASSERT_EQ(title(*s, {1}), QStringLiteral("DOKUMENTY Z TEGO ROKU"));
    ASSERT_EQ(title(*s, {2}), QStringLiteral("ARCHIWUM DOKUMENTÓW"));

    NotificationLog posted({ZTNotification::sidebarEverythingExpandedChanged});
    s->expandAllEntries();
    EXPECT_TRUE(s->isEverythingExpanded());
    EXPECT_EQ(posted.count(ZTNotification::sidebarEverythingExpandedChanged), 1);
    EXPECT_TRUE(posted.last(ZTNotification::sidebarEverythingExpandedChanged).toBool());
    // Expanding what is expanded changes nothing and says nothing.
    s->expandAllEntries();
    EXPECT_EQ(posted.count(ZTNotification::sidebarEverythingExpandedChanged), 1);
    const QList<Path> expanded = storedExpansion();
    EXPECT_TRUE(expanded.contains(Path{2}));
    // The check only requires that some year under the archive is stored, not which row it sits
    // on.
    EXPECT_TRUE(expanded.contains((Path{2, 0})) || expanded.contains((Path{2, 1})));

    // A month inside the archive, so that collapsing must hide the chosen row.
    s->selectPath({2, 0, 0});
    // Rows 0 and 4 stay open while rows 1 and 2 close. The hidden choice falls back to the drafts,
    // no stored path starts with 1 or 2, and a false notice follows.
    s->collapseAllEntries();
    EXPECT_TRUE(outline->isExpanded(model->index(0, 0)));
    EXPECT_TRUE(outline->isExpanded(model->index(4, 0)));
    EXPECT_FALSE(outline->isExpanded(model->index(1, 0)));
    EXPECT_FALSE(outline->isExpanded(model->index(2, 0)));
    EXPECT_EQ(selectedTitle(*s), QStringLiteral("W edycji"));
    for (const Path &path : storedExpansion())
        EXPECT_TRUE(path.first() != 1 && path.first() != 2) << path.first();
    EXPECT_EQ(posted.count(ZTNotification::sidebarEverythingExpandedChanged), 2);
    EXPECT_FALSE(posted.last(ZTNotification::sidebarEverythingExpandedChanged).toBool());

    // The first section does not collapse at all.
    outline->collapse(model->index(0, 0));
    EXPECT_TRUE(outline->isExpanded(model->index(0, 0)));

    // What the user opened comes back at the next start, parents before children.
    outline->expand(model->index(2, 0));
    outline->expand(model->indexForPath({2, 0}));
    EXPECT_EQ(storedExpansion(), (QList<Path>{{2}, {2, 0}}));
    // Ends this start. The next sidebar reads the same settings and reopens only what was stored.
    s.reset();
    auto next = sidebar();
    EXPECT_TRUE(next->outlineView()->isExpanded(next->model()->indexForPath({2, 0})));
    // The this-year section was never stored as open, so it stays closed.
    EXPECT_FALSE(next->outlineView()->isExpanded(next->model()->index(1, 0)));
}

TEST_F(ZTFolderSidebarViewControllerTest, AClickOnTheChosenFolderAnnouncesItAgain)
{
    auto s = sidebar();
    ASSERT_TRUE(s->selectPath(ZTSidebarTree::currentMonthPath()));
    NotificationLog posted({ZTNotification::sidebarChangedSelection});
    const QModelIndex current = s->model()->indexForPath(ZTSidebarTree::currentMonthPath());
    // Called directly, as a click on the already chosen row. Each call announces again even though
    // the choice does not change.
    s->sidebarClicked(current);
    s->sidebarClicked(current);
    EXPECT_EQ(posted.count(ZTNotification::sidebarChangedSelection), 2);
    EXPECT_EQ(posted.lastAnnouncedTitle(), QStringLiteral("Wystawione w marcu"));
    // A click on a section header chooses and announces nothing.
    s->sidebarClicked(s->model()->index(0, 0));
    EXPECT_EQ(posted.count(ZTNotification::sidebarChangedSelection), 2);
}

TEST_F(ZTFolderSidebarViewControllerTest, TheDraftsPillWidensOnlyForCountsEightPointsWideOrMore)
{
    const QFont font = ZTImageTextBadgeDelegate::badgeFont(QFont());
    const QFontMetrics metrics(font);
    const QRectF row(0, 0, 200, 40);
    // A count of 1 gives narrow text, while 12345 gives text wide enough to widen the pill.
    for (qsizetype count : {qsizetype(1), qsizetype(12), qsizetype(12345)}) {
        SCOPED_TRACE(count);
        const QRectF pill = ZTImageTextBadgeDelegate::badgeRect(row, count, metrics);
        const int text = metrics.horizontalAdvance(QString::number(count));
        // Under 8 points of text the pill is 20 wide; from 8 up it is the text's advance plus 6.
        // For example, if "12345" is 35 wide the pill is 41, and if "1" is 7 wide the pill stays
        // 20.
        EXPECT_DOUBLE_EQ(pill.width(), text < 8 ? 20.0 : text + 6.0);
        EXPECT_DOUBLE_EQ(pill.height(), 14.0);
        // The pill ends 5 short of the row's right edge at 200 and is centred on the row's height,
        // 40 / 2 = 20.
        EXPECT_DOUBLE_EQ(pill.right(), 195.0);
        EXPECT_DOUBLE_EQ(pill.center().y(), 20.0);
    }
    // Makes sure at least one count takes the widening branch, whatever the font.
    EXPECT_GT(ZTImageTextBadgeDelegate::badgeRect(row, 12345, metrics).width(), 20.0);

    // The model's badge is what the delegate draws: 12 drafts on the drafts folder only.
    for (int i = 0; i < 12; ++i)
        savedDraft(QStringLiteral("D/%1").arg(i));
    auto s = sidebar();
    // The badge role gives the drafts count, 12, on the drafts folder and 0 on the current month.
    EXPECT_EQ(s->model()->indexForPath(ZTSidebarTree::draftsPath()).data(ZTSidebarModel::BadgeRole).toLongLong(), 12);
    EXPECT_EQ(s->model()->indexForPath(ZTSidebarTree::currentMonthPath()).data(ZTSidebarModel::BadgeRole).toLongLong(), 0);
}
