// The layer that batches writes onto a scheduler: reads go straight to the inner storage,
// writes go through a BatchingStorageManager.
#pragma once

#include "libs/foundation/Logger.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/BatchingStorageManager.hpp"
#include "libs/storage/TorvChronel/Scheduler.hpp"

#include <memory>

namespace persistenceimplementation {

// Read: the inner read, at once on the caller's thread, so it gives the last completed write.
// Write: hands the value to the writer and never fails; the inner write runs later on the
// scheduler, and its failure is reported through `logger`. The storage keeps the scheduler
// alive.
template <class Value>
persistence::Storage<Value> batched(persistence::Storage<Value> inner,
                                    std::shared_ptr<torvchronel::Scheduler> scheduler,
                                    tamblin::Logger logger) {
    auto writer =
        std::make_shared<BatchingStorageManager<Value>>(scheduler, inner._set, std::move(logger));
    return persistence::Storage<Value>(
        inner._get, [writer, scheduler](const Value& value) { writer->send(value); });
}

} // namespace persistenceimplementation
