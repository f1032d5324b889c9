// The steps the onboarding can show, named in the built-in configuration by their case names.
#pragma once

#include <optional>
#include <string_view>

namespace velmora {

enum class OnboardingStep {
    permissionCamera,
    permissionNotifications,
    solutionAnimationSlide1,
    solutionAnimationSlide2,
    idfa,
};

std::string_view rawValue(OnboardingStep step);
std::optional<OnboardingStep> onboardingStep(std::string_view rawValue);

} // namespace velmora
