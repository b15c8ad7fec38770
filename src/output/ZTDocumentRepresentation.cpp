/*
 * Flattens a ZTDocument into named template attributes: scalars, flags, and QVariant maps and
 * lists for rows. Both constructors run copyDocumentAttributesFromDocument and then point the base
 * directory at the custom templates folder. That method sets the document-wide values first and
 * then calls the purchaser, seller and other copiers in a fixed order. Some of those copiers set
 * the same display flags again, so the later value wins. A missing purchaser or seller is filled
 * with empty strings, so templates still find every key.
 */
#include "ZTDocumentRepresentation.h"

#include "ZTKsefInvoiceWriter.h"
#include "ZTKsefQrCode.h"

#include "app/ZTAppController.h"
#include "model/ZTCurrencyManager.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTOrderItem.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

namespace {

// Used for the seller's bank fields, where any non-empty text, even a blank one, counts as
// present.
bool notEmpty(const QString &text)
{
    return !text.isEmpty();
}

// Empty paths are rejected outright. Anything else must name an existing regular file the process
// can read, so a directory or a stale logo path gives false.
bool isReadableFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

} // namespace

// The copy works from the document parameter; m_document is only stored afterwards.
ZTDocumentRepresentation::ZTDocumentRepresentation(ZTDocument *document, int version)
{
    copyDocumentAttributesFromDocument(document, version);
    setBaseDirectory(ZTAppController::customTemplatesFolder());
    m_document = document;
}

// m_duplicateDate must be set before the copy, because the duplicateIssueDate attribute reads it
// when the version is kVersionDuplicate.
ZTDocumentRepresentation::ZTDocumentRepresentation(ZTDocument *document, const QDateTime &duplicateDate)
{
    m_duplicateDate = duplicateDate;
    copyDocumentAttributesFromDocument(document, kVersionDuplicate);
    setBaseDirectory(ZTAppController::customTemplatesFolder());
    m_document = document;
}

// Produces one map per summary item, in the summary's own order. The rate appears twice: as
// formatted text with its description, and as the raw percentage for arithmetic in templates.
QVariantList ZTDocumentRepresentation::copyVatSummaryIntoDictionaries(const ZTDocumentVatRateSummary &summary)
{
    QVariantList rows;
    for (const ZTDocumentVatRateSummaryItem &item : summary.items()) {
        QVariantMap row;
        row.insert(QStringLiteral("rate"), nullForNil(item.vatRateWithDescription().formattedRateWithDescription()));
        row.insert(QStringLiteral("ratePercent"), QVariant::fromValue(item.rate()));
        row.insert(QStringLiteral("netValue"), QVariant::fromValue(item.netValue()));
        row.insert(QStringLiteral("vatValue"), QVariant::fromValue(item.vatValue()));
        row.insert(QStringLiteral("grossValue"), QVariant::fromValue(item.grossValue()));
        rows.append(row);
    }
    return rows;
}

// The currency lookup may find nothing for the document's code; then currencySymbol and
// currencyCode are null variants rather than empty strings.
void ZTDocumentRepresentation::copyDocumentAttributesFromDocument(ZTDocument *document, int version)
{
    m_version = version;
    const SettingsStore &settings = SettingsStore::standard();

    const std::optional<ZTCurrency> currency = document->companyCurrencies().currencyWithCode(document->currency());

    setAttribute(QStringLiteral("hasSecondLanguage"), document->hasSecondLanguage());
    // A document without a second language gets 0 here.
    setAttribute(QStringLiteral("secondLanguage"), document->documentSecondLanguage().value_or(0));

    const Decimal grossDifference = document->grossCorrectiveDifference();
    // Each spelled-out total is made twice, once with the false flag and once with the true flag,
    // for the primary and second-language texts.
    setAttribute(QStringLiteral("grossCorrectiveDifferenceSpelledOut"), grandTotalSpelledOut(grossDifference, false));
    setAttribute(QStringLiteral("grossCorrectiveDifferenceSpelledOutSecondLanguage"),
                 grandTotalSpelledOut(grossDifference, true));
    setAttribute(QStringLiteral("totalGrossValueSpelledOut"), grandTotalSpelledOut(document->totalGrossValue(), false));
    setAttribute(QStringLiteral("totalGrossValueSpelledOutSecondLanguage"),
                 grandTotalSpelledOut(document->totalGrossValue(), true));
    setAttribute(QStringLiteral("totalGrossValue"), decimalValue(document->totalGrossValue()));
    setAttribute(QStringLiteral("grossCorrectiveDifference"), QVariant::fromValue(grossDifference));

    setAttribute(QStringLiteral("isCorrectiveInvoice"), document->isCorrectiveInvoice());
    setAttribute(QStringLiteral("isBill"), document->isBill());
    setAttribute(QStringLiteral("isProformaInvoice"), document->isProformaInvoice());
    setAttribute(QStringLiteral("isAdvanceInvoice"), document->isAdvanceInvoice());
    setAttribute(QStringLiteral("isFinalInvoice"), document->isFinalInvoice());
    setAttribute(QStringLiteral("isMarginInvoice"), document->isMarginInvoice());
    setAttribute(QStringLiteral("isSimplifiedInvoice"), document->isSimplifiedInvoice());
    // The status is lower-cased so templates can compare it against fixed lowercase words.
    setAttribute(QStringLiteral("documentStatus"), document->status().toLower());
    setAttribute(QStringLiteral("marginInvoiceProcedure"), ZTSeller::marginProcedureNameForDocument(document));
    setAttribute(QStringLiteral("marginInvoiceProcedureSecondLanguage"),
                 ZTSeller::marginProcedureSecondLanguageNameForDocument(document));
    setAttribute(QStringLiteral("marginInvoiceProcedureWording"), ZTSeller::marginProcedureWordingForDocument(document));
    setAttribute(QStringLiteral("marginInvoiceProcedureWordingSecondLanguage"),
                 ZTSeller::marginProcedureSecondLanguageWordingForDocument(document));
    setAttribute(QStringLiteral("documentID"), document->documentID());
    setAttribute(QStringLiteral("documentKind"), document->documentKind() ? QVariant(*document->documentKind()) : QVariant());
    setAttribute(QStringLiteral("formattedDocumentKind"), document->titelizeDocumentKind().toUpper());
    setAttribute(QStringLiteral("formattedDocumentKindSecondLanguage"), document->documentKindNameForSecondLanguage());
    setAttribute(QStringLiteral("remarks"), document->remarks());
    setAttribute(QStringLiteral("documentVersion"), version);
    setAttribute(QStringLiteral("displayPkwiu"), document->pkwiuPresent());
    setAttribute(QStringLiteral("displayDiscount"), document->discountsPresent());
    setAttribute(QStringLiteral("displayRecipientAddress"), document->recipientAddressPresent());
    setAttribute(QStringLiteral("hasFormerAdvances"), document->hasFormerAdvances());

    setAttribute(QStringLiteral("issueDate"), document->issueDate());
    setAttribute(QStringLiteral("shortSellDate"), document->shortSellDate());
    setAttribute(QStringLiteral("sellDate"), document->sellDate());
    setAttribute(QStringLiteral("dueDate"), document->dueDate());
    setAttribute(QStringLiteral("issuedIn"), document->issuedIn());
    setAttribute(QStringLiteral("issueReason"), document->issueReason());
    setAttribute(QStringLiteral("issueReasonSecondLanguage"), issueReasonInSecondLanguage());
    setAttribute(QStringLiteral("originalIssueDate"), document->originalIssueDate());
    setAttribute(QStringLiteral("originalSellDate"), document->sellDate());
    setAttribute(QStringLiteral("originalDocumentID"), document->originalDocumentID());

    setAttribute(QStringLiteral("originalTotalGrossValue"), decimalValue(document->originalTotalGrossValue()));
    setAttribute(QStringLiteral("originalTotalNetValue"), decimalValue(document->originalTotalNetValue()));
    setAttribute(QStringLiteral("originalTotalVatValue"), decimalValue(document->originalTotalVatValue()));
    setAttribute(QStringLiteral("netCorrectiveDifference"), QVariant::fromValue(document->netCorrectiveDifference()));
    setAttribute(QStringLiteral("vatCorrectiveDifference"), QVariant::fromValue(document->vatCorrectiveDifference()));
    setAttribute(QStringLiteral("totalNetValue"), decimalValue(document->totalNetValue()));
    setAttribute(QStringLiteral("totalVatValue"), decimalValue(document->totalVatValue()));
    setAttribute(QStringLiteral("paymentType"), document->paymentType());
    setAttribute(QStringLiteral("paymentTypeSecondLanguage"), paymentTypeInSecondLanguage());
    // A document paid already has no term to pay by (an advance's date is the day it was paid);
    // one paid in cash has no account to pay into either.
    setAttribute(QStringLiteral("displayDueDate"), document->isAdvanceInvoice() || !document->hasAlreadyPaidPaymentType());
    // Only payment in cash hides the bank account here; copySellerFromDocument then sets the
    // seller's own bank display flags.
    setAttribute(QStringLiteral("displayBankAccount"), !document->isPaidInCash());
    setAttribute(QStringLiteral("advancePaymentValue"), decimalValue(document->downpaymentValue()));
    setAttribute(QStringLiteral("showAdvancePayment"), settings.boolValue(QStringLiteral("ZTAdvanceDownpayment")));

    const ZTSeller *seller = document->seller();
    // These three flags are provisional: copySellerFromDocument runs afterwards and sets the bank
    // name and account flags again, taking hideAccountData into account. With no seller it sets
    // all three to false.
    setAttribute(QStringLiteral("displaySellerBankAccountDetails"), seller && notEmpty(seller->bankAccountNumber()));
    setAttribute(QStringLiteral("displaySellerBankName"), seller && notEmpty(seller->bankName()));
    setAttribute(QStringLiteral("displaySellerBankSwift"), seller && notEmpty(seller->bankSwift()));

    setAttribute(QStringLiteral("draftDocument"), document->isDraft());
    // Duplicate and green-copy flags follow the version: the green template needs both the copy
    // version and the ZTRepresentationGreenCopies setting.
    setAttribute(QStringLiteral("duplicateDocument"), version == kVersionDuplicate);
    setAttribute(QStringLiteral("greenTemplate"),
                 version == kVersionCopy && settings.boolValue(QStringLiteral("ZTRepresentationGreenCopies")));
    // Built once per process. An invalid issue date never counts as earlier than this cutoff.
    static const QDateTime firstOf2013(QDate(2013, 1, 1), QTime(0, 0), QTimeZone::utc());
    setAttribute(QStringLiteral("isPre2013Document"), document->issueDate().isValid() && document->issueDate() < firstOf2013);
    // Three separate summaries feed the current totals, the totals before correction, and the
    // difference a correction makes.
    setAttribute(QStringLiteral("vatSummaries"), copyVatSummaryIntoDictionaries(document->vatSummary()));
    setAttribute(QStringLiteral("originalVatSummaries"), copyVatSummaryIntoDictionaries(document->originalVatSummary()));
    setAttribute(QStringLiteral("correctiveDifferenceVatSummaries"),
                 copyVatSummaryIntoDictionaries(document->correctiveDifferenceVatSummary()));
    setAttribute(QStringLiteral("duplicateIssueDate"), version == kVersionDuplicate ? m_duplicateDate : QDateTime());
    setAttribute(QStringLiteral("currencySymbol"), currency ? QVariant(currency->symbol()) : QVariant());
    setAttribute(QStringLiteral("currencyCode"), currency ? QVariant(currency->code()) : QVariant());

    // The order matters: the purchaser and seller copiers overwrite display flags set above, such
    // as displayRecipientAddress and the seller bank flags.
    copyKsefDataFromDocument(document);
    copyItemsFromDocument(document);
    copyPurchaserFromDocument(document);
    copySellerFromDocument(document);
    copyFormerAdvancesFromDocument(document);
    copyOrderFromDocument(document);
}

// Rows are built in the order positionedItems returns, after an optional regrouping.
void ZTDocumentRepresentation::copyItemsFromDocument(ZTDocument *document)
{
    QList<ZTDocumentItem *> lines = document->positionedItems();
    // The rows of a correction share the number of the line they correct; any other document
    // numbers its rows 1, 2, 3 … as they are printed, a final invoice its whole order first and
    // then what its advances took off it.
    const bool corrective = document->isCorrectiveInvoice();
    // stable_partition moves lines that are advance parts behind the others, keeping the order
    // within each group. For example, order line A, advance part B and order line C are numbered A
    // 1, C 2, B 3.
    if (!corrective)
        std::stable_partition(lines.begin(), lines.end(), [](const ZTDocumentItem *line) { return !line->advancePart(); });
    QVariantList rows;
    int ordinal = 0;
    for (const ZTDocumentItem *item : std::as_const(lines)) {
        QVariantMap row;
        row.insert(QStringLiteral("name"), nullForNil(item->name()));
        ++ordinal;
        // A corrective row keeps its line's stored position, or null when the line has none. The
        // running ordinal is still counted, but it is not used.
        if (corrective)
            row.insert(QStringLiteral("position"), item->position() ? QVariant(*item->position()) : QVariant());
        else
            row.insert(QStringLiteral("position"), ordinal);
        row.insert(QStringLiteral("unitName"), nullForNil(item->unitName()));
        row.insert(QStringLiteral("quantity"), decimalValue(item->quantity()));
        row.insert(QStringLiteral("pkwiu"), nullForNil(item->pkwiu()));
        row.insert(QStringLiteral("netPrice"), decimalValue(item->netPrice()));
        row.insert(QStringLiteral("vatRate"), nullForNil(item->vatRateWithDescriptionString()));
        row.insert(QStringLiteral("grossPrice"), decimalValue(item->grossPrice()));
        // The row as the document states it: in grosze, adding up.
        const ZTStatedAmounts stated = item->statedAmounts();
        row.insert(QStringLiteral("netValue"), QVariant::fromValue(stated.net));
        row.insert(QStringLiteral("vatValue"), QVariant::fromValue(stated.vat));
        row.insert(QStringLiteral("grossValue"), QVariant::fromValue(stated.gross));
        row.insert(QStringLiteral("discountRate"), decimalValue(item->discount()));
        row.insert(QStringLiteral("discountedNetPrice"), decimalValue(item->netPriceAfterDiscount()));
        row.insert(QStringLiteral("subPositionDescription"), nullForNil(item->subPositionDescription()));
        row.insert(QStringLiteral("isCorrectedItem"), item->isOriginal());
        row.insert(QStringLiteral("hasCorrectedName"), item->hasCorrectedName());
        row.insert(QStringLiteral("correctedName"), nullForNil(item->correctedName()));
        rows.append(row);
    }
    setAttribute(QStringLiteral("items"), rows);
}

// The contact data is printed only when the ZTPrintPurchaserContactData setting is on; otherwise
// it is an empty string, not null. The two recipient display flags are set only when a purchaser
// exists. With none, they keep whatever was set before, and every purchaser key becomes an empty
// string.
void ZTDocumentRepresentation::copyPurchaserFromDocument(ZTDocument *document)
{
    QVariantMap purchaser;
    const ZTPurchaser *source = document->purchaser();
    if (source) {
        purchaser.insert(QStringLiteral("nip"), nullForNil(source->nip()));
        purchaser.insert(QStringLiteral("name"), nullForNil(source->name()));
        purchaser.insert(QStringLiteral("address"), nullForNil(source->address()));
        purchaser.insert(QStringLiteral("recipient"), nullForNil(source->recipient()));
        purchaser.insert(QStringLiteral("recipientAddress"), nullForNil(source->recipientAddress()));
        const bool printContact = SettingsStore::standard().boolValue(QStringLiteral("ZTPrintPurchaserContactData"));
        purchaser.insert(QStringLiteral("purchaserContactData"),
                         printContact ? nullForNil(source->contactData()) : QVariant(QStringLiteral("")));
        setAttribute(QStringLiteral("displayPurchaserRecipient"), document->recipientPresent());
        setAttribute(QStringLiteral("displayRecipientAddress"), document->recipientAddressPresent());
    } else {
        for (const QString &key : {QStringLiteral("nip"), QStringLiteral("address"), QStringLiteral("name"),
                                   QStringLiteral("recipient"), QStringLiteral("recipientAddress"),
                                   QStringLiteral("purchaserContactData")})
            purchaser.insert(key, QStringLiteral(""));
    }
    setAttribute(QStringLiteral("purchaser"), purchaser);
}

// The bank name is shown only when account data is not hidden and the name is non-empty. Account
// details need either the name or the number. The logo and facsimile are shown only when their
// path names a readable file, so a template never embeds a missing image.
void ZTDocumentRepresentation::copySellerFromDocument(ZTDocument *document)
{
    QVariantMap seller;
    const ZTSeller *source = document->seller();
    if (source) {
        seller.insert(QStringLiteral("nip"), nullForNil(source->nip()));
        seller.insert(QStringLiteral("name"), nullForNil(source->name()));
        seller.insert(QStringLiteral("bankAccountNumber"), nullForNil(source->bankAccountNumber()));
        seller.insert(QStringLiteral("bankName"), nullForNil(source->bankName()));
        seller.insert(QStringLiteral("bankSwift"), nullForNil(source->bankSwift()));
        seller.insert(QStringLiteral("logoPath"), nullForNil(source->logoPath()));
        seller.insert(QStringLiteral("facsimilePath"), nullForNil(source->facsimilePath()));
        seller.insert(QStringLiteral("signature"), nullForNil(source->signature()));
        seller.insert(QStringLiteral("address"), nullForNil(source->address()));
        seller.insert(QStringLiteral("sellerContactData"), nullForNil(source->contactData()));
        seller.insert(QStringLiteral("cashBasisMethod"), source->cashBasisMethod());

        const bool hidden = document->hideAccountData();
        setAttribute(QStringLiteral("displaySellerBankName"), !hidden && notEmpty(source->bankName()));
        setAttribute(QStringLiteral("displaySellerBankAccountDetails"),
                     !hidden && (notEmpty(source->bankName()) || notEmpty(source->bankAccountNumber())));
        setAttribute(QStringLiteral("displaySellerSignature"), notEmpty(source->signature()));
        setAttribute(QStringLiteral("displaySellerLogo"), isReadableFile(source->logoPath()));
        setAttribute(QStringLiteral("displaySellerFacsimile"), isReadableFile(source->facsimilePath()));
    } else {
        for (const QString &key : {QStringLiteral("address"), QStringLiteral("name"), QStringLiteral("bankAccountNumber"),
                                   QStringLiteral("bankName"), QStringLiteral("logoPath"), QStringLiteral("facsimilePath"),
                                   QStringLiteral("signature"), QStringLiteral("sellerContactData")})
            seller.insert(key, QStringLiteral(""));
        seller.insert(QStringLiteral("cashBasisMethod"), false);
        for (const QString &key : {QStringLiteral("displaySellerBankName"), QStringLiteral("displaySellerBankAccountDetails"),
                                   QStringLiteral("displaySellerBankSwift"), QStringLiteral("displaySellerSignature"),
                                   QStringLiteral("displaySellerLogo"), QStringLiteral("displaySellerFacsimile")})
            setAttribute(key, false);
    }
    setAttribute(QStringLiteral("seller"), seller);
}

// Lists every former advance by ID and issue date and sums their gross totals. An advance without
// a total adds zero, so advances of 100 and of no value give 100.
void ZTDocumentRepresentation::copyFormerAdvancesFromDocument(ZTDocument *document)
{
    QVariantList rows;
    Decimal total(0);
    for (const ZTDocument *advance : document->formerAdvances()) {
        QVariantMap row;
        row.insert(QStringLiteral("formerAdvanceDocumentID"), nullForNil(advance->documentID()));
        row.insert(QStringLiteral("formerAdvanceIssueDate"), nullForNil(advance->issueDate()));
        rows.append(row);
        total += advance->totalGrossValue().value_or(Decimal(0));
    }
    setAttribute(QStringLiteral("formerAdvancesItems"), rows);
    setAttribute(QStringLiteral("formerAdvanceDocumentsTotalGrossValue"), QVariant::fromValue(total));
}

// Order rows are built only for advance invoices, numbered 1, 2, 3 by their place in the list.
// hasOrder is false for other documents or an empty order. orderGrossValue is set in every case.
void ZTDocumentRepresentation::copyOrderFromDocument(ZTDocument *document)
{
    QVariantList rows;
    if (document->isAdvanceInvoice()) {
        for (const ZTOrderItem *item : document->positionedOrderItems()) {
            const ZTStatedAmounts stated = item->statedAmounts();
            rows.append(QVariantMap{
                {QStringLiteral("position"), int(rows.size()) + 1},
                {QStringLiteral("name"), nullForNil(item->name())},
                {QStringLiteral("unitName"), nullForNil(item->unitName())},
                {QStringLiteral("quantity"), decimalValue(item->quantity())},
                {QStringLiteral("netPrice"), decimalValue(item->netPrice())},
                {QStringLiteral("vatRate"), nullForNil(item->vatRateWithDescription().formattedRateWithDescription())},
                {QStringLiteral("netValue"), QVariant::fromValue(stated.net)},
                {QStringLiteral("vatValue"), QVariant::fromValue(stated.vat)},
                {QStringLiteral("grossValue"), QVariant::fromValue(stated.gross)},
            });
        }
    }
    setAttribute(QStringLiteral("hasOrder"), !rows.isEmpty());
    setAttribute(QStringLiteral("orderItems"), rows);
    setAttribute(QStringLiteral("orderGrossValue"), QVariant::fromValue(document->orderGrossValue()));
}

// Sets the split-payment flag and the reverse-charge flag for every document.
void ZTDocumentRepresentation::copyKsefDataFromDocument(ZTDocument *document)
{
    setAttribute(QStringLiteral("splitPayment"), document->splitPayment());
    // Art. 106e ust. 1 pkt 18: the buyer accounts for the tax ("oo", "np II" lines).
    setAttribute(QStringLiteral("reverseCharge"), document->hasReverseChargeItems());
    // A correction names the KSeF number of the invoice it corrects, as its e-invoice does.
    const ZTDocument *corrected = document->isCorrectiveInvoice() ? document->parentDocument() : nullptr;
    setAttribute(QStringLiteral("originalKsefNumber"), corrected ? nullForNil(corrected->ksefNumber()) : QVariant());
    // The exemption basis is filled only when some item is exempt; otherwise it is null.
    setAttribute(QStringLiteral("vatExemptionBasis"),
                 document->hasExemptItems() ? nullForNil(document->effectiveVatExemptionBasis()) : QVariant());

    // A foreign currency: the VAT of each rate and in total in złoty at the NBP rate.
    const bool foreign = document->isInForeignCurrency() && document->exchangeRate().has_value() && !document->isBill();
    setAttribute(QStringLiteral("isInForeignCurrency"), foreign);
    if (foreign) {
        const Decimal rate = *document->exchangeRate();
        // The decimal point is swapped for a comma, so "4.25" is printed as "4,25".
        setAttribute(QStringLiteral("exchangeRateText"),
                     rate.normalized().toString().replace(QLatin1Char('.'), QLatin1Char(',')));
        setAttribute(QStringLiteral("exchangeRateTable"), nullForNil(document->exchangeRateTable()));
        setAttribute(QStringLiteral("exchangeRateDate"), document->exchangeRateDate());
        // A correction converts the VAT of its difference, not of its new totals.
        const ZTDocumentVatRateSummary summary =
            document->isCorrectiveInvoice() ? document->correctiveDifferenceVatSummary() : document->vatSummary();
        // In the order of the VAT summary printed above: highest rate first.
        QList<ZTDocumentVatRateSummaryItem> items = summary.items();
        // The sort is stable and descending, so two rows with the same rate keep their summary
        // order.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto &a, const auto &b) { return a.rate() > b.rate(); });
        QVariantList rows;
        // The total is the sum of the per-rate converted amounts, so it matches the rows printed
        // above it.
        Decimal total;
        for (const ZTDocumentVatRateSummaryItem &row : std::as_const(items)) {
            const Decimal inPln = *document->amountInPln(row.vatValue());
            total += inPln;
            // Unlike the other summaries, the rate text is HTML-escaped and the amount is
            // preformatted money text.
            rows.append(QVariantMap{{QStringLiteral("rate"), escapedHtml(row.vatRateWithDescription().formattedRateWithDescription())},
                                    {QStringLiteral("vatValuePln"), formatMoney(inPln)}});
        }
        setAttribute(QStringLiteral("vatInPlnSummaries"), rows);
        setAttribute(QStringLiteral("totalVatValuePln"), QVariant::fromValue(total));
    }

    // The verification code of an invoice whose e-invoice was written, when the setting wants it.
    const QString link = ZTKsefInvoiceWriter::verificationLinkForDocument(*document);
    const SettingsStore &settings = document->companySettings();
    // A company that has never stored the setting gets the code printed; only an explicit false
    // turns it off.
    const bool wanted = !settings.contains(kPrintKsefCodeKey) || settings.boolValue(kPrintKsefCodeKey);
    if (wanted && !link.isEmpty() && document->isKsefInvoice()) {
        setAttribute(QStringLiteral("ksefQrCode"), ZTKsefQrCode::pngDataUrl(link));
        setAttribute(QStringLiteral("ksefQrLabel"),
                     document->ksefNumber().isEmpty() ? QStringLiteral("OFFLINE") : document->ksefNumber());
        setAttribute(QStringLiteral("ksefVerificationLink"), link);
    }
}
