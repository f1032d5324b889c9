// The quality-of-service classes a queue is made with. The runtime's pool has no priorities, so
// a queue keeps its class for those who ask and runs its work like any other.
#pragma once

namespace tamblin {

enum class QualityOfService {
    userInteractive,
    userInitiated,
    standard,
    utility,
    background,
    unspecified
};

} // namespace tamblin
