/*
 * Holds the built-in configuration as JSON text and reads typed settings from it. Each setting has
 * a reader that takes a parsed configuration and one without arguments that parses the built-in
 * text on every call and passes it on. Readers do not fail on bad input: a missing or misshapen
 * value gives the setting's fallback, which may differ from the value in the built-in text.
 */
#include "Velmora/Configuration/MarlowModel.hpp"

#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <iostream>

namespace velmora {

namespace {

// The pointer refers into the given object, so it is valid only as long as that object lives and
// is not changed. Null stands for a missing key as well as for a node that is no object.
const sys::JSONNode* member(const sys::JSONNode& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The number at `key` when it is a whole number in the 64-bit range.
std::optional<std::int64_t> integer(const sys::JSONNode& configuration, std::string_view key) {
    const auto* value = member(configuration, key);
    if (!value) {
        return std::nullopt;
    }
    return sys::Decoder(*value).readInteger();
}

// The list at `key` mapped by raw text, names of no case dropped; none when the value is not a
// list of texts.
template <class Case>
std::optional<std::vector<Case>> enumList(const sys::JSONNode& configuration, std::string_view key,
                                          std::optional<Case> (*fromRawValue)(std::string_view)) {
    const auto* list = member(configuration, key);
    if (!list || !list->is_array()) {
        return std::nullopt;
    }
    std::vector<Case> cases;
    for (const auto& element : *list) {
        // One element that is not a text rejects the whole list, while a text that names no case
        // is merely skipped. A list of a known and an unknown name gives one case; a known name
        // and a number give none.
        if (!element.is_string()) {
            return std::nullopt;
        }
        if (const auto found = fromRawValue(element.get_ref<const std::string&>())) {
            cases.push_back(*found);
        }
    }
    return cases;
}

} // namespace

std::string_view MarlowModel::rawValue(RelatedContent content) {
    switch (content) {
    case RelatedContent::youtube:
        return "youtube";
    case RelatedContent::wikipedia:
        return "wikipedia";
    case RelatedContent::articles:
        return "articles";
    }
    return {};
}

std::optional<MarlowModel::RelatedContent> MarlowModel::relatedContent(std::string_view rawValue) {
    // Searches by comparing with the names from rawValue, so the two directions cannot disagree. A
    // new case has to be added to this list as well, or its name will not be recognised.
    for (const auto content :
         {RelatedContent::youtube, RelatedContent::wikipedia, RelatedContent::articles}) {
        if (MarlowModel::rawValue(content) == rawValue) {
            return content;
        }
    }
    return std::nullopt;
}

const std::string& MarlowModel::defaultConfiguration() {
    // Built once on first use and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::string text = R"({
  "onboarding_steps": ["idfa", "permissionCamera", "permissionNotifications"],
  "idfa_minimum_ios_version": "14.5",
  "AvailableRelatedContent": ["youtube", "wikipedia", "articles"],
  "WIKI_ARTICLES_MAXCOUNT": 5,
  "ARTICLES_SOLUTIONS_MAXCOUNT": 4,
  "MATH_PIX_TIMEOUT": 25,
  "Calmira": {
    "titleKey": "calmira.title_v2",
    "descriptionKey": "calmira.description_v2",
    "actionKey": "calmira.action",
    "bannerKey": "calmira.quiz_v2"
  }
})";
    return text;
}

// The result is an object whatever the text holds. Malformed text is reported on standard output
// and gives an empty object, and so does valid JSON of another kind, such as a list, without a
// message.
sys::JSONNode MarlowModel::parseJSON(std::string_view text) {
    try {
        auto document = sys::JSONDecoder::parse(text);
        if (document.is_object()) {
            return document;
        }
    } catch (const sys::DecodingError& error) {
        std::cout << error.what() << '\n';
    }
    return sys::JSONNode::object();
}

std::vector<MarlowModel::RelatedContent>
MarlowModel::availableRelatedContent(const sys::JSONNode& configuration) {
    return enumList<RelatedContent>(configuration, "AvailableRelatedContent", &relatedContent)
        .value_or(std::vector<RelatedContent>{});
}

// The fallback leaves out the idfa step and applies only when the list is missing or misshapen. An
// empty list, or one with unknown names only, is a valid answer and gives no steps.
std::vector<OnboardingStep> MarlowModel::onboardingSteps(const sys::JSONNode& configuration) {
    return enumList<OnboardingStep>(configuration, "onboarding_steps", &onboardingStep)
        .value_or(
            std::vector{OnboardingStep::permissionCamera, OnboardingStep::permissionNotifications});
}

std::string MarlowModel::idfaMinimumIOSVersion(const sys::JSONNode& configuration) {
    const auto* value = member(configuration, "idfa_minimum_ios_version");
    return value && value->is_string() ? value->get<std::string>() : "14.5";
}

// Accepts a JSON boolean or the number 1; any other number is false. The built-in text has no such
// key, so the overload without arguments returns false.
bool MarlowModel::onboardingRepeatAnimation(const sys::JSONNode& configuration) {
    const auto* value = member(configuration, "onboarding_repeat_animation");
    if (value && value->is_boolean()) {
        return value->get<bool>();
    }
    const auto number = integer(configuration, "onboarding_repeat_animation");
    // An empty optional never equals 1, so a missing value needs no check of its own.
    return number == 1;
}

std::int64_t MarlowModel::wikiArticlesMaxCount(const sys::JSONNode& configuration) {
    // The fallback of 3 applies to configurations without a usable number; the built-in text gives
    // 5.
    return integer(configuration, "WIKI_ARTICLES_MAXCOUNT").value_or(3);
}

std::int64_t MarlowModel::articlesSolutionsMaxCount(const sys::JSONNode& configuration) {
    return integer(configuration, "ARTICLES_SOLUTIONS_MAXCOUNT").value_or(4);
}

std::vector<OnboardingStep> MarlowModel::onboardingSteps() {
    return onboardingSteps(parseJSON(defaultConfiguration()));
}

std::string MarlowModel::idfaMinimumIOSVersion() {
    return idfaMinimumIOSVersion(parseJSON(defaultConfiguration()));
}

bool MarlowModel::onboardingRepeatAnimation() {
    return onboardingRepeatAnimation(parseJSON(defaultConfiguration()));
}

std::vector<MarlowModel::RelatedContent> MarlowModel::availableRelatedContent() {
    return availableRelatedContent(parseJSON(defaultConfiguration()));
}

std::int64_t MarlowModel::wikiArticlesMaxCount() {
    return wikiArticlesMaxCount(parseJSON(defaultConfiguration()));
}

std::int64_t MarlowModel::articlesSolutionsMaxCount() {
    return articlesSolutionsMaxCount(parseJSON(defaultConfiguration()));
}

} // namespace velmora
