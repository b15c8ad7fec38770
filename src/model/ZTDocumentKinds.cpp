// Kinds, states, issuing, names, sorting and deletion of a document.
#include "ZTDocument.h"
#include "ZTCompanyContext.h"

#include "ZTCustomer.h"
#include "ZTDocumentItem.h"
#include "ZTDocumentManager.h"
#include "ZTDocumentNumberOrder.h"
#include "ZTPartyManagers.h"
#include "ZTProductManager.h"
#include "ZTPurchaser.h"
#include "ZTSeller.h"
#include "ZTSellerTemplate.h"

#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/NamedException.h"
#include "platform/SettingsStore.h"
#include "platform/ZTExtensions.h"
#include "platform/ZTLog.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTimeZone>

#include <algorithm>
#include <utility>
#include <vector>

const QString ZTDocument::kStatusIssued = QStringLiteral("ISSUED");
const QString ZTDocument::kStatusPaid = QStringLiteral("PAID");
const QString ZTDocument::kStatusCanceled = QStringLiteral("CANCELED");
// Name of the NamedException that setValidDocumentKind throws for a code that is not in kKinds.
const QString ZTDocument::kUnknownDocumentKindException = QStringLiteral("ZTUnknownDocumentKindValue");

namespace {

// One row per document kind: its numeric code and four labels. kindMap reads a label column
// through a pointer to member.
struct KindNames
{
    int code;
    const char16_t *name;
    const char16_t *longName;
    const char16_t *shortName;
    const char16_t *englishName;
};

// In the order in which kinds are offered.
constexpr KindNames kKinds[] = {
    {1, u"Faktura", u"Faktura standardowa", u"docInvoice", u"Invoice"},
    {128, u"Faktura uproszczona", u"Faktura uproszczona", u"docSimplifiedInvoice", u"Simplified invoice"},
    {64, u"Faktura marża", u"Faktura marża", u"docMarginInvoice", u"Margin invoice"},
    {2, u"Pro forma", u"Pro forma", u"docProForma", u"Pro forma invoice"},
    {32, u"Faktura zaliczkowa", u"Faktura zaliczkowa", u"docAdvanceInvoice", u"Prepayment invoice"},
    {4, u"Faktura korygująca", u"Faktura korygująca", u"docCorrectiveInvoice", u"Corrective invoice"},
    {16, u"Rachunek", u"Rachunek", u"docBill", u"Bill"},
};

// Builds a map from kind code to label by reading the chosen column of every kKinds row. QMap
// orders by key, so the result runs 1, 2, 4, 16, 32, 64, 128 whatever the table order is.
template <class Field> QMap<int, QString> kindMap(Field field)
{
    QMap<int, QString> map;
    for (const KindNames &kind : kKinds)
        map.insert(kind.code, QString::fromUtf16(kind.*field));
    return map;
}

// An invalid date comes back unchanged, so a document with no issue date keeps an invalid due
// date. For example, 14 days adds 1 209 600 seconds.
QDateTime addingWholeDays(const QDateTime &date, int days)
{
    // Whole days of 86400 seconds, not calendar days.
    return date.isValid() ? date.addSecs(qint64(days) * 86400) : date;
}

// Captures the object's context at call time, so a ZTDocumentManager built from this provider
// queries the same context the document lives in.
ZTEntityManager::ContextProvider providerFor(ManagedObject *object)
{
    ManagedObjectContext *context = object->managedObjectContext();
    return [context] { return context; };
}

} // namespace

// ---- class operations

bool ZTDocument::isValidKind(int kind)
{
    // True only for codes listed in kKinds. The 0 that callers get from documentKind().value_or(0)
    // for a missing kind is never valid.
    return std::any_of(std::begin(kKinds), std::end(kKinds), [kind](const KindNames &k) { return k.code == kind; });
}

// Codes come in the table's offering order (1, 128, 64, 2, 32, 4, 16), unlike the maps below,
// which are ordered by code.
QList<int> ZTDocument::documentKinds()
{
    QList<int> codes;
    for (const KindNames &kind : kKinds)
        codes.append(kind.code);
    return codes;
}

// Each of these builds a fresh map on every call; callers that loop over kinds should keep the
// map.
QMap<int, QString> ZTDocument::documentKindsWithNames() { return kindMap(&KindNames::name); }
QMap<int, QString> ZTDocument::documentKindsWithLongNames() { return kindMap(&KindNames::longName); }
QMap<int, QString> ZTDocument::documentKindsWithShortNames() { return kindMap(&KindNames::shortName); }
QMap<int, QString> ZTDocument::documentKindsWithEnglishNames() { return kindMap(&KindNames::englishName); }

// An unknown or missing kind gives an empty string, because QMap::value returns a
// default-constructed QString.
QString ZTDocument::shortNameForDocumentKind(int kind)
{
    return documentKindsWithShortNames().value(kind);
}

// Uses 14 days only when the company settings hold no ZTDueDateIntervalValue entry at all. A
// stored value, even 0, is used as it stands.
int ZTDocument::defaultDueDays() const
{
    const SettingsStore &settings = companySettings();
    const QVariant value = settings.value(QStringLiteral("ZTDueDateIntervalValue"));
    return value.isValid() ? settings.intValue(QStringLiteral("ZTDueDateIntervalValue")) : 14;
}

// ---- kind

void ZTDocument::setValidDocumentKind(int kind)
{
    // The check runs before setDocumentKind, so the attribute never receives a code that the label
    // maps lack.
    if (!isValidKind(kind))
        throw NamedException(kUnknownDocumentKindException,
                             QStringLiteral("-[ZTDocument setDocumentKind:] called with bogus value"));
    setDocumentKind(kind);
}

QString ZTDocument::documentKindName() const
{
    // A missing kind reads as 0, which matches no row, so the name comes out empty.
    const int kind = documentKind().value_or(0);
    if (kind == kKindInvoice) {
        // Invoices issued before version 1.6 kept their former title.
        const QDateTime installed = companySettings().dateValue(QStringLiteral("ZTTolvana1_6InstallDate"));
        // The older title is used only when both dates exist and the issue date falls before the
        // start of the install day. If either date is missing, the current name applies.
        if (installed.isValid() && issueDate().isValid() && issueDate() < startOfDay(installed))
            return QStringLiteral("Faktura VAT");
    }
    return documentKindsWithNames().value(kind);
}

QString ZTDocument::documentKindShortName() const
{
    return shortNameForDocumentKind(documentKind().value_or(0));
}

QString ZTDocument::documentKindNameForSecondLanguage() const
{
    // Second language 0 means none, so the Polish name is returned. 1 picks the English label, and
    // any other value yields an empty title.
    switch (documentSecondLanguage().value_or(0)) {
    case 0:
        return documentKindName();
    case 1:
        return documentKindsWithEnglishNames().value(documentKind().value_or(0));
    default:
        return {};
    }
}

QString ZTDocument::titelizeDocumentKind() const
{
    // Returns "Brak tytułu" when the kind is missing or not listed, so an unset kind never
    // produces an empty title.
    return isValidKind(documentKind().value_or(0)) ? documentKindName() : QStringLiteral("Brak tytułu");
}

// ---- chains

bool ZTDocument::isFinalInvoice() const
{
    // Requires the invoice kind on this document and an advance invoice as its direct parent; a
    // more distant ancestor does not count.
    const ZTDocument *parent = parentDocument();
    return documentKind() == kKindInvoice && parent && parent->isAdvanceInvoice();
}

bool ZTDocument::hasFormerProformaInvoice() const
{
    // Same test as isFinalInvoice, but with a pro forma parent.
    const ZTDocument *parent = parentDocument();
    return documentKind() == kKindInvoice && parent && parent->isProformaInvoice();
}

bool ZTDocument::hasFormerAdvances() const
{
    const ZTDocument *parent = parentDocument();
    // Unlike isFinalInvoice, the kind of this document is not checked; only the direct parent's
    // kind is.
    return parent && parent->isAdvanceInvoice();
}

QList<ZTDocument *> ZTDocument::formerAdvances() const
{
    // Collects every ancestor up the parent links, whatever its kind. The contains check stops at
    // the first repeat, so a cycle of links ends the walk.
    QList<ZTDocument *> ancestors;
    for (ZTDocument *d = parentDocument(); d && !ancestors.contains(d); d = d->parentDocument())
        ancestors.append(d);
    return ancestors;
}

ZTDocument *ZTDocument::finalInvoice() const
{
    // Only an advance invoice has a final invoice. From it, child links are followed to the first
    // document of the invoice kind, passing over other kinds.
    if (!isAdvanceInvoice())
        return nullptr;
    // Starting seen with this document stops the walk if the child chain leads back to where it
    // began.
    QList<const ZTDocument *> seen{this};
    for (ZTDocument *d = childDocument(); d && !seen.contains(d); d = d->childDocument()) {
        if (d->documentKind() == kKindInvoice)
            return d;
        seen.append(d);
    }
    return nullptr;
}

ZTDocument *ZTDocument::finalCorrectedDocument()
{
    // A cancelled correction corrects nothing: a correction made from one corrects what it
    // corrected, and the chain is read past it.
    const auto cancelledCorrection = [](const ZTDocument *d) { return d->isCorrectiveInvoice() && d->isCanceled(); };
    // Example: invoice A has child B, a cancelled correction, which has child C, a correction.
    // Called on B, the climb reaches A; the walk then passes B and returns C. Called on A, it also
    // returns C.
    ZTDocument *start = this;
    QList<ZTDocument *> up{this};
    // The climb stops at the first document that is not a cancelled correction, has no parent, or
    // whose parent was already visited.
    while (cancelledCorrection(start) && start->parentDocument() && !up.contains(start->parentDocument())) {
        start = start->parentDocument();
        up.append(start);
    }
    ZTDocument *last = start;
    QList<ZTDocument *> seen{start};
    // Cancelled corrections are walked through but never become the result. If every child is
    // cancelled, start itself is returned.
    for (ZTDocument *next = start->childDocument(); next && !seen.contains(next); next = next->childDocument()) {
        seen.append(next);
        if (!cancelledCorrection(next))
            last = next;
    }
    return last;
}

QString ZTDocument::referencedDocumentID() const
{
    const ZTDocument *parent = parentDocument();
    // Returns a null string when there is no parent, so callers can test it with isNull or
    // isEmpty.
    return parent ? parent->documentID() : QString();
}

QString ZTDocument::referencingDocumentID() const
{
    const ZTDocument *child = childDocument();
    return child ? child->documentID() : QString();
}

bool ZTDocument::recipientPresent() const
{
    const ZTPurchaser *p = purchaser();
    // Both presence checks are false when there is no purchaser at all.
    return p && !p->recipient().isEmpty();
}

bool ZTDocument::recipientAddressPresent() const
{
    const ZTPurchaser *p = purchaser();
    return p && !p->recipientAddress().isEmpty();
}

bool ZTDocument::discountsPresent() const
{
    const QList<ZTDocumentItem *> lines = availableItems();
    // Only a discount strictly above zero counts; a missing discount reads as zero.
    return std::any_of(lines.begin(), lines.end(),
                       [](const ZTDocumentItem *item) { return item->discount().value_or(Decimal()) > Decimal(); });
}

bool ZTDocument::pkwiuPresent() const
{
    const QList<ZTDocumentItem *> lines = availableItems();
    return std::any_of(lines.begin(), lines.end(), [](const ZTDocumentItem *item) { return !item->pkwiu().isEmpty(); });
}

bool ZTDocument::isOverdue() const
{
    if (isPaid())
        return false;
    const QDateTime now = Clock::now();
    const QDateTime due = dueDate();
    // A document counts as overdue only from the day after its due date, because isSameDay
    // excludes a due time earlier today. An invalid due date is never overdue.
    return due.isValid() && due < now && !isSameDay(due, now);
}

// ---- states

bool ZTDocument::hasAlreadyPaidPaymentType() const
{
    // The anchored pattern needs the payment type to begin with "Zapłacono". DotMatchesEverything
    // lets the rest contain line breaks. The expression is static, so it is compiled once.
    static const QRegularExpression paid(QRegularExpression::anchoredPattern(QStringLiteral("Zapłacono.*")),
                                         QRegularExpression::DotMatchesEverythingOption);
    return paid.match(paymentType()).hasMatch();
}

bool ZTDocument::isPaidInCash() const
{
    // Exact match apart from surrounding whitespace and letter case.
    return paymentType().trimmed().compare(QStringLiteral("Zapłacono gotówką"), Qt::CaseInsensitive) == 0;
}

void ZTDocument::markPaid()
{
    if (isFinalInvoice()) {
        // Every ancestor in formerAdvances is marked paid before this document, and each gets its
        // own timestamp.
        for (ZTDocument *advance : formerAdvances())
            advance->markPaid();
    }
    const QDateTime now = Clock::now();
    setPaidAt(now);
    setStatus(kStatusPaid);
    setStatusUpdatedAt(now);
}

void ZTDocument::unmarkPaid()
{
    // Clearing paidAt matters because unmarkCanceled reads it to choose between PAID and ISSUED.
    setPaidAt(QDateTime());
    setStatus(kStatusIssued);
    setStatusUpdatedAt(Clock::now());
}

void ZTDocument::markCanceled()
{
    setStatus(kStatusCanceled);
    setStatusUpdatedAt(Clock::now());
}

void ZTDocument::unmarkCanceled()
{
    // Restores the state held before cancelling, judged by paidAt: a document that was paid and
    // then cancelled returns to PAID.
    setStatus(paidAt().isValid() ? kStatusPaid : kStatusIssued);
    setStatusUpdatedAt(Clock::now());
}

// ---- defaults

void ZTDocument::setDefaultDueDays()
{
    const ZTPurchaser *p = purchaser();
    const ZTCustomer *customer = p ? p->baseCustomer() : nullptr;
    // The customer's own interval wins. With no purchaser, no base customer or no customer value,
    // the company default applies. For example, an issue date plus 30 customer days gives the due
    // date 30 × 86400 seconds later.
    const std::optional<int> days = customer ? customer->defaultDueDays() : std::nullopt;
    setDueDate(addingWholeDays(issueDate(), days.value_or(defaultDueDays())));
}

void ZTDocument::updateWithCustomerDefaults(const ZTCustomer *customer)
{
    if (!customer)
        return;
    // An empty customer value leaves the document's current remarks or payment type as they are.
    // The second language, however, is always overwritten, with 0 when the customer has none.
    if (!customer->defaultDocumentRemarks().isEmpty())
        setRemarks(customer->defaultDocumentRemarks());
    if (!customer->defaultPaymentType().isEmpty())
        setPaymentType(customer->defaultPaymentType());
    if (const std::optional<int> days = customer->defaultDueDays())
        setDueDate(addingWholeDays(issueDate(), *days));
    else
        setDefaultDueDays();
    setDocumentSecondLanguage(customer->defaultDocumentSecondLanguage().value_or(0));
}

void ZTDocument::updateWithSellerTemplate(const ZTSellerTemplate *sellerTemplate)
{
    // The due date is reset first, even when the template or the seller is missing and the method
    // returns early.
    setDefaultDueDays();
    ZTSeller *s = seller();
    if (!sellerTemplate || !s)
        return;
    s->updateWithSellerTemplate(*sellerTemplate);
    setIssuedIn(s->issuesIn());
    setCashBasisMethod(s->cashBasisMethod());
    const ZTPurchaser *p = purchaser();
    // The template's language applies only when no base customer is linked, so a language set by
    // updateWithCustomerDefaults is kept.
    if (!p || !p->baseCustomer())
        setDocumentSecondLanguage(sellerTemplate->defaultDocumentSecondLanguage().value_or(0));
    // Runs only when chooseMarginProcedure returns false for the seller's procedure. The procedure
    // and the rate that ZTSeller gives for it are then set directly.
    if (isMarginInvoice() && !chooseMarginProcedure(s->marginInvoiceProcedure())) {
        setMarginInvoiceProcedure(s->marginInvoiceProcedure());
        setMarginInvoiceVatRate(ZTSeller::validVatRateForMarginProcedure(s->marginInvoiceProcedure()));
    }
}

// ---- numbering and issuing

void ZTDocument::IssueHooks::pickSequencer(ZTDocument &)
{
}

bool ZTDocument::IssueHooks::kindHasSequencer(const ZTDocument &)
{
    // The default hooks pick no sequencer and report none. A company's own hooks, reached through
    // issueHooks(), override these.
    return false;
}

QString ZTDocument::IssueHooks::availableDocumentID(ZTDocument &)
{
    // A null string from this hook or from allocateDocumentID makes both callers leave documentID
    // untouched, so these defaults never overwrite a number.
    return QString();
}

QString ZTDocument::IssueHooks::allocateDocumentID(ZTDocument &)
{
    return QString();
}

void ZTDocument::IssueHooks::documentWillBeDeleted(ZTDocument &)
{
}

bool ZTDocument::IssueHooks::validateForIssue(ZTDocument &document, Error &error)
{
    // The document's own update check, now bound since issuing set validationPreventsSave.
    return document.validateForUpdate(error);
}

void ZTDocument::IssueHooks::saveAsCustomer(ZTPurchaser &purchaser)
{
    purchaser.saveAsCustomer();
}

void ZTDocument::IssueHooks::saveAsProduct(ZTDocumentItem &item)
{
    item.saveAsProduct();
}

ZTDocument::IssueHooks &ZTDocument::issueHooks() const
{
    // Hooks belong to the company and are looked up again on every call rather than stored on the
    // document.
    return company().issueHooks();
}

void ZTDocument::setInitialDocumentID()
{
    // The order matters: availableDocumentID reads the sequencer that updateDocumentIDSequencer
    // has just picked.
    updateDocumentIDSequencer();
    updateDocumentID();
}

void ZTDocument::startObserving()
{
    // Dropping earlier observations first stops a second call from running numbering twice for
    // each change.
    m_numberingObservations.clear();
    for (const QString &key : {QStringLiteral("issueDate"), QStringLiteral("docIDSequencer"),
                               QStringLiteral("documentIDSequencer"), QStringLiteral("useCustomDocumentID")}) {
        m_numberingObservations.push_back(
            observe(key, [this](ManagedObject &, const QString &changed) { numberingInputDidChange(changed); }));
    }
}

void ZTDocument::numberingInputDidChange(const QString &key)
{
    // Picking a sequencer below changes a watched link; that must not start over.
    if (m_updatingNumber || !isDraft())
        return;
    // Switching the custom number on stops automatic renumbering; switching it off renumbers
    // straight away.
    if (key == QStringLiteral("useCustomDocumentID") && useCustomDocumentID())
        return;
    // The rollback restores the flag on any exit, including an exception from a hook.
    const QScopedValueRollback<bool> guard(m_updatingNumber, true);
    updateDocumentIDSequencer();
    updateDocumentID();
}

void ZTDocument::updateDocumentIDSequencer()
{
    // Sequencers belong to kinds; a document without a kind yet has none to pick.
    if (!isValidKind(documentKind().value_or(0)))
        return;
    issueHooks().pickSequencer(*this);
}

void ZTDocument::updateDocumentID()
{
    // Only drafts of a valid kind without a custom number are renumbered, so issued documents keep
    // their number.
    if (useCustomDocumentID() || !isDraft() || !isValidKind(documentKind().value_or(0)))
        return;
    const QString id = issueHooks().availableDocumentID(*this);
    if (!id.isNull())
        setDocumentID(id);
}

bool ZTDocument::issueDocument(Error &error)
{
    IssueHooks &hooks = issueHooks();
    if (!isDraft())
        ZTLOG(QStringLiteral("WARNING: non-draft document was about to be issued again!"));
    // The flag stays set after a successful issue. It is cleared only on the two failure paths
    // below.
    setValidationPreventsSave(true);
    // The validation error and the correction message are combined, so the caller receives both in
    // one error.
    bool valid = hooks.validateForIssue(*this, error);
    // A correction that changes nothing of the invoice corrects nothing.
    if (!changesCorrectedDocument()) {
        error = Error::combined(error, Error::withMessage(QStringLiteral("Korekta nie zmienia faktury")));
        valid = false;
    }
    if (!valid) {
        setValidationPreventsSave(false);
        return false;
    }
    // An invoice is issued only as the e-invoice it must be; once the general checks pass, so
    // that a missing purchaser is not reported twice.
    Error eInvoice;
    if (isKsefInvoice() && !checkEInvoiceRules(eInvoice)) {
        error = Error::combined(error, eInvoice);
        setValidationPreventsSave(false);
        return false;
    }
    // Totals are recomputed before the number is allocated and before items are saved as products.
    recalculate();
    // Only a draft gets a number, the parent's back link and the ISSUED status. A non-draft skips
    // this block but still saves the customer and products, and can still be marked paid.
    if (isDraft()) {
        if (!useCustomDocumentID()) {
            const QString id = hooks.allocateDocumentID(*this);
            if (!id.isNull())
                setDocumentID(id);
        }
        // Points the parent's child link at this document, replacing any child link the parent had
        // before.
        if (ZTDocument *parent = parentDocument())
            parent->setChildDocument(this);
        // A margin invoice keeps the rate its margin was taxed at when it was issued.
        if (isMarginInvoice())
            chooseMarginVatRate(marginVatRate());
        setStatus(kStatusIssued);
        setStatusUpdatedAt(Clock::now());
    }
    if (ZTPurchaser *p = purchaser())
        hooks.saveAsCustomer(*p);
    // A correction's prices correct one sale; they never become the catalogue's.
    if (!isAdvanceInvoice() && !isMarginInvoice() && !isCorrectiveInvoice()) {
        for (ZTDocumentItem *item : availableItems()) {
            // A deduction of a former advance is no product.
            if (item->isFormerAdvanceItem())
                continue;
            hooks.saveAsProduct(*item);
            item->setPricesAccordingToSelectedCurrency();
        }
    }
    // A payment type beginning with "Zapłacono" marks the document paid at issue. For a final
    // invoice, this also pays its advances.
    if (hasAlreadyPaidPaymentType())
        markPaid();
    return true;
}

// ---- names and sorting

QString ZTDocument::filename() const
{
    QString name = QStringLiteral("%1 nr %2").arg(documentKindName(), documentID());
    static const QRegularExpression unfit(QStringLiteral("[/\\\\?<>:*|\"]"));
    return name.replace(unfit, QStringLiteral("-"));
}

QString ZTDocument::representationBaseFilename() const
{
    // The store UUID and object part keep names apart for documents with the same kind. Slashes
    // and spaces become underscores.
    QString name = QStringLiteral("%1_%2_%3").arg(documentKindName(), objectID().storeUUID(), objectID().objectPart());
    return name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString ZTDocument::documentIDForSort() const
{
    // The key is the raw number followed by the issue date as seconds since the UTC reference,
    // with six decimals. For example, number "5" issued one second after the reference gives
    // "51.000000". Missing values are reported through ztConsistencyFailure.
    const QString number = stringAttribute(QStringLiteral("documentID"));
    if (number.isNull())
        ztConsistencyFailure("ASSERT", "[self documentID]", __FILE__, static_cast<const char *>(__func__), __LINE__);
    if (!sellDate().isValid())
        ztConsistencyFailure("ASSERT", "[self sellDate]", __FILE__, static_cast<const char *>(__func__), __LINE__);
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const double seconds = double(reference.msecsTo(issueDate())) / 1000.0;
    return number + QString::number(seconds, 'f', 6);
}

namespace {

int numericOrder(const ZTDocument *a, const QString &aKey, const ZTDocument *b, const QString &bKey)
{
    // Falls back from compareDocumentNumbers to a plain string comparison, then to primary keys.
    // Two distinct documents therefore never compare equal, and the sort order is total. The
    // result is clamped to -1, 0 or 1.
    int order = compareDocumentNumbers(aKey, bKey);
    if (order == 0)
        order = aKey.compare(bKey); // forced order for texts the collation finds equal
    if (order == 0 && a != b)
        order = a->primaryKey() < b->primaryKey() ? -1 : 1;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

int ZTDocument::numericDocumentIDSort(const ZTDocument *other) const
{
    // Both keys are built on every call; sortNumerically avoids this for whole lists.
    return numericOrder(this, documentIDForSort(), other, other->documentIDForSort());
}

void ZTDocument::sortNumerically(QList<ZTDocument *> &documents)
{
    // Each document's key is made once, not at every comparison.
    std::vector<std::pair<QString, ZTDocument *>> keyed;
    // Sorting pairs of key and document and then writing the documents back reorders the caller's
    // list in place.
    keyed.reserve(size_t(documents.size()));
    for (ZTDocument *document : std::as_const(documents))
        keyed.emplace_back(document->documentIDForSort(), document);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return numericOrder(a.second, a.first, b.second, b.first) < 0;
    });
    for (qsizetype i = 0; i < documents.size(); ++i)
        documents[i] = keyed[size_t(i)].second;
}

// ---- deletion

void ZTDocument::nullifyLinksWithRelatedDocuments()
{
    if (ZTDocument *parent = parentDocument()) {
        // The parent's child link is cleared only when it points back here, so a parent already
        // linked to another document keeps that link.
        if (parent->childDocument() == this)
            parent->setChildDocument(nullptr);
    }
    if (ZTDocument *child = childDocument()) {
        if (child->parentDocument() == this)
            child->setParentDocument(nullptr);
        setChildDocument(nullptr);
    }
    ManagedObjectContext *context = managedObjectContext();
    ZTDocumentManager documents(providerFor(this));
    // Deletes drafts still hanging from this document. The check against this stops a draft that
    // is its own parent from being deleted here.
    for (ZTDocument *draft : documents.findDraftChildrenForDocument(this)) {
        if (draft != this)
            context->deleteObject(draft);
    }
    // Processing pending changes applies the cleared links and draft deletions before the caller
    // goes on.
    context->processPendingChanges();
}

void ZTDocument::deleteDocument()
{
    // Links and drafts are dealt with first, then the hook sees the document while it is still in
    // its context, and only then is it deleted.
    nullifyLinksWithRelatedDocuments();
    issueHooks().documentWillBeDeleted(*this);
    managedObjectContext()->deleteObject(this);
}
