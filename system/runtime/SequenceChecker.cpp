/*
 * Binds a checker to the first sequence that uses it and calls fatal when a different one comes
 * later; compiled only with sequence checks on.
 */
#include "system/runtime/SequenceChecker.hpp"

#ifdef VELMORA_SEQUENCE_CHECKS

#include "system/runtime/Fatal.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <string>

namespace sys {
namespace {

// The calling sequence: the serial queue whose job runs, else the calling thread.
std::uintptr_t currentSequence() noexcept {
    if (SerialQueue* queue = SerialQueue::current()) {
        return reinterpret_cast<std::uintptr_t>(queue);
    }
    thread_local const char threadMark = 0;
    return reinterpret_cast<std::uintptr_t>(&threadMark);
}

} // namespace

void SequenceChecker::checkNow(const char* what) const {
    const std::uintptr_t sequence = currentSequence();
    std::uintptr_t owner = 0;
    // A failed exchange writes the bound sequence into owner, so the second test lets the owning
    // sequence pass on its later calls.
    if (owner_.compare_exchange_strong(owner, sequence, std::memory_order_acq_rel) ||
        owner == sequence) {
        return;
    }
    fatal(std::string(what) + " used from another thread than its own",
          "it promises one thread or serial queue at a time");
}

} // namespace sys

#endif
