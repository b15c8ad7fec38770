#pragma once

// Documents as the document commands print them: every field under its own name, amounts as
// decimal text, dates as ISO 8601.
#include "platform/Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

class ManagedObject;
class ZTDocument;

QJsonValue decimalJson(const std::optional<Decimal> &value);
// Null for a null text, so that "not set" and "empty" stay apart.
QJsonValue textJson(const QString &text);
QJsonValue dateJson(const QDateTime &date);
QJsonValue instantJson(const QDateTime &date);
// The stored identity ("p12"), or null.
QJsonValue refJson(const ZTDocument *document);
// The fields of a seller or purchaser that are printed and set.
const QStringList &partyKeys();
// A seller's or purchaser's fields, or null.
QJsonValue partyJson(const ManagedObject *party);

// The whole document: lines, VAT summary, totals, parties, links, and what its kind adds.
QJsonObject documentJson(ZTDocument *document);
// One row of `document list`.
QJsonObject briefJson(ZTDocument *document);
