#pragma once

#include "ZTManagedObject.h"
#include "ZTDocumentVatRateSummary.h"

#include "platform/FetchRequest.h"
#include "platform/Observation.h"

#include <optional>
#include <vector>

class ManagedObjectContext;
class ZTDocumentItem;
class ZTProduct;
class ZTPurchaser;
class ZTSeller;
class ZTOrderItem;
class ZTSettlementItem;

// A sales document ("Document"). A draft saves whatever its checks find; an issued one is bound
// by them (see validationPreventsSave).
class ZTDocument : public ZTManagedObject
{
public:
    static const QString kStatusDraft; // "DRAFT"

    std::optional<int> documentKind() const { return intAttribute(QStringLiteral("documentKind")); }
    void setDocumentKind(std::optional<int> number)
    {
        setIntAttribute(QStringLiteral("documentKind"), number);
    }
    QString status() const { return stringAttribute(QStringLiteral("status")); }
    void setStatus(const QString &text) { setStringAttribute(QStringLiteral("status"), text); }
    QDateTime statusUpdatedAt() const { return dateAttribute(QStringLiteral("statusUpdatedAt")); }
    void setStatusUpdatedAt(const QDateTime &date)
    {
        setDateAttribute(QStringLiteral("statusUpdatedAt"), date);
    }
    QDateTime createdAt() const { return dateAttribute(QStringLiteral("createdAt")); }
    void setCreatedAt(const QDateTime &date) { setDateAttribute(QStringLiteral("createdAt"), date); }
    // Empty text (never null) when no number is stored.
    QString documentID() const;
    void setDocumentID(const QString &text) { setStringAttribute(QStringLiteral("documentID"), text); }
    bool useCustomDocumentID() const { return boolAttribute(QStringLiteral("useCustomDocumentID")); }
    void setUseCustomDocumentID(bool flag) { setBoolAttribute(QStringLiteral("useCustomDocumentID"), flag); }
    QString originalDocumentID() const { return stringAttribute(QStringLiteral("originalDocumentID")); }
    void setOriginalDocumentID(const QString &text)
    {
        setStringAttribute(QStringLiteral("originalDocumentID"), text);
    }
    QDateTime issueDate() const { return dateAttribute(QStringLiteral("issueDate")); }
    void setIssueDate(const QDateTime &date) { setDateAttribute(QStringLiteral("issueDate"), date); }
    QDateTime originalIssueDate() const { return dateAttribute(QStringLiteral("originalIssueDate")); }
    void setOriginalIssueDate(const QDateTime &date)
    {
        setDateAttribute(QStringLiteral("originalIssueDate"), date);
    }
    QDateTime sellDate() const { return dateAttribute(QStringLiteral("sellDate")); }
    void setSellDate(const QDateTime &date) { setDateAttribute(QStringLiteral("sellDate"), date); }
    bool shortSellDate() const { return boolAttribute(QStringLiteral("shortSellDate")); }
    void setShortSellDate(bool flag) { setBoolAttribute(QStringLiteral("shortSellDate"), flag); }
    QDateTime dueDate() const { return dateAttribute(QStringLiteral("dueDate")); }
    void setDueDate(const QDateTime &date) { setDateAttribute(QStringLiteral("dueDate"), date); }
    QDateTime paidAt() const { return dateAttribute(QStringLiteral("paidAt")); }
    void setPaidAt(const QDateTime &date) { setDateAttribute(QStringLiteral("paidAt"), date); }
    QString issuedIn() const { return stringAttribute(QStringLiteral("issuedIn")); }
    void setIssuedIn(const QString &text) { setStringAttribute(QStringLiteral("issuedIn"), text); }
    QString paymentType() const { return stringAttribute(QStringLiteral("paymentType")); }
    void setPaymentType(const QString &text) { setStringAttribute(QStringLiteral("paymentType"), text); }
    QString currency() const { return stringAttribute(QStringLiteral("currency")); }
    void setCurrency(const QString &text) { setStringAttribute(QStringLiteral("currency"), text); }
    std::optional<int> documentSecondLanguage() const
    {
        return intAttribute(QStringLiteral("documentSecondLanguage"));
    }
    void setDocumentSecondLanguage(std::optional<int> number)
    {
        setIntAttribute(QStringLiteral("documentSecondLanguage"), number);
    }
    QString remarks() const { return stringAttribute(QStringLiteral("remarks")); }
    void setRemarks(const QString &text) { setStringAttribute(QStringLiteral("remarks"), text); }
    QString label() const { return stringAttribute(QStringLiteral("label")); }
    void setLabel(const QString &text) { setStringAttribute(QStringLiteral("label"), text); }
    QString templateName() const { return stringAttribute(QStringLiteral("templateName")); }
    void setTemplateName(const QString &text) { setStringAttribute(QStringLiteral("templateName"), text); }
    QString issueReason() const { return stringAttribute(QStringLiteral("issueReason")); }
    void setIssueReason(const QString &text) { setStringAttribute(QStringLiteral("issueReason"), text); }
    QString correctiveTextBefore() const { return stringAttribute(QStringLiteral("correctiveTextBefore")); }
    void setCorrectiveTextBefore(const QString &text)
    {
        setStringAttribute(QStringLiteral("correctiveTextBefore"), text);
    }
    QString correctiveTextAfter() const { return stringAttribute(QStringLiteral("correctiveTextAfter")); }
    void setCorrectiveTextAfter(const QString &text)
    {
        setStringAttribute(QStringLiteral("correctiveTextAfter"), text);
    }
    bool hideAccountData() const { return boolAttribute(QStringLiteral("hideAccountData")); }
    void setHideAccountData(bool flag) { setBoolAttribute(QStringLiteral("hideAccountData"), flag); }
    std::optional<Decimal> prepaidAmount() const { return decimalAttribute(QStringLiteral("prepaidAmount")); }
    void setPrepaidAmount(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("prepaidAmount"), number);
    }
    std::optional<Decimal> downpaymentValue() const
    {
        return decimalAttribute(QStringLiteral("downpaymentValue"));
    }
    void setDownpaymentValue(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("downpaymentValue"), number);
    }
    bool cashBasisMethod() const { return boolAttribute(QStringLiteral("cashBasisMethod")); }
    void setCashBasisMethod(bool flag) { setBoolAttribute(QStringLiteral("cashBasisMethod"), flag); }
    bool grossBasedSummary() const { return boolAttribute(QStringLiteral("grossBasedSummary")); }
    void setGrossBasedSummary(bool flag) { setBoolAttribute(QStringLiteral("grossBasedSummary"), flag); }
    bool originalGrossBasedSummary() const
    {
        return boolAttribute(QStringLiteral("originalGrossBasedSummary"));
    }
    void setOriginalGrossBasedSummary(bool flag)
    {
        setBoolAttribute(QStringLiteral("originalGrossBasedSummary"), flag);
    }
    std::optional<Decimal> totalNetValue() const { return decimalAttribute(QStringLiteral("totalNetValue")); }
    void setTotalNetValue(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("totalNetValue"), number);
    }
    std::optional<Decimal> totalVatValue() const { return decimalAttribute(QStringLiteral("totalVatValue")); }
    void setTotalVatValue(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("totalVatValue"), number);
    }
    std::optional<Decimal> totalGrossValue() const
    {
        return decimalAttribute(QStringLiteral("totalGrossValue"));
    }
    void setTotalGrossValue(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("totalGrossValue"), number);
    }
    std::optional<Decimal> originalTotalNetValue() const
    {
        return decimalAttribute(QStringLiteral("originalTotalNetValue"));
    }
    void setOriginalTotalNetValue(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("originalTotalNetValue"), number);
    }
    std::optional<Decimal> originalTotalVatValue() const
    {
        return decimalAttribute(QStringLiteral("originalTotalVatValue"));
    }
    void setOriginalTotalVatValue(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("originalTotalVatValue"), number);
    }
    std::optional<Decimal> originalTotalGrossValue() const
    {
        return decimalAttribute(QStringLiteral("originalTotalGrossValue"));
    }
    void setOriginalTotalGrossValue(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("originalTotalGrossValue"), number);
    }
    QString marginInvoiceProcedure() const
    {
        return stringAttribute(QStringLiteral("marginInvoiceProcedure"));
    }
    void setMarginInvoiceProcedure(const QString &text)
    {
        setStringAttribute(QStringLiteral("marginInvoiceProcedure"), text);
    }
    std::optional<Decimal> marginInvoiceVatRate() const
    {
        return decimalAttribute(QStringLiteral("marginInvoiceVatRate"));
    }
    void setMarginInvoiceVatRate(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("marginInvoiceVatRate"), number);
    }
    QString marginInvoiceVatRateDescription() const
    {
        return stringAttribute(QStringLiteral("marginInvoiceVatRateDescription"));
    }
    void setMarginInvoiceVatRateDescription(const QString &text)
    {
        setStringAttribute(QStringLiteral("marginInvoiceVatRateDescription"), text);
    }
    QString documentDueCalendarEventUid() const
    {
        return stringAttribute(QStringLiteral("documentDueCalendarEventUid"));
    }
    void setDocumentDueCalendarEventUid(const QString &text)
    {
        setStringAttribute(QStringLiteral("documentDueCalendarEventUid"), text);
    }

    // ---- foreign currency, split payment, exemption and the e-invoice (ZTDocumentKsef.cpp)
    // The NBP mid rate (PLN for one unit) of a foreign-currency document, with its table.
    std::optional<Decimal> exchangeRate() const { return decimalAttribute(QStringLiteral("exchangeRate")); }
    void setExchangeRate(const std::optional<Decimal> &number)
    {
        setDecimalAttribute(QStringLiteral("exchangeRate"), number);
    }
    QString exchangeRateTable() const { return stringAttribute(QStringLiteral("exchangeRateTable")); }
    void setExchangeRateTable(const QString &text) { setStringAttribute(QStringLiteral("exchangeRateTable"), text); }
    QDateTime exchangeRateDate() const { return dateAttribute(QStringLiteral("exchangeRateDate")); }
    void setExchangeRateDate(const QDateTime &date) { setDateAttribute(QStringLiteral("exchangeRateDate"), date); }
    bool splitPayment() const { return boolAttribute(QStringLiteral("splitPayment")); }
    void setSplitPayment(bool flag) { setBoolAttribute(QStringLiteral("splitPayment"), flag); }
    // The user (or the invoice a correction corrects) decided the split-payment annotation; a
    // draft no longer takes the proposal.
    bool splitPaymentChosen() const { return boolAttribute(QStringLiteral("splitPaymentChosen")); }
    void setSplitPaymentChosen(bool flag) { setBoolAttribute(QStringLiteral("splitPaymentChosen"), flag); }
    // The user's choice of the annotation, kept whatever the lines and the total become.
    void chooseSplitPayment(bool flag)
    {
        setSplitPayment(flag);
        setSplitPaymentChosen(true);
    }
    QString vatExemptionBasis() const { return stringAttribute(QStringLiteral("vatExemptionBasis")); }
    void setVatExemptionBasis(const QString &text) { setStringAttribute(QStringLiteral("vatExemptionBasis"), text); }
    // The number the e-invoicing system gave the document (35 characters).
    QString ksefNumber() const { return stringAttribute(QStringLiteral("ksefNumber")); }
    void setKsefNumber(const QString &text) { setStringAttribute(QStringLiteral("ksefNumber"), text); }
    // The SHA-256 (Base64URL) of the FA(3) file written for the document, and when the first
    // one was made: every later file of the document is the same to the byte.
    QString ksefFileHash() const { return stringAttribute(QStringLiteral("ksefFileHash")); }
    void setKsefFileHash(const QString &text) { setStringAttribute(QStringLiteral("ksefFileHash"), text); }
    QDateTime ksefFileCreatedAt() const { return dateAttribute(QStringLiteral("ksefFileCreatedAt")); }
    void setKsefFileCreatedAt(const QDateTime &date) { setDateAttribute(QStringLiteral("ksefFileCreatedAt"), date); }

    // In a currency other than the złoty (an empty currency is the złoty).
    bool isInForeignCurrency() const;
    // The amount in złoty at the document's rate, to grosze; null without a rate.
    std::optional<Decimal> amountInPln(const Decimal &amount) const;
    // The day before which the NBP table that sets the rate is published (art. 31a): the tax
    // point (the sale date, for an advance the day it was received), or the issue date when the
    // invoice is issued before it. The rate is that of the last business day before this day.
    QDate exchangeRateReferenceDay() const;
    // An invoice to a buyer with a Polish NIP whose gross total in złoty (at the document's rate
    // when in a foreign currency) is more than 15 000 zł, with a line of annex 15 taxed in
    // Poland: the split-payment annotation is due.
    bool proposesSplitPayment() const;
    // What the seller risks when such an invoice goes without the annotation; empty otherwise.
    QString splitPaymentWarning() const;
    // The exemption basis as printed and written: the document's own, else the label of its first
    // exempt line when that is more than the bare "zw"; empty when there is none.
    QString effectiveVatExemptionBasis() const;
    bool hasExemptItems() const;
    // Whether the document is an invoice of the e-invoicing system (no pro forma, no bill).
    bool isKsefInvoice() const;
    // What the e-invoice needs of an invoice's content, checked when it is issued and again before
    // its file is written: false with the combined error, every failure naming its field.
    bool checkEInvoiceRules(Error &error) const;
    // A line whose buyer accounts for the tax ("np II", "oo"): the invoice says "odwrotne
    // obciążenie".
    bool hasReverseChargeItems() const;
    // An issued invoice known outside the program: its FA(3) file was written or KSeF numbered
    // it. It keeps its content and its number for good; a corrective invoice corrects it.
    bool hasLeftTheProgram() const;
    // An issued invoice that KSeF accepted: it has its KSeF number.
    bool isAcceptedByKsef() const;
    // The KSeF number check (format and CRC-8); the message names what is wrong.
    static bool checkKsefNumber(const QString &number, QString *message = nullptr);
    // The check, and that the number begins with the seller's NIP (KSeF numbers the seller's
    // invoices under it).
    bool checkKsefNumberOfDocument(const QString &number, QString *message = nullptr) const;

    // ---- kinds, states, derived drafts, issuing and deletion
    static constexpr int kKindInvoice = 1;
    static constexpr int kKindProForma = 2;
    static constexpr int kKindCorrectiveInvoice = 4;
    static constexpr int kKindBill = 16;
    static constexpr int kKindAdvanceInvoice = 32;
    static constexpr int kKindMarginInvoice = 64;
    static constexpr int kKindSimplifiedInvoice = 128;

    static const QString kStatusIssued;   // "ISSUED"
    static const QString kStatusPaid;     // "PAID"
    static const QString kStatusCanceled; // "CANCELED"
    // Thrown (as NamedException) by setValidDocumentKind for a code that is no kind.
    static const QString kUnknownDocumentKindException; // "ZTUnknownDocumentKindValue"

    static bool isValidKind(int kind);
    // In the order in which kinds are offered: 1, 128, 64, 2, 32, 4, 16.
    static QList<int> documentKinds();
    static QMap<int, QString> documentKindsWithNames();
    static QMap<int, QString> documentKindsWithLongNames();
    // The names of the kinds' templates ("docInvoice", …).
    static QMap<int, QString> documentKindsWithShortNames();
    static QMap<int, QString> documentKindsWithEnglishNames();
    static QString shortNameForDocumentKind(int kind);
    // The setting ZTDueDateIntervalValue, 14 when it is missing.
    // The company's payment term (14 days unless set).
    int defaultDueDays() const;

    // Sets the kind, refusing a code that is no kind (the stored kind then stays).
    void setValidDocumentKind(int kind);
    QString documentKindName() const;
    QString documentKindShortName() const;
    // Null when the second language is neither none nor English.
    QString documentKindNameForSecondLanguage() const;
    QString titelizeDocumentKind() const;

    bool isIssued() const { return status() == kStatusIssued; }
    bool isPaid() const { return status() == kStatusPaid; }
    bool isCanceled() const { return status() == kStatusCanceled; }
    bool isProformaInvoice() const { return documentKind() == kKindProForma; }
    bool isCorrectiveInvoice() const { return documentKind() == kKindCorrectiveInvoice; }
    bool isBill() const { return documentKind() == kKindBill; }
    bool isAdvanceInvoice() const { return documentKind() == kKindAdvanceInvoice; }
    bool isMarginInvoice() const { return documentKind() == kKindMarginInvoice; }
    bool isSimplifiedInvoice() const { return documentKind() == kKindSimplifiedInvoice; }
    bool isFinalInvoice() const;
    bool hasFormerProformaInvoice() const;
    bool hasFormerAdvances() const;
    // Parent, its parent and so on, nearest first.
    QList<ZTDocument *> formerAdvances() const;
    bool hasFinalInvoice() const { return finalInvoice() != nullptr; }
    ZTDocument *finalInvoice() const;
    bool isProformaWithoutInvoice() const { return isProformaInvoice() && !childDocument(); }
    // The last document of the chain of children starting here (a new correction corrects it);
    // cancelled corrections are passed over, and one given here stands for what it corrected.
    ZTDocument *finalCorrectedDocument();
    QString referencedDocumentID() const;  // null without a parent
    QString referencingDocumentID() const; // null without a child
    bool hasSecondLanguage() const { return documentSecondLanguage().value_or(0) != 0; }
    bool recipientPresent() const;
    bool recipientAddressPresent() const;
    bool discountsPresent() const;
    bool pkwiuPresent() const;
    bool isOverdue() const;

    // The payment type says the document is paid already ("Zapłacono…").
    bool hasAlreadyPaidPaymentType() const;
    // The payment type says it was paid in cash ("Zapłacono gotówką"): no term, no account.
    bool isPaidInCash() const;
    // State changes; each stamps statusUpdatedAt. Paying a final invoice pays its advances.
    void markPaid();
    void unmarkPaid();
    void markCanceled();
    void unmarkCanceled();

    void updateWithCustomerDefaults(const class ZTCustomer *customer);
    void updateWithSellerTemplate(const class ZTSellerTemplate *sellerTemplate);
    void setDefaultDueDays();

    // What issuing and draft numbering ask of the numbering, checking and register work. The
    // numbering lives above the documents: the program lends its hooks to the company context of
    // the documents' store (ZTCompanyContext); these plain ones number nothing.
    class IssueHooks
    {
    public:
        virtual ~IssueHooks() = default;
        // Links the draft to the sequencer that should number it (or leaves the link).
        virtual void pickSequencer(ZTDocument &document);
        // Whether the draft's kind has a sequencer already, found without making one.
        virtual bool kindHasSequencer(const ZTDocument &document);
        // The number the draft would get now, from its sequencer, or the kind's first when it has
        // none (which it then keeps); null: leave the number.
        virtual QString availableDocumentID(ZTDocument &document);
        // The number, used up and recorded; null: leave the number.
        virtual QString allocateDocumentID(ZTDocument &document);
        // The checks of an issued document; false with the combined error stops the issue.
        virtual bool validateForIssue(ZTDocument &document, Error &error);
        // Keeps the purchaser in the customer register.
        virtual void saveAsCustomer(ZTPurchaser &purchaser);
        // Keeps a line in the product catalogue with its prices in the line's currency slot.
        virtual void saveAsProduct(ZTDocumentItem &item);
        // Called before the document is deleted, to give its number back.
        virtual void documentWillBeDeleted(ZTDocument &document);
    };
    // The hooks of the company this document belongs to.
    IssueHooks &issueHooks() const;

    // False with the checks' error when the document may not be issued; then nothing changed.
    // On success validationPreventsSave stays true and the caller saves.
    bool issueDocument(Error &error);
    void setInitialDocumentID();
    void updateDocumentIDSequencer();
    void updateDocumentID();

    // "<kind name> nr <number>" with characters unfit for file names replaced by "-".
    QString filename() const;
    // Unique per document: kind name and the parts of the stored identity.
    QString representationBaseFilename() const;
    // Number followed by the issue date in seconds since 2001-01-01 UTC. Requires a number and a
    // sale date.
    QString documentIDForSort() const;
    // Numbers compare as numbers inside texts ("FV/2" before "FV/10"), ignoring case; never 0
    // for two different documents.
    int numericDocumentIDSort(const ZTDocument *other) const;
    static void sortNumerically(QList<ZTDocument *> &documents);

    // Before deletion: breaks the links with parent and child and deletes draft children.
    void nullifyLinksWithRelatedDocuments();
    // nullifyLinksWithRelatedDocuments, the numbering hook, then the delete itself.
    void deleteDocument();

    // Derived drafts, inserted into the source's context and not saved.
    static ZTDocument *newDraftOfKind(ManagedObjectContext &context, int kind);
    // A draft whose seller has neither name nor address takes the best-fitting seller template,
    // as a new draft does, with its place of issue; true when that gave it either.
    bool takeSellerFromDefaultTemplateIfEmpty();
    // Whether the seller has what every document must name: name, address and NIP.
    bool hasCompleteSeller() const;
    static ZTDocument *newDraftForCopyOfDocument(ZTDocument *source);
    static ZTDocument *newDraftForCorrectiveInvoiceOfDocument(ZTDocument *source);
    // Null unless the source is a pro forma.
    static ZTDocument *newDraftForAdvanceInvoiceWithProforma(ZTDocument *source);
    static ZTDocument *newDraftForAdvanceInvoiceOfDocument(ZTDocument *source);
    static ZTDocument *newDraftForFinalInvoiceOfDocument(ZTDocument *source);
    static ZTDocument *newRegularInvoiceDraftForProformaDocument(ZTDocument *source);
    // Every line of every document of the final draft's chain, grouped by name and rate; the
    // lines of a group in chain order, the groups in the order first met.
    static QList<QList<ZTDocumentItem *>> gatherAdvanceItemsWithFinalDocument(ZTDocument *finalDocument);
    // Per group: a line for the whole, then one deduction line per advance line.
    static void injectFinalInvoiceItemsWithDocument(ZTDocument *finalDocument,
                                                    const QList<QList<ZTDocumentItem *>> &formerItems);
    // ---- end of kinds, states, derived drafts

    // ---- amounts: line recalculation, calculation direction, VAT summary, totals, corrections
    // Lines not marked deleted, sorted by sortPosition.
    QList<ZTDocumentItem *> notDeletedItems() const;
    // The lines that count: on a corrective invoice only the corrected ones.
    QList<ZTDocumentItem *> availableItems() const;
    QList<ZTDocumentItem *> originalDocumentItems() const;
    QList<ZTDocumentItem *> correctedDocumentItems() const;
    QList<ZTDocumentItem *> differenceDocumentItems() const;
    // All lines (deleted or not) by sortPosition.
    QList<ZTDocumentItem *> positionedItems() const;
    ZTDocumentItem *correctedItemForOriginalItem(const ZTDocumentItem *original) const;
    ZTDocumentItem *originalItemForCorrectedItem(const ZTDocumentItem *corrected) const;
    ZTDocumentItem *differenceItemForCorrectedItem(const ZTDocumentItem *corrected) const;
    bool isOriginalItemCorrected(const ZTDocumentItem *original) const;

    // A new line (newItemForDocument), bound as the document is.
    ZTDocumentItem *addNewDocumentItem();
    // A new line taking over the product.
    ZTDocumentItem *addNewProduct(ZTProduct *product);
    void deleteItem(ZTDocumentItem *item);
    // Positions 1..n of the available lines in the given order (createdAt without one).
    void renumerateDocumentItemsWithSortDescriptors(const QList<SortDescriptor> &sort = {});

    // Directions, differences (corrective), summary and totals from the lines' values.
    void recalculate();
    // Every available line's values, then the document once.
    void recalculateAllItems();
    void updateCalculationDirections();
    void recalculateDifferences();
    // The rows the document states, by the one rule of stated amounts: each row from its lines'
    // stated values, gross-based on an advance invoice; a final invoice's rows less what its
    // advance invoices stated at each rate.
    ZTDocumentVatRateSummary vatSummary() const;
    ZTDocumentVatRateSummary originalVatSummary() const;
    ZTDocumentVatRateSummary correctiveDifferenceVatSummary() const;
    // Whether the rows are worked out from gross sums: the lines' direction (some gross-based
    // line), and always on an advance invoice (its tax comes out of the amount received) and on
    // a correction of one.
    bool statesGrossBasedRows() const;
    // The advance invoices whose stated rows a final invoice deducts, in the order of its chain;
    // for a correction of a final invoice, that invoice's. Empty on other documents.
    QList<const ZTDocument *> deductedAdvances() const;
    // Whether a corrective invoice changes anything the invoice it corrects prints or writes to
    // its e-invoice file: a line, a party's data, the sale date, the currency and its rate, the
    // annotations, the payment. True for every other document.
    bool changesCorrectedDocument() const;
    void updateGrossCorrectiveDifference();
    void updateNetCorrectiveDifference();
    void updateVatCorrectiveDifference();
    // ---- end of amounts
private:
    ZTDocumentVatRateSummary statedSummaryOfLines(const QList<ZTDocumentItem *> &lines, bool grossBased) const;
    // The corrected document at the start of a correction's chain (itself for other documents).
    const ZTDocument *correctedRoot() const;
public:

    // ---- checks (see ZTDocumentValidation.cpp)
    // Property checks: true = valid; valid with the error filled in = a warning.
    bool validateIssueDate(const QVariant &value, Error &error) const;
    bool validateSellDate(const QVariant &value, Error &error) const;
    bool validateDueDate(const QVariant &value, Error &error) const;
    bool validateDocumentID(const QVariant &value, Error &error) const;
    bool validateIssuedIn(const QVariant &value, Error &error) const;
    bool validateIssueReason(const QVariant &value, Error &error) const;
    // A duplicate re-issues the document on a later day: never before its issue date.
    bool validateDuplicateDate(const QDateTime &date, Error &error) const;
    bool validateTotalGrossValue(const QVariant &value, Error &error) const;
    const ZTPropertyChecks &propertyChecks() const override;
    // Parties, numbering, lines, total and settlement: every step runs and each failure is
    // added to the combined error in that order.
    bool validateConsistencyErrors(Error &error) const;
    // What the issue tells the user without stopping, each once: the warnings of the document's
    // fields, of its parties and of its lines, and a split-payment annotation left off where the
    // law asks for it.
    QStringList issueWarnings() const;
    // False for a simplified invoice over its limit: 100 euro for one in euro, else 450 zł for the
    // total in złoty (at the document's rate; a foreign currency without a rate fails).
    bool validateSimplifiedInvoice() const;
    // ---- end of checks

    // ---- settlement lines of a margin invoice
    // A new line at the end (newItemForDocument), then pending changes processed.
    ZTSettlementItem *addNewSettlementItem();
    // Deletes the line; the others keep their positions and the totals stay as they are.
    void deleteSettlementItem(ZTSettlementItem *item);
    // Ordered by comparePositions.
    QList<ZTSettlementItem *> sortedSettlementItems() const;
    // Ordered by position, ascending.
    QList<ZTSettlementItem *> positionedSettlementItems() const;
    // The lines the user writes: the available ones but a final invoice's deductions of its
    // advances, which stay when the others are replaced.
    QList<ZTDocumentItem *> editableItems() const;

    // The margin of a margin invoice as its settlement sheet states it, in grosze.
    struct MarginSettlement
    {
        Decimal purchaseTotal; // Σ of the settlement lines' gross purchase values
        Decimal margin;        // gross total − purchases
        Decimal rate;          // the procedure's rate as a fraction
        QString rateDescription; // the rate's label ("23%")
        Decimal marginVat;     // margin × rate / (1 + rate); none on a margin that is not positive
    };
    MarginSettlement marginSettlement() const;
    // The rate a margin invoice's margin and lines are taxed at: a draft's procedure's rate as the
    // law stands, an issued invoice's the rate it was issued at; −1 without a procedure.
    Decimal marginVatRate() const;
    // Puts the margin procedure (its code) in use: the rate it requires becomes the document's
    // margin rate and every line's rate. False for a code that is not a procedure.
    bool chooseMarginProcedure(const QString &code);
    // Records the rate (and its label) the margin is taxed at; a negative rate records nothing.
    void chooseMarginVatRate(const Decimal &rate);
    // ---- end of settlement lines

    // ---- the order of an advance invoice (ZTDocumentOrder.cpp)
    // By position; lines of equal position in the order they were made.
    QList<ZTOrderItem *> positionedOrderItems() const;
    // A new line at the end (newItemForDocument), then pending changes processed.
    ZTOrderItem *addNewOrderItem();
    // Deletes every line of the order.
    void clearOrder();
    // The order becomes what the source's lines sell (an advance on a pro forma).
    void takeOrderFromLinesOf(const ZTDocument &source);
    // The order becomes a copy of the source's order (a further advance on the same order).
    void takeOrderOf(const ZTDocument &source);
    // The order's value with VAT: the sum of its lines' net values and VAT, in grosze.
    Decimal orderGrossValue() const;
    // ---- end of the order

    QList<ZTDocumentItem *> items() const;
    void addItem(ZTDocumentItem *object);
    void removeItem(ZTDocumentItem *object);
    QList<ZTSettlementItem *> settlementItems() const;
    void addSettlementItem(ZTSettlementItem *object);
    void removeSettlementItem(ZTSettlementItem *object);
    QList<ZTOrderItem *> orderItems() const;
    void addOrderItem(ZTOrderItem *object);
    void removeOrderItem(ZTOrderItem *object);
    ZTPurchaser *purchaser() const;
    void setPurchaser(ZTPurchaser *object);
    ZTSeller *seller() const;
    void setSeller(ZTSeller *object);
    ZTDocument *parentDocument() const;
    void setParentDocument(ZTDocument *object);
    ZTDocument *childDocument() const;
    void setChildDocument(ZTDocument *object);
    // The sequencers that number the document (the legacy one and the current one). Their
    // classes belong to the numbering, above the documents: a caller that knows them asks for its
    // class with ...As<T>().
    ManagedObject *documentIDSequencer() const;
    void setDocumentIDSequencer(ManagedObject *object);
    template <class T> T *documentIDSequencerAs() const { return dynamic_cast<T *>(documentIDSequencer()); }
    ManagedObject *docIDSequencer() const;
    void setDocIDSequencer(ManagedObject *object);
    template <class T> T *docIDSequencerAs() const { return dynamic_cast<T *>(docIDSequencer()); }

    bool isDraft() const { return status() == kStatusDraft; }

    // Transient values, never stored.
    bool hasMixedCalculationDirections() const;
    void setHasMixedCalculationDirections(bool mixed) { m_hasMixedCalculationDirections = mixed; }
    Decimal grossCorrectiveDifference() const { return m_grossCorrectiveDifference; }
    void setGrossCorrectiveDifference(const Decimal &difference) { m_grossCorrectiveDifference = difference; }
    Decimal netCorrectiveDifference() const { return m_netCorrectiveDifference; }
    void setNetCorrectiveDifference(const Decimal &difference) { m_netCorrectiveDifference = difference; }
    Decimal vatCorrectiveDifference() const { return m_vatCorrectiveDifference; }
    void setVatCorrectiveDifference(const Decimal &difference) { m_vatCorrectiveDifference = difference; }

    // Also sets the flag of every line, the purchaser and the seller, so that issuing binds
    // the whole document and a draft frees it.
    void setValidationPreventsSave(bool prevents) override;

    void awakeFromInsert() override;
    void awakeFromFetch() override;

protected:
    // The property checks and the consistency check, both always run.
    bool checkForInsert(Error &error) override;
    bool checkForUpdate(Error &error) override;

    // Runs after every insert and after the fetch of a draft, once the flag is set: a draft
    // keeps its proposed number current when its issue date, its sequencer or the typed-number
    // flag changes.
    virtual void startObserving();
    // Runs after a fetch, before startObserving: where a draft refreshes its number (and its
    // summary direction, if it was stored without one) and a corrective invoice computes its
    // differences.
    virtual void recomputeAfterFetch();

private:
    void numberingInputDidChange(const QString &key);
    bool kindHasSequencer() const;

    std::vector<Observation> m_numberingObservations;
    bool m_updatingNumber = false;
    // Empty until worked out: a fetched draft reads its lines for it only when asked.
    mutable std::optional<bool> m_hasMixedCalculationDirections = false;
    Decimal m_grossCorrectiveDifference;
    Decimal m_netCorrectiveDifference;
    Decimal m_vatCorrectiveDifference;
};
