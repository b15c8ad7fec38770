/*
 * Turns a ZTDocument into a JSON object tree for the command-line interface. documentJson builds
 * the full record (items, VAT summary, totals, parties, linked documents), then adds or overwrites
 * sections when the document is a margin, foreign-currency, advance or corrective invoice.
 * briefJson gives a short form with a few headline fields. The small helpers decimalJson,
 * textJson, dateJson, instantJson and refJson map absent input (empty optional, null string,
 * invalid date, null pointer) to JSON null, so a missing value is told apart from an empty one.
 * The margin settlement is read once and reused by the złoty and margin sections that follow it.
 */
#include "DocumentJson.h"

#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTDocumentVatRateSummary.h"
#include "model/ZTDocumentVatRateSummaryItem.h"
#include "model/ZTOrderItem.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTSettlementItem.h"
#include "model/ZTVatRateWithDescription.h"
#include "numbering/ZTDocumentSmartSequencer.h"

#include <QJsonArray>

namespace {

// The row as printed: in grosze, net + VAT = gross.
QJsonObject statedJson(const ZTStatedAmounts &stated)
{
    // Amounts go out as decimal strings, not JSON numbers, so their digits stay exactly as Decimal
    // formats them.
    return {{QStringLiteral("netValue"), stated.net.toString()},
            {QStringLiteral("vatValue"), stated.vat.toString()},
            {QStringLiteral("grossValue"), stated.gross.toString()}};
}

QJsonObject itemJson(const ZTDocumentItem *item)
{
    // Unset position or subPosition becomes null, not 0. The raw item values and the nested
    // "stated" triple are both emitted, so a reader sees the computed values beside the row as
    // printed.
    return {{QStringLiteral("position"), item->position() ? QJsonValue(*item->position()) : QJsonValue()},
            {QStringLiteral("subPosition"), item->subPosition() ? QJsonValue(*item->subPosition()) : QJsonValue()},
            {QStringLiteral("name"), textJson(item->name())},
            {QStringLiteral("quantity"), decimalJson(item->quantity())},
            {QStringLiteral("netPrice"), decimalJson(item->netPrice())},
            {QStringLiteral("grossPrice"), decimalJson(item->grossPrice())},
            {QStringLiteral("billPrice"), decimalJson(item->billPrice())},
            {QStringLiteral("discount"), decimalJson(item->discount())},
            {QStringLiteral("vatRate"), decimalJson(item->storedVatRate())},
            {QStringLiteral("vatDescription"), textJson(item->vatDescription())},
            {QStringLiteral("vatRateCode"), item->vatRateWithDescription().code()},
            {QStringLiteral("grossBasedValues"), item->grossBasedValues()},
            {QStringLiteral("netValue"), decimalJson(item->netValue())},
            {QStringLiteral("vatValue"), decimalJson(item->vatValue())},
            {QStringLiteral("grossValue"), decimalJson(item->grossValue())},
            {QStringLiteral("advancePart"), item->advancePart()},
            {QStringLiteral("splitPaymentGoods"), item->splitPaymentGoods()},
            {QStringLiteral("stated"), statedJson(item->statedAmounts())}};
}

// The order an advance invoice is paid on, line by line as printed.
QJsonArray orderJson(const ZTDocument *document)
{
    QJsonArray rows;
    // Rows are numbered from the array's current size, so positions run 1, 2, 3… in the order
    // positionedOrderItems returns them, whatever the items themselves store.
    for (const ZTOrderItem *item : document->positionedOrderItems()) {
        // Stated amounts are computed once per item and feed all three value fields of the row.
        const ZTStatedAmounts stated = item->statedAmounts();
        rows.append(QJsonObject{{QStringLiteral("position"), int(rows.size()) + 1},
                                {QStringLiteral("name"), textJson(item->name())},
                                {QStringLiteral("unitName"), textJson(item->unitName())},
                                {QStringLiteral("quantity"), decimalJson(item->quantity())},
                                {QStringLiteral("netPrice"), decimalJson(item->netPrice())},
                                {QStringLiteral("vatRate"), decimalJson(item->vatRate())},
                                {QStringLiteral("vatDescription"), textJson(item->vatDescription())},
                                {QStringLiteral("netValue"), stated.net.toString()},
                                {QStringLiteral("vatValue"), stated.vat.toString()},
                                {QStringLiteral("grossValue"), stated.gross.toString()}});
    }
    return rows;
}

QJsonArray summaryJson(const ZTDocumentVatRateSummary &summary)
{
    QJsonArray rows;
    // One JSON row per summary row. The rate is the stored rate, so a rate without a number comes
    // out as null while its description and code remain.
    for (const ZTDocumentVatRateSummaryItem &row : summary.items()) {
        rows.append(QJsonObject{
            {QStringLiteral("rate"), decimalJson(row.vatRateWithDescription().storedRate())},
            {QStringLiteral("description"), textJson(row.vatRateWithDescription().vatDescription())},
            {QStringLiteral("code"), row.vatRateWithDescription().code()},
            {QStringLiteral("netValue"), row.netValue().toString()},
            {QStringLiteral("vatValue"), row.vatValue().toString()},
            {QStringLiteral("grossValue"), row.grossValue().toString()}});
    }
    return rows;
}

// A margin invoice owes VAT on its margin alone: its summary is one row of the procedure's rate
// whose VAT is the settlement's, never the VAT its lines work out of the whole price.
QJsonArray marginSummaryJson(const ZTDocument *document, const ZTDocument::MarginSettlement &settlement)
{
    // With no positioned items the margin summary is an empty array; documentJson then reports
    // totalNetValue as "0".
    if (document->positionedItems().isEmpty())
        return {};
    // A missing total gross counts as 0 and is rounded to money. Net is gross minus the margin
    // VAT, e.g. gross 1230.00 and margin VAT 46.00 give net 1184.00. The row has no "code" key, so
    // the złoty section's lookup of it yields an undefined value.
    const Decimal gross = document->totalGrossValue().value_or(Decimal(0)).rounded(Rounding::money());
    return {QJsonObject{{QStringLiteral("rate"), settlement.rate.toString()},
                        {QStringLiteral("description"), settlement.rateDescription},
                        {QStringLiteral("netValue"), (gross - settlement.marginVat).toString()},
                        {QStringLiteral("vatValue"), settlement.marginVat.toString()},
                        {QStringLiteral("grossValue"), gross.toString()}}};
}

} // namespace

// An empty optional maps to null; otherwise the decimal is written as its string form.
QJsonValue decimalJson(const std::optional<Decimal> &value)
{
    return value ? QJsonValue(value->toString()) : QJsonValue();
}

QJsonValue textJson(const QString &text)
{
    // Only a null QString maps to null; an empty but non-null string stays "".
    return text.isNull() ? QJsonValue() : QJsonValue(text);
}

QJsonValue dateJson(const QDateTime &date)
{
    // The date is taken after converting to local time, so an instant late in the UTC day can
    // yield the next local calendar day. The result is an ISO date without a time.
    return date.isValid() ? QJsonValue(date.toLocalTime().date().toString(Qt::ISODate)) : QJsonValue();
}

QJsonValue instantJson(const QDateTime &date)
{
    // The instant is re-expressed at the local UTC offset, so the ISO string carries that offset
    // explicitly (for example ending in +01:00) instead of being in UTC.
    return date.isValid() ? QJsonValue(date.toOffsetFromUtc(date.toLocalTime().offsetFromUtc()).toString(Qt::ISODate))
                          : QJsonValue();
}

QJsonValue refJson(const ZTDocument *document)
{
    // A null document gives null; otherwise only the object part of its object ID is emitted.
    return document ? QJsonValue(document->objectID().objectPart()) : QJsonValue();
}


const QStringList &partyKeys()
{
    // The list is built once on first use and returned by reference. Its order sets the lookup
    // order only, since QJsonObject keeps its keys sorted.
    static const QStringList keys{QStringLiteral("name"),        QStringLiteral("address"),
                                  QStringLiteral("nip"),         QStringLiteral("regon"),
                                  QStringLiteral("remarks"),     QStringLiteral("contactData"),
                                  QStringLiteral("email"),       QStringLiteral("pesel"),
                                  QStringLiteral("recipient"),   QStringLiteral("recipientAddress"),
                                  QStringLiteral("bankName"),    QStringLiteral("bankAccountNumber"),
                                  QStringLiteral("issuesIn")};
    return keys;
}

QJsonValue partyJson(const ManagedObject *party)
{
    // A missing party is null, not an empty object.
    if (!party)
        return QJsonValue();
    QJsonObject object;
    for (const QString &key : partyKeys()) {
        // Only keys the party's entity defines as attributes are written, so parties with
        // different attribute sets yield different key sets. An invalid value with empty text
        // becomes null; any valid value, even one with empty text, is written as its string.
        if (party->entity().attribute(key))
            object.insert(key, textJson(party->value(key).toString().isEmpty() && !party->value(key).isValid()
                                            ? QString()
                                            : party->value(key).toString()));
    }
    return object;
}




QJsonObject documentJson(ZTDocument *document)
{
    QJsonArray items;
    for (const ZTDocumentItem *item : document->positionedItems()) {
        // Deleted items are left out of the items array.
        if (!item->isDeleted())
            items.append(itemJson(item));
    }
    // vatSummary, totalNetValue and totalVatValue set here are defaults; for margin invoices the
    // block below replaces them. An unset second language is written as 0.
    QJsonObject object{
        {QStringLiteral("ref"), refJson(document)},
        {QStringLiteral("kind"), document->documentKind() ? QJsonValue(*document->documentKind()) : QJsonValue()},
        {QStringLiteral("kindName"), document->titelizeDocumentKind()},
        {QStringLiteral("status"), textJson(document->status())},
        {QStringLiteral("documentID"), document->documentID()},
        {QStringLiteral("useCustomDocumentID"), document->useCustomDocumentID()},
        {QStringLiteral("docIDSequencer"),
         document->docIDSequencer() ? QJsonValue(document->docIDSequencer()->objectID().objectPart()) : QJsonValue()},
        {QStringLiteral("issueDate"), dateJson(document->issueDate())},
        {QStringLiteral("sellDate"), dateJson(document->sellDate())},
        {QStringLiteral("dueDate"), dateJson(document->dueDate())},
        {QStringLiteral("paidAt"), instantJson(document->paidAt())},
        {QStringLiteral("statusUpdatedAt"), instantJson(document->statusUpdatedAt())},
        {QStringLiteral("currency"), textJson(document->currency())},
        {QStringLiteral("paymentType"), textJson(document->paymentType())},
        {QStringLiteral("remarks"), textJson(document->remarks())},
        {QStringLiteral("secondLanguage"), document->documentSecondLanguage().value_or(0)},
        {QStringLiteral("grossBasedSummary"), document->grossBasedSummary()},
        {QStringLiteral("hasMixedCalculationDirections"), document->hasMixedCalculationDirections()},
        {QStringLiteral("items"), items},
        {QStringLiteral("vatSummary"), summaryJson(document->vatSummary())},
        {QStringLiteral("totalNetValue"), decimalJson(document->totalNetValue())},
        {QStringLiteral("totalVatValue"), decimalJson(document->totalVatValue())},
        {QStringLiteral("totalGrossValue"), decimalJson(document->totalGrossValue())},
        {QStringLiteral("purchaser"), partyJson(document->purchaser())},
        {QStringLiteral("seller"), partyJson(document->seller())},
        {QStringLiteral("parentRef"), refJson(document->parentDocument())},
        {QStringLiteral("childRef"), refJson(document->childDocument())},
        {QStringLiteral("documentDueCalendarEventUid"), textJson(document->documentDueCalendarEventUid())},
        {QStringLiteral("exchangeRate"), decimalJson(document->exchangeRate())},
        {QStringLiteral("exchangeRateTable"), textJson(document->exchangeRateTable())},
        {QStringLiteral("exchangeRateDate"), dateJson(document->exchangeRateDate())},
        {QStringLiteral("splitPayment"), document->splitPayment()},
        {QStringLiteral("vatExemptionBasis"), textJson(document->vatExemptionBasis())},
        {QStringLiteral("ksefNumber"), textJson(document->ksefNumber())},
        {QStringLiteral("ksefFileHash"), textJson(document->ksefFileHash())},
    };
    // margin stays empty unless the document is a margin invoice; the later sections rely on it
    // being set whenever that holds.
    std::optional<ZTDocument::MarginSettlement> margin;
    QJsonArray marginRows;
    if (document->isMarginInvoice()) {
        margin = document->marginSettlement();
        marginRows = marginSummaryJson(document, *margin);
        // The margin summary replaces the per-rate summary, so VAT is reported on the margin, not
        // on the full price.
        object.insert(QStringLiteral("vatSummary"), marginRows);
        object.insert(QStringLiteral("totalVatValue"), margin->marginVat.toString());
        // Total net is the net of the single margin row, or "0" when there are no items and so no
        // row. totalGrossValue keeps the document's own total.
        object.insert(QStringLiteral("totalNetValue"), marginRows.isEmpty() ? QJsonValue(QStringLiteral("0"))
                                                                            : marginRows.first()[QStringLiteral("netValue")]);
    }
    // Foreign-currency documents get a per-rate złoty VAT list and a złoty VAT total.
    if (document->isInForeignCurrency()) {
        // The VAT of each rate and in total in złoty at the document's rate, as printed.
        QJsonArray rows;
        Decimal total;
        bool complete = true;
        // Each row's VAT is converted with amountInPln. A failed conversion gives that row a null
        // vatValuePln, adds 0 to the running total and clears complete, so the total is reported
        // as null rather than as a partial sum. Values are written with two decimals.
        const auto addRow = [&](const QJsonValue &rate, const QJsonValue &description, const QJsonValue &code,
                                const Decimal &vat) {
            const std::optional<Decimal> inPln = document->amountInPln(vat);
            complete = complete && inPln.has_value();
            total += inPln.value_or(Decimal(0));
            rows.append(QJsonObject{{QStringLiteral("rate"), rate},
                                    {QStringLiteral("description"), description},
                                    {QStringLiteral("code"), code},
                                    {QStringLiteral("vatValuePln"), inPln ? QJsonValue(inPln->toString(2)) : QJsonValue()}});
        };
        // For a margin invoice, each margin row (at most one) is converted using the settlement's
        // margin VAT, not any per-line VAT.
        if (margin) {
            for (const QJsonValue &row : std::as_const(marginRows))
                addRow(row[QStringLiteral("rate")], row[QStringLiteral("description")], row[QStringLiteral("code")],
                       margin->marginVat);
        } else {
            // A corrective invoice converts the VAT of its difference summary, so the złoty
            // figures describe the correction rather than the corrected document.
            const ZTDocumentVatRateSummary summary =
                document->isCorrectiveInvoice() ? document->correctiveDifferenceVatSummary() : document->vatSummary();
            for (const ZTDocumentVatRateSummaryItem &row : summary.items())
                addRow(decimalJson(row.vatRateWithDescription().storedRate()),
                       textJson(row.vatRateWithDescription().vatDescription()), row.vatRateWithDescription().code(),
                       row.vatValue());
        }
        object.insert(QStringLiteral("vatInPln"), rows);
        object.insert(QStringLiteral("totalVatValuePln"), complete ? QJsonValue(total.toString(2)) : QJsonValue());
    }
    if (document->isMarginInvoice()) {
        QJsonArray purchases;
        // The purchases the margin is worked out from, each with its purchase invoice reference
        // and gross value.
        for (const ZTSettlementItem *item : document->positionedSettlementItems())
            purchases.append(QJsonObject{{QStringLiteral("position"), item->position() ? QJsonValue(*item->position()) : QJsonValue()},
                                         {QStringLiteral("name"), textJson(item->name())},
                                         {QStringLiteral("description"), textJson(item->itemDescription())},
                                         {QStringLiteral("purchaseInvoice"), textJson(item->purchaseInvoice())},
                                         {QStringLiteral("grossValue"), decimalJson(item->grossValue())}});
        // margin was filled by the block above under the same isMarginInvoice test, so this
        // dereference sees a value.
        const ZTDocument::MarginSettlement &settlement = *margin;
        object.insert(QStringLiteral("marginInvoiceProcedure"), textJson(document->marginInvoiceProcedure()));
        object.insert(QStringLiteral("settlementItems"), purchases);
        // The settlement parts go out as strings: purchase total, margin, rate and the VAT on that
        // margin.
        object.insert(QStringLiteral("marginSettlement"),
                      QJsonObject{{QStringLiteral("purchaseTotal"), settlement.purchaseTotal.toString()},
                                  {QStringLiteral("margin"), settlement.margin.toString()},
                                  {QStringLiteral("rate"), settlement.rate.toString()},
                                  {QStringLiteral("marginVat"), settlement.marginVat.toString()}});
    }
    // An advance invoice also carries the order it is paid on and that order's gross value.
    if (document->isAdvanceInvoice()) {
        object.insert(QStringLiteral("order"), orderJson(document));
        object.insert(QStringLiteral("orderGrossValue"), document->orderGrossValue().toString());
    }
    // A corrective invoice adds the original figures, the difference VAT summary and the net, VAT
    // and gross differences alongside its own totals.
    if (document->isCorrectiveInvoice()) {
        object.insert(QStringLiteral("issueReason"), textJson(document->issueReason()));
        object.insert(QStringLiteral("originalVatSummary"), summaryJson(document->originalVatSummary()));
        object.insert(QStringLiteral("differenceVatSummary"), summaryJson(document->correctiveDifferenceVatSummary()));
        object.insert(QStringLiteral("originalDocumentID"), textJson(document->originalDocumentID()));
        object.insert(QStringLiteral("originalTotalNetValue"), decimalJson(document->originalTotalNetValue()));
        object.insert(QStringLiteral("originalTotalVatValue"), decimalJson(document->originalTotalVatValue()));
        object.insert(QStringLiteral("originalTotalGrossValue"), decimalJson(document->originalTotalGrossValue()));
        object.insert(QStringLiteral("netCorrectiveDifference"), document->netCorrectiveDifference().toString());
        object.insert(QStringLiteral("vatCorrectiveDifference"), document->vatCorrectiveDifference().toString());
        object.insert(QStringLiteral("grossCorrectiveDifference"), document->grossCorrectiveDifference().toString());
    }
    return object;
}

// A short listing form: identity, kind, status, issue date and gross total, with the purchaser
// reduced to its name. The name is null when there is no purchaser.
QJsonObject briefJson(ZTDocument *document)
{
    const ZTPurchaser *purchaser = document->purchaser();
    return {{QStringLiteral("ref"), refJson(document)},
            {QStringLiteral("kind"), document->documentKind() ? QJsonValue(*document->documentKind()) : QJsonValue()},
            {QStringLiteral("kindName"), document->titelizeDocumentKind()},
            {QStringLiteral("status"), textJson(document->status())},
            {QStringLiteral("documentID"), document->documentID()},
            {QStringLiteral("issueDate"), dateJson(document->issueDate())},
            {QStringLiteral("totalGrossValue"), decimalJson(document->totalGrossValue())},
            {QStringLiteral("currency"), textJson(document->currency())},
            {QStringLiteral("purchaser"), purchaser ? textJson(purchaser->name()) : QJsonValue()}};
}
