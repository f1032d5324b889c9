/*
 * Builds menu item content from closures that own their title and emoji, so they can be called
 * repeatedly after this function returns.
 */
#include "libs/backend/Implementation/SecretMenu/PlainContent.hpp"

#include "system/foundation/UUID.hpp"

namespace kestrin {

secretmenu::SecretMenuItem::Content plainContent(std::string title,
                                                 std::optional<std::string> emoji) {
    // Equal titles still get different ids.
    return secretmenu::SecretMenuItem::Content{
        sys::UUID().uuidString(),
        [title = std::move(title)] { return title; },
        [emoji = std::move(emoji)] { return emoji; },
        [] { return std::optional<std::string>(); },
    };
}

} // namespace kestrin
