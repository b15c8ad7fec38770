#pragma once

#include "ZTScopeBar.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class SettingsStore;
class ZTDocumentScopeBarSortViewController;

// What the scope bars of the document, customer and product lists share: the bar built from its
// group records, the sort control at its end, and the one group where several items may be
// chosen together, headed by "Wszystko" (blank identifier). Choosing "Wszystko", dropping the
// last chosen item, or choosing the one that would leave every item chosen returns the group to
// "Wszystko". Changes the controller makes itself are not taken for the user's.
class ZTListViewScopeBarController : public QObject
{
    Q_OBJECT

public:
    ZTListViewScopeBarController(SettingsStore &settings, QObject *parent = nullptr);
    ~ZTListViewScopeBarController() override;

    ZTScopeBar *bar() const { return m_bar; }
    ZTDocumentScopeBarSortViewController *sortController() const { return m_sort; }
    const QList<ZTScopeBarGroup> &groups() const { return m_groups; }
    // The identifiers chosen in the group of several (empty: "Wszystko").
    QStringList selectedItems() const { return m_selectedItems; }

    // What the user does on the bar: the same as a click on the item's button.
    void choose(int group, const QString &identifier, bool selected);

signals:
    // The bar's choice changed: the list filters anew.
    void filterChanged();

protected:
    // The group records changed: the bar is built anew and shows the current choice.
    void reloadBar();
    void setGroups(const QList<ZTScopeBarGroup> &groups);
    // The choice of the user on a group other than the one of several (chosen or dropped alike).
    virtual void singleSelectionChanged(int group, const QString &identifier) = 0;
    virtual void buildFilterPredicate() = 0;
    // Drops chosen items the group no longer holds; "Wszystko" when none remains.
    void keepSelectableItems();
    // Shows the current choice on the bar (the selection of other groups is the subclass's).
    virtual void showSelection();

    int m_severalGroup = 0; // the group where several items combine; -1: none
    // Whether choosing every item of that group means "Wszystko" (kinds: yes; labels, which
    // must all match, no).
    bool m_everyItemIsAll = true;
    QStringList m_selectedItems;
    bool m_ignoreSelections = false;

private:
    void selectedStateChanged(bool selected, const QString &identifier, int group);

    QPointer<ZTScopeBar> m_bar; // the list's view owns it once placed there
    ZTDocumentScopeBarSortViewController *m_sort;
    QList<ZTScopeBarGroup> m_groups;
};
