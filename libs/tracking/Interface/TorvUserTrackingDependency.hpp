// The user-tracking client's key in the dependency registry, "userTracking": previews get the
// no-op client, tests the failing one; there is no live value (the bootstrap builds it).
#pragma once

#include "libs/tracking/Interface/TorvUserTracking.hpp"

namespace torvusertracking {

struct TorvUserTrackingKey {
    using Value = TorvUserTracking;
    static constexpr const char* name = "userTracking";
    static TorvUserTracking testValue() { return TorvUserTracking::failing(); }
    static TorvUserTracking previewValue() { return TorvUserTracking::noop(); }
};

} // namespace torvusertracking
