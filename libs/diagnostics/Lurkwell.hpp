// The diagnostics client: a record of function objects through which the app and every library
// report diagnostic events and timed operations. It has no state of its own and is copied
// freely; a library narrows it to its own categories with a pullback and hands the copy down.
#pragma once

#include "libs/diagnostics/DebugEvent.hpp"
#include "libs/diagnostics/Environment.hpp"
#include "libs/diagnostics/FailableOperations.hpp"
#include "libs/diagnostics/ManualFailableOperations.hpp"
#include "libs/diagnostics/SecretMenuHelpers.hpp"
#include "libs/diagnostics/UserInfo.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lurkwell {

struct Lurkwell {
    using FailableOperations = lurkwell::FailableOperations;
    using ManualFailableOperations = lurkwell::ManualFailableOperations;
    using SecretMenuHelpers = lurkwell::SecretMenuHelpers;
    using Environment = lurkwell::Environment;
    using UserInfo = lurkwell::UserInfo;
    // The inputs of the live client (LurkwellLive.hpp).
    struct LiveInputs;

    using Track = std::function<void(const DebugEvent& event, const std::string& file,
                                     const std::string& function, std::uint64_t line)>;
    // Must not return: makes sure the events tracked so far are stored, then stops the process.
    using WaitForEventsPersistenceAndCrash = std::function<void(
        const std::string& message, const std::string& file, std::uint64_t line)>;
    using AssertionFailureClosure = std::function<void(
        const std::string& message, const std::string& file, std::uint64_t line)>;

    Track track;
    WaitForEventsPersistenceAndCrash waitForEventsPersistenceAndCrash;
    AssertionFailureClosure assertionFailureClosure;
    FailableOperations failableOperations;
    ManualFailableOperations manualFailableOperations;
    SecretMenuHelpers secretMenuHelpers;

    // Calls the hook with "<message> with info: <info>", then tracks a critical event with the
    // category "assertion_failure" and the bare message.
    void assertionFailure(const std::string& message, const tamblin::JSONValue::Object& info,
                          const std::string& file, const std::string& function,
                          std::uint64_t line) const;
    // Tracks a critical event with the category "fatal_error", then waits for the events to be
    // stored and stops the process.
    [[noreturn]] void fatalError(const std::string& message, const tamblin::JSONValue::Object& info,
                                 const std::string& file, const std::string& function,
                                 std::uint64_t line) const;

    // A client whose events (and failable operations) carry the categories in front of their
    // own; nested pullbacks add their prefixes in the order they were applied.
    Lurkwell pullback(const std::vector<std::string>& categories) const;
    template <DebugEventCategory Category>
    Lurkwell pullback(const CategoriesPathUpTo<Category>& path) const {
        return pullback(path.categories());
    }
    template <DebugEventCategory Category>
    Lurkwell pullback(const Category& category) const {
        return pullback(std::vector<std::string>{category.category});
    }
    // A client that adds the providers' values where an event lacks the key.
    Lurkwell pullback(const ValueProviders& additionalInfoProviders) const;
    Lurkwell pullback(const tamblin::JSONValue::Object& additionalInfo) const;

    // The real client: events are stored in the queue files of the Application Support folder
    // and uploaded to the diagnostics service. Never fails: when the files cannot be placed or
    // the keychain cannot hold the user id, it reports that by one direct send and answers a
    // client that records nothing.
    static Lurkwell live(const LiveInputs& inputs);
    // Prints each event as "<prefix> Lurkwell track: <event>" to standard output.
    static Lurkwell console(const std::string& prefix);
    // Records nothing; waitForEventsPersistenceAndCrash still stops the process.
    static Lurkwell noop();
    // Reports every call through `report` ("Lurkwell.track(<event>)") and records nothing.
    static Lurkwell failing(IssueReporter report = reportUnimplementedCall);
};

} // namespace lurkwell
