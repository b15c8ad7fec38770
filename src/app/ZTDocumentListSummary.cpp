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

QString ZTDocumentListSummary::statusLine(const QList<ZTDocument *> &listed, qsizetype listedCount,
                                          const QList<ZTDocument *> &selected, qsizetype contentCount)
{
    if (listedCount == 0 || (selected.isEmpty() && listed.isEmpty()))
        return QStringLiteral("Brak dokumentów");

    const QList<ZTDocument *> &summed = selected.isEmpty() ? listed : selected;
    QString prefix;
    if (selected.isEmpty())
        prefix = QStringLiteral("Wszystkich dokumentów jest %1, suma kwot").arg(listedCount);
    else if (selected.size() == 1)
        prefix = QStringLiteral("Zaznaczono jeden dokument, kwota");
    else if (selected.size() == contentCount)
        prefix = QStringLiteral("Zaznaczono wszystkie dokumenty, suma kwot");
    else
        prefix = selectedPrefix(selected.size()) + QStringLiteral(", suma kwot");

    QSet<QString> currencies;
    bool allProformas = true;
    bool allCanceled = true;
    for (const ZTDocument *document : summed) {
        currencies.insert(document->currency());
        allProformas = allProformas && document->isProformaInvoice();
        allCanceled = allCanceled && document->isCanceled();
    }
    ZTCurrencyManager &money = summed.last()->companyCurrencies();
    const QString defaultCode = money.defaultCurrencyCode();
    const bool mixed = currencies.size() > 1;
    const QString shownCode = mixed ? defaultCode : summed.last()->currency();

    Decimal net(0);
    Decimal vat(0);
    Decimal gross(0);
    bool skippedForCurrency = false;
    const bool several = summed.size() > 1;
    for (const ZTDocument *document : summed) {
        if (several) {
            if (document->isProformaInvoice() && !allProformas)
                continue;
            if (document->isCanceled() && !allCanceled)
                continue;
            if (mixed && document->currency() != defaultCode) {
                skippedForCurrency = true;
                continue;
            }
        }
        net = net + document->totalNetValue().value_or(Decimal(0));
        vat = vat + document->totalVatValue().value_or(Decimal(0));
        gross = gross + document->totalGrossValue().value_or(Decimal(0));
    }
    const QString symbol = money.symbolWithCode(shownCode);
    const auto amount = [&symbol](const Decimal &value) {
        const QString number = ztNumberText(value, 2);
        return symbol.isEmpty() ? number : number + QChar(0x00A0) + symbol;
    };
    QString line = QStringLiteral("%1 netto: %2 brutto: %3 vat: %4").arg(prefix, amount(net), amount(gross), amount(vat));
    if (skippedForCurrency)
        line += QStringLiteral(" (nie wliczając dokumentów w innych walutach niż domyślna)");
    return line;
}
