/*
 * Keeps the chosen items of the one group of several on a ZTScopeBar, and leaves the other groups
 * and the filter to subclasses. Every click arrives in selectedStateChanged, either from the bar's
 * signal or from choose. That method updates m_selectedItems, redraws the choice and calls
 * buildFilterPredicate. m_ignoreSelections stays set for the whole pass, so selections the
 * controller makes on the bar while redrawing are not handled again.
 */
#include "ZTListViewScopeBarController.h"

#include "ZTDocumentScopeBarSortViewController.h"

#include <QToolButton>

ZTListViewScopeBarController::ZTListViewScopeBarController(SettingsStore &settings, QObject *parent)
    : QObject(parent), m_bar(new ZTScopeBar), m_sort(new ZTDocumentScopeBarSortViewController(settings, this))
{
    // The sort button goes onto the bar as its accessory view.
    m_bar->setAccessoryView(m_sort->view());
    connect(m_bar, &ZTScopeBar::selectedStateChanged, this, &ZTListViewScopeBarController::selectedStateChanged);
}

ZTListViewScopeBarController::~ZTListViewScopeBarController()
{
    // The bar lives in the list's view once placed there.
    if (m_bar && !m_bar->parent())
        delete m_bar;
}

void ZTListViewScopeBarController::setGroups(const QList<ZTScopeBarGroup> &groups)
{
    m_groups = groups;
    reloadBar();
}

void ZTListViewScopeBarController::reloadBar()
{
    m_bar->setGroups(m_groups);
    showSelection();
}

void ZTListViewScopeBarController::showSelection()
{
    if (m_severalGroup < 0 || m_severalGroup >= m_groups.size())
        return;
    for (const ZTScopeBarGroup::Item &item : m_groups.at(m_severalGroup).items) {
        // The blank "Wszystko" item is shown chosen exactly when no other item is.
        const bool chosen = item.identifier.isEmpty() ? m_selectedItems.isEmpty() : m_selectedItems.contains(item.identifier);
        m_bar->setSelected(m_severalGroup, item.identifier, chosen);
    }
}

void ZTListViewScopeBarController::keepSelectableItems()
{
    if (m_severalGroup < 0 || m_severalGroup >= m_groups.size())
        return;
    QStringList present;
    for (const ZTScopeBarGroup::Item &item : m_groups.at(m_severalGroup).items)
        present << item.identifier;
    // The bar is not redrawn here; the result shows at the next reloadBar or selection.
    m_selectedItems.removeIf([&present](const QString &id) { return !present.contains(id); });
}

void ZTListViewScopeBarController::choose(int group, const QString &identifier, bool selected)
{
    selectedStateChanged(selected, identifier, group);
}

void ZTListViewScopeBarController::selectedStateChanged(bool selected, const QString &identifier, int group)
{
    if (m_ignoreSelections)
        return;
    m_ignoreSelections = true;
    if (group == m_severalGroup) {
        // value() gives an empty group for an index out of range, so the count is 0 there.
        const qsizetype itemCount = m_groups.value(group).items.size();
        const bool lastDropped = !selected && m_selectedItems.size() == 1 && m_selectedItems.contains(identifier);
        // "Wszystko" plus every item but this one already chosen: choosing it means everything.
        const bool wouldBeAll = m_everyItemIsAll && selected && itemCount == m_selectedItems.size() + 2;
        // Example: "Wszystko" and three kinds give itemCount 4; with two kinds chosen, choosing
        // the third makes 4 == 2 + 2 and the group returns to "Wszystko".
        if (identifier.isEmpty() || lastDropped || wouldBeAll) {
            m_selectedItems.clear();
        } else if (selected) {
            if (!m_selectedItems.contains(identifier))
                m_selectedItems.append(identifier);
        } else {
            m_selectedItems.removeAll(identifier);
        }
    } else {
        singleSelectionChanged(group, identifier);
    }
    showSelection();
    buildFilterPredicate();
    m_ignoreSelections = false;
}
