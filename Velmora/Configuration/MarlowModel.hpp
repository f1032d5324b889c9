// The readers of the app's built-in default configuration: related-content kinds and counts.
#pragma once

#include "Velmora/Shared/OnboardingStep.hpp"
#include "system/foundation/Decoder.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// Every read parses the built-in text again; a key that is missing or holds another JSON type
/// gives the reader's fallback.
class MarlowModel {
public:
    enum class RelatedContent { youtube, wikipedia, articles };
    static std::string_view rawValue(RelatedContent content);
    static std::optional<RelatedContent> relatedContent(std::string_view rawValue);

    /// The configuration built into the app, one JSON object.
    static const std::string& defaultConfiguration();

    /// The text's JSON object; an empty object when it is not one (a parse error is printed).
    static sys::JSONNode parseJSON(std::string_view text);

    /// The onboarding's steps in order; permissionCamera, permissionNotifications by default.
    static std::vector<OnboardingStep> onboardingSteps();
    /// The lowest system version that asks the tracking question; "14.5" by default.
    static std::string idfaMinimumIOSVersion();
    /// Whether the onboarding's animations loop; false by default.
    static bool onboardingRepeatAnimation();
    static std::vector<RelatedContent> availableRelatedContent();
    static std::int64_t wikiArticlesMaxCount();
    static std::int64_t articlesSolutionsMaxCount();

    /// The same readings of a given configuration object.
    static std::vector<OnboardingStep> onboardingSteps(const sys::JSONNode& configuration);
    static std::string idfaMinimumIOSVersion(const sys::JSONNode& configuration);
    static bool onboardingRepeatAnimation(const sys::JSONNode& configuration);
    static std::vector<RelatedContent> availableRelatedContent(const sys::JSONNode& configuration);
    static std::int64_t wikiArticlesMaxCount(const sys::JSONNode& configuration);
    static std::int64_t articlesSolutionsMaxCount(const sys::JSONNode& configuration);
};

} // namespace velmora
