// The items a library contributes to the secret menu: menus, sections, radio groups, explored
// values, actions, toggles, texts and custom views. An item never changes once built; copies
// share its payload.
#pragma once

#include "libs/staff_menu/Interface/SecretMenuAlert.hpp"
#include "system/runtime/Task.hpp"

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace secretmenu {

// A view of the declarative UI, type-erased.
using AnyView = std::any;

struct SecretMenuItem;
struct ExploredField;

// A value offered for inspection, of any type. There is no run-time reflection, so a type takes
// part by overloads found next to it (SecretMenuExplorable.hpp says how): its own item, its
// labelled fields, its debug text. Copies share the value.
class ExploredValue {
public:
    template <class T>
        requires(!std::same_as<std::decay_t<T>, ExploredValue>)
    ExploredValue(T value);

    // The item the value's type builds for itself; none when the type builds none.
    std::optional<SecretMenuItem> secretMenuItem(const std::string& title) const;
    // The labelled fields of a record; none for a value that is not one.
    std::optional<std::vector<ExploredField>> fields() const;
    // The value's debug text: a text in double quotes, a number in digits.
    std::string debugDescription() const;

    struct Model {
        virtual ~Model() = default;
        virtual std::optional<SecretMenuItem> item(const std::string& title) const = 0;
        virtual std::optional<std::vector<ExploredField>> fields() const = 0;
        virtual std::string debugDescription() const = 0;
    };

private:
    std::shared_ptr<const Model> model_;
};

// One field of a record: its label (none for an unlabelled one) and its value.
struct ExploredField {
    std::optional<std::string> label;
    ExploredValue value;
};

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
        ExploredValue value;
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
        requires(!std::same_as<std::decay_t<Kind>, SecretMenuItem>)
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

// A content hashes as its id alone, as it compares.
template <>
struct std::hash<secretmenu::SecretMenuItem::Content> {
    std::size_t operator()(const secretmenu::SecretMenuItem::Content& content) const noexcept {
        return std::hash<std::string>()(content.id);
    }
};

// The built-in conformances and the constructor of explored values.
#include "libs/staff_menu/Interface/SecretMenuExplorable.hpp"
