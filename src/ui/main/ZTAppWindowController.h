#pragma once

#include "app/ZTCustomerActions.h"
#include "app/ZTDocumentActions.h"
#include "app/ZTProductActions.h"
#include "platform/NotificationCenter.h"

#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QSplitter;
class QStackedWidget;
class ZTAppController;
class ZTCustomer;
class ZTCustomerListViewController;
class DocumentListViewController;
class ZTCustomerAccessoryDocumentList;
class QAction;
class ZTDocument;
class ZTWindowOutput;
class ZTFolderSidebarViewController;
class ZTProduct;
class ZTProductListViewController;
class MainViewController;
struct ZTTreeNode;

// The main window itself: closing it only hides it (the controller stays and can show it again).
class ZTMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The main window's controller: the split of the folder sidebar and the content pane, which
// shows one of the lists or the document form; the commands that make new and derived drafts
// and hand them to the form; the document-type and conversion sheets; the conditions that
// enable the menu commands; and the window's part of the program's notifications. Document
// rules live in the document actions; this class only decides what is shown and asked.
class ZTAppWindowController : public QObject
{
    Q_OBJECT

public:
    enum class Content { None, DocumentList, CustomerList, CustomerDocumentList, ProductList, Form };
    static constexpr int kStatusBarHeight = 30;
    static constexpr int kSidebarMaximumWidth = 300;
    static const QString kDontShowProformaWarningKey; // "ZTDontShowProformaToAdvanceWarningSheet"

    ZTAppController &appController() const { return m_app; }
    ZTDocumentActions &actions() const { return m_actions; }

    ZTAppWindowController(ZTAppController &app, ZTDocumentActions &actions, QObject *parent = nullptr);
    ~ZTAppWindowController() override;

    ZTMainWindow *window() const { return m_window; }
    QSplitter *splitView() const { return m_split; }
    ZTFolderSidebarViewController *sidebar() const { return m_sidebar.get(); }
    DocumentListViewController *documentList() const { return m_documentList.get(); }
    ZTCustomerAccessoryDocumentList *customerDocumentList() const { return m_customerDocumentList.get(); }
    ZTCustomerListViewController *customerList() const { return m_customerList.get(); }
    ZTProductListViewController *productList() const { return m_productList.get(); }
    QWidget *formView() const { return m_formView; }
    ZTDocument *formDocument() const { return m_formDocument; }
    QLabel *statusLabel() const { return m_statusLabel; }
    Content content() const { return m_content; }
    // The widget that shows the content pane's first rows (or its empty state) once painted.
    QWidget *contentPaintTarget() const;
    // The sheet or question open on the window, if any.
    QDialog *documentTypeSheet() const { return m_typeSheet; }
    QDialog *conversionWarningSheet() const { return m_conversionSheet; }
    QMessageBox *openQuestion() const { return m_question; }
    // The preview, print and PDF views; made on first use, so that the HTML engine starts only
    // when output is first asked for.
    // Null when the output module cannot be loaded (told to the user).
    ZTWindowOutput *outputViews();
    bool hasOutputViews() const { return m_outputViews != nullptr; }
    // Who previews documents; the output views by default.
    using Previewer = std::function<void(const QList<ZTDocument *> &)>;
    void setPreviewer(Previewer previewer) { m_previewer = std::move(previewer); }

    // ---- set-up and teardown
    // Registers the observers once, then restores the sidebar's selection, which fills the list.
    void setupWindowController();
    bool observersAttached() const { return m_observersAttached; }
    // Removes the observers, closes the preview and hides the window.
    void closeWindow();
    void showWindow();
    void showStatus(const QString &text);

    // ---- the content pane
    void showDocumentList();
    void showCustomerList();
    void showProductList();
    void showAccessoryDocumentListForCustomer(ZTCustomer *customer);
    void showFormForDocument(ZTDocument *document);
    void dispatchSidebarSelection(const ZTTreeNode *node);
    void showDocumentListAndUpdateFromSidebar();
    // Shows the list of the document's folder with the document selected and previewed; the
    // found document, or null when no document has the number.
    ZTDocument *showDocumentListForDocumentWithID(const QString &documentID);

    // ---- new drafts
    void showFormForNewDocumentOfKind(int kind);
    void issueDocumentForCustomer(int kind, ZTCustomer *customer);
    void issueDocumentWithProducts(int kind, const QList<ZTProduct *> &products);
    void showDocumentTypeSheet();
    // The sheet's answer: a kind code, or anything else for cancel.
    void endDocumentTypeSheet(int kind);

    // ---- drafts from the selected document (or the notification's)
    void editDocument(ZTDocument *fromNotification = nullptr);
    void deriveDocument(ZTDerivedDraft way, ZTDocument *fromNotification = nullptr);
    void convertProformaToAdvanceInvoice(ZTDocument *fromNotification = nullptr);

    // ---- other document commands
    void previewDocuments();
    void printSelected();
    void exportSelected();
    void printDuplicatesSelected();
    void mailSelected();
    void exportEInvoicesSelected();
    // Deletes the selection of the list shown (documents or customers), after its question.
    void deleteDocuments();
    // Customers made of dropped contact cards, selected; unreadable cards are told.
    void importContacts(const QList<QByteArray> &texts, const QStringList &files);
    void markPaid();
    void markUnpaid();
    void markCanceled();
    void markRestored();
    void makeSearchFieldFirstResponder();
    // The commands of the document lists' action menu (null: a separator) and bottom toolbar,
    // given to every document list made.
    void setDocumentListActions(const QList<QAction *> &menu, const QList<QAction *> &toolbar);

    // ---- conditions of the menu commands
    bool documentListVisible() const { return m_content == Content::DocumentList; }
    bool documentListHidden() const { return !documentListVisible(); }
    bool documentFormVisible() const { return m_content == Content::Form; }
    bool customerListVisible() const { return m_content == Content::CustomerList; }
    bool productListVisible() const { return m_content == Content::ProductList; }
    bool customerDocumentListVisible() const { return m_content == Content::CustomerDocumentList; }
    bool documentListOrCustomerDocumentListVisible() const { return documentListVisible() || customerDocumentListVisible(); }
    bool mainViewListHasSelectedObjects() const;
    bool mainViewListHasSelectedObject() const;
    bool documentListHasSelectedObjects() const;
    bool documentListHasOneSelectedObject() const;
    bool documentListHasOneSelectedProforma() const;
    bool documentListHasOneSelectedProformaWithoutInvoice() const;
    bool documentListHasOneSelectedLastAdvanceInvoice() const;
    bool documentListHasOneSelectedRegularInvoice() const;
    bool documentListHasOneSelectedRegularInvoiceOrCorrectiveInvoice() const;
    bool documentListHasOneSelectedRegularInvoiceOrProformaMarginOrBill() const;
    bool documentListHasOneSelectedRegularInvoiceOrProforma() const;
    bool documentListHasSelectedDraftDocuments() const;
    bool documentListHasSelectedPaidDocument() const;
    bool documentListHasSelectedUnpaidDocument() const;
    bool documentListHasSelectedCanceledDocument() const;
    bool documentListHasSelectedUncanceledDocument() const;

    // Puts a question to the user as a window-modal message box; proceed runs on the first
    // button. Also used for the program's own confirmations.
    void ask(const ZTActionQuestion &question, std::function<void()> proceed);
    void showError(const QString &title, const QString &text);

signals:
    // The content, the selection or the listed documents changed: commands are re-evaluated.
    void stateChanged();
    // A document was shown from its number (the list of its folder, selected, previewed).
    void documentShown(ZTDocument *document);
    // The form asks for the preferences on a pane ("Sprzedawca", "Numeracja") for a kind.
    void preferencesRequested(const QString &pane, int documentKind);

private:
    void registerObservers();
    void setContent(Content content, QWidget *view);
    void clearForm();
    void connectList(MainViewController *list);
    DocumentListViewController &documentListController();
    // The list the content pane shows; null while the form shows.
    MainViewController *visibleList() const;
    // The list whose selection the document commands use: the main list while it shows, else
    // the customer's document list while it shows.
    DocumentListViewController *visibleDocumentList() const;
    // The same, but a customer's document list counts whenever it exists.
    DocumentListViewController *documentListForProformaConditions() const;
    ZTDocument *oneSelectedOfKinds(std::initializer_list<int> kinds, bool fallback) const;
    ZTDocument *sourceDocument(ZTDocument *fromNotification) const;
    QList<ZTDocument *> selectedDocuments() const;
    void runOutcome(const std::function<ZTActionOutcome(const ZTActionAnswers &)> &action,
                    const std::function<void(const ZTActionOutcome &)> &done, ZTActionAnswers answers = {});
    // Hands the selected documents to one of the output views' commands (nothing without a
    // selection or the output module).
    void withOutputForSelection(void (ZTWindowOutput::*command)(const QList<ZTDocument *> &));
    // The customer list's action menu: new documents for the customer, its history, deletion.
    void setUpCustomerMenu(ZTCustomerListViewController &list);
    // The product list's action menu: new documents with the products, labels, offering them
    // while typing, deletion.
    void setUpProductMenu(ZTProductListViewController &list);
    void showConversionWarningSheet(const ZTActionQuestion &question, std::function<void()> proceed);

    ZTAppController &m_app;
    ZTDocumentActions &m_actions;
    ZTCustomerActions m_customerActions;
    ZTProductActions m_productActions;
    QPointer<ZTMainWindow> m_window;
    QSplitter *m_split = nullptr;
    QStackedWidget *m_contentPane = nullptr;
    QLabel *m_statusLabel = nullptr;
    std::unique_ptr<ZTFolderSidebarViewController> m_sidebar;
    std::unique_ptr<DocumentListViewController> m_documentList;
    std::unique_ptr<ZTCustomerAccessoryDocumentList> m_customerDocumentList;
    std::unique_ptr<ZTCustomerListViewController> m_customerList;
    std::unique_ptr<ZTProductListViewController> m_productList;
    ZTCustomer *m_accessoryCustomer = nullptr;
    QPointer<QWidget> m_formView;
    ZTDocument *m_formDocument = nullptr;
    Content m_content = Content::None;
    bool m_observersAttached = false;
    std::vector<ScopedObserver> m_observers;
    QPointer<QDialog> m_typeSheet;
    QPointer<QDialog> m_conversionSheet;
    QPointer<QMessageBox> m_question;
    std::unique_ptr<ZTWindowOutput> m_outputViews;
    Previewer m_previewer;
    QList<QAction *> m_listMenuActions;
    QList<QAction *> m_listToolbarActions;
};
