#pragma once

#include "ZTNumberFormatters.h"
#include "ZTValidatedControls.h"

#include <memory>
#include <optional>

// A field for one number, read and shown by its formatter: on Return or on leaving the field the
// typed text becomes a value, and the field shows that value as the formatter writes it. A value
// that is not what was typed (a minus dropped, rounded) is marked with a warning saying so; a
// text that is no number is marked as an error and changes nothing.
class ZTNumberField : public ZTValidatedTextField
{
    Q_OBJECT

public:
    explicit ZTNumberField(QWidget *parent = nullptr);
    explicit ZTNumberField(std::shared_ptr<const ZTNumberFormatter> formatter, QWidget *parent = nullptr);

    void setFormatter(std::shared_ptr<const ZTNumberFormatter> formatter);
    const ZTNumberFormatter &formatter() const { return *m_formatter; }

    std::optional<Decimal> value() const { return m_value; }
    // Shows the value; a mark the field made itself goes.
    void setValue(const std::optional<Decimal> &value);

    // Takes the typed text now, as leaving the field does. False when it was refused.
    bool commit();

signals:
    // A value taken from the user's typing.
    void valueCommitted(const std::optional<Decimal> &value);

private:
    void clearOwnMark();

    std::shared_ptr<const ZTNumberFormatter> m_formatter;
    std::optional<Decimal> m_value;
    QString m_shownText;
    bool m_ownMark = false;
};

// A product's price in the product sheet: tells the sheet when it takes and gives up the
// keyboard focus ("ZTProductPriceTextFieldAcceptsFirstResponderNotification",
// "ZTProductPriceTextFieldResignsFirstResponderNotification", with the field as sender).
class ZTProductPriceTextField : public ZTNumberField
{
    Q_OBJECT

public:
    explicit ZTProductPriceTextField(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
