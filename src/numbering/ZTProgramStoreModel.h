#pragma once

#include "platform/StoreModel.h"

#include <memory>

// The program's store model: every stored entity with the classes of the documents, the parties
// and the numbering's sequencers. Built once per process.
std::shared_ptr<const StoreModel> ztStoreModel();
