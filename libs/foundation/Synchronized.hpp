// A value guarded by its own concurrent queue: any number of readers at once, one writer alone,
// and nested use of the same object refused before anything waits, so it never deadlocks.
#pragma once

#include "libs/foundation/QualityOfService.hpp"
#include "libs/foundation/SynchronizationQueue.hpp"
#include "system/foundation/TypeName.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/Fatal.hpp"

#include <string>
#include <type_traits>
#include <utility>

namespace tamblin {

// A reference type: share it by reference, never copy it. Both operations block the calling
// thread while their block runs; reads and writes of different objects are independent.
template <class Value>
class Synchronized {
public:
    explicit Synchronized(Value value, QualityOfService qos = QualityOfService::unspecified)
        : value(std::move(value))
        , synchronizationQueue("Synchronized " + sys::unqualifiedTypeName<Value>() + " - " +
                                   sys::UUID().uuidString(),
                               qos) {}
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;

    // "Synchronized <type> - <UUID>": unique to this object.
    const std::string& label() const noexcept { return synchronizationQueue.label(); }

    // The block receives a copy of the value; its answer or exception passes on. Reading from
    // inside a block of this object stops the program.
    template <class Block>
    std::invoke_result_t<Block&, Value&> read(Block&& block) {
        if (synchronizationQueue.isCurrent()) {
            sys::fatal("Nested read blocks are not allowed", "Tamblin/Synchronized");
        }
        const SynchronizationQueue::ReadScope scope(synchronizationQueue);
        Value copy = value;
        return block(copy);
    }

    // The block changes the value in place, alone; changes made before an exception stay.
    // Writing from inside a block of this object stops the program.
    template <class Block>
    std::invoke_result_t<Block&, Value&> write(Block&& block) {
        if (synchronizationQueue.isCurrent()) {
            sys::fatal("Nested write blocks are not allowed", "Tamblin/Synchronized");
        }
        const SynchronizationQueue::BarrierScope scope(synchronizationQueue);
        return block(value);
    }

private:
    Value value;
    SynchronizationQueue synchronizationQueue;
};

} // namespace tamblin
