#pragma once

#include "platform/ManagedObjectContext.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The company of the benchmarks: 100 000 documents of 10 lines each over 10 years (2017-2026),
// every status, 500 customers; written once straight into the store's tables and kept in the
// temporary folder, so that every benchmark run on the same data.
namespace BenchStore {

constexpr int kDocuments = 100000;
constexpr int kLines = 10;
constexpr int kCustomers = 500;

QString storePath();
// "Now" for the queries: 11 December 2026, noon.
const QDateTime &benchNow();
// Writes the store unless it is there already.
void generateStore();
// The store opened through the object store.
std::unique_ptr<ManagedObjectContext> openContext();

} // namespace BenchStore
