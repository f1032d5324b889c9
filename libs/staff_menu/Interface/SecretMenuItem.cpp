/*
 * Composes an item's displayed title, builds read-only text rows, and reads the content out of
 * whichever kind an item holds.
 */
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

#include "system/foundation/UUID.hpp"

namespace secretmenu {

std::string SecretMenuItem::Content::displayTitle() const {
    const std::string title = titleProvider();
    if (const auto emoji = emojiProvider()) {
        // The title "Logs" with the emoji "🔍" gives "🔍 Logs".
        return *emoji + " " + title;
    }
    return title;
}

// The providers return captured copies, so the row's texts stay fixed.
SecretMenuItem SecretMenuItem::text(const std::string& title,
                                    const std::optional<std::string>& subtitle) {
    return Text{Content{
        sys::UUID().uuidString(),
        [title] { return title; },
        [] { return std::optional<std::string>(); },
        [subtitle] { return subtitle; },
    }};
}

std::optional<SecretMenuItem::Content> SecretMenuItem::content() const {
    return std::visit(
        [](const auto& kind) -> std::optional<Content> {
            // The test must be made at compile time: CustomView has no content member, so the
            // other branch would not compile for it.
            if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, CustomView>) {
                return std::nullopt;
            } else {
                return kind.content;
            }
        },
        *payload);
}

} // namespace secretmenu
