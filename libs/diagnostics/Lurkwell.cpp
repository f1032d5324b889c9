/*
 * Builds the derived and the inert forms of the client, and the two critical reports that combine
 * its closures. A pullback copies the client and wraps its track closure, so an event passes from
 * the newest wrapper inwards to the original one. The failable operations hold their own closures
 * and are therefore narrowed separately, while the crash, assertion and secret menu members are
 * carried over unchanged.
 */
#include "libs/diagnostics/Lurkwell.hpp"

#include "libs/diagnostics/FailableOperationEvents.hpp"
#include "system/runtime/Fatal.hpp"

#include <cstdlib>

namespace lurkwell {

void Lurkwell::assertionFailure(const std::string& message, const tamblin::JSONValue::Object& info,
                                const std::string& file, const std::string& function,
                                std::uint64_t line) const {
    // The hook runs first, so one that does not return leaves the event untracked.
    assertionFailureClosure(
        message + " with info: " + tamblin::JSONValue::object(info).description(), file, line);
    track(DebugEvent(DebugEvent::Severity::critical, {"assertion_failure"}, message, std::nullopt,
                     info),
          file, function, line);
}

void Lurkwell::fatalError(const std::string& message, const tamblin::JSONValue::Object& info,
                          const std::string& file, const std::string& function,
                          std::uint64_t line) const {
    // Tracked before the wait, so that this event is among those the wait stores.
    track(DebugEvent(DebugEvent::Severity::critical, {"fatal_error"}, message, std::nullopt, info),
          file, function, line);
    waitForEventsPersistenceAndCrash(message, file, line);
    // A std::function cannot promise not to return; the abort keeps the [[noreturn]] promise if
    // the closure does come back.
    std::abort();
}

// For pullback({"a"}).pullback({"b"}) and an event in {"c"}, the newer wrapper makes {"b", "c"}
// and hands it to the older one, which makes {"a", "b", "c"}.
Lurkwell Lurkwell::pullback(const std::vector<std::string>& categories) const {
    Lurkwell pulled = *this;
    pulled.track = [inner = track, categories](const DebugEvent& event, const std::string& file,
                                               const std::string& function, std::uint64_t line) {
        inner(withCategoriesInFront(categories, event), file, function, line);
    };
    pulled.failableOperations = failableOperations.pullback(categories);
    pulled.manualFailableOperations = manualFailableOperations.pullback(categories);
    return pulled;
}

// The newest wrapper fills in its values first, and older ones then find the key present, so for a
// key given twice the later pullback wins. A value in the event itself beats both.
Lurkwell Lurkwell::pullback(const ValueProviders& additionalInfoProviders) const {
    Lurkwell pulled = *this;
    pulled.track = [inner = track,
                    additionalInfoProviders](const DebugEvent& event, const std::string& file,
                                             const std::string& function, std::uint64_t line) {
        inner(withDefaultInfo(additionalInfoProviders, event), file, function, line);
    };
    pulled.failableOperations = failableOperations.withDefaults(additionalInfoProviders);
    pulled.manualFailableOperations =
        manualFailableOperations.withDefaults(additionalInfoProviders);
    return pulled;
}

Lurkwell Lurkwell::pullback(const tamblin::JSONValue::Object& additionalInfo) const {
    ValueProviders providers;
    for (const auto& [key, value] : additionalInfo) {
        // Each provider holds its own copy of the value, so the result does not depend on the
        // caller's object staying alive.
        providers.emplace(key, [value] { return value; });
    }
    return pullback(providers);
}

// One shared client is built on the first call and copied out. Its crash closure still ends in
// sys::fatal, as that member must not return.
Lurkwell Lurkwell::noop() {
    static const Lurkwell client{
        [](const DebugEvent&, const std::string&, const std::string&, std::uint64_t) {},
        [](const std::string& message, const std::string&, std::uint64_t) { sys::fatal(message); },
        [](const std::string&, const std::string&, std::uint64_t) {},
        FailableOperations::noop(),
        ManualFailableOperations::noop(),
        SecretMenuHelpers::noop(),
    };
    return client;
}

Lurkwell Lurkwell::failing(IssueReporter report) {
    return Lurkwell{
        [report](const DebugEvent& event, const std::string&, const std::string&, std::uint64_t) {
            report("Lurkwell.track(" + event.debugDescription() + ")");
        },
        [report](const std::string& message, const std::string&, std::uint64_t) {
            report("Lurkwell.waitForEventsPersistenceAndCrash(" + message + ")");
            // Reporting alone would let the closure return, which its contract forbids.
            sys::fatal(message);
        },
        [report](const std::string& message, const std::string&, std::uint64_t) {
            report("Lurkwell.assertionFailureClosure(" + message + ")");
        },
        FailableOperations::failing(report),
        ManualFailableOperations::failing(report),
        SecretMenuHelpers::failing(report),
    };
}

} // namespace lurkwell
