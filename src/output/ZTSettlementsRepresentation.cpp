/*
 * Builds the template data of a margin invoice's settlement. The constructor accepts only margin
 * invoices, copies the document's figures and its settlement rows into attributes, sets the base
 * directory and keeps the document.
 */
#include "ZTSettlementsRepresentation.h"

#include "model/ZTCurrencyManager.h"
#include "model/ZTDocument.h"
#include "model/ZTSettlementItem.h"
#include "platform/ZTLog.h"

ZTSettlementsRepresentation::ZTSettlementsRepresentation(ZTDocument *document)
{
    // Only margin invoices are accepted; any other kind of document fails this assertion.
    ZT_ASSERT_TEXT(document && document->documentKind() == ZTDocument::kKindMarginInvoice,
                   "document.documentKind == ZTDocumentKindMarginVatInvoice");
    copyDocumentAttributes(document);
    copySettlementItems(document);
    setBaseDirectory(resourceFolder());
    m_document = document;
}

void ZTSettlementsRepresentation::copyDocumentAttributes(ZTDocument *document)
{
    const ZTDocument::MarginSettlement settlement = document->marginSettlement();
    // When the document's currency code is not among the company's currencies, both the symbol and
    // the code below become null.
    const std::optional<ZTCurrency> currency = document->companyCurrencies().currencyWithCode(document->currency());

    setAttribute(QStringLiteral("documentID"), document->documentID());
    setAttribute(QStringLiteral("issueDate"), document->issueDate());
    setAttribute(QStringLiteral("totalGrossValue"), decimalValue(document->totalGrossValue()));
    setAttribute(QStringLiteral("marginDocumentVatRate"), settlement.rateDescription);
    setAttribute(QStringLiteral("totalMarginGrossValue"), QVariant::fromValue(settlement.purchaseTotal));
    setAttribute(QStringLiteral("totalMarginProfitValue"), QVariant::fromValue(settlement.margin));
    setAttribute(QStringLiteral("totalMarginVatValue"), QVariant::fromValue(settlement.marginVat));
    setAttribute(QStringLiteral("currencySymbol"), currency ? QVariant(currency->symbol()) : QVariant());
    setAttribute(QStringLiteral("currencyCode"), currency ? QVariant(currency->code()) : QVariant());
}

void ZTSettlementsRepresentation::copySettlementItems(ZTDocument *document)
{
    QVariantList rows;
    // Rows keep the order in which positionedSettlementItems returns the items.
    for (const ZTSettlementItem *item : document->positionedSettlementItems()) {
        QVariantMap row;
        row.insert(QStringLiteral("name"), nullForNil(item->name()));
        // An item without a position gets a null value in place of a number.
        row.insert(QStringLiteral("position"), item->position() ? QVariant(*item->position()) : QVariant());
        row.insert(QStringLiteral("grossValue"), decimalValue(item->grossValue()));
        row.insert(QStringLiteral("description"), nullForNil(item->itemDescription()));
        row.insert(QStringLiteral("purchaseInvoice"), nullForNil(item->purchaseInvoice()));
        rows.append(row);
    }
    setAttribute(QStringLiteral("items"), rows);
}
