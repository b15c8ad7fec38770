#pragma once

#include "platform/Decimal.h"

#include <QString>

#include <optional>

class ZTCurrency;

// What a number field made of the text typed into it.
struct ZTNumberReading
{
    // The value taken; nothing when the text was refused, or (percentages) left empty.
    std::optional<Decimal> value;
    // Set when the value taken is not plainly what was typed (a minus dropped, rounded, cut to
    // the limit): the field shows it beside the value, so that nothing changes unseen.
    QString note;
    // Set when the text is refused: the field keeps its value and shows why.
    QString error;

    bool refused() const { return !error.isEmpty(); }
};

// Turns typed Polish text into decimal values and values into the text a Polish accountant
// expects ("1 234,50": a decimal comma, thousands grouped by a no-break space). Never through
// binary floating point. What is shown is rounded half away from zero, as amounts and prints are.
class ZTNumberFormatter
{
public:
    virtual ~ZTNumberFormatter() = default;

    virtual QString text(const Decimal &value) const = 0;
    QString text(const std::optional<Decimal> &value) const { return value ? text(*value) : QString(); }
    virtual ZTNumberReading read(const QString &typed) const = 0;
};

// Amounts: exactly two places by default; a typed minus is dropped (a value computed below zero,
// such as a correction's difference, still shows its sign). Spaces,
// no-break spaces, a currency after the number and a dot for the comma are read alike; with both
// a dot and a comma the dots group thousands.
class ZTDecimalFormatter : public ZTNumberFormatter
{
public:
    ZTDecimalFormatter() = default;

    int minimumPlaces() const { return m_minimumPlaces; }
    int maximumPlaces() const { return m_maximumPlaces; }
    void setPlaces(int minimum, int maximum);
    bool allowsNegative() const { return m_allowsNegative; }

    QString text(const Decimal &value) const override;
    using ZTNumberFormatter::text;
    // An empty text reads as 0; a value with more places than shown is rounded to them, and the
    // reading says so.
    ZTNumberReading read(const QString &typed) const override;

protected:
    void setAllowsNegative(bool allows) { m_allowsNegative = allows; }
    // The number alone, as the field shows it.
    QString numberText(const Decimal &value) const;

private:
    int m_minimumPlaces = 2;
    int m_maximumPlaces = 2;
    bool m_allowsNegative = false;
};

// Quantities: as many places as the value has, up to the company's quantity precision (at most
// 5), none forced ("2", "2,5", "0,125").
class ZTLargerPrecisionDecimalFormatter : public ZTDecimalFormatter
{
public:
    explicit ZTLargerPrecisionDecimalFormatter(int precision = 5);
    void setPrecision(int precision);
};

// Unit prices: two places, up to four when the price has them ("3,933"), as the prints show
// them; a leading minus is kept, so that negative prices can be typed.
class ZTPriceDecimalFormatter : public ZTDecimalFormatter
{
public:
    ZTPriceDecimalFormatter();
};

// Amounts with the currency's symbol after them ("1 234,50 zł"); without one when the symbol is
// turned off.
class ZTCurrencyFormatter : public ZTDecimalFormatter
{
public:
    ZTCurrencyFormatter() = default;

    void setCurrency(const QString &code, const QString &symbol);
    void setCurrency(const ZTCurrency &currency);
    void disableCurrencySymbol() { m_symbol.clear(); }
    QString currencyCode() const { return m_code; }
    QString currencySymbol() const { return m_symbol; }

    QString text(const Decimal &value) const override;
    using ZTNumberFormatter::text;

private:
    QString m_code;
    QString m_symbol;
};

// Percentages, held as fractions (23 % is 0.23): "23" reads as "23%" does; an empty text is no
// value at all.
class ZTPercentFormatter : public ZTNumberFormatter
{
public:
    QString text(const Decimal &value) const override;
    using ZTNumberFormatter::text;
    ZTNumberReading read(const QString &typed) const override;

protected:
    // Checks a fraction read from the text; the default takes every value.
    virtual void limit(ZTNumberReading &) const {}
};

// Discounts of a line: from 0 to 99.999 %, typed with up to ten places of a percent.
class ZTDiscountPercentFormatter : public ZTPercentFormatter
{
protected:
    void limit(ZTNumberReading &reading) const override;
};
