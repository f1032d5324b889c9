// The analytics client as seen from outside the library: a record of function objects, so that
// a host can hand a feature the live client, the inert one or a reporting one for tests without
// the feature knowing which. Analytics values are held as JSON values.
#pragma once

#include "libs/analytics/Severity.hpp"
#include "libs/diagnostics/UnimplementedCall.hpp"
#include "libs/foundation/JSONValue.hpp"
#include "system/foundation/UUID.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vesko {

// What the live client is started with; defined by the analytics library's live part.
struct VeskoDependencies;
class VeskoManagerImpl;

using VeskoValueMap = tamblin::JSONValue::Object;

struct VeskoWitness {
    std::function<VeskoValueMap()> sessionDataVeskoValue;
    std::function<VeskoValueMap()> userInfoVeskoValue;
    std::function<std::optional<double>()> firstInstallTimestamp;
    std::function<std::string()> keychainId;
    std::function<std::string()> userDefaultsId;
    std::function<sys::UUID()> currentSessionId;
    std::function<sys::UUID()> currentProcessId;
    std::function<bool()> installedBeforeVesko;
    std::function<std::shared_ptr<VeskoManagerImpl>()> _manager;
    std::function<void(const VeskoDependencies&)> _start;
    std::function<void(const std::string& key, const tamblin::JSONValue& value)> _addSessionData;
    std::function<void(const VeskoValueMap&)> _updateSessionData;
    std::function<void(const std::string& key, const tamblin::JSONValue& value)> _addUserInfo;
    std::function<void(const VeskoValueMap&)> _updateUserInfo;
    std::function<void(const std::string& action, const VeskoValueMap& data)> _trackUserAction;
    std::function<void(const std::string& name, const VeskoValueMap& data)> _trackCustomEvent;
    std::function<void(Severity severity, const std::string& message, const std::string& category,
                       const std::optional<std::string>& domain,
                       const std::optional<std::string>& code,
                       const std::optional<std::string>& type,
                       const std::optional<std::string>& description, const VeskoValueMap& info,
                       const std::string& file, const std::string& function, std::uint64_t line)>
        _trackDebugEvent;
    std::function<void(const std::map<std::string, std::int64_t>& segments)>
        _trackExperimentSegmentsReceived;
    std::function<void(const VeskoValueMap&)> _monetizationFieldsDidChange;
    std::function<void(bool)> _isBaselineUserDidChange;
    std::function<void(bool)> _isFreeUserDidChange;
    std::function<void(bool)> _setAnalyticsTrackingConsent;
    std::function<void(bool)> _setProfilingTrackingConsent;
    std::function<void(const std::set<std::string>&)> _addTechnicalEvents;
    std::function<void(const std::set<std::string>&)> _addProfilingOnlyEvents;

    void isBaselineUserDidChange(bool isBaseline) const { _isBaselineUserDidChange(isBaseline); }
    void
    trackExperimentSegmentsReceived(const std::map<std::string, std::int64_t>& segments) const {
        _trackExperimentSegmentsReceived(segments);
    }
    void setProfilingTrackingConsent(bool accepted) const {
        _setProfilingTrackingConsent(accepted);
    }

    // A facade over a new, unstarted manager that every copy shares.
    static VeskoWitness live();
    // Readers answer empty maps, no timestamp, empty texts, the placeholder UUID and false;
    // every operation is ignored.
    static VeskoWitness noop();
    // Every field reports "VeskoWitness.<field>" when called and answers as the inert form;
    // `_manager` of both answers a new, unstarted manager on every call.
    static VeskoWitness failing(lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall);

    // "123e4567-e89b-12d3-a456-426614174000".
    static const sys::UUID& placeholderUUID();
};

} // namespace vesko
