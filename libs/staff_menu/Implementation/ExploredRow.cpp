/*
 * Turns an explored value into the menu item that stands for it, one level at a time.
 * exploredRowItem tries the value's own item, then its fields, then plain text; fieldItems wraps
 * each field as an explored item again, so a nested record is resolved only when its own row is
 * built.
 */
#include "libs/staff_menu/Implementation/ExploredRow.hpp"

#include "system/foundation/UUID.hpp"

namespace secretmenu {
namespace {

// Taken by value so the task owns the fields, whatever becomes of the menu that started it.
sys::Task<std::vector<SecretMenuItem>> fieldItems(std::vector<ExploredField> fields) {
    std::vector<SecretMenuItem> children;
    for (const ExploredField& field : fields) {
        const std::string title = field.label.value_or("NO_LABEL");
        const std::string subtitle = field.value.debugDescription();
        children.push_back(SecretMenuItem::Explored{
            SecretMenuItem::Content{
                sys::UUID().uuidString(),
                [title] { return title; },
                [] { return std::optional<std::string>(); },
                [subtitle] { return std::optional<std::string>(subtitle); },
            },
            field.value,
        });
    }
    co_return children;
}

} // namespace

SecretMenuItem exploredRowItem(const ExploredValue& value, const SecretMenuItem::Content& content) {
    if (auto item = value.secretMenuItem(content.displayTitle())) {
        return *item;
    }
    // A record with no fields still becomes a menu, an empty one.
    if (auto fields = value.fields()) {
        return SecretMenuItem::Menu{
            SecretMenuItem::Content{
                sys::UUID().uuidString(),
                content.titleProvider,
                content.emojiProvider,
                [] { return std::optional<std::string>(); },
            },
            [fields = std::move(*fields)] { return fieldItems(fields); },
        };
    }
    return SecretMenuItem::Text{content};
}

} // namespace secretmenu
