// The bare analytics manager's key in the dependency registry, "vesko": previews get one inert
// manager, tests one unimplemented manager, each made once per process; there is no live value
// (the host sets it).
#pragma once

#include "libs/analytics/Sources/Core/VeskoNoop.hpp"
#include "libs/analytics/Sources/Core/VeskoUnimplemented.hpp"

#include <memory>

namespace vesko {

struct VeskoKey {
    using Value = std::shared_ptr<VeskoManager>;
    static constexpr const char* name = "vesko";
    static Value testValue() {
        static const Value value = std::make_shared<VeskoUnimplemented>();
        return value;
    }
    static Value previewValue() {
        static const Value value = std::make_shared<VeskoNoop>();
        return value;
    }
};

} // namespace vesko
