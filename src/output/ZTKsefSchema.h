#pragma once

#include "platform/Error.h"

#include <QByteArray>

// The official FA(3) schema, shipped with the program with the type files it imports, which
// every e-invoice file is checked against before it is written or a code is printed for it.
// Nothing is read over the network: the imports resolve to the copies among the resources.
class ZTKsefSchema
{
public:
    // True when the file is valid; else false with a Polish error naming the first elements at
    // fault (and their lines in the file). A schema that cannot be loaded is an error too.
    static bool validate(const QByteArray &xml, Error &error);
};
