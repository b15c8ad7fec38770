#pragma once

#include <QJsonObject>

class ManagedObject;

// The fields of a seller template, customer or product from JSON, each checked against the
// entity's attribute and its type before anything changes; a refusal is a CliInputError.
void applyPartyFields(ManagedObject *object, const QJsonObject &fields);
