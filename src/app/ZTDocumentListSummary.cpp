/*
 * Builds the document list's status line in two steps. sumsOf gathers documents into
 * ZTDocumentSums groups. The group-based statusLine then counts the documents, picks the wording
 * from how many are selected, and adds up the groups that qualify. The document-based statusLine
 * joins the two steps, summing the selection or else the listed documents. Amounts are printed
 * with two decimals and the symbol of the currency shown.
 */
#include "ZTDocumentListSummary.h"

#include "ZTNumberText.h"

#include "model/ZTCurrencyManager.h"
#include "model/ZTDocument.h"
#include "platform/ZTExtensions.h"

#include <QSet>

QString ZTDocumentListSummary::selectedPrefix(qsizetype selectedCount)
{
    // Polish counts "2, 3, 4, 22 dokumenty" but "5, 12, 13, 14, 25 dokumentów".
    return QStringLiteral("Zaznaczono %1 %2")
        .arg(selectedCount)
        .arg(polishNumeralDeclination(static_cast<unsigned long long>(selectedCount), QStringLiteral("dokument"),
                                      QStringLiteral("dokumenty"), QStringLiteral("dokumentów")));
}

QList<ZTDocumentSums> ZTDocumentListSummary::sumsOf(const QList<ZTDocument *> &documents)
{
    QList<ZTDocumentSums> groups;
    for (const ZTDocument *document : documents) {
        const QString currency = document->currency();
        const bool proforma = document->isProformaInvoice();
        const bool canceled = document->isCanceled();
        // A new group starts whenever currency, pro forma or cancelled differs from the previous
        // document, so only consecutive alike documents merge. Currencies PLN, PLN, EUR, PLN give
        // three groups of 2, 1 and 1.
        if (groups.isEmpty() || groups.last().currency != currency || groups.last().proforma != proforma ||
            groups.last().canceled != canceled)
            groups.append({currency, proforma, canceled});
        ZTDocumentSums &group = groups.last();
        ++group.count;
        // A missing total adds zero.
        group.net = group.net + document->totalNetValue().value_or(Decimal(0));
        group.vat = group.vat + document->totalVatValue().value_or(Decimal(0));
        group.gross = group.gross + document->totalGrossValue().value_or(Decimal(0));
    }
    return groups;
}

QString ZTDocumentListSummary::statusLine(const QList<ZTDocument *> &listed, qsizetype listedCount,
                                          const QList<ZTDocument *> &selected, qsizetype contentCount)
{
    // With no selection the listed documents are summed. The currency manager is taken from the
    // last summed document.
    const QList<ZTDocument *> &summed = selected.isEmpty() ? listed : selected;
    if (summed.isEmpty())
        return QStringLiteral("Brak dokumentów");
    return statusLine(sumsOf(summed), listedCount, selected.size(), contentCount, summed.last()->companyCurrencies());
}

QString ZTDocumentListSummary::statusLine(const QList<ZTDocumentSums> &summed, qsizetype listedCount,
                                          qsizetype selectedCount, qsizetype contentCount,
                                          ZTCurrencyManager &currencies)
{
    qsizetype count = 0;
    QSet<QString> codes;
    bool allProformas = true;
    bool allCanceled = true;
    // Empty groups are skipped, so they neither add a currency nor clear allProformas or
    // allCanceled.
    for (const ZTDocumentSums &group : summed) {
        if (group.count == 0)
            continue;
        count += group.count;
        codes.insert(group.currency);
        allProformas = allProformas && group.proforma;
        allCanceled = allCanceled && group.canceled;
    }
    // Past this point count is positive, so codes holds at least one currency and *codes.cbegin()
    // is defined.
    if (listedCount == 0 || count == 0)
        return QStringLiteral("Brak dokumentów");

    QString prefix;
    // The wording follows the selection. With none it counts the listed documents; then come one
    // document, all of the folder's documents, or else a declined count.
    if (selectedCount == 0)
        prefix = QStringLiteral("Wszystkich dokumentów jest %1, suma kwot").arg(listedCount);
    else if (selectedCount == 1)
        prefix = QStringLiteral("Zaznaczono jeden dokument, kwota");
    else if (selectedCount == contentCount)
        prefix = QStringLiteral("Zaznaczono wszystkie dokumenty, suma kwot");
    else
        prefix = selectedPrefix(selectedCount) + QStringLiteral(", suma kwot");

    const QString defaultCode = currencies.defaultCurrencyCode();
    const bool mixed = codes.size() > 1;
    // Mixed currencies are shown in the default one; otherwise the single currency present is
    // shown.
    const QString shownCode = mixed ? defaultCode : *codes.cbegin();
    Decimal net(0);
    Decimal vat(0);
    Decimal gross(0);
    bool skippedForCurrency = false;
    for (const ZTDocumentSums &group : summed) {
        // Exclusions apply only when several documents are summed, so a single pro forma or
        // cancelled document still shows its own amounts. Example: PLN invoices of 100 gross plus
        // a PLN pro forma of 50 sum to 100, while two pro formas alone are both summed.
        if (count > 1) {
            if (group.proforma && !allProformas)
                continue;
            if (group.canceled && !allCanceled)
                continue;
            if (mixed && group.currency != defaultCode) {
                // Only a skipped group that holds documents adds the note about other currencies.
                skippedForCurrency = skippedForCurrency || group.count > 0;
                continue;
            }
        }
        net = net + group.net;
        vat = vat + group.vat;
        gross = gross + group.gross;
    }
    const QString symbol = currencies.symbolWithCode(shownCode);
    const auto amount = [&symbol](const Decimal &value) {
        const QString number = ztNumberText(value, 2);
        // A non-breaking space keeps each amount on the same line as its symbol.
        return symbol.isEmpty() ? number : number + QChar(0x00A0) + symbol;
    };
    // The amounts are printed in the order net, gross, VAT.
    QString line = QStringLiteral("%1 netto: %2 brutto: %3 vat: %4").arg(prefix, amount(net), amount(gross), amount(vat));
    if (skippedForCurrency)
        line += QStringLiteral(" (nie wliczając dokumentów w innych walutach niż domyślna)");
    return line;
}
