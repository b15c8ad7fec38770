#pragma once

#include "app/ZTDocumentActions.h"
#include "app/ZTDocumentFormRules.h"
#include "platform/Decimal.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class ZTAppController;
class ZTCurrency;
class ZTDocument;

// What the form asks the user. The form's view answers with window-modal sheets; a test answers
// from its script.
class ZTFormDialogs
{
public:
    virtual ~ZTFormDialogs() = default;
    // A question with its buttons; `answered` gets the index of the button pressed. Return
    // presses the button `defaultButton`, Escape the last one.
    // With `suppressText`, the sheet carries a check box of that title whose every change goes to
    // `suppressToggled` at once.
    virtual void ask(const ZTActionQuestion &question, int defaultButton, std::function<void(int button)> answered,
                     const QString &suppressText = {}, std::function<void(bool)> suppressToggled = {}) = 0;
    // A message with one button.
    virtual void inform(const QString &title, const QString &text, const QString &button,
                        std::function<void()> closed = {}) = 0;
};

// The decisions of the document form for one document, apart from its widgets: what each field
// shows and may do, each edit written to the document and saved at once, the editing lock with
// its padlock, and issuing with its questions. The view binds its widgets to it; tests drive it
// offscreen.
class DocumentFormController : public QObject
{
    Q_OBJECT

public:
    enum class Padlock { Hidden, Locked, Unlocked };
    enum class Total { Net, Vat, Gross, GrossCorrectiveDifference, Downpayment };

    // Which parts the document's kind shows.
    struct Layout
    {
        bool itemButtons = true;
        bool issueReason = false;
        bool netAndVatTotals = true;
        bool correctiveDifference = false;
        bool downpayment = false;
        bool marginProcedure = false;
        bool shortSellDate = false;
        QString grossLabel;
        // The purchaser's name, address and NIP follow the editing lock; a correction and a later
        // advance of a series keep the purchaser they have.
        bool purchaserFollowsLock = true;
        // The currency may change (never on a final invoice nor a later advance).
        bool currencyChangeable = true;
    };

    // One entry of the numbering chooser.
    struct NumberingChoice
    {
        QString name;
        QString number; // the number it would give this document
        bool enabled = true;
    };

    DocumentFormController(ZTAppController &app, ZTDocumentActions &actions, ZTFormDialogs &dialogs,
                           ZTDocument *document, QObject *parent = nullptr);
    ~DocumentFormController() override;

    ZTDocument *document() const { return m_document; }
    bool documentEditable() const { return m_editable; }
    bool isMarginInvoiceDocument() const;
    bool isSimplifiedInvoiceDocument() const;

    // ---- what the fields show
    QString headerText() const;
    Padlock padlock() const;
    QString padlockToolTip() const;
    QString documentKindLabel() const; // "Faktura VAT numer:"
    QString dueDateLabel() const;
    Layout layout() const;
    QStringList paymentTypes() const;
    QStringList languages() const;
    int languageIndex() const;
    QList<ZTCurrency> currencies() const;
    QString currencyCode() const;
    QStringList issueReasons() const;
    QList<ZTDueDatePreset> dueDatePresets() const;
    QList<NumberingChoice> numberingChoices() const;
    bool customNumberSwitchEnabled() const;
    QString totalText(Total total) const;
    QString mixedCalculationsWarning() const;
    QString simplifiedInvoiceProblem() const;
    QString settlementProblem() const;

    // ---- edits: each written to the document and saved at once
    void setIssueDate(const QDate &date);
    void setSellDate(const QDate &date);
    void setDueDate(const QDate &date);
    void chooseDueDatePreset(int index);
    void setShortSellDate(bool shortDate);
    void setIssuedIn(const QString &place);
    void setPaymentType(const QString &type);
    void setCurrency(const QString &code);
    void setLanguageIndex(int index);
    void setRemarks(const QString &remarks);
    void setIssueReason(const QString &reason);
    void setDocumentID(const QString &number);
    // The custom-number switch: back to automatic numbering at once; to a number of one's own
    // after the manual numbering question.
    void toggleCustomDocumentID();
    void chooseNumbering(int index);

    // ---- seller and margin procedure
    // The seller templates offered (for a margin invoice those with a margin procedure), in order.
    QStringList sellerTemplateNames() const;
    int selectedSellerTemplate() const;
    // How many complete templates exist: none shows the note to fill one in, one needs no chooser.
    qsizetype completeSellerTemplatesCount() const;
    bool sellerPopupEnabled() const;
    void chooseSellerTemplate(int index);
    // The chosen template prints in another language than the form's.
    QString sellerLanguageWarning() const;
    QStringList marginProcedureNames() const;
    int selectedMarginProcedure() const;
    void chooseMarginProcedure(int index);

    // ---- e-Faktura fields
    // A foreign currency: the rate, its table and date, which the NBP's rate proposes.
    bool showsExchangeRate() const;
    // Where the rate came from, or why none was found (then it is typed by hand).
    QString exchangeRateNote() const { return m_exchangeRateNote; }
    void setExchangeRate(const std::optional<Decimal> &rate);
    void setExchangeRateTable(const QString &table);
    void setExchangeRateDate(const QDate &date);
    // Asks the NBP, in the background, for the rate of the last business day before the day that
    // fixes the document's; what the user types meanwhile wins.
    void proposeExchangeRate();
    bool exchangeRateLookupRunning() const { return m_lookupRunning; }
    void setSplitPayment(bool on);
    QString splitPaymentWarning() const;
    bool showsExemptionBasis() const;
    void setVatExemptionBasis(const QString &basis);
    // An issued invoice's place in KSeF, read only; empty before it left the program.
    QString ksefState() const;

    // ---- the lock and issuing
    void unlockDocumentEditing();
    void issueDocument();

    // Stops following the document; the document stays as last saved.
    void clearForm();

signals:
    // The NBP answered (or did not): the rate fields and their note show the result.
    void exchangeRateLookupFinished();
    // The document changed (by an edit here or elsewhere): the fields show it again.
    void documentChanged();
    void editableChanged(bool editable);
    // A custom number was switched on: the number field takes the focus.
    void customNumberStarted();
    // The document's currency changed: the lines take their prices in it.
    void currencyChanged();
    // Issued and saved: the window goes to the list with the document selected.
    void documentIssued(ZTDocument *document);
    // A margin invoice without a settlement: its sheet opens.
    void settlementRequested();
    // A correction is offered for an invoice that left the program.
    void correctionRequested(ZTDocument *document);
    // The preferences on a pane ("Sprzedawca", "Numeracja"), told the kind of document edited.
    void preferencesRequested(const QString &pane, int documentKind);

private:
    void setEditable(bool editable);
    QList<class ZTSellerTemplate *> sellerTemplates() const;
    void edited();
    void issueWith(const ZTActionAnswers &answers);

    ZTAppController &m_app;
    ZTDocumentActions &m_actions;
    ZTFormDialogs &m_dialogs;
    ZTDocument *m_document;
    bool m_editable = false;
    int m_sellerTemplate = -1;
    // The rate was typed after the last proposal was asked for: the proposal no longer applies.
    bool m_rateTyped = false;
    QString m_exchangeRateNote;
    // Each lookup is numbered; only the answer to the newest one counts.
    int m_lookupGeneration = 0;
    bool m_lookupRunning = false;
};
