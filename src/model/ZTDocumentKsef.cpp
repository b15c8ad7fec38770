// What a document needs beyond its amounts for the national e-invoicing system and for a
// foreign currency: the VAT in złoty at the NBP rate, split payment, the exemption basis, the
// KSeF number.
#include "ZTDocument.h"
#include "ZTDocumentItem.h"
#include "ZTPurchaser.h"
#include "ZTSeller.h"
#include "ZTVatRateCodes.h"

#include <QRegularExpression>

namespace {

const QString kPln = QStringLiteral("PLN");
// Art. 106e ust. 1 pkt 18a of the VAT act: a gross total in złoty over this amount.
const Decimal kSplitPaymentThreshold = Decimal(15000);

// A line taxed in Poland at a percentage, by its rate's code: no "0 …", "zw", "np …" or "oo" line
// calls for split payment.
bool isTaxedInPoland(const ZTDocumentItem &item)
{
    return ZTVatRateCodes::isTaxedAtPercentage(item.vatRateWithDescription().code());
}

bool isExemptItem(const ZTDocumentItem &item)
{
    return item.vatRateWithDescription().code() == ZTVatRateCodes::kExempt;
}

// CRC-8 with polynomial 0x07 and initial value 0, as the KSeF number carries it.
quint8 crc8(const QByteArray &data)
{
    quint8 crc = 0;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? quint8((crc << 1) ^ 0x07) : quint8(crc << 1);
    }
    return crc;
}

} // namespace

bool ZTDocument::isInForeignCurrency() const
{
    const QString code = currency().trimmed();
    return !code.isEmpty() && code.compare(kPln, Qt::CaseInsensitive) != 0;
}

std::optional<Decimal> ZTDocument::amountInPln(const Decimal &amount) const
{
    if (!isInForeignCurrency())
        return amount.rounded(Rounding::money());
    const std::optional<Decimal> rate = exchangeRate();
    if (!rate || !rate->sign())
        return std::nullopt;
    // The amount in the currency is already in its hundredths; the product is rounded once.
    return amount.multiply(*rate, Rounding::money());
}

QDate ZTDocument::exchangeRateReferenceDay() const
{
    const QDateTime received = isAdvanceInvoice() ? dueDate() : QDateTime();
    const QDateTime taxPoint = received.isValid() ? received : sellDate().isValid() ? sellDate() : issueDate();
    if (!taxPoint.isValid())
        return {};
    const QDate day = taxPoint.toLocalTime().date();
    const QDate issued = issueDate().isValid() ? issueDate().toLocalTime().date() : QDate();
    return issued.isValid() && issued < day ? issued : day;
}

bool ZTDocument::proposesSplitPayment() const
{
    // Only a taxpayer's invoice carries the annotation: a consumer or a foreign buyer never pays
    // into a VAT account.
    const ZTPurchaser *buyer = purchaser();
    if (!isKsefInvoice() || !buyer || !ZTPerson::isPolishNip(buyer->nip()))
        return false;
    const std::optional<Decimal> gross = totalGrossValue();
    if (!gross)
        return false;
    const std::optional<Decimal> inPln = amountInPln(*gross);
    if (!inPln || *inPln <= kSplitPaymentThreshold)
        return false;
    for (const ZTDocumentItem *item : availableItems()) {
        if (item->splitPaymentGoods() && !item->isFormerAdvanceItem() && isTaxedInPoland(*item))
            return true;
    }
    return false;
}

bool ZTDocument::hasReverseChargeItems() const
{
    // A margin invoice's lines state no rate of their own.
    if (isMarginInvoice())
        return false;
    for (const ZTDocumentItem *item : availableItems()) {
        if (!item->isDifference() && ZTVatRateCodes::isReverseCharge(item->vatRateWithDescription().code()))
            return true;
    }
    return false;
}

bool ZTDocument::hasExemptItems() const
{
    for (const ZTDocumentItem *item : availableItems()) {
        if (isExemptItem(*item))
            return true;
    }
    return false;
}

QString ZTDocument::effectiveVatExemptionBasis() const
{
    const QString own = vatExemptionBasis().trimmed();
    if (!own.isEmpty())
        return own;
    for (const ZTDocumentItem *item : availableItems()) {
        const QString label = item->vatDescription().trimmed();
        if (isExemptItem(*item) && label.compare(QStringLiteral("zw"), Qt::CaseInsensitive) != 0 && !label.isEmpty())
            return label;
    }
    return {};
}

bool ZTDocument::isKsefInvoice() const
{
    return !isProformaInvoice() && !isBill();
}

bool ZTDocument::hasLeftTheProgram() const
{
    return !isDraft() && isKsefInvoice() &&
           (ksefFileCreatedAt().isValid() || !ksefFileHash().isEmpty() || isAcceptedByKsef());
}

bool ZTDocument::isAcceptedByKsef() const
{
    return !isDraft() && !ksefNumber().trimmed().isEmpty();
}

bool ZTDocument::checkKsefNumber(const QString &number, QString *message)
{
    const auto fail = [&](const QString &text) {
        if (message)
            *message = text;
        return false;
    };
    if (number.size() != 35)
        return fail(QStringLiteral("Numer KSeF musi mieć 35 znaków (ma %1).").arg(number.size()));
    static const QRegularExpression shape(
        QStringLiteral("^\\d{10}-\\d{8}-[0-9A-F]{12}-[0-9A-F]{2}$"));
    if (!shape.match(number).hasMatch())
        return fail(QStringLiteral("Numer KSeF ma postać NIP-RRRRMMDD-XXXXXXXXXXXX-KK (cyfry szesnastkowe "
                                   "wielkimi literami)."));
    if (!QDate::fromString(number.mid(11, 8), QStringLiteral("yyyyMMdd")).isValid())
        return fail(QStringLiteral("Numer KSeF zawiera błędną datę %1.").arg(number.mid(11, 8)));
    const QString expected =
        QStringLiteral("%1").arg(crc8(number.left(32).toLatin1()), 2, 16, QLatin1Char('0')).toUpper();
    if (number.right(2) != expected)
        return fail(QStringLiteral("Suma kontrolna numeru KSeF się nie zgadza (powinna być %1).").arg(expected));
    return true;
}

bool ZTDocument::checkKsefNumberOfDocument(const QString &number, QString *message) const
{
    if (!checkKsefNumber(number, message))
        return false;
    QString nip = seller() ? seller()->nip() : QString();
    nip.remove(QRegularExpression(QStringLiteral("\\D")));
    if (nip.size() == 10 && !number.startsWith(nip)) {
        if (message)
            *message = QStringLiteral("Numer KSeF zaczyna się od NIP sprzedawcy (%1).").arg(nip);
        return false;
    }
    // The system numbers an invoice on the day it takes it, never before the invoice was issued.
    const QDate given = QDate::fromString(number.mid(11, 8), QStringLiteral("yyyyMMdd"));
    if (issueDate().isValid() && given < issueDate().toLocalTime().date()) {
        if (message)
            *message = QStringLiteral("Numer KSeF %1 ma datę %2, wcześniejszą niż data wystawienia faktury.")
                           .arg(number, given.toString(QStringLiteral("dd.MM.yyyy")));
        return false;
    }
    return true;
}
