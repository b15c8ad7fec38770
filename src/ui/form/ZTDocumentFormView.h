#pragma once

#include "DocumentFormController.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QCompleter;
class QDateEdit;
class QLineEdit;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QToolButton;
class ZTAppController;
class ZTDocumentActions;
class ZTDocumentFormItemTableController;
class ZTDocumentFormPurchaserController;
class ZTNumberField;
class ZTValidatedComboBox;
class ZTValidatedDatePicker;
class ZTValidatedTextEdit;
class ZTValidatedTextField;
class ZTValidationImageView;

// The document form's widgets, bound to its controllers: every field shows the document and
// hands each edit to the controller, which saves it; the checks' marks sit beside the fields. The
// questions of the form are window-modal message boxes.
class ZTDocumentFormView : public QWidget, public ZTFormDialogs
{
    Q_OBJECT

public:
    ZTDocumentFormView(ZTAppController &app, ZTDocumentActions &actions, ZTDocument *document, QWidget *parent = nullptr);
    ~ZTDocumentFormView() override;

    DocumentFormController &controller() const { return *m_form; }
    ZTDocumentFormPurchaserController &purchaserController() const { return *m_purchaser; }
    ZTDocumentFormItemTableController &itemTableController() const { return *m_items; }
    ZTDocument *document() const { return m_form->document(); }
    // Where the item table goes.
    QWidget *itemTableArea() const { return m_itemTableArea; }

    // Shows the document again: values, marks, what may be edited.
    void refresh();
    // Takes what is being typed (a cell of the item table, a number field not yet left) into the
    // document, before the form is left or the window closes.
    void commitEdits();
    // Issues the document as the issue button and Ctrl+Return do.
    void issue();
    // The settlement sheet of a margin invoice.
    void openSettlement();
    // Puts the focus on the purchaser's name, where a new document starts.
    void focusFirstField();

    // ZTFormDialogs
    void ask(const ZTActionQuestion &question, int defaultButton, std::function<void(int)> answered,
             const QString &suppressText = {}, std::function<void(bool)> suppressToggled = {}) override;
    void inform(const QString &title, const QString &text, const QString &button, std::function<void()> closed = {}) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Before a sheet opens over the form, the item table ends its cell editing.
    void endItemEditingRequested();

private:
    void build();
    void connectFields();
    void refreshChoices();
    void refreshPurchaser();
    void validateFields();
    void applyEditability();
    template <class Control> Control *field(QFormLayout *form, const QString &label, Control *control, const QString &name);
    QWidget *withMark(QWidget *control, ZTValidationImageView *mark);

    ZTAppController &m_app;
    ZTDocumentActions &m_actions;
    std::unique_ptr<DocumentFormController> m_form;
    std::unique_ptr<ZTDocumentFormPurchaserController> m_purchaser;
    std::unique_ptr<ZTDocumentFormItemTableController> m_items;
    bool m_refreshing = false;
    bool m_purchaserChecked = false;
    bool m_showSwift = false;

    QLabel *m_header = nullptr;
    QToolButton *m_padlock = nullptr;
    QLabel *m_kindLabel = nullptr;
    ZTValidatedTextField *m_number = nullptr;
    QToolButton *m_customNumber = nullptr;
    QComboBox *m_numbering = nullptr;
    ZTValidatedTextField *m_purchaserName = nullptr;
    QCompleter *m_customerCompleter = nullptr;
    QStringListModel *m_customerNames = nullptr;
    ZTValidatedTextEdit *m_purchaserAddress = nullptr;
    ZTValidatedTextField *m_purchaserNip = nullptr;
    ZTValidatedTextField *m_purchaserRecipient = nullptr;
    QLabel *m_seller = nullptr;
    QComboBox *m_sellerTemplate = nullptr;
    QFormLayout *m_partiesForm = nullptr;
    ZTValidationImageView *m_sellerMark = nullptr;
    QComboBox *m_marginProcedure = nullptr;
    QLabel *m_marginProcedureLabel = nullptr;
    ZTValidatedDatePicker *m_issueDate = nullptr;
    ZTValidatedDatePicker *m_sellDate = nullptr;
    ZTValidatedDatePicker *m_dueDate = nullptr;
    QLabel *m_dueDateLabel = nullptr;
    QToolButton *m_dueDatePresets = nullptr;
    QCheckBox *m_shortSellDate = nullptr;
    ZTValidatedTextField *m_issuedIn = nullptr;
    QComboBox *m_paymentType = nullptr;
    QComboBox *m_currency = nullptr;
    QComboBox *m_language = nullptr;
    ZTValidatedComboBox *m_issueReason = nullptr;
    QLabel *m_issueReasonLabel = nullptr;
    QWidget *m_eInvoiceBox = nullptr;
    QWidget *m_rateRow = nullptr;
    ZTNumberField *m_exchangeRate = nullptr;
    QLineEdit *m_exchangeRateTable = nullptr;
    QDateEdit *m_exchangeRateDate = nullptr;
    QLabel *m_exchangeRateNote = nullptr;
    QCheckBox *m_splitPayment = nullptr;
    ZTValidationImageView *m_splitPaymentMark = nullptr;
    QWidget *m_exemptionRow = nullptr;
    QLineEdit *m_exemptionBasis = nullptr;
    QLabel *m_ksefState = nullptr;
    QWidget *m_itemTableArea = nullptr;
    QPushButton *m_addItem = nullptr;
    QPushButton *m_removeItem = nullptr;
    QPushButton *m_settlement = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QLabel *m_net = nullptr;
    QLabel *m_vat = nullptr;
    QLabel *m_gross = nullptr;
    QLabel *m_netLabel = nullptr;
    QLabel *m_vatLabel = nullptr;
    QLabel *m_grossLabel = nullptr;
    QLabel *m_difference = nullptr;
    QLabel *m_differenceLabel = nullptr;
    QLabel *m_downpayment = nullptr;
    QLabel *m_downpaymentLabel = nullptr;
    QLabel *m_warning = nullptr;
    QLabel *m_problems = nullptr;
    QPushButton *m_issue = nullptr;
};
