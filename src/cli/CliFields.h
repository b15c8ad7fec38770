#pragma once

// The refusal of a JSON field a command does not know, shared by every command that reads
// fields, so that a typing slip ("dueDtae") is never silently dropped and is answered alike
// everywhere, with the field that was probably meant.
#include "model/ZTVatRateWithDescription.h"

#include <QJsonObject>
#include <QStringList>

class ManagedObjectContext;

// The known name nearest to `key` (letter case ignored) when it is near enough to be a slip:
// at most two edits (insertions, deletions, substitutions, swaps of neighbours) and at most a
// third of the key's length, one edit always allowed. Empty when none is that near.
QString cliNearestField(const QString &key, const QStringList &known);

// «Nieznane pole „key”.», or «Nieznane pole „key” — czy chodziło o „dueDate”?». `noun` replaces
// "pole" ("pole kontrahenta").
QString cliUnknownFieldMessage(const QString &key, const QStringList &known,
                               const QString &noun = QStringLiteral("pole"));

// Refuses (CliInputError) the first field of `fields` that is not in `known`; `prefix` goes
// before the message ("Pozycja 2: ").
void cliRefuseUnknownFields(const QJsonObject &fields, const QStringList &known, const QString &prefix = {},
                            const QString &noun = QStringLiteral("pole"));

// A VAT rate as document lines and catalogue products both take it: a rate of the company's list
// by its text ("23%", "zw", "np", "oo"), a fraction (0.23 or "0.23") or -1 (see
// ZTVatRatesManager::rateForText). Anything else is refused (CliInputError), `prefix` before the
// message.
ZTVatRateWithDescription cliVatRate(ManagedObjectContext &context, const QJsonValue &value,
                                    const QString &prefix = {});
