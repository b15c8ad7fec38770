/*
 * Carries out actions on documents: creating, deriving and issuing drafts, marking payment and
 * cancellation, and deleting. Each action checks its input first and returns a refusal before
 * changing anything, or a question when the user must confirm; the caller then sets the matching
 * answer and calls again. Changes end in a save of the controller's context. The due-date events
 * object hears of issues and payment changes only after a successful save, and of deletions before
 * the documents are deleted.
 */
#include "ZTDocumentActions.h"

#include "ZTAppController.h"
#include "ZTNotificationNames.h"

#include "model/ZTCurrencyManager.h"
#include "model/ZTDocument.h"
#include "numbering/ZTDocumentSmartSequencer.h"
#include "platform/ManagedObjectContext.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"

ZTActionOutcome ZTActionOutcome::refused(const QString &message)
{
    // A message-only refusal is wrapped as an error in the application domain with a fixed code,
    // so every refusal carries an Error.
    return refused(Error::withMessage(Error::applicationDomain(), 20, message));
}

ZTDocumentActions::ZTDocumentActions(ZTAppController &controller, std::shared_ptr<ZTDueDateEvents> events)
    : m_controller(controller), m_events(events ? std::move(events) : std::make_shared<ZTDueDateEvents>())
{
}

ZTDocument *ZTDocumentActions::newDraft(int kind)
{
    ManagedObjectContext *context = m_controller.managedObjectContext();
    // A missing context or an invalid kind gives null rather than a refusal.
    if (!context || !ZTDocument::isValidKind(kind))
        return nullptr;
    ZTDocument *draft = ZTDocument::newDraftOfKind(*context, kind);
    // As the form does, a new document is in the default currency until told otherwise.
    draft->setCurrency(draft->companyCurrencies().defaultCurrencyCode());
    return draft;
}

ZTActionOutcome ZTDocumentActions::save(ZTDocument *document)
{
    Error error;
    // The save does not depend on document, which is only carried into the outcome.
    if (!m_controller.saveCoreDataContext(false, true, true, &error))
        return ZTActionOutcome::refused(error);
    return ZTActionOutcome::doneWith(document);
}

ZTActionOutcome ZTDocumentActions::openDraft(ZTDocument *document)
{
    // A true result from takeSellerFromDefaultTemplateIfEmpty leads to a save; otherwise the draft
    // is returned without one.
    if (document && document->takeSellerFromDefaultTemplateIfEmpty())
        return save(document);
    return ZTActionOutcome::doneWith(document);
}

ZTActionOutcome ZTDocumentActions::derive(ZTDocument *source, ZTDerivedDraft way)
{
    if (!source)
        return ZTActionOutcome::refused(QStringLiteral("Nie wskazano dokumentu."));
    // Only Copy accepts a draft source; each of the other ways also has its own kind check in the
    // switch below.
    if (way != ZTDerivedDraft::Copy && source->isDraft())
        return ZTActionOutcome::refused(QStringLiteral("Z wersji roboczej można zrobić tylko kopię."));
    ZTDocument *draft = nullptr;
    switch (way) {
    case ZTDerivedDraft::Copy:
        draft = ZTDocument::newDraftForCopyOfDocument(source);
        break;
    case ZTDerivedDraft::Corrective:
        if (source->isProformaInvoice())
            return ZTActionOutcome::refused(QStringLiteral("Faktury pro forma nie koryguje się."));
        draft = ZTDocument::newDraftForCorrectiveInvoiceOfDocument(source);
        break;
    case ZTDerivedDraft::Advance:
    case ZTDerivedDraft::Final:
        if (!source->isAdvanceInvoice())
            return ZTActionOutcome::refused(
                QStringLiteral("Dokument %1 nie jest fakturą zaliczkową.").arg(source->documentID()));
        // An advance invoice that already has a following document cannot start another advance or
        // a final invoice.
        if (source->childDocument())
            return ZTActionOutcome::refused(
                QStringLiteral("Faktura zaliczkowa %1 ma już następny dokument.").arg(source->documentID()));
        draft = way == ZTDerivedDraft::Advance ? ZTDocument::newDraftForAdvanceInvoiceOfDocument(source)
                                               : ZTDocument::newDraftForFinalInvoiceOfDocument(source);
        break;
    case ZTDerivedDraft::InvoiceFromProforma:
    case ZTDerivedDraft::AdvanceFromProforma:
        if (!source->isProformaInvoice())
            return ZTActionOutcome::refused(
                QStringLiteral("Dokument %1 nie jest fakturą pro forma.").arg(source->documentID()));
        draft = way == ZTDerivedDraft::InvoiceFromProforma ? ZTDocument::newRegularInvoiceDraftForProformaDocument(source)
                                                           : ZTDocument::newDraftForAdvanceInvoiceWithProforma(source);
        break;
    }
    // A null from the chosen factory is refused with one general message, whatever the way.
    if (!draft)
        return ZTActionOutcome::refused(QStringLiteral("Z tego dokumentu nie można zrobić takiego dokumentu."));
    // Items are recalculated before the save, so the stored draft holds amounts worked out for it.
    draft->recalculateAllItems();
    return save(draft);
}

ZTActionOutcome ZTDocumentActions::convertProformaToAdvance(ZTDocument *proforma, const ZTActionAnswers &answers)
{
    if (!proforma || !proforma->isProformaInvoice() || proforma->isDraft())
        return ZTActionOutcome::refused(QStringLiteral("Na fakturę zaliczkową można zamienić tylko wystawioną fakturę pro forma."));
    // A setting can switch the warning off; otherwise the first call returns the question, and
    // only a call with answers.replaceProforma set goes on.
    const bool warn = !m_controller.settings().boolValue(QStringLiteral("ZTDontShowProformaToAdvanceWarningSheet"));
    if (warn && !answers.replaceProforma) {
        return ZTActionOutcome::ask(
            {ZTActionQuestion::Kind::ReplaceProforma, QStringLiteral("Zamiana pro formy na fakturę zaliczkową"),
             QStringLiteral("Z faktury pro forma %1 powstanie wersja robocza faktury zaliczkowej z tymi samymi pozycjami, "
                            "a sama faktura pro forma zostanie usunięta. Czy kontynuować?")
                 .arg(proforma->documentID()),
             {QStringLiteral("Zamień"), QStringLiteral("Anuluj")}});
    }
    // The advance draft is made and saved before the proforma is deleted; if the deletion is
    // refused, that outcome is returned as it is.
    const ZTActionOutcome made = derive(proforma, ZTDerivedDraft::AdvanceFromProforma);
    if (!made.done())
        return made;
    const ZTActionOutcome deleted = deleteDocuments({proforma});
    if (!deleted.done())
        return deleted;
    // The outcome carries the new advance draft, not the deleted proforma.
    return ZTActionOutcome::doneWith(made.document);
}

ZTActionOutcome ZTDocumentActions::issue(ZTDocument *draft, const ZTActionAnswers &answers)
{
    if (!draft)
        return ZTActionOutcome::refused(QStringLiteral("Nie wskazano dokumentu."));
    if (!draft->isDraft())
        return ZTActionOutcome::refused(QStringLiteral("Dokument %1 jest już wystawiony.").arg(draft->documentID()));
    const bool warnAboutNumbers =
        !m_controller.settings().boolValue(QStringLiteral("ZTDontShowDuplicateDocumentIDWarningSheet"));
    // The duplicate-number question is asked only when the warning is on, not yet answered, and
    // another document has the same ID.
    if (warnAboutNumbers && !answers.issueUnderDuplicateNumber &&
        ZTDocumentSmartSequencer::documentWithSameDocumentID(*draft)) {
        return ZTActionOutcome::ask({ZTActionQuestion::Kind::DuplicateNumber, QStringLiteral("Numer dokumentu"),
                                     ZTDocumentSmartSequencer::duplicateDocumentIDQuestion(draft->documentID()),
                                     {QStringLiteral("Wystaw"), QStringLiteral("Anuluj")}});
    }
    // Done before issuing, so the issuing checks see the template's seller when the draft had
    // none.
    draft->takeSellerFromDefaultTemplateIfEmpty();
    Error error;
    if (!draft->issueDocument(error)) {
        // Missing seller data is filled in once for all documents, not on this one.
        if (!draft->hasCompleteSeller())
            error = Error::combined(
                error, Error::withMessage(QStringLiteral(
                           "Uzupełnij dane sprzedawcy (nazwę, adres i NIP) w ustawieniach sprzedawcy – w programie w "
                           "Preferencjach, w wierszu poleceń przez „tolvana-cli seller set” – i wystaw dokument ponownie.")));
        return ZTActionOutcome::refused(error);
    }
    // Warnings are read before the save and attached to the saved outcome afterwards.
    const QStringList warnings = draft->issueWarnings();
    // Saved first; the due-date event is made for what is stored.
    ZTActionOutcome saved = save(draft);
    if (!saved.done())
        return saved;
    m_events->documentIssued(*draft);
    saved.warnings = warnings;
    return saved;
}

ZTActionOutcome ZTDocumentActions::markPaid(const QList<ZTDocument *> &documents, const ZTActionAnswers &answers)
{
    return markPayment(documents, true, answers);
}

ZTActionOutcome ZTDocumentActions::markUnpaid(const QList<ZTDocument *> &documents, const ZTActionAnswers &answers)
{
    return markPayment(documents, false, answers);
}

ZTActionOutcome ZTDocumentActions::markPayment(const QList<ZTDocument *> &documents, bool paid,
                                               const ZTActionAnswers &answers)
{
    bool anyCanceled = false;
    // Every document is checked before any is changed, so one refusal leaves the whole selection
    // as it was. Canceled documents skip the status checks and only raise the question below.
    for (const ZTDocument *document : documents) {
        if (document->isDraft())
            return ZTActionOutcome::refused(QStringLiteral("Wersji roboczej nie można oznaczyć; najpierw wystaw dokument."));
        if (document->isCanceled()) {
            anyCanceled = true;
            continue;
        }
        // Marking paid needs an issued document and marking unpaid a paid one; e.g. one issued,
        // unpaid document in an unmark request refuses the whole batch.
        if (paid && !document->isIssued())
            return ZTActionOutcome::refused(
                QStringLiteral("Tylko wystawiony, niezapłacony dokument można oznaczyć jako zapłacony."));
        if (!paid && !document->isPaid())
            return ZTActionOutcome::refused(QStringLiteral("Dokument nie jest oznaczony jako zapłacony."));
    }
    if (anyCanceled && !answers.changeCanceledState) {
        return ZTActionOutcome::ask(
            {ZTActionQuestion::Kind::ChangeCanceledState, QStringLiteral("Anulowanie dokumentu"),
             paid ? QStringLiteral("Wśród wybranych dokumentów istnieje dokument, który był anulowany. Ta akcja spowoduje "
                                   "zmianę jego stanu. Czy jesteś pewien, że chcesz przywrócić poprzedni stan anulowanego "
                                   "dokumentu i oznaczyć go jako zapłacony?")
                  : QStringLiteral("Wśród wybranych dokumetnów istnieje dokument, ktory był anulowany. Ta akcja spowoduje "
                                   "zmianę jego statnu. Czy jesteś pewien, że chcesz przywrócić poprzedni stan anulowanego "
                                   "dokumentu i oznaczyc go jako niezapłacony?"),
             {QStringLiteral("Zmień"), QStringLiteral("Nie")}});
    }
    for (ZTDocument *document : documents) {
        if (paid)
            document->markPaid();
        else
            document->unmarkPaid();
    }
    // Only a single document is carried into the outcome; a batch gives a null document.
    const ZTActionOutcome saved = save(documents.size() == 1 ? documents.first() : nullptr);
    if (!saved.done())
        return saved;
    // The events and the overdue count are updated only after a successful save.
    m_events->paymentChanged(documents, paid);
    m_controller.updateOverdueDocumentCount();
    return saved;
}

std::optional<ZTActionOutcome> ZTDocumentActions::refusalForLeftInvoice(const QList<ZTDocument *> &documents,
                                                                        LeftInvoiceChange change)
{
    // The first document that blocks the change decides the message; null documents and those that
    // have not left the program are passed over.
    for (const ZTDocument *document : documents) {
        if (!document || !document->hasLeftTheProgram())
            continue;
        // Cancelling stays open to an invoice whose file KSeF has not accepted (yet): it may never
        // get there.
        if (change == LeftInvoiceChange::Cancel && !document->isAcceptedByKsef())
            continue;
        const QString invoice = QStringLiteral("%1 %2").arg(document->documentKindName(), document->documentID());
        const QString offer = QStringLiteral(" Popraw ją fakturą korygującą.");
        // For cancelling, only a KSeF-accepted invoice gets this far, and the message shows its
        // KSeF number.
        if (change == LeftInvoiceChange::Cancel)
            return ZTActionOutcome::refused(
                QStringLiteral("%1 została przyjęta przez KSeF (numer KSeF %2) i nie może zostać anulowana.")
                    .arg(invoice, document->ksefNumber()) +
                offer);
        // Deleting and editing are refused for any invoice that has left the program, accepted or
        // not.
        return ZTActionOutcome::refused(
            QStringLiteral("%1 została już przekazana do KSeF (lub zapisana jako plik e-Faktury) i nie może zostać %2.")
                .arg(invoice, change == LeftInvoiceChange::Delete ? QStringLiteral("usunięta")
                                                                  : QStringLiteral("zmieniona")) +
            offer);
    }
    return std::nullopt;
}

ZTActionOutcome ZTDocumentActions::unlockForEditing(ZTDocument *document)
{
    if (!document)
        return ZTActionOutcome::refused(QStringLiteral("Nie wskazano dokumentu."));
    // Unlocking checks only the left-invoice rule; a document that nothing blocks comes back
    // unchanged.
    if (std::optional<ZTActionOutcome> refusal = refusalForLeftInvoice({document}, LeftInvoiceChange::Edit))
        return *refusal;
    return ZTActionOutcome::doneWith(document);
}

ZTActionOutcome ZTDocumentActions::markCanceled(const QList<ZTDocument *> &documents)
{
    // The left-invoice rule runs before the draft and already-canceled checks, so its message wins
    // when both apply.
    if (std::optional<ZTActionOutcome> refusal = refusalForLeftInvoice(documents, LeftInvoiceChange::Cancel))
        return *refusal;
    for (const ZTDocument *document : documents) {
        if (document->isDraft())
            return ZTActionOutcome::refused(QStringLiteral("Wersji roboczej nie można oznaczyć; najpierw wystaw dokument."));
        if (document->isCanceled())
            return ZTActionOutcome::refused(QStringLiteral("Dokument jest już anulowany."));
    }
    // Every document has passed every check before any is marked.
    for (ZTDocument *document : documents)
        document->markCanceled();
    return save(documents.size() == 1 ? documents.first() : nullptr);
}

ZTActionOutcome ZTDocumentActions::markRestored(const QList<ZTDocument *> &documents)
{
    // Restoring has no left-invoice check; it is refused only for drafts and for documents that
    // are not canceled.
    for (const ZTDocument *document : documents) {
        if (document->isDraft())
            return ZTActionOutcome::refused(QStringLiteral("Wersji roboczej nie można oznaczyć; najpierw wystaw dokument."));
        if (!document->isCanceled())
            return ZTActionOutcome::refused(QStringLiteral("Dokument nie jest anulowany."));
    }
    for (ZTDocument *document : documents)
        document->unmarkCanceled();
    return save(documents.size() == 1 ? documents.first() : nullptr);
}

ZTActionOutcome ZTDocumentActions::deleteDocuments(const QList<ZTDocument *> &documents)
{
    if (documents.isEmpty())
        return ZTActionOutcome::refused(QStringLiteral("Nie wskazano dokumentu."));
    if (std::optional<ZTActionOutcome> refusal = refusalForLeftInvoice(documents, LeftInvoiceChange::Delete))
        return *refusal;
    // The events are asked away while the documents still say what they were.
    m_events->documentsWillBeDeleted(documents);
    for (ZTDocument *document : documents)
        document->deleteDocument();
    // The save is given no document, so the outcome names none even for a single deletion; the
    // sidebar is told to refresh only after a successful save.
    const ZTActionOutcome saved = save();
    if (saved.done())
        NotificationCenter::defaultCenter().post(ZTNotification::refreshSidebarView);
    return saved;
}

ZTActionQuestion ZTDocumentActions::confirmCanceling()
{
    return {ZTActionQuestion::Kind::Confirmation, QStringLiteral("Anulowanie dokumentu"),
            QStringLiteral("Czy na pewno oznaczyć wybrane dokumenty jako anulowane?"),
            {QStringLiteral("Anuluj dokumenty"), QStringLiteral("Nie")}};
}

ZTActionQuestion ZTDocumentActions::confirmRestoring()
{
    return {ZTActionQuestion::Kind::Confirmation, QStringLiteral("Anulowanie dokumentu"),
            QStringLiteral("Czy na pewno przywrócić poprzedni stan wybranych dokumentów?"),
            {QStringLiteral("Przywróć"), QStringLiteral("Nie")}};
}

ZTActionQuestion ZTDocumentActions::confirmDeleting(qsizetype count)
{
    // Exactly one gives the singular text; zero and every larger count get the plural, unlike the
    // customer question, which treats zero as singular.
    if (count == 1)
        return {ZTActionQuestion::Kind::Confirmation, QStringLiteral("Czy na pewno chcesz usunąć ten dokument?"),
                QStringLiteral("Zaznaczony dokument oraz związane z nim dokumenty w edycji zostaną usunięte i nie da się "
                               "ich odzyskać."),
                {QStringLiteral("Tak"), QStringLiteral("Nie")}};
    return {ZTActionQuestion::Kind::Confirmation, QStringLiteral("Czy na pewno chcesz usunąć dokumenty?"),
            QStringLiteral("Zaznaczone dokumenty oraz związane z nimi dokumenty w edycji zostaną usunięte i nie da się "
                           "ich odzyskać."),
            {QStringLiteral("Tak"), QStringLiteral("Nie")}};
}
