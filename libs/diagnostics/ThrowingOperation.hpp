// The base of the engine's operations whose work can fail: a failure never escapes; it becomes
// a diagnostic event about the operation, sent straight to the service by a direct send.
#pragma once

#include "libs/diagnostics/DebugEventWithMetadata.hpp"
#include "libs/diagnostics/EngineOperation.hpp"
#include "libs/diagnostics/FailableOperations.hpp"
#include "libs/diagnostics/FileStorage.hpp"
#include "libs/diagnostics/LurkwellAPIManager.hpp"
#include "libs/diagnostics/SetupResponse.hpp"
#include "libs/diagnostics/UserInfo.hpp"
#include "libs/storage/TorvChronel/Queue.hpp"
#include "libs/storage/TorvChronel/Scheduler.hpp"
#include "libs/storage/TorvChronel/TimeProvider.hpp"

#include <exception>
#include <functional>
#include <memory>

namespace lurkwell {

class ThrowingOperation : public EngineOperation {
public:
    // What every operation of one engine shares.
    struct Environment {
        LurkwellAPIManager apiManager;
        ValueProviders infoProviders;
        std::function<sys::UUID()> idGenerator;
        // Owned by the engine; work for an engine that is gone is dropped.
        std::weak_ptr<torvchronel::Queue> queue;
        std::weak_ptr<torvchronel::Scheduler> scheduler;
        torvchronel::TimeProvider timeProvider;
        UserInfo userInfo;
        FileStorage<SetupResponse> setupResponseStorage;
        const void* engine = nullptr; // identifies the engine whose queue runs the operations
    };

    using ErrorWrapper =
        std::function<DebugEventWithMetadata(std::exception_ptr error, const Environment&)>;

    ThrowingOperation(ErrorWrapper errorWrapper, Environment environment)
        : EngineOperation(environment.engine)
        , errorWrapper_(std::move(errorWrapper))
        , environment_(std::move(environment)) {}

    // Runs throwingMain(); a failure becomes the wrapper's event, queued as a direct send.
    void run() final;

    // The operation's work; may throw.
    virtual void throwingMain() {}

    const Environment& environment() const { return environment_; }

private:
    ErrorWrapper errorWrapper_;
    Environment environment_;
};

// An operation that tells whether its last run failed.
class Failable {
public:
    virtual ~Failable() = default;
    virtual bool isFailed() const = 0;
};

} // namespace lurkwell
