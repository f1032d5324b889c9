// The items a library contributes to the secret menu: menus, sections, radio groups, explored
// values, actions, toggles, texts and custom views. An item never changes once built; copies
// share its payload.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuAlert.hpp"
#include "system/runtime/Task.hpp"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace secretmenu {

// A view of the declarative UI, type-erased.
using AnyView = std::any;

struct SecretMenuItem {
    // What every item but a custom view shows about itself. Identity is the id alone.
    struct Content {
        std::string id;
        std::function<std::string()> titleProvider;
        std::function<std::optional<std::string>()> emojiProvider;
        std::function<std::optional<std::string>()> subtitleProvider;

        // "<emoji> <title>", or the title alone without an emoji; asks the providers afresh.
        std::string displayTitle() const;

        friend bool operator==(const Content& a, const Content& b) { return a.id == b.id; }
    };

    using AlertTask = sys::Task<std::optional<SecretMenuAlert>>;
    using ItemsProvider = std::function<sys::Task<std::vector<SecretMenuItem>>()>;

    struct Menu {
        Content content;
        ItemsProvider items;
    };
    struct Section {
        Content content;
        ItemsProvider items;
    };
    struct RadioGroup {
        Content content;
        std::vector<Content> itemsContent;
        std::function<std::string()> selectedItem;
        std::function<AlertTask(const std::string& selectedID)> onSelect;
    };
    struct Explored {
        Content content;
        std::any value;
    };
    struct Action {
        Content content;
        bool isEnabled = true;
        std::function<AlertTask()> action;
    };
    struct Toggle {
        Content content;
        bool isEnabled = true;
        std::function<bool()> isToggled;
        std::function<AlertTask(bool newState)> onSelect;
    };
    struct Text {
        Content content;
    };
    struct CustomView {
        std::function<AnyView()> view;
    };
    using Case =
        std::variant<Menu, Section, RadioGroup, Explored, Action, Toggle, Text, CustomView>;

    template <class Kind>
    SecretMenuItem(Kind kind)
        : payload(std::make_shared<const Case>(std::move(kind))) {}

    // A read-only row with a fresh random id.
    static SecretMenuItem text(const std::string& title,
                               const std::optional<std::string>& subtitle);

    // The item's content; a custom view has none.
    std::optional<Content> content() const;

    std::shared_ptr<const Case> payload;
};

} // namespace secretmenu
