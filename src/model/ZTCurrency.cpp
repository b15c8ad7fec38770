/*
 * Holds a currency's name, code and symbol, and asserts when it is built that none of the three is
 * empty.
 */
#include "ZTCurrency.h"

#include "platform/ZTLog.h"

ZTCurrency::ZTCurrency(const QString &name, const QString &code, const QString &symbol)
    : m_name(name), m_code(code), m_symbol(symbol)
{
    ZT_ASSERT_TEXT(!name.isEmpty(), "n");
    ZT_ASSERT_TEXT(!code.isEmpty(), "c");
    ZT_ASSERT_TEXT(!symbol.isEmpty(), "s");
}
