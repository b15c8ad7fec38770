/*
 * Runs the main window: a splitter with the folder sidebar on the left and a stacked content pane
 * on the right that shows one of four lists or a document form, plus a one-line status bar.
 * Notifications registered in registerObservers, sidebar choices and menu actions lead to the show
 * methods; each one clears any form, committing its edits, and calls setContent, which records
 * m_content. The visible list, the selected documents and the enabling conditions are all read
 * from m_content. Commands that may need an answer go through runOutcome, which asks and then runs
 * the action again with that answer set.
 */
#include "ZTAppWindowController.h"

#include "ui/form/ZTDocumentFormView.h"

#include "ZTWindowOutput.h"
#include "ui/common/ZTIcons.h"
#include "ui/registers/ZTCustomerScopeBarController.h"
#include "ZTDocumentTypeSheet.h"
#include "ZTFolderSidebarViewController.h"
#include "ui/registers/ZTProductListViewController.h"
#include "ui/lists/DocumentListViewController.h"
#include "ui/lists/ZTCustomerAccessoryDocumentList.h"
#include "ui/registers/ZTCustomerListViewController.h"

#include "app/ZTAppController.h"
#include "app/ZTNotificationNames.h"
#include "app/ZTNotificationObjects.h"
#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTProduct.h"
#include "model/ZTPurchaser.h"
#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

// Settings key that the conversion sheet's check box writes the moment it is toggled.
const QString ZTAppWindowController::kDontShowProformaWarningKey =
    QStringLiteral("ZTDontShowProformaToAdvanceWarningSheet");

void ZTMainWindow::closeEvent(QCloseEvent *event)
{
    // Emitted before the base handling, so the controller can save the form and drop its observers
    // while the window still exists.
    emit closing();
    QMainWindow::closeEvent(event);
}


ZTAppWindowController::ZTAppWindowController(ZTAppController &app, ZTDocumentActions &actions, QObject *parent)
    : QObject(parent), m_app(app), m_actions(actions), m_customerActions(app), m_productActions(app)
{
    // The window has no parent; the destructor deletes it last.
    m_window = new ZTMainWindow;
    m_window->setObjectName(QStringLiteral("MainWindow"));
    m_window->setWindowTitle(QStringLiteral("Tolvana"));
    m_window->resize(1100, 700);
    connect(m_window, &ZTMainWindow::closing, this, [this] {
        // On closing, the form's edits are committed, every observer is dropped and
        // m_observersAttached is cleared so showWindow registers them again, and an open preview
        // is closed.
        if (m_formView)
            if (auto *form = qobject_cast<ZTDocumentFormView *>(m_formView.data()))
            form->commitEdits();
        for (ScopedObserver &observer : m_observers)
            observer.reset();
        m_observers.clear();
        m_observersAttached = false;
        if (m_outputViews)
            m_outputViews->closePreview();
    });

    m_split = new QSplitter(Qt::Horizontal, m_window);
    m_split->setObjectName(QStringLiteral("oSplitView"));
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);

    // The splitter takes its widgets in order: the sidebar's outline at index 0, the content pane
    // at index 1, which the stretch factors and sizes below rely on.
    m_sidebar = std::make_unique<ZTFolderSidebarViewController>(*m_app.managedObjectContext(), m_app.documentManager(),
                                                               m_app.settings());
    QWidget *outline = m_sidebar->outlineView();
    // The divider stays within 300 points of the left edge; the sidebar keeps its width.
    outline->setMaximumWidth(kSidebarMaximumWidth);
    m_split->addWidget(outline);
    m_contentPane = new QStackedWidget(m_split);
    m_contentPane->setObjectName(QStringLiteral("oContentPane"));
    m_split->addWidget(m_contentPane);
    // Stretch 0 and 1 give all of a window resize to the content pane.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({230, 870});
    // The sidebar's maximum width keeps a dragged divider within reach; a divider set beyond it
    // by other means is brought back.
    connect(m_split, &QSplitter::splitterMoved, this, [this](int position) {
        // Past the limit the sizes are set again: the sidebar at the limit, and the remaining
        // width less the handle to the pane.
        if (position > kSidebarMaximumWidth) {
            const int total = m_split->width() - m_split->handleWidth();
            m_split->setSizes({kSidebarMaximumWidth, total - kSidebarMaximumWidth});
        }
    });
    m_window->setCentralWidget(m_split);

    m_statusLabel = new QLabel(m_window);
    m_statusLabel->setObjectName(QStringLiteral("oStatusLabel"));
    auto *bar = new QStatusBar(m_window);
    bar->setObjectName(QStringLiteral("oStatusBar"));
    // The fixed height and the missing size grip keep the status bar to one line.
    bar->setFixedHeight(kStatusBarHeight);
    bar->setSizeGripEnabled(false);
    bar->addWidget(m_statusLabel, 1);
    m_window->setStatusBar(bar);

    // The pane holds the document list before setupWindowController attaches the observers and
    // asks the sidebar to restore its selection.
    showDocumentList();
    setupWindowController();
}

ZTAppWindowController::~ZTAppWindowController()
{
    // Observers go first, so no notification reaches a controller being torn down; the window is
    // deleted last.
    m_observers.clear();
    m_outputViews.reset();
    // The lists' views live in the window; their controllers delete them first.
    m_documentList.reset();
    m_customerDocumentList.reset();
    m_customerList.reset();
    m_productList.reset();
    m_sidebar.reset();
    delete m_window;
}

// ---------------------------------------------------------------- set-up and teardown

void ZTAppWindowController::setupWindowController()
{
    // The flag keeps a second call from registering every observer twice.
    if (!m_observersAttached) {
        registerObservers();
        m_observersAttached = true;
    }
    m_sidebar->restoreSelectedState();
}

void ZTAppWindowController::registerObservers()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Each handler is wrapped in ztRunGuarded, and its registration is stored in m_observers,
    // which closing and the destructor both clear.
    const auto observe = [&](const QString &name, NotificationCenter::Handler handler) {
        m_observers.emplace_back(center, name, [handler = std::move(handler)](const Notification &n) {
            ztRunGuarded([&] { handler(n); });
        });
    };
    using namespace ZTNotificationObject;
    observe(ZTNotification::sidebarChangedSelection,
            [this](const Notification &n) { dispatchSidebarSelection(pointer<ZTTreeNode>(n.object)); });
    observe(ZTNotification::switchToDocumentListForCustomer, [this](const Notification &n) {
        if (auto *customer = pointer<ZTCustomer>(n.object))
            showAccessoryDocumentListForCustomer(customer);
    });
    observe(ZTNotification::switchToCustomerListForCustomer, [this](const Notification &n) {
        auto *customer = pointer<ZTCustomer>(n.object);
        // The customers folder is taken to be the sidebar's last top-level row; its first child is
        // selected before the customer list is shown.
        const int customers = m_sidebar->model()->rowCount() - 1;
        m_sidebar->selectPath({customers, 0});
        showCustomerList();
        if (customer && m_customerList)
            m_customerList->selectSourceRow(m_customerList->model()->rowOf(customer));
    });
    observe(ZTNotification::switchToNewDocumentForm, [this](const Notification &) { showDocumentTypeSheet(); });
    observe(ZTNotification::switchToEditDocumentForm,
            [this](const Notification &n) { editDocument(pointer<ZTDocument>(n.object)); });
    observe(ZTNotification::showSimilarFormDocument,
            [this](const Notification &n) { deriveDocument(ZTDerivedDraft::Copy, pointer<ZTDocument>(n.object)); });
    observe(ZTNotification::showRegularInvoiceFormForProforma, [this](const Notification &n) {
        deriveDocument(ZTDerivedDraft::InvoiceFromProforma, pointer<ZTDocument>(n.object));
    });
    observe(ZTNotification::showCorrectiveInvoiceFormForInvoice, [this](const Notification &n) {
        deriveDocument(ZTDerivedDraft::Corrective, pointer<ZTDocument>(n.object));
    });
    // Each for-customer notification is mapped to a draft kind; the kind is copied into its own
    // handler.
    const std::pair<const QString *, int> forCustomer[] = {
        {&ZTNotification::showRegularInvoiceFormForCustomer, ZTDocument::kKindInvoice},
        {&ZTNotification::showProformaInvoicrFormForCustomer, ZTDocument::kKindProForma},
        {&ZTNotification::showAdvanceInvoiceFormForCustomer, ZTDocument::kKindAdvanceInvoice},
        {&ZTNotification::showBillFormForCustomer, ZTDocument::kKindBill},
        {&ZTNotification::showMarginInvoiceFormForCustomer, ZTDocument::kKindMarginInvoice},
        {&ZTNotification::showSimplifiedInvoiceFormForCustomer, ZTDocument::kKindSimplifiedInvoice},
    };
    for (const auto &[name, kind] : forCustomer) {
        observe(*name, [this, kind = kind](const Notification &n) {
            if (auto *customer = pointer<ZTCustomer>(n.object))
                issueDocumentForCustomer(kind, customer);
        });
    }
    const std::pair<const QString *, int> withProducts[] = {
        {&ZTNotification::showRegularInvoiceFormWithProducts, ZTDocument::kKindInvoice},
        {&ZTNotification::showProformaInvoiceFormWithProducts, ZTDocument::kKindProForma},
        {&ZTNotification::showAdvanceInvoiceFormWithProducts, ZTDocument::kKindAdvanceInvoice},
        {&ZTNotification::showBillFormWithProducts, ZTDocument::kKindBill},
        {&ZTNotification::showMarginInvoiceFormWithProducts, ZTDocument::kKindMarginInvoice},
        {&ZTNotification::showSimplifiedInvoiceFormWithProducts, ZTDocument::kKindSimplifiedInvoice},
    };
    for (const auto &[name, kind] : withProducts) {
        observe(*name, [this, kind = kind](const Notification &n) {
            // The products travel in the notification's object as a list of product pointers.
            issueDocumentWithProducts(kind, n.object.value<QList<ZTProduct *>>());
        });
    }
}

void ZTAppWindowController::closeWindow()
{
    m_window->close();
}

void ZTAppWindowController::showWindow()
{
    m_window->show();
    // A minimised window is restored before it is raised and activated.
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    // Closing removed the observers: opening again registers them once and restores the folder.
    if (!m_observersAttached)
        setupWindowController();
}

void ZTAppWindowController::showStatus(const QString &text)
{
    m_statusLabel->setText(text);
}

// ---------------------------------------------------------------- the content pane

void ZTAppWindowController::clearForm()
{
    m_formDocument = nullptr;
    if (m_formView) {
        // Nothing typed is lost when the form is left.
        if (auto *form = qobject_cast<ZTDocumentFormView *>(m_formView.data()))
            form->commitEdits();
        // The form leaves the pane and is deleted later, once the event in progress that may
        // involve it is over.
        m_contentPane->removeWidget(m_formView);
        m_formView->deleteLater();
        m_formView = nullptr;
    }
}

void ZTAppWindowController::setContent(Content content, QWidget *view)
{
    // Going from a visible form to another view commits the form's edits; setContent with the form
    // itself does not.
    if (m_formView && view != m_formView && m_contentPane->currentWidget() == m_formView)
        if (auto *form = qobject_cast<ZTDocumentFormView *>(m_formView.data()))
            form->commitEdits();
    // A view is added to the pane once and kept; later calls only switch to it.
    if (m_contentPane->indexOf(view) < 0)
        m_contentPane->addWidget(view);
    m_contentPane->setCurrentWidget(view);
    m_content = content;
    // Tab from the folders goes on into the list shown.
    if (MainViewController *list = visibleList())
        list->orderTabChain(m_sidebar->outlineView());
    emit stateChanged();
}

void ZTAppWindowController::connectList(MainViewController *list)
{
    // Each selection change in a list makes the window re-evaluate its commands.
    connect(list, &MainViewController::selectionChanged, this, &ZTAppWindowController::stateChanged);
    connect(list, &MainViewController::statusChanged, this, [this, list](const QString &status) {
        // A list's status reaches the status line only while its view is the one shown, so a
        // hidden list cannot overwrite it.
        if (list->view() && list->view() == m_contentPane->currentWidget())
            showStatus(status);
    });
    // A customer's double click or Return: its document history.
    if (auto *customers = dynamic_cast<ZTCustomerListViewController *>(list)) {
        connect(customers->tableView(), &QListView::activated, this, [this, customers] {
            if (ZTCustomer *customer = customers->selectedItem())
                showAccessoryDocumentListForCustomer(customer);
        });
    }
    // A double click or Return: the list says whether it edits or previews.
    if (auto *documents = dynamic_cast<DocumentListViewController *>(list)) {
        connect(documents, &DocumentListViewController::editRequested, this, [this] { editDocument(); });
        connect(documents, &DocumentListViewController::previewRequested, this, &ZTAppWindowController::previewDocuments);
        // A document list gets the current action lists when it is connected;
        // setDocumentListActions updates the lists that already exist.
        documents->setActions(m_listMenuActions, m_listToolbarActions);
    }
}

void ZTAppWindowController::setDocumentListActions(const QList<QAction *> &menu, const QList<QAction *> &toolbar)
{
    m_listMenuActions = menu;
    m_listToolbarActions = toolbar;
    // Both document lists, the general one and the customer's history, get the same actions; one
    // not made yet gets them later through connectList.
    for (DocumentListViewController *list :
         {m_documentList.get(), static_cast<DocumentListViewController *>(m_customerDocumentList.get())})
        if (list)
            list->setActions(menu, toolbar);
}

DocumentListViewController &ZTAppWindowController::documentListController()
{
    // Made on first use and connected once.
    if (!m_documentList) {
        m_documentList = std::make_unique<DocumentListViewController>(*m_app.managedObjectContext(), m_app.settings());
        connectList(m_documentList.get());
    }
    return *m_documentList;
}

void ZTAppWindowController::showDocumentList()
{
    clearForm();
    DocumentListViewController &list = documentListController();
    setContent(Content::DocumentList, list.view());
    // The former list's line goes at once; this one's follows when the list has it.
    showStatus(QString());
    list.refreshStatus();
}

void ZTAppWindowController::showCustomerList()
{
    clearForm();
    // Made on first use; its model follows every save, so a list shown again is current.
    if (!m_customerList) {
        m_customerList = std::make_unique<ZTCustomerListViewController>(*m_app.managedObjectContext(), m_app.settings());
        connectList(m_customerList.get());
        setUpCustomerMenu(*m_customerList);
        connect(m_customerList.get(), &ZTCustomerListViewController::contactsDropped, this,
                &ZTAppWindowController::importContacts);
    } else {
        // Shown again: the months of the scope bar as the documents are now.
        m_customerList->refreshContentArray();
    }
    setContent(Content::CustomerList, m_customerList->view());
    m_customerList->refreshStatus();
}

void ZTAppWindowController::showProductList()
{
    clearForm();
    if (!m_productList) {
        m_productList = std::make_unique<ZTProductListViewController>(*m_app.managedObjectContext(), m_app.settings());
        connectList(m_productList.get());
        setUpProductMenu(*m_productList);
    } else {
        // Shown again: the labels of the catalogue as they are now.
        m_productList->refreshContentArray();
    }
    setContent(Content::ProductList, m_productList->view());
    m_productList->refreshStatus();
}

void ZTAppWindowController::showAccessoryDocumentListForCustomer(ZTCustomer *customer)
{
    // A null customer leaves the pane as it is.
    if (!customer)
        return;
    clearForm();
    if (!m_customerDocumentList) {
        m_customerDocumentList =
            std::make_unique<ZTCustomerAccessoryDocumentList>(*m_app.managedObjectContext(), m_app.settings());
        connectList(m_customerDocumentList.get());
    }
    // The customer is remembered so that the sidebar's customer folder and the new-document sheet
    // can come back to this history.
    m_accessoryCustomer = customer;
    m_customerDocumentList->setCustomer(customer);
    ZTLOG(QStringLiteral("customer document list shown: %1").arg(m_customerDocumentList->arrangedCount()));
    setContent(Content::CustomerDocumentList, m_customerDocumentList->view());
    // Asked for from the customer list: the keyboard goes on to the documents.
    m_customerDocumentList->tableView()->setFocus(Qt::OtherFocusReason);
    showStatus(QString());
    m_customerDocumentList->refreshStatus();
}

void ZTAppWindowController::showFormForDocument(ZTDocument *document)
{
    if (!document)
        return;
    // An open preview is closed before the form takes the pane.
    if (m_outputViews)
        m_outputViews->closePreview();
    clearForm();
    // What the form does when it opens a document: a draft without seller data takes the
    // seller template's, saved.
    const ZTActionOutcome opened = m_actions.openDraft(document);
    // A failed open is reported, yet the form is still made and shown for the document.
    if (!opened.done())
        showError(QStringLiteral("Nie można otworzyć dokumentu"), opened.error.localizedDescription());
    m_formDocument = document;
    auto *form = new ZTDocumentFormView(m_app, m_actions, document);
    // m_formView tracks the widget so that clearForm can commit and delete it when the pane
    // changes.
    m_formView = form;
    // Issued: the list of its folder, with the document selected.
    connect(&form->controller(), &DocumentFormController::documentIssued, this, [this](ZTDocument *issued) {
        NotificationCenter::defaultCenter().post(ZTNotification::newDocumentIssued, ZTNotificationObject::of(issued));
        showDocumentList();
        // The document list is shown first, so selectItem works on the list now in the pane.
        documentListController().selectItem(issued);
    });
    connect(&form->controller(), &DocumentFormController::preferencesRequested, this,
            &ZTAppWindowController::preferencesRequested);
    connect(&form->controller(), &DocumentFormController::correctionRequested, this,
            [this](ZTDocument *invoice) { deriveDocument(ZTDerivedDraft::Corrective, invoice); });
    // The form is the current view before focus goes to its first field.
    setContent(Content::Form, m_formView);
    showStatus(QString());
    form->focusFirstField();
}

void ZTAppWindowController::dispatchSidebarSelection(const ZTTreeNode *node)
{
    if (!node)
        return;
    // The node's managerName picks the view: customer and product open their lists, and any other
    // node first sets the document list's folder and then shows it.
    if (node->managerName == QStringLiteral("customer")) {
        showCustomerList();
    } else if (node->managerName == QStringLiteral("product")) {
        showProductList();
    } else {
        documentListController().updateDocumentListViewFromSidebarNode(node);
        showDocumentList();
    }
}

void ZTAppWindowController::showDocumentListAndUpdateFromSidebar()
{
    const ZTTreeNode *node = m_sidebar->selectedSidebarNode();
    if (!node)
        return;
    // For the customers folder, a customer history opened before is shown again in place of the
    // customer list.
    if (m_customerDocumentList && node->managerName == QStringLiteral("customer") && m_accessoryCustomer)
        showAccessoryDocumentListForCustomer(m_accessoryCustomer);
    else
        dispatchSidebarSelection(node);
}

ZTDocument *ZTAppWindowController::showDocumentListForDocumentWithID(const QString &documentID)
{
    // Without a managed object context no lookup is made and null is returned.
    ZTDocument *document = m_app.managedObjectContext() ? m_app.documentManager().documentWithDocumentID(documentID)
                                                        : nullptr;
    if (!document)
        return nullptr;
    showDocumentList();
    // The list is shown, told the document is new, given it as its selection and then previewed,
    // in that order, so the preview finds it selected.
    NotificationCenter::defaultCenter().post(ZTNotification::newDocumentIssued, ZTNotificationObject::of(document));
    documentListController().selectItem(document);
    previewDocuments();
    emit documentShown(document);
    return document;
}

// ---------------------------------------------------------------- new drafts

void ZTAppWindowController::showFormForNewDocumentOfKind(int kind)
{
    // newDraft may give null; then nothing is shown.
    if (ZTDocument *draft = m_actions.newDraft(kind))
        showFormForDocument(draft);
}

void ZTAppWindowController::issueDocumentForCustomer(int kind, ZTCustomer *customer)
{
    ZTDocument *draft = m_actions.newDraft(kind);
    if (!draft || !customer)
        return;
    ZTDocumentActions::takeCustomer(draft, customer);
    showFormForDocument(draft);
    // The customer's defaults come after the form shows the draft, as an edit of it.
    const ZTActionOutcome applied = m_actions.applyCustomer(draft, customer);
    if (!applied.done())
        showError(QStringLiteral("Nie można zapisać dokumentu"), applied.error.localizedDescription());
}

void ZTAppWindowController::issueDocumentWithProducts(int kind, const QList<ZTProduct *> &products)
{
    ZTDocument *draft = m_actions.newDraft(kind);
    if (!draft)
        return;
    // A failure to add the products is reported, yet the form still opens for the draft.
    const ZTActionOutcome added = m_actions.addProducts(draft, products);
    if (!added.done())
        showError(QStringLiteral("Nie można zapisać dokumentu"), added.error.localizedDescription());
    showFormForDocument(draft);
}

void ZTAppWindowController::showDocumentTypeSheet()
{
    // Only over one of the document lists, and only one sheet at a time.
    if (!documentListOrCustomerDocumentListVisible() || m_typeSheet)
        return;
    auto *sheet = new ZTDocumentTypeSheet(m_window);
    m_typeSheet = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet](int result) {
        sheet->deleteLater();
        // A cancelled sheet passes 0 as the kind; the sheet itself is deleted later, once its
        // signal has returned.
        endDocumentTypeSheet(result == QDialog::Accepted ? sheet->chosenKind() : 0);
    });
    sheet->open();
}

void ZTAppWindowController::endDocumentTypeSheet(int kind)
{
    // Closed here as well, so a call that does not come from the sheet's finished signal also ends
    // it.
    if (m_typeSheet && m_typeSheet->isVisible())
        m_typeSheet->close();
    if (!ZTDocument::isValidKind(kind))
        return;
    // In a customer's history the new draft is for that customer; elsewhere it is a plain new
    // draft.
    if (customerDocumentListVisible() && m_accessoryCustomer)
        issueDocumentForCustomer(kind, m_accessoryCustomer);
    else
        showFormForNewDocumentOfKind(kind);
}

// ---------------------------------------------------------------- derived drafts

ZTDocument *ZTAppWindowController::sourceDocument(ZTDocument *fromNotification) const
{
    // The source is chosen in order: the general list's selection while it is shown, then the
    // notification's document, then the customer history's selection even when that list is
    // hidden.
    if (m_documentList && documentListVisible())
        return m_documentList->selectedItem();
    if (fromNotification)
        return fromNotification;
    if (m_customerDocumentList)
        return m_customerDocumentList->selectedItem();
    return nullptr;
}

void ZTAppWindowController::editDocument(ZTDocument *fromNotification)
{
    ZTDocument *document = nullptr;
    // Unlike sourceDocument, the customer history's selection counts only while that list is
    // visible; with nothing found, showFormForDocument ignores the null.
    if (m_documentList && documentListVisible())
        document = m_documentList->selectedItem();
    else if (fromNotification)
        document = fromNotification;
    else if (m_customerDocumentList && customerDocumentListVisible())
        document = m_customerDocumentList->selectedItem();
    showFormForDocument(document);
}

void ZTAppWindowController::deriveDocument(ZTDerivedDraft way, ZTDocument *fromNotification)
{
    ZTDocument *source = sourceDocument(fromNotification);
    if (!source)
        return;
    const ZTActionOutcome outcome = m_actions.derive(source, way);
    // A refused derivation shows its error and opens no form.
    if (!outcome.done()) {
        showError(QStringLiteral("Nie można utworzyć dokumentu"), outcome.error.localizedDescription());
        return;
    }
    showFormForDocument(outcome.document);
}

void ZTAppWindowController::convertProformaToAdvanceInvoice(ZTDocument *fromNotification)
{
    ZTDocument *proforma = sourceDocument(fromNotification);
    if (!proforma)
        return;
    // The conversion may ask a question first; runOutcome asks it and repeats the call with the
    // answer before the form opens.
    runOutcome([this, proforma](const ZTActionAnswers &answers) {
        return m_actions.convertProformaToAdvance(proforma, answers);
    },
               [this](const ZTActionOutcome &outcome) { showFormForDocument(outcome.document); });
}

void ZTAppWindowController::runOutcome(const std::function<ZTActionOutcome(const ZTActionAnswers &)> &action,
                                       const std::function<void(const ZTActionOutcome &)> &done,
                                       ZTActionAnswers answers)
{
    // The action runs with the answers gathered so far: Done calls done when given, Refused shows
    // the error, and a Question falls through to asking.
    const ZTActionOutcome outcome = action(answers);
    switch (outcome.status) {
    case ZTActionOutcome::Status::Done:
        if (done)
            done(outcome);
        return;
    case ZTActionOutcome::Status::Refused:
        showError(QStringLiteral("Nie można wykonać polecenia"), outcome.error.localizedDescription());
        return;
    case ZTActionOutcome::Status::Question:
        break;
    }
    const ZTActionQuestion question = *outcome.question;
    // The retry sets the flag that matches the question and runs the action again, keeping earlier
    // answers; e.g. a duplicate number question answered yes runs again with
    // issueUnderDuplicateNumber true, and a second, different question can then follow.
    auto again = [this, action, done, answers, kind = question.kind]() mutable {
        switch (kind) {
        case ZTActionQuestion::Kind::DuplicateNumber:
            answers.issueUnderDuplicateNumber = true;
            break;
        case ZTActionQuestion::Kind::ChangeCanceledState:
            answers.changeCanceledState = true;
            break;
        case ZTActionQuestion::Kind::ReplaceProforma:
            answers.replaceProforma = true;
            break;
        case ZTActionQuestion::Kind::Confirmation:
            // A bare confirmation sets no flag; the action runs again unchanged.
            break;
        }
        runOutcome(action, done, answers);
    };
    // Replacing a proforma gets its own sheet with the box that suppresses the warning; every
    // other question gets a message box.
    if (question.kind == ZTActionQuestion::Kind::ReplaceProforma)
        showConversionWarningSheet(question, std::move(again));
    else
        ask(question, std::move(again));
}

void ZTAppWindowController::showConversionWarningSheet(const ZTActionQuestion &question, std::function<void()> proceed)
{
    // Window-modal and opened without blocking; the answer comes back through finished.
    auto *sheet = new QDialog(m_window);
    sheet->setObjectName(QStringLiteral("ConversionWarningSheet"));
    sheet->setWindowTitle(question.title);
    sheet->setWindowModality(Qt::WindowModal);
    auto *text = new QLabel(question.text, sheet);
    text->setWordWrap(true);
    text->setMinimumWidth(380);
    auto *suppress = new QCheckBox(QStringLiteral("Nie pokazuj więcej tego ostrzeżenia"), sheet);
    suppress->setObjectName(QStringLiteral("oSuppressWarningCheckbox"));
    // The choice is kept at once, whichever button is pressed afterwards.
    connect(suppress, &QCheckBox::toggled, this, [this](bool on) {
        // Synchronized at once, so the choice is stored even when the sheet is then cancelled.
        m_app.settings().setValue(kDontShowProformaWarningKey, on);
        m_app.settings().synchronize();
    });
    auto *buttons = new QDialogButtonBox(sheet);
    // The question's own button labels are used when it gives them; otherwise the defaults.
    QPushButton *go = buttons->addButton(question.buttons.value(0, QStringLiteral("Zamień")), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("oProceedButton"));
    QPushButton *cancel = buttons->addButton(question.buttons.value(1, QStringLiteral("Anuluj")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("oCancelButton"));
    go->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(text);
    layout->addWidget(suppress);
    layout->addWidget(buttons);
    m_conversionSheet = sheet;
    // proceed, the retry, runs only on accept; the sheet deletes itself later in either case.
    connect(sheet, &QDialog::finished, this, [sheet, proceed = std::move(proceed)](int result) {
        sheet->deleteLater();
        if (result == QDialog::Accepted)
            proceed();
    });
    sheet->open();
}

// ---------------------------------------------------------------- other document commands

QList<ZTDocument *> ZTAppWindowController::selectedDocuments() const
{
    DocumentListViewController *list = visibleDocumentList();
    // Empty when no document list is shown.
    return list ? list->selectedDocuments() : QList<ZTDocument *>();
}

ZTWindowOutput *ZTAppWindowController::outputViews()
{
    if (!m_outputViews) {
        // Made once; while create gives null, m_outputViews stays empty and each later call shows
        // the error again.
        m_outputViews = ZTWindowOutput::create(m_window);
        if (!m_outputViews)
            showError(QStringLiteral("Nie można przygotować wydruku"),
                      QStringLiteral("Brakuje modułu podglądu, drukowania i zapisu PDF (libtolvana-output.so). "
                                     "Zainstaluj program ponownie."));
    }
    return m_outputViews.get();
}

void ZTAppWindowController::previewDocuments()
{
    const QList<ZTDocument *> documents = selectedDocuments();
    if (documents.isEmpty())
        return;
    // A previewer set from outside comes before the output module.
    if (m_previewer)
        m_previewer(documents);
    else if (ZTWindowOutput *output = outputViews())
        output->previewDocuments(documents);
}

void ZTAppWindowController::withOutputForSelection(void (ZTWindowOutput::*command)(const QList<ZTDocument *> &))
{
    const QList<ZTDocument *> documents = selectedDocuments();
    // The output module is only looked up, and so only made, when there is a selection.
    ZTWindowOutput *output = documents.isEmpty() ? nullptr : outputViews();
    if (output)
        (output->*command)(documents);
}

void ZTAppWindowController::printSelected()
{
    withOutputForSelection(&ZTWindowOutput::printDocuments);
}

void ZTAppWindowController::exportSelected()
{
    withOutputForSelection(&ZTWindowOutput::exportDocuments);
}

void ZTAppWindowController::printDuplicatesSelected()
{
    withOutputForSelection(&ZTWindowOutput::printDuplicatesOfDocuments);
}

void ZTAppWindowController::mailSelected()
{
    withOutputForSelection(&ZTWindowOutput::mailDocuments);
}

void ZTAppWindowController::exportEInvoicesSelected()
{
    withOutputForSelection(&ZTWindowOutput::exportEInvoices);
}

void ZTAppWindowController::setUpCustomerMenu(ZTCustomerListViewController &list)
{
    QMenu *menu = list.actionMenu();
    const std::pair<int, QString> kinds[] = {
        {ZTDocument::kKindInvoice, QStringLiteral("Nowa faktura VAT dla kontrahenta")},
        {ZTDocument::kKindProForma, QStringLiteral("Nowa faktura pro forma dla kontrahenta")},
        {ZTDocument::kKindAdvanceInvoice, QStringLiteral("Nowa faktura zaliczkowa dla kontrahenta")},
        {ZTDocument::kKindBill, QStringLiteral("Nowy rachunek dla kontrahenta")},
        {ZTDocument::kKindMarginInvoice, QStringLiteral("Nowa faktura VAT marża dla kontrahenta")},
        {ZTDocument::kKindSimplifiedInvoice, QStringLiteral("Nowa faktura uproszczona dla kontrahenta")},
    };
    ZTCustomerListViewController *customers = &list;
    for (const auto &[kind, title] : kinds) {
        QAction *action = menu->addAction(title);
        // The object name carries the kind's number in place of %1.
        action->setObjectName(QStringLiteral("issueDocumentOfKind%1ForSelectedCustomer").arg(kind));
        connect(action, &QAction::triggered, this, [this, customers, kind = kind] {
            if (ZTCustomer *customer = customers->selectedItem())
                issueDocumentForCustomer(kind, customer);
        });
    }
    menu->addSeparator();
    QAction *history = menu->addAction(QStringLiteral("Historia dokumentów kontrahenta"));
    history->setObjectName(QStringLiteral("showDocumentHistory"));
    connect(history, &QAction::triggered, this, [this, customers] {
        if (ZTCustomer *customer = customers->selectedItem())
            showAccessoryDocumentListForCustomer(customer);
    });
    menu->addSeparator();
    QAction *remove = menu->addAction(ZTIcons::icon(QStringLiteral("Delete")), QStringLiteral("Usuń…"));
    remove->setObjectName(QStringLiteral("deleteCustomers"));
    // Deleting goes through deleteDocuments, which deletes customers because the customer list is
    // the one shown.
    connect(remove, &QAction::triggered, this, &ZTAppWindowController::deleteDocuments);
    // The commands for one customer only while exactly one is selected.
    connect(menu, &QMenu::aboutToShow, this, [menu, customers] {
        // Only separators and the delete action are exempt; every other item needs exactly one
        // selected customer.
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->objectName() != QStringLiteral("deleteCustomers"))
                action->setEnabled(customers->hasSelectedItem());
    });
}

void ZTAppWindowController::setUpProductMenu(ZTProductListViewController &list)
{
    QMenu *menu = list.actionMenu();
    ZTProductListViewController *products = &list;
    const std::pair<int, QString> kinds[] = {
        {ZTDocument::kKindInvoice, QStringLiteral("Nowa faktura VAT z produktami")},
        {ZTDocument::kKindProForma, QStringLiteral("Nowa faktura pro forma z produktami")},
        {ZTDocument::kKindAdvanceInvoice, QStringLiteral("Nowa faktura zaliczkowa z produktami")},
        {ZTDocument::kKindBill, QStringLiteral("Nowy rachunek z produktami")},
        {ZTDocument::kKindMarginInvoice, QStringLiteral("Nowa faktura VAT marża z produktami")},
        {ZTDocument::kKindSimplifiedInvoice, QStringLiteral("Nowa faktura uproszczona z produktami")},
    };
    for (const auto &[kind, title] : kinds) {
        QAction *action = menu->addAction(title);
        action->setObjectName(QStringLiteral("issueDocumentOfKind%1WithSelectedProducts").arg(kind));
        connect(action, &QAction::triggered, this, [this, products, kind = kind] {
            const QList<ZTProduct *> chosen = products->selectedProducts();
            if (!chosen.isEmpty())
                issueDocumentWithProducts(kind, chosen);
        });
    }
    menu->addSeparator();
    QMenu *addLabel = menu->addMenu(QStringLiteral("Dodaj etykietę"));
    addLabel->setObjectName(QStringLiteral("oAddLabelMenu"));
    QMenu *removeLabel = menu->addMenu(QStringLiteral("Usuń etykietę"));
    removeLabel->setObjectName(QStringLiteral("oRemoveLabelMenu"));
    // After a label or completion change the list is reloaded and the same products are selected
    // again.
    const auto changed = [this, products](const ZTActionOutcome &) {
        const QList<ZTProduct *> chosen = products->selectedProducts();
        products->refreshContentArray();
        products->selectProducts(chosen);
    };
    connect(menu, &QMenu::aboutToShow, this, [this, addLabel, removeLabel, products, changed] {
        // One item per label of the catalogue, as it is now.
        addLabel->clear();
        removeLabel->clear();
        const QStringList labels = products->catalogueLabels();
        for (const QString &label : labels) {
            // Each label gets one item in the add menu and one in the remove menu; on tells the
            // action which.
            for (const bool on : {true, false}) {
                QAction *item = (on ? addLabel : removeLabel)->addAction(label);
                connect(item, &QAction::triggered, this, [this, products, label, on, changed] {
                    const QList<ZTProduct *> chosen = products->selectedProducts();
                    if (!chosen.isEmpty())
                        runOutcome([this, chosen, label, on](const ZTActionAnswers &) {
                            return m_productActions.setLabel(chosen, label, on);
                        }, changed);
                });
            }
        }
        // With no labels in the catalogue both submenus are greyed.
        addLabel->menuAction()->setEnabled(!labels.isEmpty());
        removeLabel->menuAction()->setEnabled(!labels.isEmpty());
    });
    for (const bool on : {true, false}) {
        QAction *action = menu->addAction(on ? QStringLiteral("Włącz podpowiadanie") : QStringLiteral("Wyłącz podpowiadanie"));
        action->setObjectName(on ? QStringLiteral("turnOnProductAutocompletion") : QStringLiteral("turnOffProductAutocompletion"));
        connect(action, &QAction::triggered, this, [this, products, on, changed] {
            const QList<ZTProduct *> chosen = products->selectedProducts();
            if (!chosen.isEmpty())
                runOutcome([this, chosen, on](const ZTActionAnswers &) { return m_productActions.setAutocompletion(chosen, on); },
                           changed);
        });
    }
    menu->addSeparator();
    QAction *remove = menu->addAction(ZTIcons::icon(QStringLiteral("Delete")), QStringLiteral("Usuń…"));
    remove->setObjectName(QStringLiteral("deleteProducts"));
    connect(remove, &QAction::triggered, this, &ZTAppWindowController::deleteDocuments);
}

void ZTAppWindowController::importContacts(const QList<QByteArray> &texts, const QStringList &files)
{
    const ZTCustomerActions::ContactImport imported = m_customerActions.importContacts(texts, files);
    // An error stops the import before any list is touched.
    if (imported.error) {
        showError(QStringLiteral("Nie można dodać kontrahentów"), imported.error.localizedDescription());
        return;
    }
    // Nothing is selected when no customers were added or the customer list was never made.
    if (m_customerList && !imported.customers.isEmpty()) {
        // Every customer shows, and exactly the new ones are selected.
        m_customerList->scopeBar()->choose(0, QStringLiteral("allCustomers"), true);
        m_customerList->searchField()->clear();
        m_customerList->selectCustomers(imported.customers);
    }
    ZTLOG(QStringLiteral("contacts dropped: %1 customers added, %2 cards not read")
              .arg(imported.customers.size())
              .arg(imported.problems.size()));
    // The cards not read are listed one per line; the title tells whether any customer was added
    // at all.
    if (!imported.problems.isEmpty())
        showError(imported.customers.isEmpty() ? QStringLiteral("Nie odczytano żadnej karty kontaktu")
                                               : QStringLiteral("Nie wszystkie karty kontaktów odczytano"),
                  imported.problems.join(QLatin1Char('\n')));
}

void ZTAppWindowController::deleteDocuments()
{
    // The list shown decides what is deleted: customers, products, or else the selected documents;
    // each asks first and deletes only after the first button.
    if (customerListVisible() && m_customerList) {
        const QList<ZTCustomer *> customers = m_customerList->selectedCustomers();
        if (customers.isEmpty())
            return;
        ask(ZTCustomerActions::confirmDeleting(customers.size()), [this, customers] {
            runOutcome([this, customers](const ZTActionAnswers &) { return m_customerActions.deleteCustomers(customers); },
                       {});
        });
        return;
    }
    if (productListVisible() && m_productList) {
        const QList<ZTProduct *> products = m_productList->selectedProducts();
        if (products.isEmpty())
            return;
        ask(ZTProductActions::confirmDeleting(products.size()), [this, products] {
            runOutcome([this, products](const ZTActionAnswers &) { return m_productActions.deleteProducts(products); },
                       [this](const ZTActionOutcome &) { m_productList->refreshContentArray(); });
        });
        return;
    }
    const QList<ZTDocument *> documents = selectedDocuments();
    if (documents.isEmpty())
        return;
    ask(ZTDocumentActions::confirmDeleting(documents.size()), [this, documents] {
        runOutcome([this, documents](const ZTActionAnswers &) { return m_actions.deleteDocuments(documents); }, {});
    });
}

void ZTAppWindowController::markPaid()
{
    const QList<ZTDocument *> documents = selectedDocuments();
    // Marking paid or unpaid asks nothing first; runOutcome asks only if the action itself returns
    // a question.
    if (!documents.isEmpty())
        runOutcome([this, documents](const ZTActionAnswers &a) { return m_actions.markPaid(documents, a); }, {});
}

void ZTAppWindowController::markUnpaid()
{
    const QList<ZTDocument *> documents = selectedDocuments();
    if (!documents.isEmpty())
        runOutcome([this, documents](const ZTActionAnswers &a) { return m_actions.markUnpaid(documents, a); }, {});
}

void ZTAppWindowController::markCanceled()
{
    const QList<ZTDocument *> documents = selectedDocuments();
    if (documents.isEmpty())
        return;
    // Canceling, like restoring, confirms first and then runs through runOutcome.
    ask(ZTDocumentActions::confirmCanceling(), [this, documents] {
        runOutcome([this, documents](const ZTActionAnswers &) { return m_actions.markCanceled(documents); }, {});
    });
}

void ZTAppWindowController::markRestored()
{
    const QList<ZTDocument *> documents = selectedDocuments();
    if (documents.isEmpty())
        return;
    ask(ZTDocumentActions::confirmRestoring(), [this, documents] {
        runOutcome([this, documents](const ZTActionAnswers &) { return m_actions.markRestored(documents); }, {});
    });
}

void ZTAppWindowController::makeSearchFieldFirstResponder()
{
    if (MainViewController *list = visibleList())
        list->makeSearchFieldFirstResponder();
}

void ZTAppWindowController::ask(const ZTActionQuestion &question, std::function<void()> proceed)
{
    auto *box = new QMessageBox(m_window);
    box->setObjectName(QStringLiteral("oQuestion"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(question.title);
    box->setText(question.title);
    box->setInformativeText(question.text);
    box->setWindowModality(Qt::WindowModal);
    QList<QPushButton *> buttons;
    for (qsizetype i = 0; i < question.buttons.size(); ++i)
        buttons << box->addButton(question.buttons.at(i), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    if (!buttons.isEmpty()) {
        box->setDefaultButton(buttons.first());
        // Escape picks the last button, or the only one when there is one.
        box->setEscapeButton(buttons.size() > 1 ? buttons.last() : buttons.first());
    }
    m_question = box;
    connect(box, &QMessageBox::finished, this, [box, proceed = std::move(proceed), go = buttons.value(0)](int) {
        box->deleteLater();
        // proceed runs only when the first button was clicked; Escape, closing or any other button
        // does nothing.
        if (go && box->clickedButton() == go)
            proceed();
    });
    box->open();
}

void ZTAppWindowController::showError(const QString &title, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, m_window);
    box->setObjectName(QStringLiteral("oErrorAlert"));
    box->setInformativeText(text);
    box->setWindowModality(Qt::WindowModal);
    // Deleted when closed; nothing waits for its answer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// ---------------------------------------------------------------- conditions

DocumentListViewController *ZTAppWindowController::visibleDocumentList() const
{
    if (documentListVisible())
        return m_documentList.get();
    if (customerDocumentListVisible())
        return m_customerDocumentList.get();
    return nullptr;
}

DocumentListViewController *ZTAppWindowController::documentListForProformaConditions() const
{
    // Unlike visibleDocumentList, this falls back to the customer history even when it is hidden,
    // so the proforma and invoice checks can act on its selection.
    if (documentListVisible())
        return m_documentList.get();
    return m_customerDocumentList.get();
}

QWidget *ZTAppWindowController::contentPaintTarget() const
{
    const MainViewController *list = visibleList();
    // The widget to paint over: the pane's current widget when no list is shown, the list's
    // viewport when it has rows, else its empty label.
    if (!list)
        return m_contentPane->currentWidget();
    if (list->tableView()->model()->rowCount() > 0)
        return list->tableView()->viewport();
    return list->view()->findChild<QLabel *>(QStringLiteral("oEmptyLabel"));
}

MainViewController *ZTAppWindowController::visibleList() const
{
    // m_content is set only by setContent, so this follows what the pane shows.
    switch (m_content) {
    case Content::DocumentList:
        return m_documentList.get();
    case Content::CustomerDocumentList:
        return m_customerDocumentList.get();
    case Content::CustomerList:
        return m_customerList.get();
    case Content::ProductList:
        return m_productList.get();
    default:
        return nullptr;
    }
}

bool ZTAppWindowController::mainViewListHasSelectedObjects() const
{
    const MainViewController *list = visibleList();
    return list && list->hasSelectedItems();
}

bool ZTAppWindowController::mainViewListHasSelectedObject() const
{
    const MainViewController *list = visibleList();
    return list && list->hasSelectedItem();
}

bool ZTAppWindowController::documentListHasSelectedObjects() const
{
    const DocumentListViewController *list = visibleDocumentList();
    return list && list->hasSelectedItems();
}

bool ZTAppWindowController::documentListHasOneSelectedObject() const
{
    const DocumentListViewController *list = visibleDocumentList();
    return list && list->hasSelectedItem();
}

ZTDocument *ZTAppWindowController::oneSelectedOfKinds(std::initializer_list<int> kinds, bool fallback) const
{
    // fallback picks which list the selection is read from; the single selection is all that
    // counts.
    const DocumentListViewController *list = fallback ? documentListForProformaConditions() : visibleDocumentList();
    ZTDocument *document = list ? list->selectedItem() : nullptr;
    if (!document)
        return nullptr;
    // A document without a kind is read as 0 and matched against the kinds like any other.
    const int kind = document->documentKind().value_or(0);
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end() ? document : nullptr;
}

bool ZTAppWindowController::documentListHasOneSelectedProforma() const
{
    // With fallback true, a hidden customer history's selection counts too.
    return oneSelectedOfKinds({ZTDocument::kKindProForma}, true) != nullptr;
}

bool ZTAppWindowController::documentListHasOneSelectedProformaWithoutInvoice() const
{
    const ZTDocument *document = oneSelectedOfKinds({ZTDocument::kKindProForma}, true);
    // Beyond the kind, a document list must also be visible.
    return document && visibleDocumentList() && document->isProformaWithoutInvoice();
}

bool ZTAppWindowController::documentListHasOneSelectedLastAdvanceInvoice() const
{
    const ZTDocument *document = oneSelectedOfKinds({ZTDocument::kKindAdvanceInvoice}, true);
    // The last advance invoice is the one with no child document.
    return document && !document->childDocument();
}

bool ZTAppWindowController::documentListHasOneSelectedRegularInvoice() const
{
    return oneSelectedOfKinds({ZTDocument::kKindInvoice}, true) != nullptr;
}

bool ZTAppWindowController::documentListHasOneSelectedRegularInvoiceOrCorrectiveInvoice() const
{
    return oneSelectedOfKinds({ZTDocument::kKindInvoice, ZTDocument::kKindCorrectiveInvoice}, false) != nullptr;
}

bool ZTAppWindowController::documentListHasOneSelectedRegularInvoiceOrProformaMarginOrBill() const
{
    return oneSelectedOfKinds({ZTDocument::kKindInvoice, ZTDocument::kKindProForma, ZTDocument::kKindBill,
                               ZTDocument::kKindMarginInvoice},
                              false) != nullptr;
}

bool ZTAppWindowController::documentListHasOneSelectedRegularInvoiceOrProforma() const
{
    return oneSelectedOfKinds({ZTDocument::kKindInvoice, ZTDocument::kKindProForma}, false) != nullptr;
}

bool ZTAppWindowController::documentListHasSelectedDraftDocuments() const
{
    const QList<ZTDocument *> documents = selectedDocuments();
    // True when any one selected document is a draft; an empty selection gives false.
    return std::any_of(documents.begin(), documents.end(), [](const ZTDocument *d) { return d->isDraft(); });
}

bool ZTAppWindowController::documentListHasSelectedPaidDocument() const
{
    const QList<ZTDocument *> documents = selectedDocuments();
    // With several selected this is always true; with one it follows that document's paid state;
    // none gives false.
    return documents.size() > 1 || (documents.size() == 1 && documents.first()->isPaid());
}

bool ZTAppWindowController::documentListHasSelectedUnpaidDocument() const
{
    const QList<ZTDocument *> documents = selectedDocuments();
    return documents.size() > 1 || (documents.size() == 1 && !documents.first()->isPaid());
}

bool ZTAppWindowController::documentListHasSelectedCanceledDocument() const
{
    const QList<ZTDocument *> documents = selectedDocuments();
    // One canceled document anywhere in the selection is enough.
    return std::any_of(documents.begin(), documents.end(), [](const ZTDocument *d) { return d->isCanceled(); });
}

bool ZTAppWindowController::documentListHasSelectedUncanceledDocument() const
{
    const QList<ZTDocument *> documents = selectedDocuments();
    // Like the paid checks: several always count, and a single one must not be canceled.
    return documents.size() > 1 || (documents.size() == 1 && !documents.first()->isCanceled());
}
