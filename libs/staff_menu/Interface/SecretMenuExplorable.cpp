#include "libs/staff_menu/Interface/SecretMenuExplorable.hpp"

#include "system/foundation/UUID.hpp"
#include "system/foundation/Unicode.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace secretmenu {
namespace explore {
namespace {

sys::Task<std::vector<SecretMenuItem>> ready(std::function<std::vector<SecretMenuItem>()> make) {
    co_return make();
}

} // namespace

SecretMenuItem::Content content(std::string title, std::optional<std::string> subtitle) {
    return SecretMenuItem::Content{
        sys::UUID().uuidString(),
        [title = std::move(title)] { return title; },
        [] { return std::optional<std::string>(); },
        [subtitle = std::move(subtitle)] { return subtitle; },
    };
}

SecretMenuItem textItem(std::string title, std::optional<std::string> subtitle) {
    return SecretMenuItem::Text{content(std::move(title), std::move(subtitle))};
}

SecretMenuItem menuItem(std::string title, std::function<std::vector<SecretMenuItem>()> children) {
    return SecretMenuItem::Menu{content(std::move(title), std::nullopt),
                                [children = std::move(children)] { return ready(children); }};
}

SecretMenuItem exploredItem(std::string title, ExploredValue value) {
    return SecretMenuItem::Explored{content(std::move(title), std::nullopt), std::move(value)};
}

std::string internetDateTime(const sys::Date& date) {
    const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

} // namespace explore

SecretMenuItem secretMenuItem(const std::string& value, const std::string& title) {
    return explore::textItem(title, value);
}

SecretMenuItem secretMenuItem(const sys::Date& value, const std::string& title) {
    return explore::textItem(title, explore::internetDateTime(value));
}

SecretMenuItem secretMenuItem(const sys::URL& value, const std::string& title) {
    return explore::textItem(title, value.absoluteString());
}

std::string lateInitTitle(const std::string& title) {
    const auto boundaries = sys::unicode::characterBoundaries(title);
    const std::size_t first = boundaries.size() > 1 ? boundaries[1] : title.size();
    return "@LateInit " + title.substr(first);
}

std::optional<SecretMenuItem> ExploredValue::secretMenuItem(const std::string& title) const {
    return model_->item(title);
}

std::optional<std::vector<ExploredField>> ExploredValue::fields() const {
    return model_->fields();
}

std::string ExploredValue::debugDescription() const {
    return model_->debugDescription();
}

} // namespace secretmenu
