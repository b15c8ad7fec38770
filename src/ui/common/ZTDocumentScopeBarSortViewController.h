#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QToolButton>
#include <QString>

class QMenu;
class QToolButton;
class SettingsStore;

// The sort control at the right end of a list's scope bar: a menu of the keys the list sorts by.
// Choosing the key in use turns the direction round, another key sorts ascending; the key and the
// direction are kept in the settings of the list's kind, so that the next run sorts the same.
class ZTDocumentScopeBarSortViewController : public QObject
{
    Q_OBJECT

public:
    // Whose sort it keeps: each list kind has its own two settings.
    enum class ListKind { Documents, Customers, Products, Other };

    ZTDocumentScopeBarSortViewController(SettingsStore &settings, QObject *parent = nullptr);
    ~ZTDocumentScopeBarSortViewController() override;

    QToolButton *view() const { return m_button; }
    QMenu *menu() const { return m_menu; }

    // The keys with their menu titles, in menu order.
    void setSortOptions(const QList<QPair<QString, QString>> &options);
    // Fills the menu with one item per option.
    void prepareDefaultSortOptions();
    // Attaches the control to a list of that kind: the stored key and direction, or the fallback
    // ascending, sorted at once.
    void setListViewController(ListKind kind, const QString &fallbackKey);

    // The user's choice of a key (the menu's item at that index).
    void sortingMethodChanged(int index);
    void applySortKey(const QString &key);

    QString sortKey() const { return m_key; }
    bool ascending() const { return m_ascending; }
    // The image beside the key in use: "SortAsc" or "SortDesc".
    QString sortImage() const;

    static QString keySetting(ListKind kind);       // "ZTDocumentListScopeBarSortKey", …
    static QString directionSetting(ListKind kind); // "ZTDocumentListScopeBarSortAscendingKey", …

signals:
    // The list sorts anew by this key and direction.
    void sortChanged(const QString &key, bool ascending);

private:
    void restoreSavedStateWithFallbackToKey(const QString &key);
    void sortListWithKey(const QString &key);
    void updateMenu();

    SettingsStore &m_settings;
    QPointer<QToolButton> m_button; // the bar owns it once placed there
    QMenu *m_menu;
    QList<QPair<QString, QString>> m_options;
    ListKind m_kind = ListKind::Other;
    QString m_key;
    bool m_ascending = true;
};
