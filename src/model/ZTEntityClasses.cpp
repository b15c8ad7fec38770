/*
 * Registers each entity class of the documents and parties with the store model under its entity
 * name, ten classes in all, so that objects of those entities are created as instances of the
 * matching C++ class.
 */
#include "ZTEntityClasses.h"

#include "ZTCustomer.h"
#include "ZTDocument.h"
#include "ZTDocumentItem.h"
#include "ZTOrderItem.h"
#include "ZTPerson.h"
#include "ZTProduct.h"
#include "ZTPurchaser.h"
#include "ZTSeller.h"
#include "ZTSellerTemplate.h"
#include "ZTSettlementItem.h"

#include "platform/StoreModel.h"

void registerZTEntityClasses(StoreModel &model)
{
    // Each string must match an entity name in the model for its class to be used.
    model.registerClass<ZTDocument>(QStringLiteral("Document"));
    model.registerClass<ZTDocumentItem>(QStringLiteral("DocumentItem"));
    model.registerClass<ZTProduct>(QStringLiteral("Product"));
    model.registerClass<ZTPerson>(QStringLiteral("Person"));
    model.registerClass<ZTCustomer>(QStringLiteral("Customer"));
    model.registerClass<ZTPurchaser>(QStringLiteral("Purchaser"));
    model.registerClass<ZTSeller>(QStringLiteral("Seller"));
    model.registerClass<ZTSellerTemplate>(QStringLiteral("SellerTemplate"));
    model.registerClass<ZTSettlementItem>(QStringLiteral("SettlementItem"));
    model.registerClass<ZTOrderItem>(QStringLiteral("OrderItem"));
}
