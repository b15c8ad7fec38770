#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SettingsStore;
class ZTDocument;
class ZTDocumentManager;

// One row of the folder sidebar: a section header, a folder, an item inside a folder, or the
// separator. A folder or item carries what its list needs to fetch its documents: the manager,
// the query's name and arguments, the period it covers and the phrase for the list's header.
struct ZTTreeNode
{
    enum Kind { Unknown = 0, Section = 2, Folder = 4, Item = 8, Separator = 16 };

    int nodeKind = Section;
    QString nodeTitle = QStringLiteral("Untitled");
    QString iconName;
    bool isLeaf = false;
    std::vector<std::unique_ptr<ZTTreeNode>> children;
    // Makes the children when they are first asked for (an archive year's months: a dozen
    // queries a year that a start need not wait for); empty once they are made.
    std::function<void(ZTTreeNode &)> fillChildren;
    ZTTreeNode *parent = nullptr;
    int row = 0; // among its siblings (the top level for sections and the separator)

    QString managerName;       // "document", "customer" or "product"
    QString managerMessage;    // the query's name
    QVariantList managerMessageArgs; // none, the month, the year, or [year, month]
    QString headerTitlePart;   // "Lista dokumentów %1" of the document list
    std::optional<std::pair<QDateTime, QDateTime>> timeScope; // both ends inclusive

    bool managerCallHasArguments() const { return !managerMessageArgs.isEmpty(); }
    bool isSelectable() const { return nodeKind == Folder || nodeKind == Item; }
    bool holds(const QDateTime &moment) const
    {
        return timeScope && timeScope->first <= moment && moment <= timeScope->second;
    }
    // Makes the children if they wait to be made.
    void ensureChildren()
    {
        if (!fillChildren)
            return;
        const std::function<void(ZTTreeNode &)> fill = std::move(fillChildren);
        fillChildren = nullptr;
        fill(*this);
    }
    bool hasChildren() const { return fillChildren || !children.empty(); }
    // The picture's name: every year folder shares "SidebarYear".
    QString imageName() const;
    // Points: 20 section, 40 folder, 24 item, 12 separator; 0 (logged) for an unknown kind.
    int rowHeight() const;
    // The child indexes from the top level down.
    QList<int> path() const;
};

// The sidebar's tree: described from the store as an ordered list of records, then made into
// nodes. Today's month and year decide the current folders; the tree follows the data only
// when it is built again.
class ZTSidebarTree
{
public:
    static const QList<int> &draftsPath();       // [0, 0]
    static const QList<int> &currentMonthPath(); // [0, 1]

    // The description's top level: "BIEŻĄCE DOKUMENTY", this year's months, the archive, the
    // separator, "KONTRAHENCI, USŁUGI, TOWARY". An archive year's record names its year
    // ("archiveYear"); its months are described when its node is first opened.
    static QVariantList describe(const ZTDocumentManager &documents, bool monthsSortAscending);
    // The records of an archive year's months, in the order asked for.
    static QVariantList describeArchiveMonths(const ZTDocumentManager &documents, int year, bool monthsSortAscending);
    // The top-level nodes of a description; malformed records are logged and skipped. With the
    // documents, an archive year's node makes its months when first asked for.
    static std::vector<std::unique_ptr<ZTTreeNode>> nodesFromDescription(const QVariantList &records,
                                                                        const ZTDocumentManager *documents = nullptr,
                                                                        bool monthsSortAscending = false);
    static std::vector<std::unique_ptr<ZTTreeNode>> build(const ZTDocumentManager &documents, bool monthsSortAscending);

    // The node at a path among the top-level nodes (making the children along it); null when
    // the path leads nowhere.
    static ZTTreeNode *nodeAtPath(const std::vector<std::unique_ptr<ZTTreeNode>> &top, const QList<int> &path);
    // Where an issued document is listed: the current-month folder, this year's month folders,
    // then the archive's month items; null when no folder covers its issue date.
    static ZTTreeNode *folderForDocument(const std::vector<std::unique_ptr<ZTTreeNode>> &top,
                                         const ZTDocument &document);
};
