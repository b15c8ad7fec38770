/*
 * Converts between what form controls hold and what objects store. It turns text into a
 * one-element list and back, a second-language code into its translated name and back, and any
 * QVariant into readable text. Values of the wrong type fill the optional Error, built from that
 * text, and give an empty result.
 */
#include "ZTValueTransformers.h"

#include "platform/ZTLog.h"

#include <QCoreApplication>

namespace ZTValueTransformers {

namespace {

QString english()
{
    return QCoreApplication::translate("ZTValueTransformers", "Angielski");
}

Error wrongKind(const char *format, const QVariant &value)
{
    // Error code 0 in the application domain. The format's %1 receives the offending value's
    // description.
    return Error::withLocalizedDescription(Error::applicationDomain(), 0,
                                           QString::fromLatin1(format).arg(description(value)));
}

} // namespace

QString description(const QVariant &value)
{
    if (value.canConvert<QString>())
        return value.toString();
    if (value.metaType().id() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts << description(element);
        return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    // Values with no text form that are not lists show their type name; an invalid value reads
    // "(null)".
    return value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("(null)");
}

bool oneSelected(const QVariantList &values)
{
    return values.size() == 1;
}

QVariantList stringToArray(const QVariant &value, Error *error)
{
    if (value.metaType().id() != QMetaType::QString) {
        if (error)
            *error = wrongKind("Value (%1) does not respond to -characterAtIndex:.", value);
        return {};
    }
    const QString text = value.toString();
    // Whitespace-only text gives an empty list, but non-blank text is stored as given, untrimmed.
    if (text.trimmed().isEmpty())
        return {};
    return {text};
}

QString arrayToString(const QVariant &value, Error *error)
{
    // Both a QVariantList and a QStringList are accepted.
    if (value.metaType().id() != QMetaType::QVariantList && value.metaType().id() != QMetaType::QStringList) {
        if (error)
            *error = wrongKind("Value (%1) does not respond to -objectAtIndex:.", value);
        return {};
    }
    const QVariantList list = value.toList();
    if (list.isEmpty()) {
        // An empty list is logged and gives an empty text, with no error set.
        ZTLOG(QStringLiteral("value empty!"));
        return {};
    }
    return list.first().toString();
}

QString languageName(const QVariant &code)
{
    // Any code other than 1, including an invalid value (whose toInt is 0), reads as "Polski".
    return code.toInt() == 1 ? english() : QCoreApplication::translate("ZTValueTransformers", "Polski");
}

int languageCode(const QString &name)
{
    // Compares against the translated name, so it undoes languageName only under the same
    // translation.
    return name == english() ? 1 : 0;
}

} // namespace ZTValueTransformers
