/*
 * Builds the product scope bar as one "Pokaż:" group: a "Wszystko" item followed by one item per
 * catalogue label. A label's identifier wraps it in asterisks, so "Promocja" becomes "*Promocja*".
 * buildFilterPredicate strips them again to hand the plain labels to the filter. reloadItems
 * rebuilds the group, keeps what is still selectable, redraws and rebuilds the filter, with
 * m_ignoreSelections set for the duration.
 */
#include "ZTProductScopeBarController.h"

#include "app/ZTProductListModel.h"

ZTProductScopeBarController::ZTProductScopeBarController(SettingsStore &settings, ZTProductListFilter &filter,
                                                         QObject *parent)
    : ZTListViewScopeBarController(settings, parent), m_filter(filter)
{
    m_everyItemIsAll = false;
    reloadItems({});
}

void ZTProductScopeBarController::reloadItems(const QStringList &labels)
{
    // "Wszystko" has an empty identifier, so it can never collide with a label's starred
    // identifier.
    QList<ZTScopeBarGroup::Item> items{{QString(), QStringLiteral("Wszystko")}};
    for (const QString &label : labels)
        items.append({QStringLiteral("*%1*").arg(label), label, QStringLiteral("Tag")});
    m_ignoreSelections = true;
    setGroups({ZTScopeBarGroup{QStringLiteral("Pokaż:"), false, ZTScopeBarGroup::Selection::Several, false, items}});
    keepSelectableItems();
    showSelection();
    buildFilterPredicate();
    m_ignoreSelections = false;
}

QString ZTProductScopeBarController::textForListViewHeader() const
{
    return m_filter.headerText();
}

void ZTProductScopeBarController::buildFilterPredicate()
{
    QStringList labels;
    for (const QString &id : std::as_const(m_selectedItems))
        labels << id.mid(1, id.size() - 2);
    m_filter.setLabels(labels);
    emit headerChanged(m_filter.headerText());
    emit filterChanged();
}
