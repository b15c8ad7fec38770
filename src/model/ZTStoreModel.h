#pragma once

#include "platform/StoreModel.h"

#include <memory>

#include <functional>

// The description of every stored entity of the program, with the model version recorded in
// each company's store. The classes of the documents and parties are registered here; the
// layers above register theirs (the numbering's sequencers) through registerMoreClasses. The
// program's model, with every class, is ztStoreModel() of the numbering.
std::shared_ptr<const StoreModel> buildZTStoreModel(const std::function<void(StoreModel &)> &registerMoreClasses = {});

// The current model version; a store of an older version is migrated forward when opened.
// 2: exchange rate, split payment, exemption basis and e-invoice data of documents; annex-15
//    marker of products.
// 3: an index on documents' status and number, which the drafts list is read in.
// 4: the order lines of advance invoices ("OrderItem").
constexpr int kZTStoreModelVersion = 4;

class Error;
class SqliteDatabase;
struct MigrationStep;

// The steps that carry a store of each older version forward (their columns are added first).
QList<MigrationStep> ztStoreMigrationSteps();
