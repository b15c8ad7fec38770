/*
 * Gives an SQLite connection the application's text matching, an exact decimal sum and three
 * collations, all registered by registerAll. Each callback turns SQLite's UTF-8 bytes into a
 * QString or string_view and leaves the work to TextMatcher, Decimal, AttributeValue or
 * compareNumericUtf8Texts. The sum keeps a heap-allocated Decimal in SQLite's per-group aggregate
 * context from its step calls to its final call, which frees it.
 */
#include "SqliteFunctions.h"

#include "AttributeValue.h"
#include "NumericTextOrder.h"
#include "TextMatcher.h"

#include <sqlite3.h>

namespace {

QString textArgument(sqlite3_value *value)
{
    // sqlite3_value_text is called before sqlite3_value_bytes so that the byte count is that of
    // the UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void matchFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Any other argument count, or a NULL text or pattern, gives 0 (no match) rather than NULL.
    if (argc != 4 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto op = static_cast<StringMatch>(sqlite3_value_int(argv[2]));
    const int options = sqlite3_value_int(argv[3]);
    sqlite3_result_int(context, TextMatcher::matches(textArgument(argv[0]), textArgument(argv[1]), op, options) ? 1 : 0);
}

QString collationText(int length, const void *data)
{
    return QString::fromUtf8(static_cast<const char *>(data), length);
}

int decimalCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    Decimal da;
    Decimal db;
    // Both sides are parsed as numbers, so numeric order decides: "9" sorts before "10", unlike by
    // characters.
    const bool okA = Decimal::tryParse(collationText(lengthA, a), &da);
    const bool okB = Decimal::tryParse(collationText(lengthB, b), &db);
    if (!okA || !okB) // text that is no number sorts after numbers, by its characters
        return okA != okB ? (okA ? -1 : 1) : AttributeValue::compareStrings(collationText(lengthA, a), collationText(lengthB, b), false);
    const auto c = da <=> db;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int caseInsensitiveCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return AttributeValue::compareStrings(collationText(lengthA, a), collationText(lengthB, b), true);
}

int numericTextCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return compareNumericUtf8Texts(std::string_view(static_cast<const char *>(a), size_t(lengthA)),
                                   std::string_view(static_cast<const char *>(b), size_t(lengthB)));
}

// zt_decimal_sum: the exact sum of decimal texts (NULL and unreadable texts add nothing), as text.
void decimalSumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The first step gets a zeroed pointer-sized slot. A null return means SQLite could not
    // allocate it, and the row adds nothing.
    auto **sum = static_cast<Decimal **>(sqlite3_aggregate_context(context, sizeof(Decimal *)));
    if (!sum)
        return;
    if (!*sum)
        *sum = new Decimal(0);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    Decimal value;
    if (Decimal::tryParse(textArgument(argv[0]), &value))
        **sum = **sum + value;
}

void decimalSumFinal(sqlite3_context *context)
{
    // Size 0 fetches the slot without allocating. It is null when no step ran, as over no rows,
    // and the result is then the text of a zero Decimal.
    auto **sum = static_cast<Decimal **>(sqlite3_aggregate_context(context, 0));
    const QByteArray text = (sum && *sum ? **sum : Decimal(0)).toString().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the QByteArray is gone
    // once this returns.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    if (sum)
        delete *sum;
}

} // namespace

bool SqliteFunctions::registerAll(sqlite3 *db)
{
    // Stops at the first failure and returns false. The collation names come from AttributeValue,
    // so SQL built elsewhere uses the same names.
    return sqlite3_create_function_v2(db, "zt_match", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, matchFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "zt_decimal_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                      decimalSumStep, decimalSumFinal, nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, AttributeValue::decimalCollation(), SQLITE_UTF8, nullptr, decimalCollation,
                                       nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, AttributeValue::caseInsensitiveCollation(), SQLITE_UTF8, nullptr,
                                       caseInsensitiveCollation, nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, AttributeValue::numericTextCollation(), SQLITE_UTF8, nullptr,
                                       numericTextCollation, nullptr) == SQLITE_OK;
}
