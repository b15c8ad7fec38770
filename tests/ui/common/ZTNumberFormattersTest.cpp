// Polish number entry: what each kind of field makes of what a user types, and how it shows a
// value. Every case is read from typing and written back, as a field does.
#include "ui/common/ZTNumberFormatters.h"

#include "model/ZTCurrency.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kNbsp = QString(QChar(0x00A0));

QString withNbsp(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00A0));
}

std::shared_ptr<ZTNumberFormatter> amount()
{
    return std::make_shared<ZTDecimalFormatter>();
}

std::shared_ptr<ZTNumberFormatter> price()
{
    return std::make_shared<ZTPriceDecimalFormatter>();
}

std::shared_ptr<ZTNumberFormatter> quantity(int precision)
{
    return std::make_shared<ZTLargerPrecisionDecimalFormatter>(precision);
}

struct Typing
{
    const char *field;
    std::shared_ptr<ZTNumberFormatter> formatter;
    const char *typed;
    const char *value; // nullptr: no value taken
    const char *shown; // '_' stands for a no-break space
    const char *note;  // part of the note or the refusal; "" for none
    bool refused = false;
};

} // namespace

TEST(ZTNumberFormatters, TypedTextIsReadAndShownThePolishWay)
{
    const std::vector<Typing> cases{
        // A minus: kept in a price, dropped from an amount, which says so.
        {"price", price(), "−12,5", "-12.5", "-12,50", ""},
        {"price", price(), "-12,5", "-12.5", "-12,50", ""},
        {"amount", amount(), "−12,5", "12.5", "12,50", "pominięto znak minus"},
        // Thousands by a space, a no-break space, dots beside a comma; a dot alone is the point.
        {"amount", amount(), "1 234,5", "1234.5", "1_234,50", ""},
        {"amount", amount(), "1\u00A0234,5", "1234.5", "1_234,50", ""},
        {"amount", amount(), "1234.5", "1234.5", "1_234,50", ""},
        {"amount", amount(), "1.234,5", "1234.5", "1_234,50", ""},
        {"amount", amount(), "1 234,50 zł", "1234.5", "1_234,50", ""},
        {"amount", amount(), "1234567,891", "1234567.89", "1_234_567,89", "Zaokrąglono do 1_234_567,89."},
        // What is shown is what is kept: two places, rounded half away from zero.
        {"amount", amount(), "2,125", "2.13", "2,13", "Zaokrąglono do 2,13."},
        {"amount", amount(), "2,135", "2.14", "2,14", "Zaokrąglono do 2,14."},
        // Unit prices keep up to four places, as the prints show them.
        {"price", price(), "3,933", "3.933", "3,933", ""},
        {"price", price(), "2,125", "2.125", "2,125", ""},
        {"price", price(), "0,123456", "0.1235", "0,1235", "Zaokrąglono do 0,1235."},
        // Quantities with the company's precision.
        {"quantity at 0", quantity(0), "2,5", "3", "3", "Zaokrąglono do 3."},
        {"quantity at 3", quantity(3), "2,5", "2.5", "2,5", ""},
        {"quantity at 3", quantity(3), "1,23456", "1.235", "1,235", "Zaokrąglono do 1,235."},
        {"quantity at 3", quantity(3), "1000", "1000", "1_000", ""},
        // An empty amount is nought.
        {"amount", amount(), "", "0", "0,00", ""},
        {"amount", amount(), "   ", "0", "0,00", ""},
        // Text that is no number changes nothing and says why.
        {"amount", amount(), "abc", nullptr, "", "„abc” nie jest liczbą", true},
        {"price", price(), "12a5", nullptr, "", "nie jest liczbą", true},
        {"amount", amount(), "1,2,3", nullptr, "", "nie jest liczbą", true},
        {"amount", amount(), "99999999999999999999999999999999999999999", nullptr, "", "zbyt duża", true},
    };
    for (const Typing &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " typed \"" + c.typed + "\"");
        const ZTNumberReading reading = c.formatter->read(QString::fromUtf8(c.typed));
        EXPECT_EQ(reading.refused(), c.refused) << reading.error.toStdString();
        if (c.refused) {
            EXPECT_FALSE(reading.value.has_value());
            EXPECT_TRUE(reading.error.contains(QString::fromUtf8(c.note))) << reading.error.toStdString();
            continue;
        }
        ASSERT_TRUE(reading.value.has_value());
        EXPECT_EQ(*reading.value, Decimal::parse(QString::fromLatin1(c.value)));
        EXPECT_EQ(c.formatter->text(*reading.value), withNbsp(c.shown));
        if (*c.note)
            EXPECT_TRUE(reading.note.contains(withNbsp(c.note))) << reading.note.toStdString();
        else
            EXPECT_TRUE(reading.note.isEmpty()) << reading.note.toStdString();
    }
}

TEST(ZTNumberFormatters, StoredValuesAreShownAsThePrintsStateThem)
{
    const ZTDecimalFormatter amounts;
    const ZTPriceDecimalFormatter prices;
    struct Shown
    {
        const ZTNumberFormatter &formatter;
        const char *value;
        const char *text;
    };
    const Shown cases[] = {
        {amounts, "2.125", "2,13"},   {amounts, "2.135", "2,14"},  {amounts, "-2.125", "-2,13"},
        {amounts, "0", "0,00"},       {amounts, "0.5", "0,50"},    {amounts, "1234567.5", "1_234_567,50"},
        {prices, "12.5", "12,50"},    {prices, "3.933", "3,933"},  {prices, "2.13456", "2,1346"},
        {prices, "-0.005", "-0,005"},
    };
    for (const Shown &c : cases)
        EXPECT_EQ(c.formatter.text(Decimal::parse(QString::fromLatin1(c.value))), withNbsp(c.text)) << c.value;
    EXPECT_EQ(amounts.text(std::optional<Decimal>()), QString());
}

TEST(ZTNumberFormatters, CurrencyAmountsCarryTheSymbolUnlessTurnedOff)
{
    ZTCurrencyFormatter formatter;
    formatter.setCurrency(ZTCurrency(QStringLiteral("złoty polski"), QStringLiteral("PLN"), QStringLiteral("zł")));
    EXPECT_EQ(formatter.currencyCode(), QStringLiteral("PLN"));
    EXPECT_EQ(formatter.text(Decimal::parse(QStringLiteral("1234.5"))), withNbsp("1_234,50_zł"));
    // A correction's negative difference keeps its sign.
    EXPECT_EQ(formatter.text(Decimal::parse(QStringLiteral("-12.5"))), withNbsp("-12,50_zł"));
    // What it shows reads back as the same amount.
    EXPECT_EQ(formatter.read(formatter.text(Decimal::parse(QStringLiteral("1234.5")))).value,
              Decimal::parse(QStringLiteral("1234.5")));
    formatter.setCurrency(QStringLiteral("EUR"), QStringLiteral("€"));
    EXPECT_EQ(formatter.text(Decimal(3)), withNbsp("3,00_€"));
    formatter.disableCurrencySymbol();
    EXPECT_EQ(formatter.text(Decimal(3)), QStringLiteral("3,00"));
}

TEST(ZTNumberFormatters, PercentagesAreFractionsWithOrWithoutTheSign)
{
    const ZTPercentFormatter percent;
    const ZTDiscountPercentFormatter discount;
    struct Case
    {
        const ZTPercentFormatter &formatter;
        const char *typed;
        const char *value; // nullptr: none
        const char *shown;
        const char *error;
    };
    const Case cases[] = {
        {percent, "23", "0.23", "23%", ""},
        {percent, "23%", "0.23", "23%", ""},
        {percent, " 8,5 % ", "0.085", "8,5%", ""},
        {percent, "", nullptr, "", ""},
        {discount, "12,5", "0.125", "12,5%", ""},
        {discount, "99,999", "0.99999", "99,999%", ""},
        {discount, "0", "0", "0%", ""},
        {discount, "100", nullptr, "", "Rabat musi być mniejszy niż 100%."},
        {discount, "abc", nullptr, "", "nie jest liczbą"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const ZTNumberReading reading = c.formatter.read(QString::fromUtf8(c.typed));
        EXPECT_TRUE(reading.error.contains(QString::fromUtf8(c.error))) << reading.error.toStdString();
        EXPECT_EQ(reading.refused(), *c.error != 0);
        if (!c.value) {
            EXPECT_FALSE(reading.value.has_value());
            continue;
        }
        ASSERT_TRUE(reading.value.has_value());
        EXPECT_EQ(*reading.value, Decimal::parse(QString::fromLatin1(c.value)));
        EXPECT_EQ(c.formatter.text(*reading.value), QString::fromUtf8(c.shown));
    }
    // A typed minus goes, and the reading says so.
    const ZTNumberReading negative = discount.read(QStringLiteral("-5"));
    EXPECT_EQ(negative.value, Decimal::parse(QStringLiteral("0.05")));
    EXPECT_TRUE(negative.note.contains(QStringLiteral("pominięto znak minus")));
}
