#pragma once

#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ZTAppController;
class ZTCustomer;
class ZTDocument;
class ZTDocumentItem;
class ZTProduct;

// What the due dates of documents ask of the calendar, which lives above the program's core:
// whoever puts the program together lends it (the window and the CLI lend the calendar
// manager). The plain one does nothing.
class ZTDueDateEvents
{
public:
    virtual ~ZTDueDateEvents() = default;
    // After the document was issued and saved: its event is made anew.
    virtual void documentIssued(ZTDocument &) {}
    // After documents were marked paid (their events go) or unpaid (they come back), and saved.
    virtual void paymentChanged(const QList<ZTDocument *> &, bool /*paid*/) {}
    // Before documents are deleted: their events go.
    virtual void documentsWillBeDeleted(const QList<ZTDocument *> &) {}
};

// A question the caller must put to the user before an action goes on; the action is called
// again with the answer. The core never opens a dialogue.
struct ZTActionQuestion
{
    enum class Kind {
        DuplicateNumber,    // issuing under a number another issued document has
        ChangeCanceledState, // marking paid or unpaid a selection that holds a cancelled document
        ReplaceProforma,     // converting a pro forma into an advance invoice, which deletes it
        Confirmation         // asked by the window before the action whatever the data
    };
    Kind kind;
    QString title;
    QString text;
    QStringList buttons; // the first one goes on
};

// What an action came to: done (with the document it made or changed, when one), a question to
// answer first, or a refusal with its Polish error. Nothing is changed unless it is done.
struct ZTActionOutcome
{
    enum class Status { Done, Question, Refused };
    Status status = Status::Done;
    ZTDocument *document = nullptr;
    std::optional<ZTActionQuestion> question;
    Error error;
    // Done, with what the user should know all the same (an issue's warnings).
    QStringList warnings;

    bool done() const { return status == Status::Done; }
    static ZTActionOutcome doneWith(ZTDocument *document = nullptr) { return {Status::Done, document, std::nullopt, {}, {}}; }
    static ZTActionOutcome ask(ZTActionQuestion question) { return {Status::Question, nullptr, std::move(question), {}, {}}; }
    static ZTActionOutcome refused(Error error) { return {Status::Refused, nullptr, std::nullopt, std::move(error), {}}; }
    static ZTActionOutcome refused(const QString &message);
};

// The answers given to earlier questions.
struct ZTActionAnswers
{
    bool issueUnderDuplicateNumber = false;
    bool changeCanceledState = false;
    bool replaceProforma = false;
};

// The ways a new draft is made from an existing document.
enum class ZTDerivedDraft { Copy, Corrective, Advance, Final, InvoiceFromProforma, AdvanceFromProforma };

// Every user action on documents, in one home for the window and the CLI: each checks what it
// needs, changes the documents, saves (reporting a failed save) and tells the calendar.
class ZTDocumentActions
{
public:
    explicit ZTDocumentActions(ZTAppController &controller, std::shared_ptr<ZTDueDateEvents> events = {});

    // A new draft of the kind in the default currency, not saved yet (the caller fills it in and
    // saves); null for a code that is not a kind.
    ZTDocument *newDraft(int kind);
    // The draft made from the source, recalculated and saved.
    ZTActionOutcome derive(ZTDocument *source, ZTDerivedDraft way);
    // Checks, the duplicate-number question, the number, the registers, the save, the calendar;
    // done with the checks' warnings.
    ZTActionOutcome issue(ZTDocument *draft, const ZTActionAnswers &answers = {});
    // State changes of issued documents, saved; paying and unpaying ask first when a selected
    // document is cancelled, and move the calendar events.
    ZTActionOutcome markPaid(const QList<ZTDocument *> &documents, const ZTActionAnswers &answers = {});
    ZTActionOutcome markUnpaid(const QList<ZTDocument *> &documents, const ZTActionAnswers &answers = {});
    // An invoice KSeF accepted is not cancelled (see unlockForEditing).
    ZTActionOutcome markCanceled(const QList<ZTDocument *> &documents);
    ZTActionOutcome markRestored(const QList<ZTDocument *> &documents);
    // Deletes the documents with their draft children, gives their numbers back, takes their
    // events away, saves and posts "refreshSidebarView". An invoice that left the program is not
    // deleted (see unlockForEditing).
    ZTActionOutcome deleteDocuments(const QList<ZTDocument *> &documents);
    // Whether an issued document may be changed over what was issued. An invoice that left the
    // program (its FA(3) file was written, or KSeF has it) stays as it left: it is not unlocked
    // for editing nor deleted, its number is never given back, and once KSeF accepted it, it is
    // not cancelled either; the refusal offers a corrective invoice. Drafts and other issued
    // documents are done at once.
    ZTActionOutcome unlockForEditing(ZTDocument *document);
    // The pro forma is replaced by an advance invoice draft with its lines: the draft is made and
    // saved, then the pro forma deleted as by deleteDocuments. Asks first unless the user turned
    // the warning off.
    ZTActionOutcome convertProformaToAdvance(ZTDocument *proforma, const ZTActionAnswers &answers = {});

    // ---- editing a draft (see ZTDraftEditing.cpp)
    // The customer chosen as the purchaser: its data and its defaults (due days, payment,
    // remarks, language), saved.
    ZTActionOutcome applyCustomer(ZTDocument *draft, ZTCustomer *customer);
    // The same without saving, for a caller that changes more before it saves.
    static void takeCustomer(ZTDocument *draft, ZTCustomer *customer);
    // A line for each catalogue product, priced from the product's slot in the document's
    // currency, saved; the outcome's document is the draft.
    ZTActionOutcome addProducts(ZTDocument *draft, const QList<ZTProduct *> &products);
    // A new line named by the user: the catalogue product of that name (if any) is taken over
    // with its price in the document's currency. Not saved: the caller fills in the rest.
    static ZTDocumentItem *addLineNamed(ZTDocument *draft, const QString &name);

    // What the form does when it opens a draft: a seller that holds nothing takes the best-fitting
    // seller template; saved when that changed anything. Documents already issued stay as they are.
    ZTActionOutcome openDraft(ZTDocument *document);
    // Saves what the caller changed; the failure says why.
    ZTActionOutcome save(ZTDocument *document = nullptr);

    // The confirmations the window asks before these actions whatever the data (title, text,
    // buttons: the first one goes on).
    static ZTActionQuestion confirmCanceling();
    static ZTActionQuestion confirmRestoring();
    static ZTActionQuestion confirmDeleting(qsizetype count);

private:
    enum class LeftInvoiceChange { Edit, Delete, Cancel };
    // The one rule for invoices that left the program: the refusal of that change of one of the
    // documents, or none.
    static std::optional<ZTActionOutcome> refusalForLeftInvoice(const QList<ZTDocument *> &documents,
                                                               LeftInvoiceChange change);
    ZTActionOutcome markPayment(const QList<ZTDocument *> &documents, bool paid, const ZTActionAnswers &answers);

    ZTAppController &m_controller;
    std::shared_ptr<ZTDueDateEvents> m_events;
};
