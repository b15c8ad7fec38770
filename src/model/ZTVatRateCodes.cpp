/*
 * Maps a stored rate fraction to its code and sorts codes into fixed groups. codeForRate derives a
 * code from the rate alone. codeFromOlderLabel uses an old label to refine only the two codes a
 * bare rate cannot tell apart. The predicates test whether a code belongs to constant sets of the
 * header's codes.
 */
#include "ZTVatRateCodes.h"

#include <QStringList>

namespace ZTVatRateCodes {

QString codeForRate(const std::optional<Decimal> &storedRate)
{
    // A missing rate and a stored −1 both mean no percentage, so they share the exemption code.
    if (!storedRate || *storedRate == Decimal(-1))
        return kExempt;
    // Rounded to 3 places and scaled to a percentage, so 0.23 becomes 23 and its text becomes the
    // code "23".
    const Decimal percent = storedRate->rounded(Rounding::rate()).multiply(Decimal(100));
    if (!percent.sign())
        return kZeroDomestic;
    return percent.normalized().toString();
}

QString codeFromOlderLabel(const std::optional<Decimal> &storedRate, const QString &label)
{
    const QString text = label.trimmed().toUpper();
    const QString code = codeForRate(storedRate);
    // Only an exempt or a 0 % code is refined; every other rate keeps its percentage code whatever
    // its label says. A label beginning "NP" gives "np I", never "np II".
    if (code == kExempt) {
        if (text.startsWith(QStringLiteral("NP")))
            return kOutsidePoland;
        if (text.startsWith(QStringLiteral("OO")))
            return kReverseCharge;
    } else if (code == kZeroDomestic) {
        // WDT is tested before EX, so a label holding both counts as an intra-EU supply.
        if (text.contains(QStringLiteral("WDT")))
            return kZeroIntraEu;
        if (text.contains(QStringLiteral("EX")))
            return kZeroExport;
    }
    return code;
}

bool isEInvoiceCode(const QString &code)
{
    static const QStringList codes{QStringLiteral("23"), QStringLiteral("22"), QStringLiteral("8"),
                                   QStringLiteral("7"),  QStringLiteral("5"),  QStringLiteral("4"),
                                   QStringLiteral("3"),  kZeroDomestic,        kZeroIntraEu,
                                   kZeroExport,          kExempt,              kReverseCharge,
                                   kOutsidePoland,       kEuServices};
    return codes.contains(code);
}

bool isReverseCharge(const QString &code)
{
    return code == kReverseCharge || code == kEuServices;
}

bool needsEuBuyer(const QString &code)
{
    return code == kZeroIntraEu || code == kEuServices;
}

bool isWithoutPercentage(const QString &code)
{
    return code == kExempt || code == kOutsidePoland || code == kEuServices || code == kReverseCharge;
}

bool isTaxedAtPercentage(const QString &code)
{
    // Rejects an empty code and every 0 % code by its leading "0", so "23" passes while "0 KR" and
    // "zw" do not.
    return !code.isEmpty() && !code.startsWith(QLatin1Char('0')) && !isWithoutPercentage(code);
}

} // namespace ZTVatRateCodes
