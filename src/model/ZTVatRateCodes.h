#pragma once

#include "platform/Decimal.h"

#include <QString>

#include <optional>

// What a rate means under the VAT act, apart from the label the user reads: the percentages
// ("23", "8", …), 0 % at home ("0 KR"), in an intra-EU supply of goods ("0 WDT") or in an export
// ("0 EX"), an exemption ("zw"), supplies outside Poland ("np I"), services taxed where an EU
// buyer is established (art. 28b, "np II") and the domestic reverse charge ("oo"). These are the
// codes the national e-invoice carries; prints, checks and the e-invoice decide by them.
namespace ZTVatRateCodes {

inline const QString kZeroDomestic = QStringLiteral("0 KR");
inline const QString kZeroIntraEu = QStringLiteral("0 WDT");
inline const QString kZeroExport = QStringLiteral("0 EX");
inline const QString kExempt = QStringLiteral("zw");
inline const QString kOutsidePoland = QStringLiteral("np I");
inline const QString kEuServices = QStringLiteral("np II");
inline const QString kReverseCharge = QStringLiteral("oo");

// The code a rate has when nothing says more: its percentage, "0 KR" at 0 % and "zw" without a
// percentage (stored −1 or none).
QString codeForRate(const std::optional<Decimal> &storedRate);
// How rates were told apart before they carried codes, by their label ("np…", "oo…", "…WDT…",
// "…EX…"): only for bringing older lists and documents forward.
QString codeFromOlderLabel(const std::optional<Decimal> &storedRate, const QString &label);

// A code the e-invoice can carry (its list of rates).
bool isEInvoiceCode(const QString &code);
// The buyer accounts for the tax (art. 106e ust. 1 pkt 18): "odwrotne obciążenie".
bool isReverseCharge(const QString &code);
// Sold to a business of another member state, identified by its VAT-UE number.
bool needsEuBuyer(const QString &code);
// Taxed in Poland at a percentage above 0.
bool isTaxedAtPercentage(const QString &code);
// A code without a percentage.
bool isWithoutPercentage(const QString &code);

} // namespace ZTVatRateCodes
