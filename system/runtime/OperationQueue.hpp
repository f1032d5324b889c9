// Stands for Foundation's Operation, BlockOperation and OperationQueue.
#pragma once

#include "system/runtime/Executor.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace sys {

/// Which side of a property change an observer is told about.
enum class KeyChange { will, did };

/// A unit of work for an `OperationQueue`: ready, executing, finished, and possibly cancelled.
/// Changes of the observable properties are announced under the keys "isReady", "isExecuting",
/// "isFinished" and "isCancelled" (will, then did). A subclass that keeps its own state
/// (an asynchronous operation) overrides the `is_…` reads and `start()`, and announces its
/// changes with `willChangeValue` and `didChangeValue`.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    virtual bool isReady() const { return true; }
    virtual bool isExecuting() const { return executing_.load(); }
    virtual bool isFinished() const { return finished_.load(); }
    virtual bool isAsynchronous() const { return false; }
    bool isCancelled() const { return cancelled_.load(); }

    /// The queue's entry point. The default: a cancelled operation becomes finished at once;
    /// otherwise it is executing while `main()` runs, then finished.
    virtual void start();
    /// The work of a synchronous operation.
    virtual void main() {}
    /// Sets the cancellation flag (announced as "isCancelled"); the operation decides what it
    /// means. Cancelling twice announces once.
    virtual void cancel();

    /// Runs once, on the thread that makes the operation finished, after "isFinished" is
    /// announced.
    void setCompletionBlock(std::function<void()> block);
    std::function<void()> completionBlock() const;

    using Observer = std::function<void(std::string_view key, KeyChange change)>;
    /// Observes every announcement, on the announcing thread.
    void addObserver(Observer observer);

    void willChangeValue(std::string_view key) { announce(key, KeyChange::will); }
    void didChangeValue(std::string_view key);

private:
    friend class OperationQueue;
    void announce(std::string_view key, KeyChange change);

    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> completionRan_{false};
    mutable std::mutex mutex_;
    std::function<void()> completion_;
    std::vector<Observer> observers_;
    std::function<void(std::string_view)> queueHook_;
};

/// An operation running one or more blocks, in order, as its `main()`.
class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block);
    void addExecutionBlock(std::function<void()> block);
    void main() override;

private:
    std::mutex blocksMutex_;
    std::vector<std::function<void()>> blocks_;
};

/// Runs added operations on an executor (the global pool unless told otherwise), starting them
/// in the order they were added as they become ready, at most `maxConcurrentOperationCount`
/// at a time. An operation leaves the queue when it is finished.
class OperationQueue {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = -1; ///< no limit

    explicit OperationQueue(Executor& target = globalQueue());
    /// Does not wait: operations still queued or running keep the queue's state alive.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::shared_ptr<Operation> operation);
    /// Wraps the block in a `BlockOperation` and adds it.
    void addOperation(std::function<void()> block);
    /// Cancels every operation in the queue; those not started yet then start and finish.
    void cancelAllOperations();

    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    /// Operations added and not yet finished.
    std::size_t operationCount() const;
    std::vector<std::shared_ptr<Operation>> operations() const;
    /// Blocks the calling thread until the queue is empty.
    void waitUntilAllOperationsAreFinished() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace sys
