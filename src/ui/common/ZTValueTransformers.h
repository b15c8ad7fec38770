#pragma once

#include "platform/Error.h"

#include <QString>
#include <QVariant>

// Small conversions between what a form's controls hold and what the objects store.
namespace ZTValueTransformers {

// Any value as its text.
QString description(const QVariant &value);

// Whether a collection holds exactly one element (one selected row enables an action).
bool oneSelected(const QVariantList &values);

// A text to a list of it (a blank text: an empty list), and back (an empty list: an empty text).
// A value of the wrong kind is refused with an error naming it.
QVariantList stringToArray(const QVariant &value, Error *error = nullptr);
QString arrayToString(const QVariant &value, Error *error = nullptr);

// A document's second language: 1 is "Angielski", anything else "Polski", and back.
QString languageName(const QVariant &code);
int languageCode(const QString &name);

} // namespace ZTValueTransformers
