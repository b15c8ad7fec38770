/*
 * Runs the desktop program around one app controller it owns. Set-up wires error display, the
 * backup folder choosers and progress window, opening a document by its number, and the
 * overdue-count observer. start() either asks for a first company or opens one. openWindow() locks
 * the company folder, then makes the document actions, the window controller and the menu, and
 * reports once the first list has painted. Switching or adding a company tears these down through
 * closeWindowController() and opens fresh ones after the current event. The overdue count drives
 * the window title and a launcher badge sent over the session bus.
 */
#include "ZTDesktopProgram.h"

#include "ZTAppWindowController.h"
#include "ZTBackupProgressWindow.h"
#include "ZTFolderSidebarViewController.h"
#include "ui/registers/ZTProductListViewController.h"
#include "ui/registers/ZTCustomerListViewController.h"
#include "ui/lists/DocumentListViewController.h"
#include "ui/lists/ZTCustomerAccessoryDocumentList.h"
#include "ZTMainMenu.h"
#include "ZTNewCompanyDialog.h"

#include "app/ZTAppController.h"
#include "app/ZTCompanyLock.h"
#include "app/ZTFactoryDefaults.h"
#include "backup/ZTBackupController.h"
#include "integrations/ZTCalendarDueDateEvents.h"
#include "integrations/ZTCalendarManager.h"
#include "integrations/ZTURLHandler.h"
#include "model/ZTDocument.h"
#include "model/ZTSellerTemplate.h"
#include "platform/SettingsStore.h"
#include "platform/ZTExtensions.h"
#include "platform/ZTLog.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace {

const QString kLauncherAppUri = QStringLiteral("application://pl.tolvana.Tolvana.desktop");

// Tells the program when the first list has been painted: the window is then really shown.
class FirstPaintWatcher : public QObject
{
public:
    // The watcher becomes a child of the watched object, so it is deleted with it; it fires at
    // most once.
    FirstPaintWatcher(QObject *watched, std::function<void()> painted) : QObject(watched), m_painted(std::move(painted))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted) {
            // The callback is moved out and cleared before it is posted, so a later Paint event
            // cannot run it a second time.
            auto painted = std::move(m_painted);
            m_painted = nullptr;
            watched->removeEventFilter(this);
            // Posted with a zero timer, so the callback runs after the paint is handled rather
            // than inside it.
            QTimer::singleShot(0, QCoreApplication::instance(), painted);
        }
        // The event is passed through; watching never blocks the paint.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_painted;
};

} // namespace

// Makes its own app controller. The other constructor binds one to the given settings and
// defaults; both finish in setUp().
ZTDesktopProgram::ZTDesktopProgram(QObject *parent) : QObject(parent), m_app(std::make_unique<ZTAppController>())
{
    setUp();
}

ZTDesktopProgram::ZTDesktopProgram(SettingsStore &settings, ZTDefaultsManager &defaults, QObject *parent)
    : QObject(parent), m_app(std::make_unique<ZTAppController>(settings, defaults))
{
    setUp();
}

void ZTDesktopProgram::setUp()
{
    // The instance is set before anything that may reach the controller through instance(). The
    // destructor clears it only while it still points here.
    ZTAppController::setInstance(m_app.get());
    m_app->setErrorPresenter([this](const Error &error) { presentError(error); });
    setUpBackup();
    m_app->setPreviewHandler([this](const QString &documentID, ZTDocument *) {
        // Without an open window the request is dropped. A number matching no document is only
        // logged.
        if (!m_window)
            return;
        m_window->showWindow();
        if (!m_window->showDocumentListForDocumentWithID(documentID)) {
            ZTLOG(QStringLiteral("no document numbered %1").arg(documentID));
            return;
        }
        const ZTTreeNode *folder = m_window->sidebar()->selectedSidebarNode();
        QString where = folder ? folder->nodeTitle : QString();
        // A folder nested in another folder is logged as its own title, a space, then the parent's
        // title.
        if (folder && folder->parent && folder->parent->nodeKind == ZTTreeNode::Folder)
            where += QLatin1Char(' ') + folder->parent->nodeTitle;
        ZTLOG(QStringLiteral("showing document %1 in folder %2").arg(documentID, where));
    });
    // The notification's object carries the new count as an integer.
    m_overdueObserver = ScopedObserver(NotificationCenter::defaultCenter(),
                                       ZTAppController::kOverdueCountChangedNotification,
                                       [this](const Notification &n) { updateOverdueCount(n.object.toLongLong()); });
}

ZTDesktopProgram::~ZTDesktopProgram()
{
    // The data is committed before the folder is let go.
    if (m_app->coreData())
        m_app->saveBeforeQuit();
    closeWindowController();
    // The progress window goes before m_app, which owns the backup controller whose progress
    // controller the window is bound to.
    m_progressWindow.reset();
    if (ZTAppController::instance() == m_app.get())
        ZTAppController::setInstance(nullptr);
}

void ZTDesktopProgram::setUpBackup()
{
    auto backup = std::make_unique<ZTBackupController>(*m_app);
    // The raw pointer stays valid: ownership passes to m_app at the end of this method, and m_app
    // lives as long as this object.
    m_backup = backup.get();
    m_backup->setBackupFolderChooser([this](const QString &startFolder) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(m_window ? m_window->window() : nullptr,
                                                                 QStringLiteral("Wybierz katalog"), startFolder);
        // The folder dialog returns an empty path on cancel, which becomes nullopt.
        return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    });
    m_backup->setBackupSourceChooser([this](const QString &startFolder) -> std::optional<QString> {
        // A backup is a folder ending in ".tolvana-backup".
        const QString folder = QFileDialog::getExistingDirectory(
            m_window ? m_window->window() : nullptr, QStringLiteral("Wybierz kopię zapasową (katalog .tolvana-backup)"),
            startFolder);
        return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    });
    // Made without a host, because no window exists yet; openWindow() gives it one.
    m_progressWindow = std::make_unique<ZTBackupProgressWindow>(m_backup->progressWindowController(), nullptr);
    m_app->setBackupController(std::move(backup));
}

void ZTDesktopProgram::start(const QString &requestedNip)
{
    registerFactoryDefaults(m_app->settings());
    const QStringList companies = m_app->knownCompanyNips();
    QString nip = requestedNip;
    if (nip.isEmpty() && companies.isEmpty()) {
        // The first-run dialog emits started() later, from its own finished handler.
        askForFirstCompany();
        return;
    }
    // Companies exist but none was active yet (made with the command-line tool, or the settings
    // are new): the first one opens.
    if (nip.isEmpty() && m_app->currentNip().isEmpty() && m_app->settings().stringValue(QStringLiteral("ZTSellerNip")).isEmpty())
        nip = companies.first();
    m_app->start(nip);
    openWindow();
    emit started(true);
}

void ZTDesktopProgram::askForFirstCompany()
{
    // Made with no parent, since no window exists yet. Each path that ends the dialog calls
    // deleteLater().
    auto *dialog = new ZTNewCompanyDialog(nullptr, true);
    m_companyDialog = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        // Only cancelling emits started(false).
        if (result != QDialog::Accepted) {
            dialog->deleteLater();
            emit started(false);
            return;
        }
        if (!makeCompany(dialog)) {
            // A failed creation reopens the same dialog, so the entered values and the problem
            // text stay visible.
            dialog->open(); // stays with the reason shown
            return;
        }
        dialog->deleteLater();
        m_app->start(dialog->nip());
        openWindow();
        emit started(true);
    });
    dialog->open();
}

bool ZTDesktopProgram::makeCompany(ZTNewCompanyDialog *dialog)
{
    // Validation runs first: if it reports a problem, no company is added.
    const QString problem = ZTNewCompanyDialog::problemWith(dialog->nip(), dialog->sellerName(), dialog->sellerAddress());
    if (!problem.isEmpty()) {
        dialog->showProblem(problem);
        return false;
    }
    Error error;
    const QString name = dialog->sellerName();
    const QString address = dialog->sellerAddress();
    // The seller template is filled from values read before the call, and the callback always
    // returns true.
    const bool made = m_app->addCompany(dialog->nip(), error, [&](ZTSellerTemplate &seller, Error &) {
        seller.setName(name);
        seller.setAddress(address);
        return true;
    });
    if (!made)
        dialog->showProblem(error.localizedDescription());
    return made;
}

void ZTDesktopProgram::openWindow()
{
    // Without a data context there is nothing to show. The quit is posted so it runs from the
    // event loop after this call has returned.
    if (!m_app->managedObjectContext()) {
        // The store's own error has been shown; without it there is nothing to list.
        QMessageBox::critical(nullptr, QStringLiteral("Tolvana"),
                              QStringLiteral("Nie można otworzyć danych firmy. Program zostanie zamknięty."));
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return;
    }
    // The company's folder is ours while the window shows it: the command-line tool refuses to
    // change or swap it meanwhile.
    m_lock = std::make_unique<ZTCompanyLock>(m_app->applicationSupportFolderForCurrentNip());
    if (!m_lock->tryLock()) {
        QMessageBox::critical(nullptr, QStringLiteral("Tolvana"),
                              QStringLiteral("Dane firmy %1 są już otwarte w innym programie Tolvana (proces %2).")
                                  .arg(m_app->currentNip())
                                  .arg(ZTCompanyLock::holderOf(m_app->applicationSupportFolderForCurrentNip())));
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return;
    }
    // The actions are made before the window controller, which keeps them by reference.
    // closeWindowController() releases the two in reverse order.
    m_actions = std::make_unique<ZTDocumentActions>(
        *m_app, std::make_shared<ZTCalendarDueDateEvents>(ZTCalendarManager::sharedCalendarManager(), m_app.get()));
    m_window = std::make_unique<ZTAppWindowController>(*m_app, *m_actions);
    connect(m_window.get(), &ZTAppWindowController::preferencesRequested, this, [this] { showPreferences(); });
    ZTProgramCommands commands;
    commands.companies = [this] { return m_app->knownCompanyNips(); };
    commands.companyTitle = [this](const QString &nip) { return m_app->companyTitle(nip); };
    commands.activeCompany = [this] { return m_app->currentNip(); };
    commands.switchCompany = [this](const QString &nip) { switchCompany(nip); };
    commands.addCompany = [this] { addCompany(); };
    // The work starts once the menu's own handling is over.
    commands.backup = [this] { QTimer::singleShot(0, this, [this] { m_backup->backupData(); }); };
    commands.restore = [this] { QTimer::singleShot(0, this, [this] { m_backup->restoreData(); }); };
    commands.preferences = [this] { showPreferences(); };
    commands.about = [this] { showAbout(); };
    commands.quit = [] { QCoreApplication::quit(); };
    // m_menu is a raw pointer; closeWindowController() deletes it.
    m_menu = new ZTMainMenu(*m_window, commands, m_app->startMonth());
    m_overdueCount = m_app->overdueDocumentCount();
    // Title and launcher badge start from the current count; updateOverdueCount() keeps them in
    // step afterwards.
    m_window->window()->setWindowTitle(windowTitle(m_app->currentNip(), m_overdueCount));
    sendLauncherCount(m_overdueCount);

    // What the first list shows: its rows, or the words of an empty folder.
    QWidget *firstList = m_window->contentPaintTarget();
    // The watcher is installed before showWindow(), so the very first paint is caught.
    new FirstPaintWatcher(firstList, [this] {
        logWindowState();
        emit windowShown();
    });
    m_window->showWindow();
    // The backup's sheets belong to this window; a restore's last word, shown before the window
    // opened, comes over it.
    m_progressWindow->setHost(m_window->window());
}

void ZTDesktopProgram::closeWindowController()
{
    // The progress window is detached first, so it never sits on a window that is about to be
    // destroyed. The rest goes in the reverse of creation: menu, window controller, actions, lock.
    if (m_progressWindow)
        m_progressWindow->setHost(nullptr);
    if (m_menu)
        delete m_menu;
    m_window.reset();
    m_actions.reset();
    m_lock.reset();
}

void ZTDesktopProgram::handleArguments(const QStringList &arguments)
{
    bool linked = false;
    for (const QString &argument : arguments) {
        // Only arguments that parse as document links are acted on; others are ignored. With no
        // link, for example a plain second launch, the window is just brought forward.
        if (!ZTURLHandler::documentIDFromURL(argument).isNull()) {
            ZTURLHandler(argument).performDefaultImplementation(*m_app);
            linked = true;
        }
    }
    if (!linked && m_window)
        m_window->showWindow();
}

void ZTDesktopProgram::switchCompany(const QString &nip)
{
    // Switching to the company already open does nothing.
    if (nip == m_app->currentNip())
        return;
    // The menu that asked belongs to the window about to be replaced: after this event.
    QTimer::singleShot(0, this, [this, nip] {
        const QString previous = m_app->currentNip();
        // The geometry is saved before teardown and restored on the new window, so the switch
        // neither moves nor resizes it.
        const QByteArray geometry = m_window ? m_window->window()->saveGeometry() : QByteArray();
        closeWindowController();
        Error error;
        // On failure the error is shown and the previous company is reopened; a window is opened
        // either way.
        if (!m_app->switchToCompany(nip, error)) {
            presentError(error);
            m_app->switchToCompany(previous, error);
        }
        openWindow();
        if (m_window && !geometry.isEmpty())
            m_window->window()->restoreGeometry(geometry);
    });
}

void ZTDesktopProgram::addCompany()
{
    auto *dialog = new ZTNewCompanyDialog(m_window ? m_window->window() : nullptr, false);
    m_companyDialog = dialog;
    // Shown as a sheet on the main window when one exists.
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result != QDialog::Accepted) {
            dialog->deleteLater();
            return;
        }
        if (!makeCompany(dialog)) {
            dialog->open();
            return;
        }
        dialog->deleteLater();
        // switchCompany() posts its work, so the dialog's parent window is replaced only after
        // this handler returns.
        switchCompany(dialog->nip());
    });
    dialog->open();
}

// With an empty nip and a count of 0 the title is the program name alone. With nip "123" and count
// 3 it gains " — NIP 123" and then " — po terminie: 3".
QString ZTDesktopProgram::windowTitle(const QString &nip, qsizetype overdueCount)
{
    QString title = QStringLiteral("Tolvana");
    if (!nip.isEmpty())
        title += QStringLiteral(" — NIP %1").arg(nip);
    if (overdueCount > 0)
        title += QStringLiteral(" — po terminie: %1").arg(overdueCount);
    return title;
}

bool ZTDesktopProgram::sendLauncherCount(qsizetype count)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Returns false when there is no session bus; callers ignore the result.
    if (!bus.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/pl/tolvana/Tolvana"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    signal << kLauncherAppUri
           << QVariantMap{{QStringLiteral("count"), qint64(count)}, {QStringLiteral("count-visible"), count > 0}};
    return bus.send(signal);
}

void ZTDesktopProgram::updateOverdueCount(qsizetype count)
{
    m_overdueCount = count;
    if (m_window)
        m_window->window()->setWindowTitle(windowTitle(m_app->currentNip(), count));
    sendLauncherCount(count);
}

void ZTDesktopProgram::presentError(const Error &error)
{
    QWidget *parent = m_window ? m_window->window() : nullptr;
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tolvana"), error.localizedDescription(),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("oErrorAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal only when a window exists; otherwise the box opens on its own. open() returns
    // at once, and the box deletes itself when closed.
    if (parent)
        box->setWindowModality(Qt::WindowModal);
    box->open();
}

void ZTDesktopProgram::logWindowState() const
{
    if (!m_window)
        return;
    // One line a person (or a test) can read: what the sidebar offers, with the drafts count.
    QStringList rows;
    const ZTSidebarModel *model = m_window->sidebar()->model();
    // Indents two spaces per level. A node at depth 1 with badge 4 logs as "  title (4)"; a badge
    // of 0 or less is left out.
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            QString text = QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
            if (const qlonglong badge = index.data(ZTSidebarModel::BadgeRole).toLongLong(); badge > 0)
                text += QStringLiteral(" (%1)").arg(badge);
            rows << text;
            // An archive year whose months were not asked for yet is left closed.
            if (!model->nodeAt(index)->fillChildren)
                walk(index, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    ZTLOG(QStringLiteral("main window shown; sidebar: %1").arg(rows.join(QStringLiteral(" | "))));
}

void ZTDesktopProgram::showAbout()
{
    // The version comes from the TOLVANA_VERSION macro set at build time.
    QMessageBox::about(m_window ? m_window->window() : nullptr, QStringLiteral("O programie Tolvana"),
                       QStringLiteral("<b>Tolvana %1</b><p>Program do wystawiania faktur dla małych firm, "
                                      "zgodny z polskimi przepisami o VAT.</p>")
                           .arg(QStringLiteral(TOLVANA_VERSION)));
}

void ZTDesktopProgram::showPreferences()
{
    // Only an information box is shown here; preferencesRequested from the window lands here too,
    // whatever pane it names.
    QMessageBox::information(m_window ? m_window->window() : nullptr, QStringLiteral("Preferencje"),
                             QStringLiteral("Okno preferencji nie jest jeszcze dostępne. Ustawienia można zmienić "
                                            "poleceniem „tolvana-cli settings set”."));
}
