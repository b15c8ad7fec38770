/*
 * Keeps a list's sort key and direction behind a tool button whose menu offers the options given
 * to setSortOptions. The calls need this order: setSortOptions, then prepareDefaultSortOptions,
 * then setListViewController, because restoring checks the stored key against m_options and
 * updateMenu matches menu items to options by position. Every change goes through sortListWithKey,
 * whether it comes from restoring, from the menu or from applySortKey. sortListWithKey writes the
 * settings of the list's kind, refreshes the menu and button, and emits sortChanged.
 */
#include "ZTDocumentScopeBarSortViewController.h"

#include "ZTIcons.h"

#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

#include <QMenu>
#include <QToolButton>

#include <algorithm>

ZTDocumentScopeBarSortViewController::ZTDocumentScopeBarSortViewController(SettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_button(new QToolButton), m_menu(new QMenu(m_button))
{
    m_button->setObjectName(QStringLiteral("oSortButton"));
    m_button->setAccessibleName(QStringLiteral("Sortowanie"));
    m_button->setToolTip(QStringLiteral("Sortowanie listy"));
    m_button->setMenu(m_menu);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setAutoRaise(true);
    m_menu->setObjectName(QStringLiteral("oSortMenu"));
}

ZTDocumentScopeBarSortViewController::~ZTDocumentScopeBarSortViewController()
{
    // The button belongs to the bar it sits in once placed there; alone it is ours.
    if (m_button && !m_button->parent())
        delete m_button;
}

QString ZTDocumentScopeBarSortViewController::keySetting(ListKind kind)
{
    // Other has no settings of its own: the empty name makes restoring fall back to the given key
    // and makes sortListWithKey skip saving.
    switch (kind) {
    case ListKind::Documents: return QStringLiteral("ZTDocumentListScopeBarSortKey");
    case ListKind::Customers: return QStringLiteral("ZTCustomerListScopeBarSortKey");
    case ListKind::Products: return QStringLiteral("ZTProductListScopeBarSortKey");
    case ListKind::Other: break;
    }
    return {};
}

QString ZTDocumentScopeBarSortViewController::directionSetting(ListKind kind)
{
    switch (kind) {
    case ListKind::Documents: return QStringLiteral("ZTDocumentListScopeBarSortAscendingKey");
    case ListKind::Customers: return QStringLiteral("ZTCustomerListScopeBarSortAscendingKey");
    case ListKind::Products: return QStringLiteral("ZTProductListScopeBarSortAscendingKey");
    case ListKind::Other: break;
    }
    return {};
}

void ZTDocumentScopeBarSortViewController::setSortOptions(const QList<QPair<QString, QString>> &options)
{
    m_options = options;
}

void ZTDocumentScopeBarSortViewController::prepareDefaultSortOptions()
{
    // Clearing first lets the menu be filled again after the options change without doubling
    // items; each item captures its index, so item i always stands for the option at position i.
    m_menu->clear();
    for (int i = 0; i < m_options.size(); ++i) {
        QAction *item = m_menu->addAction(m_options.at(i).second);
        item->setObjectName(QStringLiteral("sortBy_%1").arg(m_options.at(i).first));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { sortingMethodChanged(i); });
    }
}

void ZTDocumentScopeBarSortViewController::setListViewController(ListKind kind, const QString &fallbackKey)
{
    m_kind = kind;
    restoreSavedStateWithFallbackToKey(fallbackKey);
}

void ZTDocumentScopeBarSortViewController::restoreSavedStateWithFallbackToKey(const QString &key)
{
    const QString keyName = keySetting(m_kind);
    if (keyName.isEmpty()) {
        ZTLOG(QStringLiteral("unknown parentControllerClass"));
        applySortKey(key);
        return;
    }
    const QString stored = m_settings.stringValue(keyName);
    const bool known = std::any_of(m_options.cbegin(), m_options.cend(), [&](const auto &o) { return o.first == stored; });
    // A stored key that is no longer among the options counts as none: clearing m_key makes
    // applySortKey take the fallback as a new key and sort ascending, instead of turning the
    // direction round.
    if (stored.isEmpty() || !known) {
        m_key.clear();
        applySortKey(key);
        return;
    }
    m_key = stored;
    // Without a stored direction the list sorts ascending.
    m_ascending = m_settings.contains(directionSetting(m_kind)) ? m_settings.boolValue(directionSetting(m_kind)) : true;
    sortListWithKey(stored);
}

void ZTDocumentScopeBarSortViewController::sortingMethodChanged(int index)
{
    // The index was captured when the menu was built, so it is checked against the options as they
    // are now.
    if (index >= 0 && index < m_options.size())
        applySortKey(m_options.at(index).first);
}

void ZTDocumentScopeBarSortViewController::applySortKey(const QString &key)
{
    // Example: sorted by "name" ascending, choosing "name" again gives descending; choosing "date"
    // then gives "date" ascending.
    if (key == m_key) {
        m_ascending = !m_ascending;
    } else {
        m_key = key;
        m_ascending = true;
    }
    sortListWithKey(key);
}

QString ZTDocumentScopeBarSortViewController::sortImage() const
{
    return m_ascending ? QStringLiteral("SortAsc") : QStringLiteral("SortDesc");
}

void ZTDocumentScopeBarSortViewController::sortListWithKey(const QString &key)
{
    m_key = key;
    // Only a kind with its own key is written and synchronised, and this happens before the
    // signal, so a list that reacts to sortChanged already finds the new values stored.
    if (const QString keyName = keySetting(m_kind); !keyName.isEmpty()) {
        m_settings.setValue(keyName, key);
        m_settings.setValue(directionSetting(m_kind), m_ascending);
        m_settings.synchronize();
    }
    updateMenu();
    emit sortChanged(m_key, m_ascending);
}

void ZTDocumentScopeBarSortViewController::updateMenu()
{
    // The button can be gone with its bar while this controller lives on; then there is nothing to
    // show.
    if (!m_button)
        return;
    const QList<QAction *> items = m_menu->actions();
    QString title;
    // Items and options are paired by position, up to the shorter list; a key that matches none of
    // them leaves the title empty.
    for (int i = 0; i < items.size() && i < m_options.size(); ++i) {
        const bool current = m_options.at(i).first == m_key;
        items.at(i)->setChecked(current);
        items.at(i)->setIcon(current ? ZTIcons::icon(sortImage()) : QIcon());
        if (current)
            title = m_options.at(i).second;
    }
    m_button->setText(title);
    m_button->setIcon(ZTIcons::icon(sortImage()));
    m_button->setToolTip(QStringLiteral("Sortowanie: %1, %2")
                             .arg(title, m_ascending ? QStringLiteral("rosnąco") : QStringLiteral("malejąco")));
}
