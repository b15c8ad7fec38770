/*
 * Feeds the document list's filter from a two-group scope bar: a kind group that takes several
 * choices and a status group that takes one. Each change of drafts mode or of the kinds present
 * ends in buildFilterPredicate, which passes the selected kinds as ints, the status and whether
 * status applies on to the filter, then emits filterChanged. The status choice is kept here in
 * m_status, apart from the base class's selection, and showSelection draws it back onto the bar
 * after the base has drawn its own.
 */
#include "ZTDocumentScopeBarController.h"

#include "app/ZTDocumentListFilter.h"

// Built once on first call and shared afterwards; its order is the order updateItems keeps when it
// leaves out kinds that are absent.
const QList<ZTScopeBarGroup::Item> &ZTDocumentScopeBarController::kindItems()
{
    static const QList<ZTScopeBarGroup::Item> items{
        {QString(), QStringLiteral("Wszystko")},    {QStringLiteral("1"), QStringLiteral("Standardowa")},
        {QStringLiteral("128"), QStringLiteral("Uproszczona")}, {QStringLiteral("64"), QStringLiteral("Marża")},
        {QStringLiteral("2"), QStringLiteral("Pro forma")},     {QStringLiteral("32"), QStringLiteral("Zaliczki")},
        {QStringLiteral("4"), QStringLiteral("Korekty")},       {QStringLiteral("16"), QStringLiteral("Rachunki")},
    };
    return items;
}

ZTDocumentScopeBarController::ZTDocumentScopeBarController(SettingsStore &settings, ZTDocumentListFilter &filter,
                                                           QObject *parent)
    : ZTListViewScopeBarController(settings, parent), m_filter(filter)
{
    ZTScopeBarGroup kinds{QStringLiteral("Pokaż:"), false, ZTScopeBarGroup::Selection::Several, false, kindItems()};
    ZTScopeBarGroup status{QStringLiteral("Status:"),
                           true,
                           ZTScopeBarGroup::Selection::One,
                           false,
                           {{QStringLiteral("ANY"), QStringLiteral("Dowolny")},
                            {QStringLiteral("PAID"), QStringLiteral("Zapłacone")},
                            {QStringLiteral("UNPAID"), QStringLiteral("Niezapłacone")},
                            {QStringLiteral("OVERDUE"), QStringLiteral("Zaległe")},
                            {QStringLiteral("CANCELED"), QStringLiteral("Anulowane")}}};
    setGroups({kinds, status});
    buildFilterPredicate();
}

void ZTDocumentScopeBarController::setDraftsSelected(bool drafts)
{
    // While drafts are shown the status group is off and the filter is told so. m_status itself is
    // kept, so leaving the drafts brings the same status back.
    m_statusEnabled = !drafts;
    bar()->setGroupEnabled(kStatusGroup, m_statusEnabled);
    showSelection();
    buildFilterPredicate();
}

void ZTDocumentScopeBarController::updateItems(const QList<int> &presentKinds)
{
    // Raised for the whole rebuild and lowered only at the very end, after the predicate is built.
    m_ignoreSelections = true;
    QList<ZTScopeBarGroup> all = groups();
    QList<ZTScopeBarGroup::Item> shown;
    for (const ZTScopeBarGroup::Item &item : kindItems())
        if (item.identifier.isEmpty() || presentKinds.contains(item.identifier.toInt()))
            shown << item;
    // The groups are rebuilt only when the shown identifiers differ in count or order; e.g.
    // present kinds {1, 4} give Wszystko, Standardowa, Korekty, and the same kinds passed again
    // leave the bar untouched.
    if (all[kKindGroup].items.size() != shown.size() ||
        !std::equal(shown.cbegin(), shown.cend(), all[kKindGroup].items.cbegin(),
                    [](const auto &a, const auto &b) { return a.identifier == b.identifier; })) {
        all[kKindGroup].items = shown;
        setGroups(all);
        // The status group's enabled state is set again after setGroups, so drafts mode holds
        // across the rebuild.
        bar()->setGroupEnabled(kStatusGroup, m_statusEnabled);
    }
    keepSelectableItems();
    showSelection();
    buildFilterPredicate();
    m_ignoreSelections = false;
}

void ZTDocumentScopeBarController::singleSelectionChanged(int group, const QString &identifier)
{
    // Only the status group's choice is stored here; the kinds are read from m_selectedItems when
    // the predicate is built.
    if (group == kStatusGroup)
        m_status = identifier;
}

void ZTDocumentScopeBarController::showSelection()
{
    ZTListViewScopeBarController::showSelection();
    // Every status item is set on or off, so exactly the one equal to m_status shows selected.
    for (const ZTScopeBarGroup::Item &item : groups().value(kStatusGroup).items)
        bar()->setSelected(kStatusGroup, item.identifier, item.identifier == m_status);
}

void ZTDocumentScopeBarController::buildFilterPredicate()
{
    QList<int> kinds;
    // Kind identifiers go on as ints, in the order m_selectedItems holds them.
    for (const QString &id : m_selectedItems)
        kinds << id.toInt();
    m_filter.setScope(kinds, m_status, m_statusEnabled);
    emit filterChanged();
}
