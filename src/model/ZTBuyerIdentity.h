#pragma once

#include <QString>

// How the tax number typed for a buyer identifies it: a Polish NIP (ten digits, "PL" before them
// or not), the VAT-UE number of another member state (its country code before it), another
// country's number, or none.
struct ZTBuyerIdentity
{
    enum Kind { None, Nip, EuVat, Other } kind = None;
    QString country; // "PL" for a NIP; the member state's code as the e-invoice knows it (EL, XI)
    QString number;  // without the country code

    static ZTBuyerIdentity of(const QString &typedNip);
    // Ten digits as the e-invoice takes a Polish NIP: not starting with 0, the second and third
    // not both 0.
    static bool isEInvoiceNip(const QString &digits);
    // The digits of a typed number, in order ("526-025-02-74" → "5260250274").
    static QString digitsOf(const QString &text);
    // A VAT-UE number of a member state other than Poland.
    bool isOtherEuBusiness() const { return kind == EuVat && country != QStringLiteral("PL"); }
};
