/*
 * Scans one table in both directions, so the two lookups cannot disagree on a name.
 */
#include "Velmora/Shared/OnboardingStep.hpp"

#include <array>
#include <utility>

namespace velmora {

namespace {

// A new step needs a row here and a larger count. A step without a row would get an empty name
// from rawValue, and onboardingStep could not find it.
constexpr std::array<std::pair<OnboardingStep, std::string_view>, 5> names{{
    {OnboardingStep::permissionCamera, "permissionCamera"},
    {OnboardingStep::permissionNotifications, "permissionNotifications"},
    {OnboardingStep::solutionAnimationSlide1, "solutionAnimationSlide1"},
    {OnboardingStep::solutionAnimationSlide2, "solutionAnimationSlide2"},
    {OnboardingStep::idfa, "idfa"},
}};

} // namespace

std::string_view rawValue(OnboardingStep step) {
    for (const auto& [candidate, name] : names) {
        if (candidate == step) {
            return name;
        }
    }
    return {};
}

std::optional<OnboardingStep> onboardingStep(std::string_view rawValue) {
    for (const auto& [step, name] : names) {
        if (name == rawValue) {
            return step;
        }
    }
    return std::nullopt;
}

} // namespace velmora
