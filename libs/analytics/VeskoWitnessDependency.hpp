// The analytics client's key in the dependency registry, "veskoWitness": previews get the inert
// client, tests the failing one; there is no live value (the host sets it).
#pragma once

#include "libs/analytics/VeskoWitness.hpp"

namespace vesko {

struct VeskoWitnessKey {
    using Value = VeskoWitness;
    static constexpr const char* name = "veskoWitness";
    static VeskoWitness testValue() { return VeskoWitness::failing(); }
    static VeskoWitness previewValue() { return VeskoWitness::noop(); }
};

} // namespace vesko
