/*
 * Each public call first checks the thread, then reaches its generator and fires it. The
 * generators are function-local statics, so a kind that is not asked for is not built. The
 * platform's notification types are chosen by name in a switch.
 */
#include "libs/foundation/HapticFeedback.hpp"

#include "system/runtime/SequenceChecker.hpp"
#include "system/ui/FeedbackGenerator.hpp"

namespace tamblin {
namespace {

using sys::ui::ImpactFeedbackGenerator;
using sys::ui::ImpactFeedbackStyle;
using sys::ui::NotificationFeedbackType;

// The generators are shared by the process and used from the main thread only.
void checkMainThread() {
    // One checker serves all three calls, so they are held to the same sequence even when they use
    // different generators.
    static const sys::SequenceChecker generators;
    generators.check("Haptic feedback");
}

// The reference stays valid after the call because it names a static. Each strength has its own,
// so asking for light does not build the others.
const ImpactFeedbackGenerator& impactGenerator(HapticFeedback::ImpactType type) {
    switch (type) {
    case HapticFeedback::ImpactType::light: {
        static const ImpactFeedbackGenerator light(ImpactFeedbackStyle::light);
        return light;
    }
    case HapticFeedback::ImpactType::medium: {
        static const ImpactFeedbackGenerator medium(ImpactFeedbackStyle::medium);
        return medium;
    }
    // Heavy leaves the switch for the code below, which also gives the function a result on every
    // path.
    case HapticFeedback::ImpactType::heavy:
        break;
    }
    static const ImpactFeedbackGenerator heavy(ImpactFeedbackStyle::heavy);
    return heavy;
}

// Matched case by case because a cast would pair the two enums by position and could pick another
// pattern.
NotificationFeedbackType platformType(HapticFeedback::NotificationType type) {
    switch (type) {
    case HapticFeedback::NotificationType::error:
        return NotificationFeedbackType::error;
    case HapticFeedback::NotificationType::success:
        return NotificationFeedbackType::success;
    case HapticFeedback::NotificationType::warning:
        break;
    }
    return NotificationFeedbackType::warning;
}

} // namespace

void HapticFeedback::impact(ImpactType type) {
    checkMainThread();
    impactGenerator(type).impactOccurred();
}

void HapticFeedback::selection() {
    checkMainThread();
    // Comes after the check, so the generator is first built only once the thread has been
    // checked.
    static const sys::ui::SelectionFeedbackGenerator generator;
    generator.selectionChanged();
}

void HapticFeedback::notification(NotificationType type) {
    checkMainThread();
    static const sys::ui::NotificationFeedbackGenerator generator;
    generator.notificationOccurred(platformType(type));
}

} // namespace tamblin
