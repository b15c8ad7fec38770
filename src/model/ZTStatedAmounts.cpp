#include "ZTStatedAmounts.h"

namespace {

// Enough places to keep amount × rate exact (2 + 3 places), so that only the final division
// rounds: a single rounding of the true quotient, never a rounding of a rounding.
constexpr Rounding kExact{12, RoundingMode::HalfAwayFromZero};

// A rate without a percentage (or a bill's) computes as 0.
Decimal effective(const Decimal &rate)
{
    return rate.isNegative() ? Decimal(0) : rate;
}

} // namespace

ZTStatedAmounts ZTStatedAmounts::fromNet(const Decimal &net, const Decimal &rate)
{
    ZTStatedAmounts stated;
    stated.net = net.rounded(Rounding::money());
    stated.vat = stated.net.multiply(effective(rate), Rounding::money());
    stated.gross = stated.net.add(stated.vat, Rounding::money());
    return stated;
}

ZTStatedAmounts ZTStatedAmounts::fromGross(const Decimal &gross, const Decimal &rate)
{
    const Decimal r = effective(rate);
    ZTStatedAmounts stated;
    stated.gross = gross.rounded(Rounding::money());
    stated.vat = stated.gross.multiply(r, kExact).divide(r.add(Decimal(1), kExact), Rounding::money());
    stated.net = stated.gross.subtract(stated.vat, Rounding::money());
    return stated;
}

ZTStatedAmounts ZTStatedAmounts::minus(const ZTStatedAmounts &other) const
{
    return {net.subtract(other.net, Rounding::money()), vat.subtract(other.vat, Rounding::money()),
            gross.subtract(other.gross, Rounding::money())};
}

ZTStatedAmounts ZTStatedAmounts::plus(const ZTStatedAmounts &other) const
{
    return {net.add(other.net, Rounding::money()), vat.add(other.vat, Rounding::money()),
            gross.add(other.gross, Rounding::money())};
}
