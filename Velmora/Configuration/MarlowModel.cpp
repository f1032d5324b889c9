#include "Velmora/Configuration/MarlowModel.hpp"

#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"

#include <iostream>

namespace velmora {

namespace {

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
    for (const auto content :
         {RelatedContent::youtube, RelatedContent::wikipedia, RelatedContent::articles}) {
        if (MarlowModel::rawValue(content) == rawValue) {
            return content;
        }
    }
    return std::nullopt;
}

const std::string& MarlowModel::defaultConfiguration() {
    static const std::string text = R"({
  "onboarding_steps": ["idfa", "permissionCamera", "permissionNotifications"],
  "idfa_minimum_ios_version": "14.5",
  "AvailableRelatedContent": ["youtube", "wikipedia", "articles"],
  "WIKI_ARTICLES_MAXCOUNT": 5,
  "ARTICLES_SOLUTIONS_MAXCOUNT": 4,
  "MATH_PIX_TIMEOUT": 25,
  "Prepwise": {
    "titleKey": "prepwise.title_v2",
    "descriptionKey": "prepwise.description_v2",
    "actionKey": "prepwise.action",
    "bannerKey": "prepwise.quiz_v2"
  }
})";
    return text;
}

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
    const auto* list = member(configuration, "AvailableRelatedContent");
    if (!list || !list->is_array()) {
        return {};
    }
    std::vector<RelatedContent> contents;
    for (const auto& element : *list) {
        if (!element.is_string()) {
            return {};
        }
        if (const auto content = relatedContent(element.get_ref<const std::string&>())) {
            contents.push_back(*content);
        }
    }
    return contents;
}

std::int64_t MarlowModel::wikiArticlesMaxCount(const sys::JSONNode& configuration) {
    return integer(configuration, "WIKI_ARTICLES_MAXCOUNT").value_or(3);
}

std::int64_t MarlowModel::articlesSolutionsMaxCount(const sys::JSONNode& configuration) {
    return integer(configuration, "ARTICLES_SOLUTIONS_MAXCOUNT").value_or(4);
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
