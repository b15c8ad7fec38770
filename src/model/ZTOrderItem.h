#pragma once

#include "ZTManagedObject.h"
#include "ZTStatedAmounts.h"
#include "ZTVatRateWithDescription.h"

class ZTDocument;
class ZTDocumentItem;

// One line of the order (or contract) an advance invoice is paid on ("OrderItem"): what was
// ordered, at what unit net price and rate. The advance invoice states the order's lines and its
// value with VAT (art. 106f ust. 1 pkt 4 of the VAT act).
class ZTOrderItem : public ZTManagedObject
{
public:
    // A new line of the document's order, numbered after the lines it has.
    static ZTOrderItem *newItemForDocument(ZTDocument *document);

    QString name() const { return stringAttribute(QStringLiteral("name")); }
    void setName(const QString &text) { setStringAttribute(QStringLiteral("name"), text); }
    QString unitName() const { return stringAttribute(QStringLiteral("unitName")); }
    void setUnitName(const QString &text) { setStringAttribute(QStringLiteral("unitName"), text); }
    std::optional<Decimal> quantity() const { return decimalAttribute(QStringLiteral("quantity")); }
    void setQuantity(const std::optional<Decimal> &number) { setDecimalAttribute(QStringLiteral("quantity"), number); }
    std::optional<Decimal> netPrice() const { return decimalAttribute(QStringLiteral("netPrice")); }
    void setNetPrice(const std::optional<Decimal> &number) { setDecimalAttribute(QStringLiteral("netPrice"), number); }
    std::optional<Decimal> vatRate() const { return decimalAttribute(QStringLiteral("vatRate")); }
    void setVatRate(const std::optional<Decimal> &number) { setDecimalAttribute(QStringLiteral("vatRate"), number); }
    QString vatDescription() const { return stringAttribute(QStringLiteral("vatDescription")); }
    void setVatDescription(const QString &text) { setStringAttribute(QStringLiteral("vatDescription"), text); }
    // What the rate means under the act, as the line's rate was given with it.
    QString vatRateCode() const { return stringAttribute(QStringLiteral("vatRateCode")); }
    void setVatRateCode(const QString &code) { setStringAttribute(QStringLiteral("vatRateCode"), code); }
    std::optional<int> position() const { return intAttribute(QStringLiteral("position")); }
    void setPosition(std::optional<int> number) { setIntAttribute(QStringLiteral("position"), number); }

    ZTVatRateWithDescription vatRateWithDescription() const;
    // Stores −1 for a rate without a percentage, and the label.
    void setVatRateWithDescription(const ZTVatRateWithDescription &rate);

    // The line as stated: net value = quantity × unit net price in grosze, VAT = net × rate in
    // grosze, gross = net + VAT.
    ZTStatedAmounts statedAmounts() const;

    // What was ordered on a document line: name, unit, quantity, the unit net price after the
    // line's discount and the rate.
    void takeValuesFromDocumentItem(const ZTDocumentItem &item);
    // Every value of another order line but its position.
    void takeValuesFromOrderItem(const ZTOrderItem &other);

    ZTDocument *document() const;
    void setDocument(ZTDocument *object);

    // No flag of its own: the document's (false without a document). Setting it does nothing.
    bool validationPreventsSave() const override;
    void setValidationPreventsSave(bool) override {}

    // ---- checks
    bool validateName(const QVariant &value, Error &error) const;
    bool validateQuantity(const QVariant &value, Error &error) const;
    const ZTPropertyChecks &propertyChecks() const override;

    void awakeFromInsert() override;
};
