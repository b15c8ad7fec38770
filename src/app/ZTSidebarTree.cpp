/*
 * Turns the document store into the sidebar in two stages. First, describe() writes an ordered
 * list of QVariantMap records, each with a kind key holding its title and optional entries, a
 * manager query, an icon, a header phrase, a time scope and an archive year. Then Builder turns
 * these records into ZTTreeNode objects: each folder goes under the latest section and each item
 * under the latest folder. An archive year's folder gets a fillChildren closure that describes and
 * builds its months the first time they are asked for. nodeAtPath and folderForDocument walk the
 * finished tree and can run those closures. Paths are lists of sibling indexes from the top level
 * down.
 */
#include "ZTSidebarTree.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentManager.h"
#include "platform/ZTExtensions.h"
#include "platform/ZTLog.h"

#include <algorithm>

namespace {

// These keys are probed in this order, so a record holding several takes the first found. For
// example, one with both "folder" and "item" becomes a folder.
const QStringList kKindKeys = {QStringLiteral("separator"), QStringLiteral("section"), QStringLiteral("folder"),
                               QStringLiteral("item")};

// "w" before a month's name, "we" before September's.
QString inMonth(int month)
{
    // Month 9 gets "we" before the name from dativeCaseMonthNameWithInteger, and every other month
    // gets "w".
    return QStringLiteral("%1 %2").arg(month == 9 ? QStringLiteral("we") : QStringLiteral("w"),
                                       dativeCaseMonthNameWithInteger(month));
}

QVariantList monthScope(int year, int month)
{
    // For month 12 of year Y, the start is midnight of 1 December and addMonths gives midnight of
    // 1 January of Y+1 as the end.
    const QDateTime start(QDate(year, month, 1), QTime(0, 0));
    return {start, start.addMonths(1)};
}

QVariantMap documentQuery(const QString &message, const QVariantList &arguments)
{
    QVariantMap record{{QStringLiteral("managerName"), QStringLiteral("document")},
                       {QStringLiteral("managerMessage"), message}};
    // A single argument is stored bare and several as a list. Builder wraps a bare value back into
    // a one-element list. With no arguments, the key is left out.
    if (arguments.size() == 1)
        record.insert(QStringLiteral("managerMessageArgs"), arguments.first());
    else if (!arguments.isEmpty())
        record.insert(QStringLiteral("managerMessageArgs"), arguments);
    return record;
}

QVariantMap monthOfThisYear(int month, const QString &title, const QString &icon)
{
    QVariantMap record = documentQuery(QStringLiteral("documentsIssuedInMonthNumber"), {month});
    record.insert(QStringLiteral("folder"), title);
    record.insert(QStringLiteral("icon"), icon);
    record.insert(QStringLiteral("headerTitlePart"), QStringLiteral("wystawionych %1 bieżącego roku").arg(inMonth(month)));
    // The scope always uses the current year, as these folders are only for this year's months.
    record.insert(QStringLiteral("timeScope"), monthScope(currentYear(), month));
    return record;
}

QString monthIcon(int month)
{
    // The month is zero-padded to two digits: month 3 gives "SidebarMonth03" and month 11 gives
    // "SidebarMonth11".
    return QStringLiteral("SidebarMonth%1").arg(month, 2, 10, QLatin1Char('0'));
}

int kindOf(const QString &key)
{
    if (key == QLatin1String("separator"))
        return ZTTreeNode::Separator;
    if (key == QLatin1String("section"))
        return ZTTreeNode::Section;
    if (key == QLatin1String("folder"))
        return ZTTreeNode::Folder;
    if (key == QLatin1String("item"))
        return ZTTreeNode::Item;
    return ZTTreeNode::Unknown;
}

// Records are used in order, and lastSection and lastFolder remember where the next folder or item
// goes. Nested entries recurse through add on the same Builder, so that placement carries across
// levels.
struct Builder
{
    std::vector<std::unique_ptr<ZTTreeNode>> top;
    ZTTreeNode *lastSection = nullptr;
    ZTTreeNode *lastFolder = nullptr;
    const ZTDocumentManager *documents = nullptr; // for the archive years' months
    bool monthsAscending = false;

    void add(const QVariantList &records)
    {
        for (const QVariant &value : records) {
            // A record that is not a map is logged and skipped, so the records after it are still
            // built.
            if (value.typeId() != QMetaType::QVariantMap) {
                ZTLOG(QStringLiteral("Sidebar dictionary format error. Dictionaries required as 'entries' key content."));
                continue;
            }
            const QVariantMap record = value.toMap();
            QString kindKey;
            for (const QString &key : kKindKeys) {
                if (record.contains(key)) {
                    kindKey = key;
                    break;
                }
            }
            const bool hasKind = !kindKey.isEmpty();
            // A record carrying none of the four kind keys breaks this precondition.
            ZT_PRECONDITION(hasKind);
            const int treeNodeKind = kindOf(kindKey);
            ZT_PRECONDITION(treeNodeKind != ZTTreeNode::Unknown);

            auto node = std::make_unique<ZTTreeNode>();
            node->nodeKind = treeNodeKind;
            const QVariantList entries = record.value(QStringLiteral("entries")).toList();
            // isLeaf depends on whether the key is present, not on whether the list is empty. An
            // archive year's empty "entries" list still makes a folder that is not a leaf.
            node->isLeaf = !record.contains(QStringLiteral("entries"));
            if (record.contains(QStringLiteral("managerMessage"))) {
                node->managerName = record.value(QStringLiteral("managerName")).toString();
                node->managerMessage = record.value(QStringLiteral("managerMessage")).toString();
                const QVariant arguments = record.value(QStringLiteral("managerMessageArgs"));
                // A list becomes the arguments as is, and any other valid value becomes the only
                // argument.
                if (arguments.typeId() == QMetaType::QVariantList)
                    node->managerMessageArgs = arguments.toList();
                else if (arguments.isValid())
                    node->managerMessageArgs = {arguments};
            }
            const QVariantList scope = record.value(QStringLiteral("timeScope")).toList();
            // Only a two-element list sets a scope. Anything else leaves timeScope empty, so
            // holds() is false for every moment.
            if (scope.size() == 2)
                node->timeScope = std::pair(scope.at(0).toDateTime(), scope.at(1).toDateTime());
            // The title is the value stored under the kind key itself: {"folder": "Kontrahenci"}
            // gives the title "Kontrahenci".
            node->nodeTitle = record.value(kindKey).toString();
            node->headerTitlePart = record.value(QStringLiteral("headerTitlePart")).toString();
            node->iconName = record.value(QStringLiteral("icon")).toString();

            // placed keeps a raw pointer to the node after it is moved into its owner's vector. It
            // is used for lastSection, lastFolder and fillChildren.
            ZTTreeNode *placed = node.get();
            if (treeNodeKind == ZTTreeNode::Section || treeNodeKind == ZTTreeNode::Separator) {
                node->row = int(top.size());
                top.push_back(std::move(node));
                if (treeNodeKind == ZTTreeNode::Section)
                    lastSection = placed;
                // A new section or separator closes the current folder, so items that follow are
                // dropped until another folder appears.
                lastFolder = nullptr;
            } else if (treeNodeKind == ZTTreeNode::Folder && lastSection) {
                node->parent = lastSection;
                node->row = int(lastSection->children.size());
                lastSection->children.push_back(std::move(node));
                lastFolder = placed;
            } else if (treeNodeKind == ZTTreeNode::Item && lastFolder) {
                node->parent = lastFolder;
                node->row = int(lastFolder->children.size());
                lastFolder->children.push_back(std::move(node));
            } else {
                // The orphan node is destroyed with its unique_ptr here, and its entries and
                // archive year are never read.
                continue; // a folder before any section, an item before any folder
            }
            // This recursion uses the same Builder. Folders nested in a section land under it,
            // because it just became lastSection, and items nested in a folder land under that
            // folder.
            if (!entries.isEmpty())
                add(entries);
            const QVariant archiveYear = record.value(QStringLiteral("archiveYear"));
            // Lazy months need the document manager and apply only to folders. Without a manager,
            // year folders get no children at all.
            if (documents && archiveYear.isValid() && treeNodeKind == ZTTreeNode::Folder) {
                // The closure copies the manager pointer, the sort order and the year rather than
                // the Builder, so it can run long after build returns. The manager must outlive
                // the tree.
                placed->fillChildren = [documents = documents, ascending = monthsAscending,
                                        year = archiveYear.toInt()](ZTTreeNode &folder) {
                    // A fresh Builder with lastFolder preset to the year's folder puts each month
                    // record under it as an item, with rows counted from 0 in that folder.
                    Builder months;
                    months.lastFolder = &folder;
                    months.add(ZTSidebarTree::describeArchiveMonths(*documents, year, ascending));
                };
            }
        }
    }
};

// Searches depth-first, top to bottom, and stops at the first node whose scope holds the issue
// date. A matching node is not entered. A node that does not match is filled and searched, which
// makes the months of every archive year the search passes through.
void findIn(const std::vector<std::unique_ptr<ZTTreeNode>> &nodes, const ZTDocument &document, ZTTreeNode **found)
{
    for (const auto &node : nodes) {
        if (*found)
            return;
        if (node->holds(document.issueDate())) {
            *found = node.get();
        } else {
            node->ensureChildren();
            findIn(node->children, document, found);
        }
    }
}

} // namespace

// Every "SidebarYear<year>" icon maps to one shared picture name; all other icon names pass
// through unchanged.
QString ZTTreeNode::imageName() const
{
    return iconName.startsWith(QLatin1String("SidebarYear")) ? QStringLiteral("SidebarYear") : iconName;
}

int ZTTreeNode::rowHeight() const
{
    switch (nodeKind) {
    case Section: return 20;
    case Folder: return 40;
    case Item: return 24;
    case Separator: return 12;
    default:
        ZTLOG(QStringLiteral("unknown ZTTreeNodeKind"));
        return 0;
    }
}

QList<int> ZTTreeNode::path() const
{
    QList<int> indexes;
    // The walk goes up to the root, prepending each row. Child 2 of folder 0 in section 3 gives
    // [3, 0, 2].
    for (const ZTTreeNode *node = this; node; node = node->parent)
        indexes.prepend(node->row);
    return indexes;
}

const QList<int> &ZTSidebarTree::draftsPath()
{
    // This path is fixed because describe() always puts the drafts folder first in the first
    // section.
    static const QList<int> path{0, 0};
    return path;
}

const QList<int> &ZTSidebarTree::currentMonthPath()
{
    // The current month's folder always comes second in that section, after the drafts.
    static const QList<int> path{0, 1};
    return path;
}

QVariantList ZTSidebarTree::describe(const ZTDocumentManager &documents, bool monthsSortAscending)
{
    // The month is read once per description, so the current folder follows today's month only
    // when the tree is built again.
    const int thisMonth = currentMonth();
    QVariantList sections;

    QVariantMap drafts = documentQuery(QStringLiteral("findDrafts"), {});
    drafts.insert(QStringLiteral("folder"), QStringLiteral("W edycji"));
    drafts.insert(QStringLiteral("icon"), QStringLiteral("SidebarDraft"));
    drafts.insert(QStringLiteral("headerTitlePart"), QStringLiteral("w edycji"));
    const QVariantMap current = monthOfThisYear(thisMonth, QStringLiteral("Wystawione %1").arg(inMonth(thisMonth)),
                                                QStringLiteral("SidebarCurrent"));
    sections.append(QVariantMap{{QStringLiteral("section"), QStringLiteral("BIEŻĄCE DOKUMENTY")},
                                {QStringLiteral("entries"), QVariantList{drafts, current}}});

    // Top-level positions after the first section depend on which sections exist, so only the two
    // paths above are fixed.
    QList<ZTMonthEntry> months = documents.monthsWithDocumentsIssuedThisYear(monthsSortAscending);
    if (!months.isEmpty()) {
        // When ascending order is asked for, the list the manager returns for that flag is
        // reversed before the folders are made.
        if (monthsSortAscending)
            std::reverse(months.begin(), months.end());
        QVariantList folders;
        for (const ZTMonthEntry &month : std::as_const(months))
            folders.append(monthOfThisYear(month.number, month.name, monthIcon(month.number)));
        sections.append(QVariantMap{{QStringLiteral("section"), QStringLiteral("DOKUMENTY Z TEGO ROKU")},
                                    {QStringLiteral("entries"), folders}});
    }

    const QList<int> years = documents.yearsOfArchivedDocuments();
    if (!years.isEmpty()) {
        QVariantList folders;
        // Archive years are walked from the last element back, so the order is inverted: [a, b, c]
        // gives the folders c, b, a.
        for (auto year = years.crbegin(); year != years.crend(); ++year) {
            const int y = *year;
            QVariantMap folder = documentQuery(QStringLiteral("documentsIssuedInYear"), {y});
            folder.insert(QStringLiteral("folder"), QString::number(y));
            folder.insert(QStringLiteral("icon"), QStringLiteral("SidebarYear%1").arg(y));
            folder.insert(QStringLiteral("headerTitlePart"), QStringLiteral("wystawionych w roku %1").arg(y));
            folder.insert(QStringLiteral("archiveYear"), y);
            // The empty list makes the folder a container. Its months come later from the
            // fillChildren closure that the Builder attaches because of "archiveYear".
            folder.insert(QStringLiteral("entries"), QVariantList()); // a folder, whose months come later
            folders.append(folder);
        }
        sections.append(QVariantMap{{QStringLiteral("section"), QStringLiteral("ARCHIWUM DOKUMENTÓW")},
                                    {QStringLiteral("entries"), folders}});
    }

    // The separator is a top-level record of its own, placed between the archive and the customers
    // section.
    sections.append(QVariantMap{{QStringLiteral("separator"), QString()}});
    const QVariantMap customers{{QStringLiteral("folder"), QStringLiteral("Kontrahenci")},
                                {QStringLiteral("icon"), QStringLiteral("SidebarCustomers")},
                                {QStringLiteral("managerName"), QStringLiteral("customer")},
                                {QStringLiteral("managerMessage"), QStringLiteral("findAll")}};
    const QVariantMap products{{QStringLiteral("folder"), QStringLiteral("Towary, usługi")},
                               {QStringLiteral("icon"), QStringLiteral("SidebarProducts")},
                               {QStringLiteral("managerName"), QStringLiteral("product")},
                               {QStringLiteral("managerMessage"), QStringLiteral("findAll")}};
    sections.append(QVariantMap{{QStringLiteral("section"), QStringLiteral("KONTRAHENCI, USŁUGI, TOWARY")},
                                {QStringLiteral("entries"), QVariantList{customers, products}}});
    return sections;
}

QVariantList ZTSidebarTree::describeArchiveMonths(const ZTDocumentManager &documents, int year,
                                                  bool monthsSortAscending)
{
    QVariantList items;
    for (const ZTMonthEntry &month : documents.monthsWithDocumentsIssuedForYear(year, monthsSortAscending)) {
        // Year and month go in as two arguments, so the record stores them as a two-element list.
        QVariantMap item = documentQuery(QStringLiteral("documentsIssuedInYear:month"), {year, month.number});
        item.insert(QStringLiteral("item"), month.name);
        item.insert(QStringLiteral("icon"), monthIcon(month.number));
        item.insert(QStringLiteral("headerTitlePart"),
                    QStringLiteral("wystawionych %1 %2").arg(inMonth(month.number)).arg(year));
        item.insert(QStringLiteral("timeScope"), monthScope(year, month.number));
        items.append(item);
    }
    return items;
}

std::vector<std::unique_ptr<ZTTreeNode>> ZTSidebarTree::nodesFromDescription(const QVariantList &records,
                                                                             const ZTDocumentManager *documents,
                                                                             bool monthsSortAscending)
{
    Builder builder;
    builder.documents = documents;
    builder.monthsAscending = monthsSortAscending;
    builder.add(records);
    // Only the top-level vector is returned; all deeper nodes are owned by their parents' children
    // vectors.
    return std::move(builder.top);
}

std::vector<std::unique_ptr<ZTTreeNode>> ZTSidebarTree::build(const ZTDocumentManager &documents,
                                                              bool monthsSortAscending)
{
    return nodesFromDescription(describe(documents, monthsSortAscending), &documents, monthsSortAscending);
}

ZTTreeNode *ZTSidebarTree::nodeAtPath(const std::vector<std::unique_ptr<ZTTreeNode>> &top, const QList<int> &path)
{
    // Each step after the first goes into the previous node's children, making them first. A
    // negative or out-of-range index gives null, and so does an empty path, because node is never
    // set.
    const std::vector<std::unique_ptr<ZTTreeNode>> *level = &top;
    ZTTreeNode *node = nullptr;
    for (int index : path) {
        if (node) {
            node->ensureChildren();
            level = &node->children;
        }
        if (index < 0 || size_t(index) >= level->size())
            return nullptr;
        node = level->at(size_t(index)).get();
    }
    return node;
}

ZTTreeNode *ZTSidebarTree::folderForDocument(const std::vector<std::unique_ptr<ZTTreeNode>> &top,
                                             const ZTDocument &document)
{
    // The current month first, then this year's section, then the archive: the first that
    // covers the date wins, as the tree lists them top to bottom.
    ZTTreeNode *current = nodeAtPath(top, currentMonthPath());
    // The current-month folder is checked on its own first because the loop below skips the first
    // section.
    if (current && current->holds(document.issueDate()))
        return current;
    ZTTreeNode *found = nullptr;
    // Starting at 1 skips the first section, which holds the drafts and the current month. The
    // separator has no children to search, and the loop stops once something is found.
    for (size_t i = 1; i < top.size() && !found; ++i)
        findIn(top[i]->children, document, &found);
    return found;
}
