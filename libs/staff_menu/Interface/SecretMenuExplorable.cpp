/*
 * Builds the basic items that explored values turn into, and forwards the questions put to an
 * ExploredValue to its model. The text, menu and explored items all start from content, which
 * supplies the id and the title and subtitle providers. The secretMenuItem overloads for strings,
 * dates and URLs reduce the value to text and show it as the subtitle of a text item.
 */
#include "libs/staff_menu/Interface/SecretMenuExplorable.hpp"

#include "system/foundation/DateFormatter.hpp"
#include "system/foundation/UUID.hpp"
#include "system/foundation/Unicode.hpp"

namespace secretmenu {
namespace explore {
namespace {

// Adapts a plain function to the task an items provider must return; taking it by value keeps it
// alive in the coroutine frame.
sys::Task<std::vector<SecretMenuItem>> ready(std::function<std::vector<SecretMenuItem>()> make) {
    co_return make();
}

} // namespace

// The id is drawn once per call, so copies of a content compare equal while two calls with the
// same title do not.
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

// The pattern's Z is quoted and therefore literal text, which is right only while the formatter's
// zone stays UTC.
std::string internetDateTime(const sys::Date& date) {
    // The platform's formatter takes any date, also one beyond the years a calendar can hold.
    static const sys::DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ss'Z'", "en_US_POSIX", "UTC");
    return formatter.string(date);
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
    // For "_token" the second character starts at 1, which gives "@LateInit token". A title of one
    // character or none takes title.size(), where substr yields an empty string instead of
    // throwing.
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
