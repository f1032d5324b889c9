// The analytics manager's sixteen operations as function objects, one field each: the form in
// which the facade hands them out and in which a test sets them on the manager's test double.
// Analytics values are held as JSON values.
#pragma once

#include "libs/analytics/Severity.hpp"
#include "libs/foundation/JSONValue.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace vesko {

// What the live client is started with; defined by the analytics library's live part.
struct VeskoDependencies;

using VeskoValueMap = tamblin::JSONValue::Object;

struct VeskoOperations {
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
};

} // namespace vesko
