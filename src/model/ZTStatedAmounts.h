#pragma once

#include "platform/Decimal.h"

// The net, VAT and gross that a document states: in grosze, and net + VAT = gross exactly.
// The VAT is worked out once from the base the amounts were given in (the VAT act computes it
// from the sum of a rate's values, art. 106e ust. 1 pkt 14, ust. 7-8 and 10), never summed from
// amounts that were each rounded on their own.
struct ZTStatedAmounts
{
    Decimal net;
    Decimal vat;
    Decimal gross;

    // Net-based: net to grosze, VAT = net × rate to grosze, gross = net + VAT.
    static ZTStatedAmounts fromNet(const Decimal &net, const Decimal &rate);
    // Gross-based: gross to grosze, VAT = gross × rate / (1 + rate) to grosze, net = gross − VAT.
    static ZTStatedAmounts fromGross(const Decimal &gross, const Decimal &rate);

    // Row by row: this − other (a difference of two stated rows adds up as they do).
    ZTStatedAmounts minus(const ZTStatedAmounts &other) const;
    ZTStatedAmounts plus(const ZTStatedAmounts &other) const;

    bool operator==(const ZTStatedAmounts &other) const = default;
};
