// The interface of the analytics manager, shared by the live manager, the inert one and the
// reporting double for tests. Analytics values travel as JSON values.
#pragma once

#include "libs/analytics/Severity.hpp"
#include "libs/foundation/JSONValue.hpp"
#include "system/foundation/UUID.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace vesko {

// Callers reach analytics through this abstract class: they start it with a configuration, ask it
// for ids and stored data, and hand it changes and events. The debug event has two public forms;
// the shorter one is not virtual and passes through a protected hook, which by default adds two
// empty optionals and calls the full form. An implementation can therefore change what a short
// event becomes without its callers noticing. The configuration type is merely declared here,
// since it is passed by reference, so users of the interface do not pull in its header.
struct VeskoDependencies;

// A new pure virtual method also has to go into VESKO_MANAGER_OVERRIDES and into VeskoNoop, which
// writes its overrides out by hand. A class that misses one stays abstract, and the build stops
// where an object of it is made.
class VeskoManager {
public:
    using Map = tamblin::JSONValue::Object;

    // Virtual, so that deleting an implementation through a pointer to this interface runs the
    // implementation's own destructor.
    virtual ~VeskoManager() = default;

    // Both maps are returned by value: the caller gets its own copy, and changing it does not
    // change what the manager holds.
    virtual Map sessionDataVeskoValue() = 0;
    virtual Map userInfoVeskoValue() = 0;
    // Empty when there is no timestamp to give, as with the inert manager, so check it before
    // reading.
    virtual std::optional<double> firstInstallTimestamp() = 0;
    virtual std::string keychainId() = 0;
    virtual std::string userDefaultsId() = 0;
    virtual sys::UUID currentSessionId() = 0;
    virtual sys::UUID currentProcessId() = 0;
    virtual bool installedBeforeVesko() = 0;

    // The live manager copies the configuration, so the caller's object need not outlive the call.
    // Asking the live manager for user info or the keychain and user defaults ids before this call
    // is a fatal error.
    virtual void start(const VeskoDependencies& dependencies) = 0;
    virtual void addSessionData(const std::string& key, const tamblin::JSONValue& value) = 0;
    virtual void updateSessionData(const Map& values) = 0;
    virtual void addUserInfo(const std::string& key, const tamblin::JSONValue& value) = 0;
    virtual void updateUserInfo(const Map& values) = 0;
    virtual void trackUserAction(const std::string& name, const Map& information) = 0;
    virtual void trackCustomEvent(const std::string& name, const Map& data) = 0;
    virtual void trackLog(const std::string& name, Severity severity, const Map& data) = 0;
    // The debug event without a type and a description.
    void trackDebugEvent(Severity severity, const std::string& message, const std::string& category,
                         const std::optional<std::string>& domain,
                         const std::optional<std::string>& code, const Map& info,
                         const std::string& file, const std::string& function, std::uint64_t line) {
        // Goes through the virtual hook rather than straight to the full form, because
        // VeskoUnimplemented fills in the two left-out arguments differently.
        trackShortDebugEvent(severity, message, category, domain, code, info, file, function, line);
    }
    // An override of this in a derived class hides the nine-argument form of the same name. The
    // implementations therefore repeat it with a using-declaration; without that, a short call on
    // the concrete type would not compile.
    virtual void
    trackDebugEvent(Severity severity, const std::string& message, const std::string& category,
                    const std::optional<std::string>& domain,
                    const std::optional<std::string>& code, const std::optional<std::string>& type,
                    const std::optional<std::string>& description, const Map& info,
                    const std::string& file, const std::string& function, std::uint64_t line) = 0;
    // The live manager stores the segments as one object in the user info and then tracks an event
    // of its own.
    virtual void
    trackExperimentSegmentsReceived(const std::map<std::string, std::int64_t>& segments) = 0;
    // A partial map is enough: the live manager lays the given fields over the stored ones, and
    // fields left out keep their value.
    virtual void monetizationFieldsDidChange(const Map& fields) = 0;
    // May be called repeatedly with the same value; the live manager records it just when it
    // differs from the stored flag. The same holds for the free-user flag.
    virtual void isBaselineUserDidChange(bool isBaseline) = 0;
    virtual void isFreeUserDidChange(bool isFree) = 0;
    virtual void setAnalyticsTrackingConsent(bool accepted) = 0;
    virtual void setProfilingTrackingConsent(bool accepted) = 0;
    virtual void addTechnicalEvents(const std::set<std::string>& names) = 0;
    virtual void addProfilingOnlyEvents(const std::set<std::string>& names) = 0;

protected:
    // The short debug-event form; by default the full form with no type and no description.
    virtual void trackShortDebugEvent(Severity severity, const std::string& message,
                                      const std::string& category,
                                      const std::optional<std::string>& domain,
                                      const std::optional<std::string>& code, const Map& info,
                                      const std::string& file, const std::string& function,
                                      std::uint64_t line) {
        // Eleven arguments select the pure virtual overload, so this does not loop back into the
        // short form. A short event thus arrives with type and description both absent.
        trackDebugEvent(severity, message, category, domain, code, std::nullopt, std::nullopt, info,
                        file, function, line);
    }
};

} // namespace vesko

// Declares, inside a class derived from VeskoManager, every member the interface leaves to its
// implementations: the one list that the classes implementing them all share.
#define VESKO_MANAGER_OVERRIDES                                                                    \
    Map sessionDataVeskoValue() override;                                                          \
    Map userInfoVeskoValue() override;                                                             \
    std::optional<double> firstInstallTimestamp() override;                                        \
    std::string keychainId() override;                                                             \
    std::string userDefaultsId() override;                                                         \
    sys::UUID currentSessionId() override;                                                         \
    sys::UUID currentProcessId() override;                                                         \
    bool installedBeforeVesko() override;                                                          \
    void start(const VeskoDependencies& dependencies) override;                                    \
    void addSessionData(const std::string& key, const tamblin::JSONValue& value) override;         \
    void updateSessionData(const Map& values) override;                                            \
    void addUserInfo(const std::string& key, const tamblin::JSONValue& value) override;            \
    void updateUserInfo(const Map& values) override;                                               \
    void trackUserAction(const std::string& name, const Map& information) override;                \
    void trackCustomEvent(const std::string& name, const Map& data) override;                      \
    void trackLog(const std::string& name, Severity severity, const Map& data) override;           \
    using VeskoManager::trackDebugEvent;                                                           \
    void trackDebugEvent(                                                                          \
        Severity severity, const std::string& message, const std::string& category,                \
        const std::optional<std::string>& domain, const std::optional<std::string>& code,          \
        const std::optional<std::string>& type, const std::optional<std::string>& description,     \
        const Map& info, const std::string& file, const std::string& function, std::uint64_t line) \
        override;                                                                                  \
    void trackExperimentSegmentsReceived(const std::map<std::string, std::int64_t>& segments)      \
        override;                                                                                  \
    void monetizationFieldsDidChange(const Map& fields) override;                                  \
    void isBaselineUserDidChange(bool isBaseline) override;                                        \
    void isFreeUserDidChange(bool isFree) override;                                                \
    void setAnalyticsTrackingConsent(bool accepted) override;                                      \
    void setProfilingTrackingConsent(bool accepted) override;                                      \
    void addTechnicalEvents(const std::set<std::string>& names) override;                          \
    void addProfilingOnlyEvents(const std::set<std::string>& names) override;
