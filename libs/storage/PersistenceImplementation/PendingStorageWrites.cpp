/*
 * Keeps a process-wide list of writers, held weakly so that being listed does not keep one alive,
 * and flushes those still living on request.
 */
#include "libs/storage/PersistenceImplementation/PendingStorageWrites.hpp"

#include <mutex>
#include <vector>

namespace persistenceimplementation {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<PendingStorageWrites::Writer>> writers;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

} // namespace

void PendingStorageWrites::add(std::weak_ptr<Writer> writer) {
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    // Expired entries are dropped on each add, which keeps the list from growing without end.
    std::erase_if(shared.writers, [](const auto& known) { return known.expired(); });
    shared.writers.push_back(std::move(writer));
}

void PendingStorageWrites::writeAll() {
    std::vector<std::shared_ptr<Writer>> alive;
    {
        auto& shared = registry();
        std::lock_guard lock(shared.mutex);
        for (const auto& known : shared.writers) {
            if (auto writer = known.lock()) {
                alive.push_back(std::move(writer));
            }
        }
    }
    // Flushing happens after the lock is released, since a flush can wait for a running write and
    // would block add meanwhile.
    for (const auto& writer : alive) {
        writer->flush();
    }
}

} // namespace persistenceimplementation
