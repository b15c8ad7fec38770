/*
 * Builds the main window's menu bar, its toolbar and the document lists' action set. Each command
 * is an action whose trigger runs a window method or a program command through ztRunGuarded. Every
 * action given an enabling condition is recorded in m_conditions, and updateActions re-evaluates
 * all of them whenever the window emits stateChanged, so enablement follows the current selection.
 * Actions can later be found by their object name, which is how the document lists reuse the
 * menu's own actions. The expand/collapse entry follows the sidebar through notifications, and the
 * company menu is built from the command callbacks, with its titles filled in each time it opens.
 */
#include "ZTMainMenu.h"

#include "ZTAppWindowController.h"
#include "ZTFolderSidebarViewController.h"
#include "ui/common/ZTIcons.h"

#include "app/ZTNotificationNames.h"
#include "app/ZTSidebarTree.h"
#include "model/ZTDocument.h"
#include "platform/ZTExtensions.h"
#include "platform/ZTLog.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

QString ZTMainMenu::currentMonthTitle(int month)
{
    // Month 9 takes "we" before its name and every other month takes "w"; the month's name comes
    // from dativeCaseMonthNameWithInteger.
    return QStringLiteral("Wystawione %1 %2")
        .arg(month == 9 ? QStringLiteral("we") : QStringLiteral("w"), dativeCaseMonthNameWithInteger(month));
}

ZTMainMenu::ZTMainMenu(ZTAppWindowController &window, ZTProgramCommands commands, int currentMonth)
    : QObject(&window), m_window(window), m_commands(std::move(commands))
{
    ZTAppWindowController *w = &m_window;
    QMainWindow *mainWindow = m_window.window();
    QMenuBar *bar = mainWindow->menuBar();
    bar->setObjectName(QStringLiteral("oMainMenu"));
    // The conditions capture the raw window pointer. The ZTMainMenu itself is parented to that
    // window.
    const auto lists = [w] { return w->documentListOrCustomerDocumentListVisible(); };
    const auto selected = [w] { return w->documentListHasSelectedObjects(); };

    // ---- Plik
    QMenu *file = bar->addMenu(QStringLiteral("&Plik"));
    // There is one creation action per kind, named newDocumentKind followed by the kind's number.
    // Only the invoice kind gets Ctrl+N.
    const std::pair<int, QString> kinds[] = {
        {ZTDocument::kKindInvoice, QStringLiteral("Nowa faktura VAT")},
        {ZTDocument::kKindProForma, QStringLiteral("Nowa faktura pro forma")},
        {ZTDocument::kKindAdvanceInvoice, QStringLiteral("Nowa faktura zaliczkowa")},
        {ZTDocument::kKindBill, QStringLiteral("Nowy rachunek")},
        {ZTDocument::kKindMarginInvoice, QStringLiteral("Nowa faktura VAT marża")},
        {ZTDocument::kKindSimplifiedInvoice, QStringLiteral("Nowa faktura uproszczona")},
    };
    for (const auto &[kind, title] : kinds) {
        // kind = kind copies the structured binding into the capture, because C++17 lambdas cannot
        // capture a structured binding directly.
        add(file, QStringLiteral("newDocumentKind%1").arg(kind), title,
            [w, kind = kind] { w->showFormForNewDocumentOfKind(kind); }, {},
            kind == ZTDocument::kKindInvoice ? QKeySequence(Qt::CTRL | Qt::Key_N) : QKeySequence());
    }
    // The new-document chooser is enabled only while a document list, plain or for a customer, is
    // visible. The same action is also placed on the toolbar.
    QAction *chooseKind = add(file, QStringLiteral("showDocumentTypeSheet"), QStringLiteral("Nowy dokument…"),
                              [w] { w->showDocumentTypeSheet(); }, lists, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    chooseKind->setIcon(ZTIcons::icon(QStringLiteral("DocumentNew")));
    file->addSeparator();
    // Preview, print, export and mail are all enabled only while the document list has a
    // selection.
    QAction *preview = add(file, QStringLiteral("previewDocuments"), QStringLiteral("Podgląd"),
                           [w] { w->previewDocuments(); }, selected, QKeySequence(Qt::CTRL | Qt::Key_Y));
    preview->setIcon(ZTIcons::icon(QStringLiteral("DocumentPreview")));
    QAction *print = add(file, QStringLiteral("printSelected"), QStringLiteral("Drukuj…"), [w] { w->printSelected(); },
                         selected, QKeySequence(Qt::CTRL | Qt::Key_P));
    print->setIcon(ZTIcons::icon(QStringLiteral("Print")));
    add(file, QStringLiteral("printDuplicatesSelected"), QStringLiteral("Drukuj duplikat…"),
        [w] { w->printDuplicatesSelected(); }, selected);
    QAction *exportPdf = add(file, QStringLiteral("exportSelected"), QStringLiteral("Zapisz jako PDF…"),
                             [w] { w->exportSelected(); }, selected, QKeySequence(Qt::CTRL | Qt::Key_E));
    exportPdf->setIcon(ZTIcons::icon(QStringLiteral("DocumentSave")));
    add(file, QStringLiteral("exportEInvoicesSelected"), QStringLiteral("Zapisz jako e-Fakturę…"),
        [w] { w->exportEInvoicesSelected(); }, selected);
    add(file, QStringLiteral("mailSelected"), QStringLiteral("Wyślij e-mailem…"), [w] { w->mailSelected(); }, selected,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    file->addSeparator();
    // Backup and restore get no condition, so updateActions never disables them.
    add(file, QStringLiteral("initiateBackup"), QStringLiteral("Utwórz kopię zapasową danych…"),
        [this] { m_commands.backup(); });
    add(file, QStringLiteral("initiateRestore"), QStringLiteral("Odtwórz dane z kopii zapasowej…"),
        [this] { m_commands.restore(); });
    file->addSeparator();
    add(file, QStringLiteral("closeWindow"), QStringLiteral("Zamknij okno"), [w] { w->closeWindow(); }, {},
        QKeySequence(Qt::CTRL | Qt::Key_W));
    QAction *quit = add(file, QStringLiteral("quit"), QStringLiteral("Zakończ"), [this] { m_commands.quit(); }, {},
                        QKeySequence(Qt::CTRL | Qt::Key_Q));
    // QuitRole lets Qt move the entry into the application menu on platforms that have one.
    quit->setMenuRole(QAction::QuitRole);

    // ---- Edycja
    QMenu *edit = bar->addMenu(QStringLiteral("&Edycja"));
    // Search is offered while some content is shown and no document form covers it.
    add(edit, QStringLiteral("find"), QStringLiteral("Szukaj"), [w] { w->makeSearchFieldFirstResponder(); },
        [w] { return !w->documentFormVisible() && w->content() != ZTAppWindowController::Content::None; },
        QKeySequence(Qt::CTRL | Qt::Key_F));
    // Delete uses mainViewListHasSelectedObjects rather than the document-list check used by the
    // other commands.
    QAction *remove = add(edit, QStringLiteral("deleteDocuments"), QStringLiteral("Usuń…"), [w] { w->deleteDocuments(); },
                          [w] { return w->mainViewListHasSelectedObjects(); }, QKeySequence(Qt::Key_Delete));
    remove->setIcon(ZTIcons::icon(QStringLiteral("Delete")));
    edit->addSeparator();
    QAction *prefs = add(edit, QStringLiteral("showPreferences"), QStringLiteral("Preferencje…"),
                         [this] { m_commands.preferences(); }, {}, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    prefs->setMenuRole(QAction::PreferencesRole);

    // ---- Dokument
    QMenu *document = bar->addMenu(QStringLiteral("&Dokument"));
    QAction *editDocument = add(document, QStringLiteral("editDocument"), QStringLiteral("Edytuj"),
                                [w] { w->editDocument(); }, [w] { return w->documentListHasOneSelectedObject(); },
                                QKeySequence(Qt::Key_F2));
    editDocument->setIcon(ZTIcons::icon(QStringLiteral("DocumentEdit")));
    // Each derivation passes a ZTDerivedDraft kind to deriveDocument. Each one is enabled only
    // when exactly one document of a fitting kind is selected.
    add(document, QStringLiteral("issueSimilarDocument"), QStringLiteral("Wystaw podobny"),
        [w] { w->deriveDocument(ZTDerivedDraft::Copy); },
        [w] { return w->documentListHasOneSelectedRegularInvoiceOrProformaMarginOrBill(); });
    add(document, QStringLiteral("issueCorrectiveInvoiceForRegularInvoice"), QStringLiteral("Wystaw fakturę korygującą"),
        [w] { w->deriveDocument(ZTDerivedDraft::Corrective); },
        [w] { return w->documentListHasOneSelectedRegularInvoiceOrCorrectiveInvoice(); });
    add(document, QStringLiteral("issueAdvanceInvoiceForAdvanceInvoice"),
        QStringLiteral("Wystaw kolejną fakturę zaliczkową"), [w] { w->deriveDocument(ZTDerivedDraft::Advance); },
        [w] { return w->documentListHasOneSelectedLastAdvanceInvoice(); });
    add(document, QStringLiteral("issueFinalInvoiceForAdvanceInvoice"), QStringLiteral("Wystaw fakturę końcową"),
        [w] { w->deriveDocument(ZTDerivedDraft::Final); },
        [w] { return w->documentListHasOneSelectedLastAdvanceInvoice(); });
    add(document, QStringLiteral("issueRegularInvoiceForProforma"), QStringLiteral("Wystaw fakturę VAT do pro formy"),
        [w] { w->deriveDocument(ZTDerivedDraft::InvoiceFromProforma); },
        [w] { return w->documentListHasOneSelectedProformaWithoutInvoice(); });
    add(document, QStringLiteral("convertProformaToAdvanceInvoice"),
        QStringLiteral("Zamień pro formę na fakturę zaliczkową…"), [w] { w->convertProformaToAdvanceInvoice(); },
        [w] { return w->documentListHasOneSelectedProformaWithoutInvoice(); });
    document->addSeparator();
    // Payment and cancellation marks are disabled while any selected document is a draft;
    // restoring has no such check.
    add(document, QStringLiteral("markPaid"), QStringLiteral("Oznacz jako zapłacone"), [w] { w->markPaid(); },
        [w] { return w->documentListHasSelectedUnpaidDocument() && !w->documentListHasSelectedDraftDocuments(); });
    add(document, QStringLiteral("markUnpaid"), QStringLiteral("Oznacz jako niezapłacone"), [w] { w->markUnpaid(); },
        [w] { return w->documentListHasSelectedPaidDocument() && !w->documentListHasSelectedDraftDocuments(); });
    add(document, QStringLiteral("markCanceled"), QStringLiteral("Anuluj dokument…"), [w] { w->markCanceled(); },
        [w] { return w->documentListHasSelectedUncanceledDocument() && !w->documentListHasSelectedDraftDocuments(); });
    add(document, QStringLiteral("markRestored"), QStringLiteral("Przywróć dokument…"), [w] { w->markRestored(); },
        [w] { return w->documentListHasSelectedCanceledDocument(); });

    // ---- Przejdź
    QMenu *go = bar->addMenu(QStringLiteral("P&rzejdź"));
    add(go, QStringLiteral("showDocumentList"), QStringLiteral("Lista dokumentów"),
        [w] { w->showDocumentListAndUpdateFromSidebar(); });
    add(go, QStringLiteral("switchToDraftsDocumentList"), QStringLiteral("W edycji"),
        [w] {
            // The window is shown first and then a notification is posted; this menu never touches
            // the sidebar directly here.
            w->showWindow();
            NotificationCenter::defaultCenter().post(ZTNotification::switchToDraftsDocumentList);
        },
        {}, QKeySequence(Qt::CTRL | Qt::Key_1));
    // The title is built once, from the currentMonth passed to the constructor.
    add(go, QStringLiteral("switchToCurrentMonthDocumentList"), currentMonthTitle(currentMonth),
        [w] {
            w->showWindow();
            NotificationCenter::defaultCenter().post(ZTNotification::switchToCurrentDocumentList);
        },
        {}, QKeySequence(Qt::CTRL | Qt::Key_2));
    // Customers and products are the first two folders of the sidebar's last top-level section.
    // For example, with three sections Ctrl+4 selects the path {2, 1}. The boolean selectPath
    // returns is ignored.
    const auto selectLastSectionFolder = [w](int row) {
        const int last = w->sidebar()->model()->rowCount() - 1;
        w->sidebar()->selectPath({last, row});
    };
    add(go, QStringLiteral("showCustomers"), QStringLiteral("Kontrahenci"), [selectLastSectionFolder] { selectLastSectionFolder(0); },
        {}, QKeySequence(Qt::CTRL | Qt::Key_3));
    add(go, QStringLiteral("showProducts"), QStringLiteral("Towary, usługi"), [selectLastSectionFolder] { selectLastSectionFolder(1); },
        {}, QKeySequence(Qt::CTRL | Qt::Key_4));
    go->addSeparator();
    m_expandAction = add(go, QStringLiteral("toggleSidebarExpandCollapseEntries"), QStringLiteral("Rozwiń listę"),
                         [this] { toggleSidebarExpandCollapseEntries(); });
    // This call runs before the observer exists, so the entry's text and m_expanded match the
    // sidebar from the start.
    updateExpandCollapseMenuEntry(m_window.sidebar()->wholeSidebarExpanded());
    // The notification's object carries the sidebar's new expanded flag as a bool.
    m_expansionObserver = ScopedObserver(NotificationCenter::defaultCenter(),
                                         ZTNotification::sidebarEverythingExpandedChanged,
                                         [this](const Notification &n) { updateExpandCollapseMenuEntry(n.object.toBool()); });

    // ---- Firma
    m_companyMenu = bar->addMenu(QStringLiteral("&Firma"));
    m_companyMenu->setObjectName(QStringLiteral("oCompanyMenu"));
    // The menu is built with plain NIP titles now; nameCompanies replaces them later.
    rebuildCompanyMenu();
    // The sellers' names are read from the companies' stores when the menu opens, not at start.
    connect(m_companyMenu, &QMenu::aboutToShow, this, &ZTMainMenu::nameCompanies);

    // ---- Pomoc
    QMenu *help = bar->addMenu(QStringLiteral("Pomo&c"));
    QAction *about = add(help, QStringLiteral("about"), QStringLiteral("O programie Tolvana"), [this] { m_commands.about(); });
    about->setMenuRole(QAction::AboutRole);

    // ---- the toolbar: the frequent commands
    m_toolBar = mainWindow->addToolBar(QStringLiteral("Narzędzia"));
    m_toolBar->setObjectName(QStringLiteral("oToolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(20, 20));
    // The toolbar reuses the menu's action objects, so the enablement set by updateActions shows
    // in both places.
    for (QAction *a : {chooseKind, editDocument, preview, print, remove})
        m_toolBar->addAction(a);

    // The document lists' action menu and bottom toolbar: the same commands as the menus.
    QList<QAction *> listMenu;
    // Empty names mark separators and become null entries. Every other name must match an
    // objectName given through add, otherwise action() also returns null for it.
    for (const char *name : {"editDocument", "previewDocuments", "printSelected", "printDuplicatesSelected",
                             "exportSelected", "exportEInvoicesSelected", "mailSelected", "", "issueSimilarDocument",
                             "issueCorrectiveInvoiceForRegularInvoice", "issueAdvanceInvoiceForAdvanceInvoice",
                             "issueFinalInvoiceForAdvanceInvoice", "issueRegularInvoiceForProforma",
                             "convertProformaToAdvanceInvoice", "", "markPaid", "markUnpaid", "", "markCanceled",
                             "markRestored", "", "deleteDocuments"})
        listMenu << (*name ? action(QString::fromLatin1(name)) : nullptr);
    // The second list is the lists' bottom toolbar, built from the same action objects.
    m_window.setDocumentListActions(listMenu, {chooseKind, editDocument, preview, print, exportPdf});

    // The connection is made before the first updateActions call, which sets each action's initial
    // enablement.
    connect(&m_window, &ZTAppWindowController::stateChanged, this, &ZTMainMenu::updateActions);
    updateActions();
}

ZTMainMenu::~ZTMainMenu() = default;

QMenuBar *ZTMainMenu::menuBar() const
{
    return m_window.window()->menuBar();
}

QAction *ZTMainMenu::add(QMenu *menu, const QString &objectName, const QString &title, std::function<void()> run,
                         std::function<bool()> enabled, const QKeySequence &keys)
{
    // The new action is owned by the menu it is placed in.
    auto *action = new QAction(title, menu);
    action->setObjectName(objectName);
    // Only actions with a shortcut are also added to the window itself. action() still finds every
    // action, because findChild searches the menu bar's descendants too.
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        // The shortcuts work wherever the focus is in the main window.
        action->setShortcutContext(Qt::WindowShortcut);
        m_window.window()->addAction(action);
    }
    // Every trigger goes through ztRunGuarded. Using this as the connection's context ties the
    // connection to the menu object.
    connect(action, &QAction::triggered, this, [run = std::move(run)] { ztRunGuarded(run); });
    menu->addAction(action);
    // An action added without a condition is never disabled by updateActions.
    if (enabled)
        m_conditions.emplace_back(action, std::move(enabled));
    return action;
}

QAction *ZTMainMenu::action(const QString &objectName) const
{
    // The search covers all of the main window's descendants by object name, so two actions
    // sharing a name would make the result ambiguous.
    return m_window.window()->findChild<QAction *>(objectName);
}

void ZTMainMenu::updateActions()
{
    // Each condition is evaluated afresh, reading the window's current state.
    for (const auto &[action, enabled] : m_conditions)
        action->setEnabled(enabled());
}

void ZTMainMenu::toggleSidebarExpandCollapseEntries()
{
    // m_expanded is flipped as soon as the request is posted. The sidebar's
    // sidebarEverythingExpandedChanged notification later sets m_expanded and the entry's text to
    // the actual state through updateExpandCollapseMenuEntry.
    if (!m_expanded) {
        m_expanded = true;
        NotificationCenter::defaultCenter().post(ZTNotification::sidebarExpandAllEntries);
    } else {
        NotificationCenter::defaultCenter().post(ZTNotification::sidebarCollapseAllEntries);
        m_expanded = false;
    }
}

void ZTMainMenu::updateExpandCollapseMenuEntry(bool expanded)
{
    m_expanded = expanded;
    m_expandAction->setText(expanded ? QStringLiteral("Zwiń listę") : QStringLiteral("Rozwiń listę"));
}

void ZTMainMenu::rebuildCompanyMenu()
{
    // The method returns early while m_companyMenu is null.
    if (!m_companyMenu)
        return;
    m_companyMenu->clear();
    auto *group = new QActionGroup(m_companyMenu);
    // The group is exclusive: checking one company unchecks the others.
    group->setExclusive(true);
    // Any of the command callbacks may be empty. Without the company list, the menu holds only the
    // add entry.
    const QString active = m_commands.activeCompany ? m_commands.activeCompany() : QString();
    const QStringList companies = m_commands.companies ? m_commands.companies() : QStringList();
    for (const QString &nip : companies) {
        // The title starts as "NIP" plus the number. The bare NIP is stored as the action's data,
        // so nameCompanies can find a proper title for it.
        auto *action = new QAction(QStringLiteral("NIP %1").arg(nip), group);
        action->setObjectName(QStringLiteral("company_%1").arg(nip));
        action->setData(nip);
        action->setCheckable(true);
        action->setChecked(nip == active);
        connect(action, &QAction::triggered, this, [this, nip] {
            if (m_commands.switchCompany)
                m_commands.switchCompany(nip);
        });
        m_companyMenu->addAction(action);
    }
    // The separator appears only when at least one company entry precedes it.
    if (!companies.isEmpty())
        m_companyMenu->addSeparator();
    auto *addCompany = new QAction(QStringLiteral("Dodaj firmę…"), m_companyMenu);
    addCompany->setObjectName(QStringLiteral("addCompany"));
    connect(addCompany, &QAction::triggered, this, [this] {
        if (m_commands.addCompany)
            m_commands.addCompany();
    });
    m_companyMenu->addAction(addCompany);
}

void ZTMainMenu::nameCompanies()
{
    if (!m_companyMenu || !m_commands.companyTitle)
        return;
    for (QAction *action : m_companyMenu->actions()) {
        const QString nip = action->data().toString();
        // Only company entries carry data. The add entry and the separators have none, so they
        // keep their text.
        if (!nip.isEmpty())
            action->setText(m_commands.companyTitle(nip));
    }
}
