// What an invoice must hold to be an e-invoice the national system takes, checked when it is
// issued and again before its file is written: whatever the file would refuse, issuing refuses.
#include "ZTBuyerIdentity.h"
#include "ZTCheckSupport.h"
#include "ZTDocument.h"
#include "ZTDocumentItem.h"
#include "ZTOrderItem.h"
#include "ZTPurchaser.h"
#include "ZTSeller.h"
#include "ZTVatRateCodes.h"

#include <QRegularExpression>

namespace {

// Collapses runs of whitespace in the name so the label stays on one line in the message.
QString lineName(const ZTDocumentItem &item)
{
    return QStringLiteral("Pozycja %1 („%2”)").arg(ztcheck::positionText(item), item.name().simplified());
}

} // namespace

// Collects every problem instead of stopping at the first, merging them into one Error. The error
// argument is always overwritten, and is null when the method returns true.
bool ZTDocument::checkEInvoiceRules(Error &error) const
{
    Error found;
    const auto refuse = [&](const QString &message) { found = Error::combined(found, Error::withMessage(message)); };

    const ZTSeller *s = seller();
    const ZTPurchaser *p = purchaser();
    if (!s || s->name().trimmed().isEmpty())
        refuse(QStringLiteral("Brak nazwy sprzedawcy (pole „Nazwa” sprzedawcy)."));
    if (!s || s->address().trimmed().isEmpty())
        refuse(QStringLiteral("Brak adresu sprzedawcy (pole „Adres” sprzedawcy)."));
    if (!s || s->nip().trimmed().isEmpty())
        refuse(QStringLiteral("Brak NIP sprzedawcy (pole „NIP” sprzedawcy)."));
    else if (!ZTBuyerIdentity::isEInvoiceNip(ZTBuyerIdentity::digitsOf(s->nip())))
        refuse(QStringLiteral("NIP sprzedawcy „%1” nie jest polskim NIP-em z 10 cyfr (pole „NIP” sprzedawcy).")
                   .arg(s->nip()));
    // The buyer's identity is read from the purchaser's NIP field; a missing purchaser gives an
    // empty number.
    const ZTBuyerIdentity buyer = ZTBuyerIdentity::of(p ? p->nip() : QString());
    // Only an identity recognised as a NIP is checked as a Polish NIP. Foreign VAT numbers are
    // checked per line below.
    if (buyer.kind == ZTBuyerIdentity::Nip && !ZTBuyerIdentity::isEInvoiceNip(buyer.number))
        refuse(QStringLiteral("NIP nabywcy „%1” nie jest poprawnym polskim NIP-em (pole „NIP” nabywcy).").arg(p->nip()));
    // A buyer with no identity but with digits in the REGON field is refused.
    if (p && buyer.kind == ZTBuyerIdentity::None && !ZTBuyerIdentity::digitsOf(p->regon()).isEmpty())
        refuse(QStringLiteral("Nabywca z numerem REGON jest przedsiębiorcą: faktura między przedsiębiorcami wymaga NIP "
                              "nabywcy (pole „NIP” nabywcy)."));
    // A buyer name is required only when the buyer has an identity and the invoice is not
    // simplified.
    if (buyer.kind != ZTBuyerIdentity::None && (!p || p->name().trimmed().isEmpty()) && !isSimplifiedInvoice())
        refuse(QStringLiteral("Brak nazwy nabywcy (pole „Nazwa” nabywcy)."));
    // Drafts may still lack a number.
    if (documentID().trimmed().isEmpty() && !isDraft())
        refuse(QStringLiteral("Dokument nie ma numeru (pole „Numer”)."));
    if (!issueDate().isValid())
        refuse(QStringLiteral("Brak daty wystawienia (pole „Data wystawienia”)."));

    if (isInForeignCurrency()) {
        static const QRegularExpression code(QStringLiteral("^[A-Za-z]{3}$"));
        const QString currencyCode = currency().trimmed();
        // Any three letters pass, in either case: "eur" passes while "EURO" fails.
        if (!code.match(currencyCode).hasMatch())
            refuse(QStringLiteral("Waluta „%1” nie jest kodem ISO 4217 (pole „Waluta”).").arg(currencyCode));
        // Art. 106e ust. 11: the tax of an invoice in a foreign currency is stated in złoty too.
        if (!exchangeRate() || exchangeRate()->sign() <= 0)
            refuse(QStringLiteral("Brak kursu waluty %1: faktura w walucie obcej podaje VAT w złotych (pole „Kurs "
                                  "waluty”).")
                       .arg(currencyCode));
        if (exchangeRateTable().trimmed().isEmpty())
            refuse(QStringLiteral("Brak numeru tabeli kursów NBP (pole „Tabela kursów”)."));
        const QDate reference = exchangeRateReferenceDay();
        // The rate date is compared as a local date and must be strictly earlier than the
        // reference day. With a reference day of 10.03, a table dated 10.03 is refused and one
        // dated 07.03 passes. With no valid reference day, only the presence of the date is
        // checked.
        if (!exchangeRateDate().isValid()) {
            refuse(QStringLiteral("Brak daty tabeli kursów NBP (pole „Data kursu”)."));
        } else if (reference.isValid() && exchangeRateDate().toLocalTime().date() >= reference) {
            // Art. 31a: the rate of the last business day before the tax point (or before the issue
            // date of an invoice issued earlier).
            refuse(QStringLiteral("Tabela kursów NBP z dnia %1 nie może ustalić kursu: przelicza się po kursie z "
                                  "ostatniego dnia roboczego przed %2 (pole „Data kursu”).")
                       .arg(exchangeRateDate().toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy")),
                            reference.toString(QStringLiteral("dd.MM.yyyy"))));
        }
    }
    if (hasExemptItems() && effectiveVatExemptionBasis().isEmpty())
        refuse(QStringLiteral("Pozycja ze stawką „zw” wymaga podstawy prawnej zwolnienia z VAT (pole „Podstawa "
                              "zwolnienia”)."));
    // The procedure must be one of the values ZTSeller::marginProcedures lists; an empty one
    // fails.
    if (isMarginInvoice() && !ZTSeller::marginProcedures().values().contains(marginInvoiceProcedure()))
        refuse(QStringLiteral("Faktura marża wymaga procedury marży (pole „Procedura marży”)."));
    if (isCorrectiveInvoice()) {
        if (originalDocumentID().trimmed().isEmpty())
            refuse(QStringLiteral("Brak numeru faktury korygowanej (pole „Numer faktury korygowanej”)."));
        if (!originalIssueDate().isValid())
            refuse(QStringLiteral("Brak daty wystawienia faktury korygowanej (pole „Data faktury korygowanej”)."));
    }
    QString ksefProblem;
    // A non-empty KSeF number must pass its own check. The last character of that check's message
    // is dropped before the field hint is appended.
    if (!ksefNumber().trimmed().isEmpty() && !checkKsefNumberOfDocument(ksefNumber().trimmed(), &ksefProblem))
        refuse(ksefProblem.chopped(1) + QStringLiteral(" (pole „Numer KSeF”)."));

    for (const ZTDocumentItem *item : availableItems()) {
        // Difference lines and former advance lines are skipped entirely.
        if (item->isDifference() || item->isFormerAdvanceItem())
            continue;
        if (item->name().trimmed().isEmpty())
            refuse(QStringLiteral("Pozycja %1 nie ma nazwy (pole „Nazwa”).").arg(ztcheck::positionText(*item)));
        else if (item->name().simplified().size() > 512)
            refuse(QStringLiteral("%1: nazwa jest dłuższa niż 512 znaków (pole „Nazwa”).").arg(lineName(*item)));
        // A margin invoice states no rate of its lines.
        if (isMarginInvoice())
            continue;
        const QString code = item->vatRateWithDescription().code();
        if (!ZTVatRateCodes::isEInvoiceCode(code))
            refuse(QStringLiteral("%1: stawki VAT „%2” nie ma w e-Fakturze (pole „Stawka VAT”).")
                       .arg(lineName(*item), item->vatRateWithDescriptionString()));
        else if (ZTVatRateCodes::needsEuBuyer(code) && !buyer.isOtherEuBusiness())
            refuse(QStringLiteral("%1: stawka „%2” dotyczy nabywcy z numerem VAT-UE innego państwa Unii Europejskiej "
                                  "niż Polska; podaj go z kodem kraju, np. DE123456789 (pole „NIP” nabywcy).")
                       .arg(lineName(*item), item->vatRateWithDescriptionString()));
    }

    // The order an advance invoice is paid on goes into the file line by line.
    int orderLine = 0;
    // Only advance invoices check their order; other kinds loop over an empty list. orderLine
    // numbers the order lines from 1 in iteration order.
    for (const ZTOrderItem *item : isAdvanceInvoice() ? positionedOrderItems() : QList<ZTOrderItem *>()) {
        ++orderLine;
        if (item->name().simplified().size() > 512)
            refuse(QStringLiteral("Nazwa pozycji %1 zamówienia jest dłuższa niż 512 znaków (pole „Nazwa”).").arg(orderLine));
        if (!ZTVatRateCodes::isEInvoiceCode(item->vatRateWithDescription().code()))
            refuse(QStringLiteral("Pozycja %1 zamówienia: stawki VAT „%2” nie ma w e-Fakturze (pole „Stawka VAT”).")
                       .arg(orderLine)
                       .arg(item->vatRateWithDescription().formattedRateWithDescription()));
    }

    error = found;
    return found.isNull();
}
