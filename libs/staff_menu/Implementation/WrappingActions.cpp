/*
 * Rebuilds menu items so that a callback runs once their handlers have finished. The single-item
 * function visits the item's payload and builds a new item of the same kind and content with only
 * the handler or items provider replaced; the source item is left as it was. Handlers go through
 * afterHandler, which awaits the original task before it calls the callback. Menus and sections go
 * through wrapped, whose provider hands the loaded items back to the list function, so nested
 * levels are wrapped one at a time, as they load.
 */
#include "libs/staff_menu/Implementation/WrappingActions.hpp"

namespace secretmenu {
namespace {

using AlertTask = SecretMenuItem::AlertTask;

// Coroutines take their captures as parameters, so the frame owns them.
sys::Task<std::vector<SecretMenuItem>> wrappedItems(SecretMenuItem::ItemsProvider provider,
                                                    std::function<void()> afterAction) {
    std::vector<SecretMenuItem> items = co_await provider();
    // The recursion happens here: a submenu among these items gets a wrapped provider of its own,
    // and its children stay unwrapped until that provider is called.
    co_return wrappingActions(items, afterAction);
}

AlertTask afterHandler(AlertTask handler, std::function<void()> afterAction) {
    std::optional<SecretMenuAlert> alert = co_await std::move(handler);
    // Runs whether or not the handler produced an alert; the alert itself is passed on unchanged.
    afterAction();
    co_return alert;
}

SecretMenuItem::ItemsProvider wrapped(SecretMenuItem::ItemsProvider provider,
                                      std::function<void()> afterAction) {
    return [provider = std::move(provider), afterAction = std::move(afterAction)] {
        // Passes copies and keeps the captures, because the same provider is called again for each
        // load.
        return wrappedItems(provider, afterAction);
    };
}

} // namespace

SecretMenuItem wrappingActions(const SecretMenuItem& item, std::function<void()> afterAction) {
    return std::visit(
        [&](const auto& kind) -> SecretMenuItem {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, SecretMenuItem::Menu> ||
                          std::is_same_v<Kind, SecretMenuItem::Section>) {
                // One expression serves both kinds because Menu and Section declare the same two
                // members in the same order.
                return Kind{kind.content, wrapped(kind.items, afterAction)};
            } else if constexpr (std::is_same_v<Kind, SecretMenuItem::RadioGroup>) {
                // The original onSelect is called at once with the id and only its task enters the
                // coroutine, so the new frame holds no reference to the id.
                return SecretMenuItem::RadioGroup{
                    kind.content, kind.itemsContent, kind.selectedItem,
                    [handler = kind.onSelect, afterAction](const std::string& id) {
                        return afterHandler(handler(id), afterAction);
                    }};
            } else if constexpr (std::is_same_v<Kind, SecretMenuItem::Action>) {
                return SecretMenuItem::Action{kind.content, kind.isEnabled,
                                              [handler = kind.action, afterAction] {
                                                  return afterHandler(handler(), afterAction);
                                              }};
            } else if constexpr (std::is_same_v<Kind, SecretMenuItem::Toggle>) {
                return SecretMenuItem::Toggle{
                    kind.content, kind.isEnabled, kind.isToggled,
                    [handler = kind.onSelect, afterAction](bool newState) {
                        return afterHandler(handler(newState), afterAction);
                    }};
            } else {
                // These kinds have no handler to wrap, so the result is a copy that shares the
                // source's payload.
                return item;
            }
        },
        *item.payload);
}

// Keeps the order and number of the items; an empty list gives an empty list.
std::vector<SecretMenuItem> wrappingActions(const std::vector<SecretMenuItem>& items,
                                            const std::function<void()>& afterAction) {
    std::vector<SecretMenuItem> result;
    result.reserve(items.size());
    for (const SecretMenuItem& item : items) {
        result.push_back(wrappingActions(item, afterAction));
    }
    return result;
}

} // namespace secretmenu
