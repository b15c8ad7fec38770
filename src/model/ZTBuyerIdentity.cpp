/*
 * Sorts a typed tax number into a Polish NIP, a member state's VAT-UE number, another number or
 * none, after removing spaces, hyphens and dots and upper-casing it. The other two helpers check
 * NIP digits and take the digits out of typed text.
 */
#include "ZTBuyerIdentity.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The member states' codes as the e-invoice knows them (Greece is EL, Northern Ireland XI).
const QStringList &euCountryCodes()
{
    static const QStringList codes{
        QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("BG"), QStringLiteral("CY"), QStringLiteral("CZ"),
        QStringLiteral("DK"), QStringLiteral("EE"), QStringLiteral("FI"), QStringLiteral("FR"), QStringLiteral("DE"),
        QStringLiteral("EL"), QStringLiteral("HR"), QStringLiteral("HU"), QStringLiteral("IE"), QStringLiteral("IT"),
        QStringLiteral("LV"), QStringLiteral("LT"), QStringLiteral("LU"), QStringLiteral("MT"), QStringLiteral("NL"),
        QStringLiteral("PT"), QStringLiteral("RO"), QStringLiteral("SK"), QStringLiteral("SI"), QStringLiteral("ES"),
        QStringLiteral("SE"), QStringLiteral("XI")};
    return codes;
}

} // namespace

ZTBuyerIdentity ZTBuyerIdentity::of(const QString &typedNip)
{
    QString compact = typedNip;
    compact.remove(QRegularExpression(QStringLiteral("[\\s\\-.]")));
    compact = compact.toUpper();
    if (compact.isEmpty())
        return {};
    // A PL prefix is dropped only when ten characters follow, e.g. "PL 526-025-02-74" becomes
    // "5260250274"; "PL123" keeps it and ends as Other with country PL, since PL is not in the
    // member list.
    if (compact.startsWith(QStringLiteral("PL")) && compact.size() == 12)
        compact = compact.mid(2);
    static const QRegularExpression polish(QStringLiteral("^\\d{10}$"));
    if (polish.match(compact).hasMatch())
        return {Nip, QStringLiteral("PL"), compact};
    static const QRegularExpression prefixed(QStringLiteral("^([A-Z]{2})([0-9A-Z+*]{2,12})$"));
    const QRegularExpressionMatch match = prefixed.match(compact);
    // A two-letter prefix with 2 to 12 letters, digits, + or * after it is EuVat only for listed
    // codes: "DE123456789" gives EuVat DE with number 123456789.
    if (match.hasMatch() && euCountryCodes().contains(match.captured(1)))
        return {EuVat, match.captured(1), match.captured(2)};
    if (match.hasMatch())
        return {Other, match.captured(1), match.captured(2)};
    // Anything else keeps its compact form with no country.
    return {Other, QString(), compact};
}

bool ZTBuyerIdentity::isEInvoiceNip(const QString &digits)
{
    // "5260250274" passes, while "0123456789" fails on its first digit and "1001234567" on its
    // second and third.
    static const QRegularExpression nip(QStringLiteral("^[1-9]((\\d[1-9])|([1-9]\\d))\\d{7}$"));
    return nip.match(digits).hasMatch();
}

QString ZTBuyerIdentity::digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}
