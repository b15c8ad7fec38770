/*
 * Converts attribute values between the forms callers pass in, the one canonical form objects
 * keep, and the form stored in SQLite, and orders them. canonical() checks and normalises a value
 * given for a type, toStorage() turns a canonical value into a column value, and fromStorage()
 * turns it back. compare() and sortCompare() order canonical values of one type. The collation
 * functions only return the fixed names that SQL refers to.
 */
#include "AttributeValue.h"

#include <QDateTime>

namespace {

// Uses only operator<, so a pair where neither side is less, such as a NaN against any number,
// gives 0.
template <class T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A null QString counts as empty here, even though it is a valid QVariant.
bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

std::optional<QVariant> AttributeValue::canonical(AttributeType type, const QVariant &value)
{
    // Invalid and null values become empty, except a null QString, which goes on to its type's
    // case.
    if (!value.isValid() || (value.isNull() && value.metaType().id() != QMetaType::QString))
        return QVariant();
    const int id = value.metaType().id();
    bool ok = true;
    switch (type) {
    case AttributeType::String:
        if (id != QMetaType::QString && !value.canConvert<QString>())
            return std::nullopt;
        return QVariant(value.toString());
    case AttributeType::Integer: {
        // A Decimal must be whole: 3.00 gives 3, and 3.5 is rejected.
        if (value.metaType() == QMetaType::fromType<Decimal>()) {
            const Decimal d = value.value<Decimal>();
            if (!d.isInteger())
                return std::nullopt;
            return QVariant(d.toLongLong());
        }
        // Truncating and widening back must give the same number: 2.5 becomes 2.0, which differs,
        // so it is rejected; 3.0 passes.
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double v = value.toDouble();
            if (v != static_cast<double>(static_cast<qlonglong>(v)))
                return std::nullopt;
        }
        const qlonglong v = value.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(v);
    }
    // A bool is kept and text is rejected; any other number is true when non-zero, so 2 gives
    // true.
    case AttributeType::Boolean:
        if (id == QMetaType::Bool)
            return value;
        if (id == QMetaType::QString)
            return std::nullopt;
        return QVariant(value.toLongLong(&ok) != 0);
    // Integers become whole Decimals (7 gives Decimal 7), and text must parse as a decimal.
    case AttributeType::Decimal: {
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return value;
        if (id == QMetaType::Double || id == QMetaType::Float)
            return std::nullopt; // binary floats would bring their rounding error with them
        if (id == QMetaType::QString) {
            Decimal d;
            if (!Decimal::tryParse(value.toString(), &d))
                return std::nullopt;
            return QVariant::fromValue(d);
        }
        const qlonglong v = value.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant::fromValue(Decimal(v));
    }
    // An invalid date or date-time becomes empty instead of being rejected; a plain date becomes
    // local midnight. Every other type, text included, is rejected.
    case AttributeType::Date: {
        if (id == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                return QVariant();
            return QVariant(dt.toLocalTime());
        }
        if (id == QMetaType::QDate) {
            const QDate d = value.toDate();
            return d.isValid() ? QVariant(d.startOfDay()) : QVariant();
        }
        return std::nullopt;
    }
    case AttributeType::Double:
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return QVariant(value.value<Decimal>().toDouble());
        {
            const double v = value.toDouble(&ok);
            if (!ok)
                return std::nullopt;
            return QVariant(v);
        }
    }
    // Reached only by a type value outside the enumerators handled above.
    return std::nullopt;
}

QVariant AttributeValue::toStorage(AttributeType type, const QVariant &v)
{
    // An empty value is stored as null, except text given as a QString, so "" is stored as "" and
    // not as null.
    if (isEmptyValue(v) && !(type == AttributeType::String && v.metaType().id() == QMetaType::QString))
        return QVariant();
    switch (type) {
    case AttributeType::String:
        return QVariant(v.toString());
    case AttributeType::Integer:
        return QVariant(v.toLongLong());
    case AttributeType::Boolean:
        return QVariant(qlonglong(v.toBool() ? 1 : 0));
    case AttributeType::Decimal:
        // Decimals are stored as text so that no digits are lost in a binary float.
        return QVariant(v.value<Decimal>().toString());
    case AttributeType::Date:
        // Dates are stored as milliseconds since the epoch, which does not depend on the local
        // zone.
        return QVariant(qlonglong(v.toDateTime().toMSecsSinceEpoch()));
    case AttributeType::Double:
        return QVariant(v.toDouble());
    }
    return QVariant();
}

QVariant AttributeValue::fromStorage(AttributeType type, const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    switch (type) {
    case AttributeType::String:
        return QVariant(stored.toString());
    case AttributeType::Integer:
        return QVariant(stored.toLongLong());
    case AttributeType::Boolean:
        return QVariant(stored.toLongLong() != 0);
    case AttributeType::Decimal: {
        Decimal d;
        // Text that does not parse as a decimal reads back as empty.
        if (!Decimal::tryParse(stored.toString(), &d))
            return QVariant();
        return QVariant::fromValue(d);
    }
    case AttributeType::Date:
        return QVariant(QDateTime::fromMSecsSinceEpoch(stored.toLongLong()).toLocalTime());
    case AttributeType::Double:
        return QVariant(stored.toDouble());
    }
    return QVariant();
}

int AttributeValue::compareStrings(const QString &a, const QString &b, bool caseInsensitive)
{
    // QString::compare may return any negative or positive number, so it is reduced to -1, 0 or 1.
    const int c = QString::compare(a, b, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<int> AttributeValue::compare(AttributeType type, const QVariant &a, const QVariant &b,
                                           bool caseInsensitive)
{
    // For strings, two valid values are compared even when one is a null QString, which reads as
    // "".
    if (isEmptyValue(a) || isEmptyValue(b)) {
        // An empty text is still a value; only a missing one has no order.
        if (!(type == AttributeType::String && a.isValid() && b.isValid()))
            return std::nullopt;
    }
    switch (type) {
    case AttributeType::String:
        return compareStrings(a.toString(), b.toString(), caseInsensitive);
    case AttributeType::Integer:
        return threeWay(a.toLongLong(), b.toLongLong());
    case AttributeType::Boolean:
        return threeWay(int(a.toBool()), int(b.toBool()));
    case AttributeType::Decimal: {
        // Uses Decimal's own three-way ordering, so values that differ only in scale, such as 1.5
        // and 1.50, compare by their numeric value.
        const auto c = a.value<Decimal>() <=> b.value<Decimal>();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case AttributeType::Date:
        return threeWay(a.toDateTime().toMSecsSinceEpoch(), b.toDateTime().toMSecsSinceEpoch());
    case AttributeType::Double:
        return threeWay(a.toDouble(), b.toDouble());
    }
    return std::nullopt;
}

int AttributeValue::sortCompare(AttributeType type, const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    // Only invalid values count as empty here: an invalid value against 5 gives -1, and two
    // invalid values give 0.
    const bool aEmpty = !a.isValid();
    const bool bEmpty = !b.isValid();
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty ? 0 : (aEmpty ? -1 : 1);
    // A pair that compare() cannot order counts as equal, so the sort never fails.
    return compare(type, a, b, caseInsensitive).value_or(0);
}

Decimal AttributeValue::toDecimal(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (!v.isValid())
        return Decimal();
    // Any other type goes through toLongLong(), so it keeps no fraction.
    return Decimal(v.toLongLong());
}

const char *AttributeValue::decimalCollation()
{
    // These names must match the collations registered on each store connection, or SQL that
    // refers to them fails.
    return "ZTDECIMAL";
}

const char *AttributeValue::caseInsensitiveCollation()
{
    return "ZTNOCASE";
}

const char *AttributeValue::numericTextCollation()
{
    return "ZTNUMERIC";
}
