// What issuing asks beyond the checks of a document's save: that a correction corrects
// something, and the warnings to show with the issued document.
#include "ZTDocument.h"
#include "ZTDocumentItem.h"
#include "ZTPurchaser.h"
#include "ZTSeller.h"

namespace {

// The party's texts that the invoice prints or writes to its e-invoice file.
bool samePartyTexts(const ManagedObject *a, const ManagedObject *b, const QStringList &keys)
{
    if (!a || !b)
        return a == b;
    for (const QString &key : keys) {
        if (a->value(key).toString() != b->value(key).toString())
            return false;
    }
    return true;
}

bool sameLine(const ZTDocumentItem &original, const ZTDocumentItem &corrected)
{
    return !original.isDifferentFromCorrectedItem(corrected) && original.discount() == corrected.discount() &&
           original.vatValue() == corrected.vatValue() && original.splitPaymentGoods() == corrected.splitPaymentGoods();
}

} // namespace

bool ZTDocument::changesCorrectedDocument() const
{
    if (!isCorrectiveInvoice())
        return true;
    const ZTDocument *corrected = parentDocument();
    if (!corrected)
        return true;
    // The lines as they were and as they should be: a line removed or added is a change too.
    const QList<ZTDocumentItem *> lines = correctedDocumentItems();
    if (lines.size() != originalDocumentItems().size())
        return true;
    for (const ZTDocumentItem *line : lines) {
        const ZTDocumentItem *original = originalItemForCorrectedItem(line);
        if (!original || !sameLine(*original, *line))
            return true;
    }
    static const QStringList purchaserTexts{QStringLiteral("name"),      QStringLiteral("address"),
                                            QStringLiteral("nip"),       QStringLiteral("regon"),
                                            QStringLiteral("pesel"),     QStringLiteral("email"),
                                            QStringLiteral("recipient"), QStringLiteral("recipientAddress")};
    static const QStringList sellerTexts{QStringLiteral("name"),     QStringLiteral("address"),
                                         QStringLiteral("nip"),      QStringLiteral("regon"),
                                         QStringLiteral("bankName"), QStringLiteral("bankAccountNumber"),
                                         QStringLiteral("bankSwift")};
    if (!samePartyTexts(purchaser(), corrected->purchaser(), purchaserTexts) ||
        !samePartyTexts(seller(), corrected->seller(), sellerTexts))
        return true;
    // The number, dates, place and reason are the correction's own; what it takes over from the
    // invoice is compared.
    return sellDate() != corrected->sellDate() || currency() != corrected->currency() ||
           exchangeRate() != corrected->exchangeRate() || exchangeRateTable() != corrected->exchangeRateTable() ||
           exchangeRateDate() != corrected->exchangeRateDate() || splitPayment() != corrected->splitPayment() ||
           vatExemptionBasis() != corrected->vatExemptionBasis() || paymentType() != corrected->paymentType();
}
