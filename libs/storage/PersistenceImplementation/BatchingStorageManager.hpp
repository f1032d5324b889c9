// The writer behind the batched storage layer: it takes whole-state writes off the caller's
// thread and coalesces them, so that the latest value wins.
#pragma once

#include "libs/foundation/Logger.hpp"
#include "libs/storage/PersistenceImplementation/PendingStorageWrites.hpp"
#include "libs/storage/TorvChronel/Scheduler.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace persistenceimplementation {

// At most one write is in flight (scheduled or running) at a time, and it runs on the
// scheduler. A value sent while a write is in flight waits in a single slot, replacing the value
// that waited there before; when the write in flight ends, the waiting value is scheduled next.
// The values written are thus a subsequence of the values sent, in order, always ending with
// the last one.
//
// A write that throws is reported through the logger and the next value is written as usual.
// Nothing sent is lost when the writer goes: the work already scheduled keeps its state alive
// and writes the waiting value after the one in flight, and what is still unwritten when that
// state is finally released (its scheduler gone) is written then, on the releasing thread.
// `PendingStorageWrites::writeAll()` writes every waiting value at once, for app termination.
template <class Value>
class BatchingStorageManager {
public:
    using Write = std::function<void(const Value&)>;

    BatchingStorageManager(std::shared_ptr<torvchronel::Scheduler> scheduler, Write write,
                           tamblin::Logger logger)
        : state_(std::make_shared<State>(scheduler, std::move(write), std::move(logger))) {
        PendingStorageWrites::add(state_);
    }

    // Returns at once; never fails and never waits for a write. Callable from any thread.
    void send(const Value& value) { State::send(state_, value); }

private:
    class State : public PendingStorageWrites::Writer {
    public:
        State(const std::shared_ptr<torvchronel::Scheduler>& scheduler, Write write,
              tamblin::Logger logger)
            : scheduler_(scheduler)
            , write_(std::move(write))
            , logger_(std::move(logger)) {}

        ~State() override { flush(); }

        static void send(const std::shared_ptr<State>& self, const Value& value) {
            {
                std::lock_guard lock(self->mutex_);
                if (self->running_ || self->inFlight_) {
                    self->waiting_ = value;
                    return;
                }
                self->inFlight_ = value;
            }
            schedule(self);
        }

        void flush() override {
            std::unique_lock lock(mutex_);
            while (true) {
                if (running_) {
                    sys::ScopedBlockingCall blocking; // the write in flight may take a while
                    idle_.wait(lock, [this] { return !running_; });
                }
                std::optional<Value> next = takeNext();
                if (!next) {
                    return;
                }
                writeUnlocked(lock, *next);
            }
        }

    private:
        // Runs the value in flight, unless a flush took it meanwhile; then schedules the waiting
        // value, or writes it here when the scheduler is gone.
        static void schedule(const std::shared_ptr<State>& self) {
            const auto scheduler = self->scheduler_.lock();
            if (!scheduler) {
                self->flush();
                return;
            }
            scheduler->schedule([self] { self->runInFlight(self); });
        }

        void runInFlight(const std::shared_ptr<State>& self) {
            std::unique_lock lock(mutex_);
            if (running_ || !inFlight_) {
                return;
            }
            std::optional<Value> value = std::exchange(inFlight_, std::nullopt);
            writeUnlocked(lock, *value);
            if (!waiting_) {
                return;
            }
            inFlight_ = std::exchange(waiting_, std::nullopt);
            lock.unlock();
            schedule(self);
        }

        // Called with the lock held and no write running: the next value, oldest first.
        std::optional<Value> takeNext() {
            if (inFlight_) {
                return std::exchange(inFlight_, std::nullopt);
            }
            return std::exchange(waiting_, std::nullopt);
        }

        void writeUnlocked(std::unique_lock<std::mutex>& lock, const Value& value) {
            running_ = true;
            lock.unlock();
            try {
                write_(value);
            } catch (const std::exception& failure) {
                logger_.error(std::string("Writing the stored state failed: ") + failure.what(),
                              "persistence");
            } catch (...) {
                logger_.error("Writing the stored state failed", "persistence");
            }
            lock.lock();
            running_ = false;
            idle_.notify_all();
        }

        const std::weak_ptr<torvchronel::Scheduler> scheduler_;
        const Write write_;
        const tamblin::Logger logger_;
        std::mutex mutex_;
        std::condition_variable idle_;
        bool running_ = false;
        std::optional<Value> inFlight_;
        std::optional<Value> waiting_;
    };

    std::shared_ptr<State> state_;
};

} // namespace persistenceimplementation
