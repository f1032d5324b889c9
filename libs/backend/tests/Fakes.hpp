// Test doubles of the backend client's tests: a scripted HTTP transport, a fixed request
// environment, a diagnostics client that records, and a way to run a task on a test loop.
#pragma once

#include "libs/backend/Implementation/Networking/Environment.hpp"
#include "libs/backend/Implementation/Networking/HTTPTransport.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Task.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrin::testing {

using namespace std::chrono_literals;

// Answers each request with the handler's reply and records it with the loop's time.
class ScriptedTransport {
public:
    using Handler = std::function<HTTPResponse(const URLRequest&)>;

    // The handler goes into shared state, so transports handed out earlier and this object see the
    // same handler and log.
    explicit ScriptedTransport(Handler handler)
        : state_(std::make_shared<State>()) {
        state_->handler = std::move(handler);
    }

    // The closure holds its own reference to the state, so the transport stays usable after the
    // ScriptedTransport is gone.
    HTTPTransport transport() const {
        return [state = state_](URLRequest request) { return answer(state, std::move(request)); };
    }

    // Returns a copy taken under the lock, so later requests don't change what the caller holds.
    std::vector<URLRequest> requests() const {
        std::lock_guard lock(state_->mutex);
        return state_->requests;
    }
    // Entry i belongs to entry i of requests(), as both are added under one lock.
    std::vector<sys::MainLoop::TimePoint> times() const {
        std::lock_guard lock(state_->mutex);
        return state_->times;
    }

private:
    struct State {
        std::mutex mutex;
        Handler handler;
        std::vector<URLRequest> requests;
        std::vector<sys::MainLoop::TimePoint> times;
    };

    // The parameters are taken by value so that they live in the coroutine's frame. The lock is
    // held while the handler runs, so a handler must not call requests() or times() on the same
    // transport: the mutex is not recursive and would deadlock. Recording comes first, so a
    // request whose handler throws is still logged.
    static sys::Task<HTTPResponse> answer(std::shared_ptr<State> state, URLRequest request) {
        std::lock_guard lock(state->mutex);
        state->requests.push_back(request);
        state->times.push_back(sys::mainLoop().now());
        co_return state->handler(request);
    }
    std::shared_ptr<State> state_;
};

inline HTTPResponse reply(int status, const std::string& body) {
    return HTTPResponse{status, sys::dataFromString(body)};
}

inline Environment testEnvironment(std::string baseURL = "https://api.example.com") {
    // Wraps a fixed value as an asynchronous getter. The value lives in the closure, not in the
    // coroutine's frame, so the closure must outlive any task it returned.
    auto text = [](std::string value) {
        return [value]() -> sys::Task<std::string> { co_return value; };
    };
    auto optionalText = [](std::optional<std::string> value) {
        return [value]() -> sys::Task<std::optional<std::string>> { co_return value; };
    };
    Environment environment;
    environment.qbundle = {"2.1", "210", Environment::Bundle::Distribution::appStore};
    environment.torvID = "torv-app";
    environment.advertisingIdentifier = [] {
        return std::string("00000000-0000-0000-0000-000000000000");
    };
    environment.device = {text("16.4"), text("iOS"), optionalText("iPhone14,2"), text("iPhone"),
                          optionalText("VENDOR-ID")};
    environment.locale = {"en_US", "en", "US"};
    environment.baseURL = [baseURL] { return baseURL; };
    environment.userDefaultsID = "ud-id";
    environment.keychainID = "kc-id";
    environment.keychainUserDefaultsID = "kcud-id";
    environment.notBackuppableKeychainFileID = "nb-id";
    environment.installedBeforeVesko = true;
    environment.adid = [] { return std::string("adid-1"); };
    environment.lastSettingsHash = [] { return std::optional<std::string>("hash-1"); };
    environment.vorbinSecret = std::nullopt;
    // The return type must be spelled out, since a coroutine lambda can't deduce it. The result is
    // an optional holding false, which differs from an empty one.
    environment.isAppRunningInBackground = []() -> sys::Task<std::optional<bool>> {
        co_return false;
    };
    return environment;
}

// Every event and failable-operation call of a diagnostics client, in order.
class RecordingLurkwell {
public:
    struct Record {
        std::string kind; // "track", "started", "completed", "failed"
        lurkwell::DebugEvent event;
        std::optional<std::string> id;
    };

    // Starts from the no-op client, so hooks not replaced here do nothing. Each client made from
    // one recorder writes to the same list, which keeps their events in a single order.
    lurkwell::Lurkwell client() const {
        lurkwell::Lurkwell base = lurkwell::Lurkwell::noop();
        base.track = [records = records_](const lurkwell::DebugEvent& event, const std::string&,
                                          const std::string&, std::uint64_t) {
            records->add({"track", event, std::nullopt});
        };
        base.failableOperations = operations(records_, {});
        return base;
    }

    std::vector<Record> records() const { return records_->all(); }
    // Matches whole category names, including those added by pullback. The break keeps a record
    // from being added twice when its event repeats a category.
    std::vector<Record> withCategory(const std::string& category) const {
        std::vector<Record> found;
        for (const Record& record : records()) {
            for (const auto& c : record.event.categories) {
                if (c == category) {
                    found.push_back(record);
                    break;
                }
            }
        }
        return found;
    }

private:
    // Shared by the recorder and the closures it hands out, and locked on each access.
    struct Records {
        std::mutex mutex;
        std::vector<Record> list;
        void add(Record record) {
            std::lock_guard lock(mutex);
            list.push_back(std::move(record));
        }
        std::vector<Record> all() {
            std::lock_guard lock(mutex);
            return list;
        }
    };

    // Builds operations that put the prefix before each event's categories. For example,
    // pullback({"x"}), then pullback({"y"}), then an event with {"z"} is recorded under x, y, z.
    static lurkwell::FailableOperations operations(std::shared_ptr<Records> records,
                                                   std::vector<std::string> prefix) {
        // Categories can only be set by building a new event, so the other fields are copied over
        // unchanged.
        auto prefixed = [prefix](const lurkwell::DebugEvent& event) {
            std::vector<std::string> categories = prefix;
            categories.insert(categories.end(), event.categories.begin(), event.categories.end());
            return lurkwell::DebugEvent(event.severity, categories, event.description,
                                        event.errorCode, event.info);
        };
        // Makes a hook for one kind. It fits started, completed and canceled, which share a
        // signature.
        auto record = [records, prefixed](std::string kind) {
            return [records, prefixed,
                    kind](const lurkwell::DebugEvent& event, const std::optional<std::string>& id,
                          const std::string&, const std::string&,
                          std::uint64_t) { records->add({kind, prefixed(event), id}); };
        };
        lurkwell::FailableOperations ops = lurkwell::FailableOperations::noop();
        ops.trackStarted = record("started");
        ops.trackCompleted = record("completed");
        ops.trackCanceled = record("canceled");
        // Written out separately because this hook also receives the exception. The exception is
        // not recorded, only the event and the id.
        ops.trackFailed = [records, prefixed](const lurkwell::DebugEvent& event,
                                              const std::optional<std::string>& id,
                                              std::exception_ptr, const std::string&,
                                              const std::string&, std::uint64_t) {
            records->add({"failed", prefixed(event), id});
        };
        // Recursion happens only when pullback is called, so building the operations ends at once.
        // Passing on the same records keeps nested events in the common list.
        ops.pullback = [records, prefix](const std::vector<std::string>& more) {
            std::vector<std::string> joined = prefix;
            joined.insert(joined.end(), more.begin(), more.end());
            return operations(records, joined);
        };
        return ops;
    }

    std::shared_ptr<Records> records_ = std::make_shared<Records>();
};

// Runs the task on the test loop, moving the virtual clock in small steps while it waits.
template <class T>
T runOnLoop(sys::TestMainLoop& loop, sys::Task<T> task, std::chrono::milliseconds limit = 60s) {
    auto handle = sys::spawn(loop, std::move(task));
    // A task that never waits on the clock ends here, before any virtual time passes.
    loop.runUntilIdle();
    // Time is virtual, so even the full 60 s limit takes no real waiting. The clock moves in 10 ms
    // steps: a task sleeping 25 ms is seen as done after 30 ms, so checks on the loop's time after
    // the run should allow for that rounding.
    for (auto waited = 0ms; !handle.isDone() && waited < limit; waited += 10ms) {
        loop.advance(10ms);
    }
    // Turns a task that hangs into a test failure instead of an endless loop.
    if (!handle.isDone()) {
        throw std::runtime_error("the task did not end within the time limit");
    }
    // Rethrows the task's own error, which failureOf relies on.
    return handle.get();
}

// The error the task ended with, rethrown inside a matcher-friendly exception_ptr.
template <class T>
std::exception_ptr failureOf(sys::TestMainLoop& loop, sys::Task<T> task) {
    try {
        // The result is dropped, since only the error matters. A timeout is caught here as well,
        // so a test should check the type of the error and not just that there is one.
        runOnLoop(loop, std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    // A null pointer means that the task succeeded.
    return nullptr;
}

} // namespace kestrin::testing
