/*
 * Builds the store model once per process, as a function-local static, and registers the three
 * numbering classes under the entity names that the numbering code inserts and fetches.
 */
#include "ZTProgramStoreModel.h"

#include "ZTDocumentIDSequencer.h"
#include "ZTDocumentSmartSequencer.h"
#include "ZTDocumentSmartSequencerValues.h"

#include "model/ZTStoreModel.h"

std::shared_ptr<const StoreModel> ztStoreModel()
{
    static const std::shared_ptr<const StoreModel> model = buildZTStoreModel([](StoreModel &m) {
        m.registerClass<ZTDocumentIDSequencer>(QStringLiteral("DocumentIDSequencer"));
        m.registerClass<ZTDocumentSmartSequencer>(QStringLiteral("DocumentSmartSequencer"));
        m.registerClass<ZTDocumentSmartSequencerValues>(QStringLiteral("DocumentSmartSequencerValues"));
    });
    return model;
}
