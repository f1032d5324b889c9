// The backend client's mock with a scripted request operation: it records every call, answers
// the experiments catalogue and the setup response, and fails the calls the test names.
#pragma once

#include "libs/backend/Implementation/SecretMenu/Experiments/Experiment.hpp"
#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/backend/tests/TestAppSettings.hpp"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kestrin::testing {

// Replaces the network under a mocked client. scriptedKestrin swaps the mock's request closure for
// one that hands each HTTPRequest to scriptedAnswer, which logs it and then throws, returns the
// catalogue or returns the response captured at construction. Test and client share one Script
// through a shared_ptr, so a test can change catalogue or failing after the client is built. The
// code here takes the mutex whenever it touches those shared lists.
struct Script {
    struct Call {
        std::string path;
        HTTPRequest::Method method;
        tamblin::JSONValue::Object body;
    };
    std::mutex mutex;
    std::vector<Call> calls;
    std::vector<Experiment> catalogue;
    std::set<std::string> failing; // "<method> <path>", e.g. "put /v2/secret/experiments"

    std::vector<std::string> callNames() {
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (const Call& call : calls) {
            names.push_back(std::string(rawValue(call.method)) + " " + call.path);
        }
        return names;
    }
    // Returns a copy made under the lock; at least one call must have been recorded, because
    // back() needs a non-empty vector.
    Call lastCall() {
        std::lock_guard lock(mutex);
        return calls.back();
    }
};

inline KestrinError serverError() {
    return KestrinError(KestrinError::ServerErrorResponse{500, 500, "boom", std::nullopt, {}});
}

// Takes its parameters by value so that the coroutine frame owns them until the task finishes.
inline sys::Task<std::any> scriptedAnswer(std::shared_ptr<Script> script, Response response,
                                          HTTPRequest request) {
    bool fails = false;
    {
        // Logging comes before the failure check, so a failing call is recorded too. The block
        // releases the mutex before the catalogue branch locks it again.
        std::lock_guard lock(script->mutex);
        script->calls.push_back({request.path, request.method, request.bodyParameters});
        fails =
            script->failing.contains(std::string(rawValue(request.method)) + " " + request.path);
    }
    if (fails) {
        throw serverError();
    }
    // The expected response type decides the answer, not the path.
    if (request.responseType.is<std::vector<Experiment>>()) {
        std::lock_guard lock(script->mutex);
        co_return std::any(script->catalogue);
    }
    co_return std::any(std::move(response));
}

inline Kestrin<TestAppSettings> scriptedKestrin(std::shared_ptr<Script> script,
                                                std::map<std::string, std::int64_t> experiments) {
    auto kestrin = Kestrin<TestAppSettings>::mock(TestAppSettings("hi", 1), std::move(experiments));
    const Response response = *kestrin.cachedSetupResponse();
    kestrin._request = [script, response](HTTPRequest request) {
        return scriptedAnswer(script, response, std::move(request));
    };
    return kestrin;
}

} // namespace kestrin::testing
