#pragma once

#include "ZTMainMenu.h"
#include "ZTNewCompanyDialog.h"

#include "app/ZTDocumentActions.h"
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class SettingsStore;
class ZTAppController;
class ZTDefaultsManager;
class ZTAppWindowController;
class ZTBackupController;
class ZTBackupProgressWindow;
class ZTCompanyLock;
class ZTSingleInstance;

// The window program put together: the application controller with the backup controller and
// the calendar, the first start without a company, the main window with its menus, the
// overdue count in the title and on the launcher, links handed over by a second start, and
// switching between companies.
class ZTDesktopProgram : public QObject
{
    Q_OBJECT

public:
    // Over the standard settings store.
    explicit ZTDesktopProgram(QObject *parent = nullptr);
    ZTDesktopProgram(SettingsStore &settings, ZTDefaultsManager &defaults, QObject *parent = nullptr);
    ~ZTDesktopProgram() override;

    // Starts the program: the chosen company (asking for one when none exists), its store, the
    // window. False when the user declined to make the first company (the program ends).
    // Runs asynchronously when the first company must be asked for; `started` reports the end.
    void start(const QString &requestedNip = {});
    bool isStarted() const { return m_window != nullptr; }

    // "faktura://NUMBER" shows that document; no arguments bring the window forward.
    void handleArguments(const QStringList &arguments);
    // Another company's data in the window; takes effect after the current event.
    void switchCompany(const QString &nip);
    void addCompany();

    ZTAppController &appController() const { return *m_app; }
    ZTAppWindowController *windowController() const { return m_window.get(); }
    ZTMainMenu *mainMenu() const { return m_menu; }
    ZTNewCompanyDialog *newCompanyDialog() const { return m_companyDialog; }
    ZTBackupController *backupController() const { return m_backup; }
    ZTBackupProgressWindow *backupProgressWindow() const { return m_progressWindow.get(); }

    // The title of the main window: the company's NIP and the number of overdue documents.
    static QString windowTitle(const QString &nip, qsizetype overdueCount);
    // The freedesktop launcher's count (com.canonical.Unity.LauncherEntry), sent on the
    // session bus; false when there is no bus.
    static bool sendLauncherCount(qsizetype count);

signals:
    void started(bool ok);
    // The main window is on screen with its sidebar and first list.
    void windowShown();

private:
    void setUp();
    void openWindow();
    void closeWindowController();
    void askForFirstCompany();
    bool makeCompany(ZTNewCompanyDialog *dialog);
    void updateOverdueCount(qsizetype count);
    void presentError(const Error &error);
    void logWindowState() const;
    void setUpBackup();
    void showAbout();
    void showPreferences();

    std::unique_ptr<ZTAppController> m_app;
    ZTBackupController *m_backup = nullptr;
    std::unique_ptr<ZTDocumentActions> m_actions;
    std::unique_ptr<ZTAppWindowController> m_window;
    QPointer<ZTMainMenu> m_menu;
    QPointer<ZTNewCompanyDialog> m_companyDialog;
    std::unique_ptr<ZTBackupProgressWindow> m_progressWindow;
    std::unique_ptr<ZTCompanyLock> m_lock;
    ScopedObserver m_overdueObserver;
    qsizetype m_overdueCount = 0;
};
