/*
 * Turns the app configuration's JSON into the ids, keys and endpoints of the outside services. A
 * value is reached by a path of object keys and is absent when a step is missing or has the wrong
 * type, so one bad entry leaves the others usable. The shared set is built on first use and kept
 * from then on.
 */
#include "Velmora/ServiceKeys.hpp"

#include "Velmora/Configuration/PlatformAppConfiguration.hpp"

#include <initializer_list>
#include <string_view>

namespace velmora {

namespace {

std::optional<std::string> textAt(const sys::JSONNode& node,
                                  std::initializer_list<std::string_view> path) {
    const sys::JSONNode* current = &node;
    for (const auto key : path) {
        if (!current->is_object()) {
            return std::nullopt;
        }
        const auto found = current->find(key);
        if (found == current->end()) {
            return std::nullopt;
        }
        current = &*found;
    }
    // A number is not converted: an id written as 123 without quotes counts as absent.
    if (!current->is_string()) {
        return std::nullopt;
    }
    return current->get<std::string>();
}

std::optional<sys::URL> endpointOf(const sys::JSONNode& node, std::string_view provider) {
    const auto text = textAt(node, {"providers", provider, "endpoint"});
    auto url = text ? sys::URL::fromString(*text) : std::nullopt;
    if (!url || url->scheme() != "https" || !url->host()) {
        return std::nullopt;
    }
    return url;
}

} // namespace

ServiceKeys ServiceKeys::from(const sys::JSONNode& appConfiguration) {
    // Filled by position, so the order must follow the struct's fields. The first three share a
    // type, and so do the last three: a swap would still compile.
    return ServiceKeys{
        textAt(appConfiguration, {"providers", "wolframalpha", "appID"}),
        textAt(appConfiguration, {"providers", "translation", "apiKey"}),
        textAt(appConfiguration, {"providers", "youtube", "apiKey"}),
        endpointOf(appConfiguration, "wolframalpha"),
        endpointOf(appConfiguration, "translation"),
        endpointOf(appConfiguration, "youtube"),
    };
}

const ServiceKeys& ServiceKeys::shared() {
    static const ServiceKeys keys = from(platformAppConfiguration());
    return keys;
}

} // namespace velmora
