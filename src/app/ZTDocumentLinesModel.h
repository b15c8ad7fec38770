#pragma once

#include "ZTFetchedObjectsModel.h"

class ZTDocument;
class ZTDocumentItem;

// One document's lines for the item table, in their order: on a corrective invoice each
// position as three rows (was, should be, difference). The values are those the document
// states (in grosze, net + VAT = gross). Follows the saves that touch the lines. The name,
// discount and rate cells carry what the line's own checks say of them (ZTCellCheck).
class ZTDocumentLinesModel : public ZTFetchedObjectsModel
{
    Q_OBJECT

public:
    enum Column { Position, SubPosition, Name, Pkwiu, Unit, Quantity, NetPrice, Discount, GrossPrice, Rate,
                  NetValue, VatValue, GrossValue };

    ZTDocumentLinesModel(ManagedObjectContext &context, ZTDocument *document, QObject *parent = nullptr);

    ZTDocumentItem *lineAt(int row) const;
};
