/*
 * Backs the document form. It derives what each field shows from the ZTDocument and the settings,
 * and it turns each edit into a change on the document followed by edited(). edited() saves
 * through ZTDocumentActions, reports a failed save and emits documentChanged. m_editable gates
 * every setter: it starts true only for a draft and changes through unlockDocumentEditing and
 * issueWith, with editableChanged announcing each change. A foreign-currency document gets an NBP
 * rate proposal looked up on a worker thread; a generation counter and m_rateTyped decide whether
 * a finished lookup may still write the rate. Questions go through ZTFormDialogs, with callbacks
 * guarded by a QPointer to this controller.
 */
#include "DocumentFormController.h"

#include "app/ZTAppController.h"
#include "integrations/ZTNbpExchangeRates.h"
#include "model/ZTCompanyContext.h"
#include "model/ZTCurrency.h"
#include "model/ZTCurrencyManager.h"
#include "model/ZTDocument.h"
#include "model/ZTPartyManagers.h"
#include "model/ZTSeller.h"
#include "model/ZTSellerTemplate.h"
#include "numbering/ZTDocumentSmartSequencer.h"
#include "platform/ManagedObjectContext.h"
#include "platform/SettingsStore.h"
#include "ui/common/ZTNumberFormatters.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// A date picked in the form keeps the time of day the document had (or noon for none), so that
// a date never slips into the day before in another time zone.
QDateTime onDay(const QDate &day, const QDateTime &before)
{
    // Example: a document issued at 09:30 and moved to 3 March becomes 3 March 09:30. A document
    // with no date yet gets 3 March 12:00.
    return QDateTime(day, before.isValid() ? before.time() : QTime(12, 0));
}

// The NBP lookups still running. A form that goes away does not wait for its lookup (the window
// would stall while the NBP does not answer); the program waits for them only as it ends.
QList<QPointer<QThread>> &runningLookups()
{
    // Function-local statics: the list and the exit hook are created on first use, and the hook is
    // registered only once.
    static QList<QPointer<QThread>> lookups;
    static const bool waitsAtExit = [] {
        // qAddPostRoutine runs while QCoreApplication is being destroyed, so threads still asking
        // the NBP are joined before the program ends.
        qAddPostRoutine([] {
            for (const QPointer<QThread> &thread : std::as_const(runningLookups()))
                if (thread)
                    thread->wait();
        });
        return true;
    }();
    Q_UNUSED(waitsAtExit);
    // The QPointer of a finished thread becomes null once its deleteLater runs. Those entries are
    // dropped on every access, so the list only holds live threads.
    lookups.removeAll(nullptr);
    return lookups;
}

} // namespace

DocumentFormController::DocumentFormController(ZTAppController &app, ZTDocumentActions &actions, ZTFormDialogs &dialogs,
                                               ZTDocument *document, QObject *parent)
    : QObject(parent), m_app(app), m_actions(actions), m_dialogs(dialogs), m_document(document)
{
    // A null document or an issued one opens locked.
    m_editable = document && document->isDraft();
    // A new margin invoice starts with the procedure chosen last.
    if (m_editable && isMarginInvoiceDocument() && document->marginInvoiceProcedure().isEmpty()) {
        const QStringList codes = ZTSeller::marginProcedures().values();
        // The procedure comes from selectedMarginProcedure, which falls back to the one last
        // stored in the settings. The document is saved directly, not through edited(), so no
        // signal or error message comes during construction.
        if (!codes.isEmpty() && document->chooseMarginProcedure(codes.at(selectedMarginProcedure())))
            m_actions.save(document);
    }
    // A draft in a foreign currency without a rate gets the NBP's proposal as it opens.
    if (m_editable && showsExchangeRate() && !document->exchangeRate())
        proposeExchangeRate();
}

// A lookup still under way ends on its own; its answer goes nowhere once the form is gone.
DocumentFormController::~DocumentFormController() = default;

bool DocumentFormController::isMarginInvoiceDocument() const
{
    return m_document && m_document->isMarginInvoice();
}

bool DocumentFormController::isSimplifiedInvoiceDocument() const
{
    return m_document && m_document->isSimplifiedInvoice();
}

// ---- what the fields show

QString DocumentFormController::headerText() const
{
    if (!m_editable)
        return tr("Kliknij w kłódkę, aby rozpocząć edycję dokumentu");
    // Only reached when editable. A draft is editable from the start, so the same isDraft test
    // that chooses this header also hides its padlock, while an issued document the user unlocked
    // shows Unlocked.
    return m_document->isDraft() ? tr("Edycja nowego dokumentu") : tr("Edycja wystawionego dokumentu");
}

DocumentFormController::Padlock DocumentFormController::padlock() const
{
    if (!m_editable)
        return Padlock::Locked;
    return m_document->isDraft() ? Padlock::Hidden : Padlock::Unlocked;
}

QString DocumentFormController::padlockToolTip() const
{
    switch (padlock()) {
    case Padlock::Locked:
        return tr("Kliknij aby odblokować edycję dokumentu");
    case Padlock::Unlocked:
        return tr("Edycja dokumentu jest teraz możliwa");
    case Padlock::Hidden:
        break;
    }
    return {};
}

QString DocumentFormController::documentKindLabel() const
{
    return tr("%1 numer:").arg(m_document->titelizeDocumentKind());
}

QString DocumentFormController::dueDateLabel() const
{
    return m_document->isAdvanceInvoice() ? tr("Data pobrania zaliczki:") : tr("Termin płatności:");
}

DocumentFormController::Layout DocumentFormController::layout() const
{
    Layout layout;
    const ZTDocument &d = *m_document;
    // Each branch below changes only what differs for its kind of document; every other flag keeps
    // the struct's default.
    layout.shortSellDate = m_app.settings().boolValue(QStringLiteral("ZTShortSellDate"));
    layout.marginProcedure = d.isMarginInvoice();
    layout.grossLabel = tr("Razem brutto:");
    if (d.isCorrectiveInvoice()) {
        layout.itemButtons = false;
        layout.issueReason = true;
        layout.correctiveDifference = true;
        layout.purchaserFollowsLock = false;
    } else if (d.isBill()) {
        layout.netAndVatTotals = false;
        layout.grossLabel = tr("Razem:");
    } else if (d.isAdvanceInvoice()) {
        // An advance invoice with a parent document is a later one in a series. Its purchaser
        // stops following the lock and its currency can no longer change.
        const bool laterInSeries = d.parentDocument() != nullptr;
        layout.purchaserFollowsLock = !laterInSeries;
        layout.currencyChangeable = !laterInSeries;
        layout.downpayment = m_app.settings().boolValue(QStringLiteral("ZTAdvanceDownpayment"));
    } else if (d.isFinalInvoice()) {
        layout.currencyChangeable = false;
    }
    return layout;
}

QStringList DocumentFormController::paymentTypes() const
{
    QStringList types;
    for (const QVariant &type : m_app.settings().arrayValue(QStringLiteral("ZTPaymentMethods")))
        types << type.toString();
    // A document keeps the payment it was made with, even one the list no longer has.
    if (!m_document->paymentType().isEmpty() && !types.contains(m_document->paymentType()))
        types << m_document->paymentType();
    return types;
}

QStringList DocumentFormController::languages() const
{
    return {tr("Polski"), tr("Angielski")};
}

int DocumentFormController::languageIndex() const
{
    return m_document->hasSecondLanguage() ? 1 : 0;
}

QList<ZTCurrency> DocumentFormController::currencies() const
{
    return m_document->companyCurrencies().availableCurrencies();
}

QString DocumentFormController::currencyCode() const
{
    const QString code = m_document->currency();
    for (const ZTCurrency &currency : currencies())
        if (currency.code() == code)
            return code;
    // A currency the company no longer offers falls back to the company's default code rather than
    // leaving the choice empty.
    return m_document->companyCurrencies().defaultCurrencyCode();
}

QStringList DocumentFormController::issueReasons() const
{
    QStringList reasons;
    for (const QVariant &reason : m_app.settings().arrayValue(QStringLiteral("ZTCorrectiveInvoiceIssueReasons")))
        reasons << reason.toString();
    return reasons;
}

QList<ZTDueDatePreset> DocumentFormController::dueDatePresets() const
{
    return ZTDocumentFormRules::dueDatePresets(*m_document, m_app.settings());
}

QList<DocumentFormController::NumberingChoice> DocumentFormController::numberingChoices() const
{
    QList<NumberingChoice> choices;
    // A document without a kind is looked up as kind 0.
    const auto sequencers =
        ZTDocumentSmartSequencer::findAllForDocumentKind(*m_document->managedObjectContext(), m_document->documentKind().value_or(0));
    for (const ZTDocumentSmartSequencer *sequencer : sequencers)
        choices.append({sequencer->name(), sequencer->availableDocumentIDForDocument(*m_document),
                        !m_document->useCustomDocumentID()});
    return choices;
}

bool DocumentFormController::customNumberSwitchEnabled() const
{
    return m_editable && !numberingChoices().isEmpty();
}

QString DocumentFormController::totalText(Total total) const
{
    // Function-local static, so the formatter is built once and shared by every form.
    static const ZTDecimalFormatter amounts;
    switch (total) {
    case Total::Net:
        // A total the document has not computed yet reads as 0.
        return amounts.text(m_document->totalNetValue().value_or(Decimal(0)));
    case Total::Vat:
        return amounts.text(m_document->totalVatValue().value_or(Decimal(0)));
    case Total::Gross:
        return amounts.text(m_document->totalGrossValue().value_or(Decimal(0)));
    case Total::GrossCorrectiveDifference:
        return amounts.text(m_document->grossCorrectiveDifference());
    case Total::Downpayment:
        return amounts.text(m_document->downpaymentValue());
    }
    return {};
}

QString DocumentFormController::mixedCalculationsWarning() const
{
    return m_document->hasMixedCalculationDirections()
        ? tr("Wycena niektórych pozycji opiera się o cenę brutto, a innych o cenę netto!")
        : QString();
}

QString DocumentFormController::simplifiedInvoiceProblem() const
{
    return ZTDocumentFormRules::simplifiedInvoiceProblem(*m_document, m_app.settings());
}

QString DocumentFormController::settlementProblem() const
{
    return isMarginInvoiceDocument() && ZTDocumentFormRules::settlementMissing(*m_document)
        ? tr("Dokument musi posiadać rozliczenie")
        : QString();
}

// ---- edits

void DocumentFormController::edited()
{
    const ZTActionOutcome saved = m_actions.save(m_document);
    if (!saved.done())
        m_dialogs.inform(tr("Nie można zapisać dokumentu"), saved.error.localizedDescription(), tr("OK"));
    emit documentChanged();
}

void DocumentFormController::setIssueDate(const QDate &date)
{
    if (!m_editable || !date.isValid())
        return;
    // The due date keeps its distance: that of the preset it matched, else the customer's or
    // the company's interval.
    std::optional<int> presetDays;
    // Presets are read before the issue date changes because they are computed from the document
    // as it stands. The first ticked one gives the distance to keep.
    for (const ZTDueDatePreset &preset : dueDatePresets())
        if (preset.ticked) {
            presetDays = preset.days;
            break;
        }
    m_document->setIssueDate(onDay(date, m_document->issueDate()));
    m_document->setDueDate(ZTDocumentFormRules::dueDateFor(*m_document, presetDays, m_app.settings()));
    // The number is recomputed after the date change and before the save.
    m_document->updateDocumentID();
    edited();
    // A rate the user typed stays; a proposed one follows the new date.
    if (!m_rateTyped)
        proposeExchangeRate();
}

void DocumentFormController::setSellDate(const QDate &date)
{
    if (!m_editable || !date.isValid())
        return;
    m_document->setSellDate(onDay(date, m_document->sellDate()));
    edited();
    // The sale date fixes the rate: a proposed one follows it, a typed one stays.
    if (!m_rateTyped)
        proposeExchangeRate();
}

void DocumentFormController::setDueDate(const QDate &date)
{
    if (!m_editable || !date.isValid())
        return;
    // Keeps the due date's own time of day, or the issue date's when there is no due date yet.
    m_document->setDueDate(onDay(date, m_document->dueDate().isValid() ? m_document->dueDate() : m_document->issueDate()));
    edited();
}

void DocumentFormController::chooseDueDatePreset(int index)
{
    const QList<ZTDueDatePreset> presets = dueDatePresets();
    // Presets are computed before the checks; a stale or negative index does nothing.
    if (!m_editable || index < 0 || index >= presets.size())
        return;
    m_document->setDueDate(ZTDocumentFormRules::dueDateFor(*m_document, presets.at(index).days, m_app.settings()));
    edited();
}

void DocumentFormController::setShortSellDate(bool shortDate)
{
    if (!m_editable)
        return;
    m_document->setShortSellDate(shortDate);
    edited();
}

void DocumentFormController::setIssuedIn(const QString &place)
{
    if (!m_editable || place == m_document->issuedIn())
        return;
    m_document->setIssuedIn(place);
    edited();
}

void DocumentFormController::setPaymentType(const QString &type)
{
    if (!m_editable || type == m_document->paymentType())
        return;
    m_document->setPaymentType(type);
    edited();
}

void DocumentFormController::setCurrency(const QString &code)
{
    // Asks layout() for currencyChangeable, so corrective and final invoices and later advance
    // invoices refuse a new currency.
    if (!m_editable || !layout().currencyChangeable || code == m_document->currency())
        return;
    m_document->setCurrency(code);
    emit currencyChanged();
    edited();
    // The proposal also resets m_rateTyped, so a new currency drops a typed rate in favour of the
    // NBP's.
    proposeExchangeRate();
}

void DocumentFormController::setLanguageIndex(int index)
{
    if (!m_editable || index == languageIndex())
        return;
    // The combo's index is stored as the language code: 0 is Polski and 1 Angielski, in the order
    // languages() lists them.
    m_document->setDocumentSecondLanguage(index);
    edited();
}

void DocumentFormController::setRemarks(const QString &remarks)
{
    if (!m_editable || remarks == m_document->remarks())
        return;
    m_document->setRemarks(remarks);
    edited();
}

void DocumentFormController::setIssueReason(const QString &reason)
{
    if (!m_editable || reason == m_document->issueReason())
        return;
    m_document->setIssueReason(reason);
    edited();
}

void DocumentFormController::setDocumentID(const QString &number)
{
    // Only a document switched to custom numbering takes a typed number.
    if (!m_editable || !m_document->useCustomDocumentID() || number == m_document->documentID())
        return;
    m_document->setDocumentID(number);
    edited();
}

void DocumentFormController::toggleCustomDocumentID()
{
    if (!customNumberSwitchEnabled())
        return;
    if (m_document->useCustomDocumentID()) {
        // Going back to automatic numbering needs no question. The number is recomputed from the
        // sequencer at once.
        m_document->setUseCustomDocumentID(false);
        m_document->updateDocumentID();
        edited();
        return;
    }
    const ZTActionQuestion question{ZTActionQuestion::Kind::Confirmation,
                                    tr("Czy na pewno chcesz edytować numer dokumentu samodzielnie?"),
                                    tr("Tylko korzystanie z autonumeracji dokumentów zapewnia jej spójność."),
                                    {tr("Tak"), tr("Anuluj")}};
    // The answer may arrive after the form is gone, so the callback checks the QPointer and the
    // lock again before changing anything.
    QPointer<DocumentFormController> self(this);
    m_dialogs.ask(question, 0, [self](int button) {
        if (!self || button != 0 || !self->m_editable)
            return;
        self->m_document->setUseCustomDocumentID(true);
        self->edited();
        emit self->customNumberStarted();
    });
}

void DocumentFormController::chooseNumbering(int index)
{
    if (!m_editable || m_document->useCustomDocumentID())
        return;
    const auto sequencers =
        ZTDocumentSmartSequencer::findAllForDocumentKind(*m_document->managedObjectContext(), m_document->documentKind().value_or(0));
    if (index < 0 || index >= sequencers.size())
        return;
    m_document->setDocIDSequencer(sequencers.at(index));
    m_document->updateDocumentID();
    edited();
}

// ---- seller and margin procedure

QList<ZTSellerTemplate *> DocumentFormController::sellerTemplates() const
{
    ZTSellerTemplateManager &templates = m_app.sellerTemplateManager();
    return isMarginInvoiceDocument() ? templates.findAllWithMarginProcedureInfo() : templates.findAllOrdered();
}

QStringList DocumentFormController::sellerTemplateNames() const
{
    QStringList names;
    for (const ZTSellerTemplate *sellerTemplate : sellerTemplates())
        names << sellerTemplate->templateNameWithInfo();
    return names;
}

int DocumentFormController::selectedSellerTemplate() const
{
    // A template picked in this form wins. Otherwise the template best fitting the document's
    // seller is used, or the first when that one is not listed.
    if (m_sellerTemplate >= 0)
        return m_sellerTemplate;
    const QList<ZTSellerTemplate *> templates = sellerTemplates();
    if (templates.isEmpty())
        return -1;
    const ZTSellerTemplate *best = m_app.sellerTemplateManager().sellerTemplateBestFittingSeller(m_document->seller());
    const qsizetype index = templates.indexOf(const_cast<ZTSellerTemplate *>(best));
    // -1 only when there are no templates at all.
    return index < 0 ? 0 : int(index);
}

qsizetype DocumentFormController::completeSellerTemplatesCount() const
{
    ZTSellerTemplateManager &templates = m_app.sellerTemplateManager();
    return isMarginInvoiceDocument() ? templates.completeSellerTemplatesWithMarginProcedureCount()
                                     : templates.completeSellerTemplatesCount();
}

bool DocumentFormController::sellerPopupEnabled() const
{
    // Corrective invoices keep their seller, so the popup is disabled for them.
    return m_editable && !m_document->isCorrectiveInvoice() && !sellerTemplates().isEmpty();
}

void DocumentFormController::chooseSellerTemplate(int index)
{
    const QList<ZTSellerTemplate *> templates = sellerTemplates();
    if (!sellerPopupEnabled() || index < 0 || index >= templates.size())
        return;
    // The choice is remembered even when the seller is kept, so the popup and the language warning
    // reflect it.
    m_sellerTemplate = index;
    // A VAT invoice made from a pro forma keeps the seller the pro forma had.
    if (m_document->hasFormerProformaInvoice())
        return;
    // Only a document without a former pro forma takes the template's data and is saved.
    m_document->updateWithSellerTemplate(templates.at(index));
    edited();
}

QString DocumentFormController::sellerLanguageWarning() const
{
    const QList<ZTSellerTemplate *> templates = sellerTemplates();
    const int index = selectedSellerTemplate();
    if (index < 0 || index >= templates.size())
        return {};
    // Warns when the template's default second language differs from the form's. A template
    // without one counts as 0, Polski.
    if (templates.at(index)->defaultDocumentSecondLanguage().value_or(0) == languageIndex())
        return {};
    return tr("Dokument zostanie wystawiony w języku ustawionym w formularzu");
}

QStringList DocumentFormController::marginProcedureNames() const
{
    // Names are the map's keys and codes its values, both in key order, so an index into one
    // matches the other.
    return ZTSeller::marginProcedures().keys();
}

int DocumentFormController::selectedMarginProcedure() const
{
    const QMap<QString, QString> procedures = ZTSeller::marginProcedures();
    QString code = m_document->marginInvoiceProcedure();
    if (code.isEmpty())
        code = m_app.settings().value(QStringLiteral("ZTMarginInvoiceLastProcedure")).toString();
    // A code unknown to the map, or no code at all, selects the first procedure.
    const qsizetype index = procedures.values().indexOf(code);
    return index < 0 ? 0 : int(index);
}

void DocumentFormController::chooseMarginProcedure(int index)
{
    const QStringList codes = ZTSeller::marginProcedures().values();
    if (!m_editable || !isMarginInvoiceDocument() || index < 0 || index >= codes.size())
        return;
    // A procedure the document refuses leaves both the settings and the document unsaved.
    if (!m_document->chooseMarginProcedure(codes.at(index)))
        return;
    // The next margin invoice starts with the procedure chosen last.
    m_app.settings().setValue(QStringLiteral("ZTMarginInvoiceLastProcedure"), codes.at(index));
    // Written at once, so the next form, even in another window, starts with it.
    m_app.settings().synchronize();
    edited();
}

// ---- e-Faktura fields

bool DocumentFormController::showsExchangeRate() const
{
    return m_document->isInForeignCurrency();
}

void DocumentFormController::setExchangeRate(const std::optional<Decimal> &rate)
{
    if (!m_editable || rate == m_document->exchangeRate())
        return;
    // Any typed rate marks the rate as the user's, so later date changes no longer propose one and
    // a running lookup's answer is dropped.
    m_rateTyped = true;
    // The NBP note no longer describes the rate, so it goes.
    m_exchangeRateNote.clear();
    m_document->setExchangeRate(rate);
    // The rate's table date the field shows is stored with it: the last working day before the
    // day that fixes the rate, which the user corrects when the table was another day's.
    if (rate && !m_document->exchangeRateDate().isValid())
        m_document->setExchangeRateDate(QDateTime(ZTDocumentFormRules::rateTableDayBefore(m_document->exchangeRateReferenceDay()),
                                                  QTime(12, 0)));
    edited();
}

void DocumentFormController::setExchangeRateTable(const QString &table)
{
    if (!m_editable || table == m_document->exchangeRateTable())
        return;
    m_rateTyped = true;
    m_document->setExchangeRateTable(table);
    edited();
}

void DocumentFormController::setExchangeRateDate(const QDate &date)
{
    if (!m_editable || date == m_document->exchangeRateDate().date())
        return;
    m_rateTyped = true;
    // An empty date clears the stored one; otherwise it is kept at noon like the other dates.
    m_document->setExchangeRateDate(date.isValid() ? QDateTime(date, QTime(12, 0)) : QDateTime());
    edited();
}

void DocumentFormController::proposeExchangeRate()
{
    // No lookup for a locked document or one in the company's own currency.
    if (!m_editable || !showsExchangeRate())
        return;
    struct Lookup
    {
        QString currency;
        QDate day;
        std::optional<ZTNbpExchangeRates::Rate> rate;
        Error error;
    };
    // Shared between the worker, which writes it, and the finished handler, which reads it only
    // after the work has ended.
    auto lookup = std::make_shared<Lookup>();
    // The currency is normalised here and compared in the same form when the answer comes, to spot
    // a change made meanwhile.
    lookup->currency = m_document->currency().trimmed().toUpper();
    lookup->day = m_document->exchangeRateReferenceDay();
    ZTNbpExchangeRates rates = ZTNbpExchangeRates::forSettings(m_app.settings(), m_document->company().folder());
    // Proposing makes the rate the program's again. The note shows the lookup in progress until
    // the answer replaces it.
    m_rateTyped = false;
    m_exchangeRateNote = tr("Pobieranie kursu NBP…");
    // Asked away from the window's thread: the window answers while the NBP does not.
    QThread *thread = QThread::create([rates, lookup]() mutable {
        // rates is copied into the lambda, so the worker touches nothing of the controller or the
        // document.
        lookup->rate = rates.rateBefore(lookup->currency, lookup->day, lookup->error);
    });
    // Each proposal raises the generation. Example: lookups 3 and 4 start one after the other;
    // when 3 finishes its generation no longer matches and it is dropped, and only 4's answer is
    // applied.
    const int generation = ++m_lookupGeneration;
    m_lookupRunning = true;
    // Registered so that the exit hook waits for this thread.
    runningLookups().append(thread);
    // The answer is taken before the thread object goes (its deletion is queued after it).
    connect(thread, &QThread::finished, this, [this, generation, lookup] {
        // Only the newest question counts, and only while nothing was typed since.
        if (generation != m_lookupGeneration)
            return;
        m_lookupRunning = false;
        // this is the connection's context, so the handler runs in the controller's thread and
        // never after the controller is gone. stillWanted also fails when the rate was typed, the
        // form was locked or cleared, or the currency changed.
        const bool stillWanted = m_document && !m_rateTyped && m_editable
            && m_document->currency().trimmed().toUpper() == lookup->currency;
        if (stillWanted && lookup->rate) {
            // Writes the NBP's mid rate, table and date directly, without marking the rate as
            // typed, then saves through edited().
            m_document->setExchangeRate(lookup->rate->mid);
            m_document->setExchangeRateTable(lookup->rate->table);
            m_document->setExchangeRateDate(QDateTime(lookup->rate->date, QTime(12, 0)));
            m_exchangeRateNote = tr("Kurs średni NBP z tabeli %1 z dnia %2")
                                     .arg(lookup->rate->table, lookup->rate->date.toString(QStringLiteral("dd.MM.yyyy")));
            edited();
        } else if (stillWanted) {
            // The rate field keeps what it had; only the note reports the failure.
            m_exchangeRateNote = lookup->error.localizedDescription();
        } else {
            m_exchangeRateNote.clear();
        }
        // Emitted for every lookup that is still the newest, whether or not its answer was
        // applied.
        emit exchangeRateLookupFinished();
    });
    // The thread object deletes itself after finishing, and its entry in runningLookups turns null
    // then.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void DocumentFormController::setSplitPayment(bool on)
{
    // Proceeds when the value changes, or when split payment was never chosen explicitly, so the
    // first tick records a choice even if the value already matches.
    if (!m_editable || (on == m_document->splitPayment() && m_document->splitPaymentChosen()))
        return;
    m_document->chooseSplitPayment(on);
    edited();
}

QString DocumentFormController::splitPaymentWarning() const
{
    return m_document->splitPaymentWarning();
}

bool DocumentFormController::showsExemptionBasis() const
{
    return m_document->hasExemptItems();
}

void DocumentFormController::setVatExemptionBasis(const QString &basis)
{
    if (!m_editable || basis == m_document->vatExemptionBasis())
        return;
    m_document->setVatExemptionBasis(basis);
    edited();
}

QString DocumentFormController::ksefState() const
{
    // Acceptance in KSeF is reported before the export state, and a document with neither shows
    // nothing.
    if (m_document->isAcceptedByKsef())
        return tr("Przyjęta w KSeF, numer KSeF: %1").arg(m_document->ksefNumber());
    if (m_document->hasLeftTheProgram())
        return tr("Zapisana jako plik e-Faktury; nie można jej już zmienić");
    return {};
}

// ---- the lock and issuing

void DocumentFormController::setEditable(bool editable)
{
    // No signal when the state does not change.
    if (editable == m_editable)
        return;
    m_editable = editable;
    emit editableChanged(editable);
}

void DocumentFormController::unlockDocumentEditing()
{
    if (m_editable)
        return;
    // An invoice that left the program is refused before anything is asked, with the offer of a
    // correction instead.
    const ZTActionOutcome unlock = m_actions.unlockForEditing(m_document);
    QPointer<DocumentFormController> self(this);
    if (!unlock.done()) {
        const ZTActionQuestion offer{ZTActionQuestion::Kind::Confirmation, tr("Nie można edytować dokumentu"),
                                     unlock.error.localizedDescription(), {tr("Wystaw korektę"), tr("Anuluj")}};
        // Default button 1, Cancel. Button 0 asks the owner for a correction of this document.
        m_dialogs.ask(offer, 1, [self](int button) {
            if (self && button == 0)
                emit self->correctionRequested(self->m_document);
        });
        return;
    }
    const ZTActionQuestion question{
        ZTActionQuestion::Kind::Confirmation, tr("Na pewno umożliwić edycję?"),
        tr("Czy na pewno chcesz edytować dokument, który został już wystawiony?") + QStringLiteral("\n\n")
            + tr("Pamiętaj, wszelkie zmiany nadpiszą już utworzony dokument!"),
        {tr("Tak"), tr("Anuluj")}};
    // Cancel is the default; only an explicit yes unlocks.
    m_dialogs.ask(question, 1, [self](int button) {
        if (self && button == 0)
            self->setEditable(true);
    });
}

void DocumentFormController::issueDocument()
{
    if (!m_editable || !m_document->isDraft())
        return;
    // A margin invoice without a settlement never reaches issuing.
    if (isMarginInvoiceDocument() && ZTDocumentFormRules::settlementMissing(*m_document)) {
        QPointer<DocumentFormController> self(this);
        // The first button opens the settlement; Escape only closes the message.
        const ZTActionQuestion problem{ZTActionQuestion::Kind::Confirmation, tr("Nieprawidłowe rozliczenie"),
                                       tr("W rozliczeniu faktury marża istnieją błędy - musisz poprawić rozliczenie, aby "
                                          "wystawić fakturę."),
                                       {tr("Popraw rozliczenie"), tr("Anuluj")}};
        m_dialogs.ask(problem, 0, [self](int button) {
            if (self && button == 0)
                emit self->settlementRequested();
        });
        return;
    }
    // The first attempt carries no answers to earlier questions.
    issueWith({});
}

void DocumentFormController::issueWith(const ZTActionAnswers &answers)
{
    // Locked while it issues, so that nothing is typed into what is being numbered.
    setEditable(false);
    const ZTActionOutcome outcome = m_actions.issue(m_document, answers);
    QPointer<DocumentFormController> self(this);
    switch (outcome.status) {
    case ZTActionOutcome::Status::Question: {
        // Unlocked again while the question is open. A yes retries with issueUnderDuplicateNumber
        // set, keeping every earlier answer.
        setEditable(true);
        SettingsStore &settings = m_app.settings();
        m_dialogs.ask(
            *outcome.question, 0,
            [self, answers](int button) {
                if (!self || button != 0)
                    return;
                ZTActionAnswers again = answers;
                again.issueUnderDuplicateNumber = true;
                self->issueWith(again);
            },
            tr("Nie pytaj ponownie"),
            [&settings](bool on) {
                // The "do not ask again" tick writes straight to the settings store, captured by
                // reference from m_app.
                settings.setValue(QStringLiteral("ZTDontShowDuplicateDocumentIDWarningSheet"), on);
                settings.synchronize();
            });
        return;
    }
    case ZTActionOutcome::Status::Refused: {
        setEditable(true);
        // Falls back to the error's own description when it yields no numbered list.
        const QString list = ZTDocumentFormRules::numberedErrorList(outcome.error);
        m_dialogs.inform(tr("Dokument zawiera błędy"), list.isEmpty() ? outcome.error.localizedDescription() : list,
                         tr("Wróć do edycji"));
        // The document stays unlocked and the form refreshes, so the user can fix what was listed.
        emit documentChanged();
        return;
    }
    case ZTActionOutcome::Status::Done:
        break;
    }
    // On success the document stays locked. The overdue count is updated because the issued
    // document now has a due date that counts.
    m_app.updateOverdueDocumentCount();
    emit documentChanged();
    // Guarded, because with warnings it runs only after the message is closed, when the form may
    // be gone.
    const auto finish = [self] {
        if (self)
            emit self->documentIssued(self->m_document);
    };
    if (outcome.warnings.isEmpty()) {
        finish();
        return;
    }
    // Issued all the same; what the user should know is said before the list shows.
    m_dialogs.inform(tr("Dokument wystawiony"), outcome.warnings.join(QLatin1Char('\n')), tr("OK"), finish);
}

void DocumentFormController::clearForm()
{
    // Detaches the document. A lookup still running sees a null document when it finishes and
    // writes nothing.
    m_document = nullptr;
}
