// Every batched writer of the process, so that the values still waiting in them can be written
// before the app terminates.
#pragma once

#include <memory>

namespace persistenceimplementation {

class PendingStorageWrites {
public:
    class Writer {
    public:
        virtual ~Writer() = default;
        // Writes what is waiting, on the calling thread, and returns once nothing is.
        virtual void flush() = 0;
    };

    // Keeps a weak reference: a writer that is gone is skipped.
    static void add(std::weak_ptr<Writer> writer);
    // Writes every value still waiting in any writer. The app calls it when it is about to
    // terminate; it blocks until the writes are done.
    static void writeAll();
};

} // namespace persistenceimplementation
