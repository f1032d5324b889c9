// The analytics client as seen from outside the library: a record of function objects, so that
// a host can hand a feature the live client, the inert one or a reporting one for tests without
// the feature knowing which. Analytics values are held as JSON values.
#pragma once

#include "libs/analytics/VeskoOperations.hpp"
#include "libs/diagnostics/UnimplementedCall.hpp"
#include "system/foundation/UUID.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vesko {

class VeskoManagerImpl;

// The readers and the manager: the fields that come before the operations.
struct VeskoWitnessReaders {
    std::function<VeskoValueMap()> sessionDataVeskoValue;
    std::function<VeskoValueMap()> userInfoVeskoValue;
    std::function<std::optional<double>()> firstInstallTimestamp;
    std::function<std::string()> keychainId;
    std::function<std::string()> userDefaultsId;
    std::function<sys::UUID()> currentSessionId;
    std::function<sys::UUID()> currentProcessId;
    std::function<bool()> installedBeforeVesko;
    std::function<std::shared_ptr<VeskoManagerImpl>()> _manager;
};

// Its 25 fields, in order: the eight readers, `_manager`, then the sixteen operations.
struct VeskoWitness : VeskoWitnessReaders, VeskoOperations {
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
