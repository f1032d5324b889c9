// Haptic feedback: impacts of three strengths, a selection tick and notification patterns. The
// five generators are made once per process, on first use, and reused; call from the main thread
// (checked in builds with sequence checks).
#pragma once

namespace tamblin {

struct HapticFeedback {
    enum class ImpactType { light, medium, heavy };
    enum class NotificationType { error, success, warning };

    static void impact(ImpactType type);
    static void selection();
    // Plays the platform's pattern of the same name (not the one at the same position).
    static void notification(NotificationType type);

    HapticFeedback() = delete;
};

} // namespace tamblin
