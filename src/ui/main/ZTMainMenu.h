#pragma once

#include "platform/NotificationCenter.h"

#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QToolBar>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QMenuBar;
class ZTAppWindowController;

// What the menus ask of the program around the window: companies, backups, preferences, quit.
struct ZTProgramCommands
{
    std::function<QStringList()> companies;   // the known NIPs, in order
    std::function<QString(const QString &nip)> companyTitle; // as the "Firma" menu names it
    std::function<QString()> activeCompany;
    std::function<void(const QString &nip)> switchCompany;
    std::function<void()> addCompany;
    std::function<void()> backup;
    std::function<void()> restore;
    std::function<void()> preferences;
    std::function<void()> about;
    std::function<void()> quit;
};

// The program's main menu and toolbar, in Polish: every command of the window with its keys,
// each enabled by its condition, re-evaluated whenever the window's content or selection
// changes.
class ZTMainMenu : public QObject
{
    Q_OBJECT

public:
    ZTMainMenu(ZTAppWindowController &window, ZTProgramCommands commands, int currentMonth);
    ~ZTMainMenu() override;

    // "Wystawione w marcu", "Wystawione we wrześniu": the current month's folder and command.
    static QString currentMonthTitle(int month);

    QMenuBar *menuBar() const;
    QToolBar *toolBar() const { return m_toolBar; }
    // The command of that object name (each action is named for tests and the log).
    QAction *action(const QString &objectName) const;
    void updateActions();
    void rebuildCompanyMenu();
    // Names the companies as a person knows them (seller and NIP); called as the menu opens.
    void nameCompanies();
    bool sidebarExpanded() const { return m_expanded; }

private:
    QAction *add(QMenu *menu, const QString &objectName, const QString &title, std::function<void()> run,
                 std::function<bool()> enabled = {}, const QKeySequence &keys = {});
    void toggleSidebarExpandCollapseEntries();
    void updateExpandCollapseMenuEntry(bool expanded);

    ZTAppWindowController &m_window;
    ZTProgramCommands m_commands;
    QPointer<QToolBar> m_toolBar;
    QPointer<QMenu> m_companyMenu;
    QAction *m_expandAction = nullptr;
    bool m_expanded = false;
    std::vector<std::pair<QAction *, std::function<bool()>>> m_conditions;
    ScopedObserver m_expansionObserver;
};
