// How values are explored in the secret menu. A type opts in by an overload found beside it
// (argument-dependent lookup):
//   SecretMenuItem secretMenuItem(const T& value, const std::string& title)  - its own item;
//   std::vector<ExploredField> exploredFields(const T& value)               - a record's fields;
//   std::string exploredDescription(const T& value)                          - its debug text;
//   rawValue(const T& key)                                                    - a dictionary key's
//                                                                              raw value.
// Text, dates, URLs, arrays, sets, dictionaries, optionals and late-initialised values explore
// themselves through the overloads below.
#pragma once

#include "libs/foundation/DebugText.hpp"
#include "libs/foundation/LateInit.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/NumberDescription.hpp"
#include "system/foundation/TypeName.hpp"
#include "system/foundation/URL.hpp"

#include <charconv>
#include <concepts>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace secretmenu {

namespace explore {

// A content with a fresh random id, no emoji and fixed title and subtitle.
SecretMenuItem::Content content(std::string title, std::optional<std::string> subtitle);
SecretMenuItem textItem(std::string title, std::optional<std::string> subtitle);
// A menu whose children are made by `children` each time the menu loads.
SecretMenuItem menuItem(std::string title, std::function<std::vector<SecretMenuItem>()> children);
// Stores the value without building its item, so a nested value is expanded only when the
// ExploredValue is asked.
SecretMenuItem exploredItem(std::string title, ExploredValue value);
// "2024-05-01T08:30:00Z": the whole seconds of the date in UTC.
std::string internetDateTime(const sys::Date& date);

// Declared ahead because describeElements calls it: for elements of built-in types such as int,
// argument-dependent lookup finds nothing, so the name must already be visible here.
template <class T>
std::string describe(const T& value);

// Joins the elements' debug texts in iteration order: 1, 2, 3 becomes "1, 2, 3", and an empty
// collection gives an empty string. The caller adds the brackets.
template <class T>
std::string describeElements(const T& elements) {
    std::string text;
    for (const auto& element : elements) {
        text += (text.empty() ? "" : ", ") + describe(element);
    }
    return text;
}

// Picks the debug text at compile time, and the first matching branch wins, so the order matters.
// A type's own exploredDescription beats everything else. Text comes before the range test, since
// a std::string also has begin and end; bool and floating point come before the general arithmetic
// case; mapped_type comes before key_type, since a map has both.
template <class T>
std::string describe(const T& value) {
    if constexpr (requires { exploredDescription(value); }) {
        return exploredDescription(value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return tamblin::debugQuoted(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
        return sys::description(static_cast<double>(value)); // "1.0", "1e-05", "nan"
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Ample for integers: a 64-bit value needs at most 20 characters, sign included, so the
        // error code is not looked at. A char is written as its number.
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        // to_chars writes no terminating null, so the string is built from the range up to the
        // returned end.
        return std::string(buffer, end);
    } else if constexpr (std::is_same_v<T, sys::Date>) {
        return internetDateTime(value);
    } else if constexpr (std::is_same_v<T, sys::URL>) {
        return value.absoluteString();
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        // An optional holding 3 gives "Optional(3)"; one holding an empty optional gives
        // "Optional(nil)".
        return value.has_value() ? "Optional(" + describe(*value) + ")" : "nil";
    } else if constexpr (requires { typename T::mapped_type; }) {
        if (value.empty()) {
            // The colon tells an empty dictionary from an empty array, which gives "[]".
            return "[:]";
        }
        std::string text;
        for (const auto& [key, mapped] : value) {
            // Entries 1 to 2 and 3 to 4 give "[1: 2, 3: 4]" once the brackets are added.
            text += (text.empty() ? "" : ", ") + describe(key) + ": " + describe(mapped);
        }
        return "[" + text + "]";
    } else if constexpr (requires { typename T::key_type; }) {
        // Reached only by types with a key_type but no mapped_type, that is, sets: 1 and 2 give
        // "Set([1, 2])".
        return "Set([" + describeElements(value) + "])";
    } else if constexpr (requires {
                             value.begin();
                             value.end();
                         }) {
        return "[" + describeElements(value) + "]";
    } else if constexpr (requires(std::ostream& out) { out << value; }) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else {
        // The last resort shows the type's name and nothing of the value. It also lets any element
        // type compile in the collections above.
        return sys::unqualifiedTypeName<T>();
    }
}

// The title of a dictionary entry: the key's raw value alone, else "[<key>] <title>".
template <class Key>
std::string entryTitle(const Key& key, const std::string& title) {
    // rawValue is looked up beside the key's type, so a key type opts in by declaring it in its
    // own namespace.
    if constexpr (requires { rawValue(key); }) {
        const auto raw = rawValue(key);
        if constexpr (std::is_convertible_v<decltype(raw), std::string>) {
            // Returned as it is, because describe would put the text in quotes.
            return std::string(raw);
        } else {
            return describe(raw);
        }
    } else {
        // Key 7 under the title "ports" gives "[7] ports"; a string key appears in quotes.
        return "[" + describe(key) + "] " + title;
    }
}

// Shared by the ordered and unordered map overloads. Entries follow the map's iteration order, so
// those of an unordered_map have no dependable order.
template <class Map>
SecretMenuItem dictionaryItem(const Map& map, const std::string& title) {
    if (map.empty()) {
        return textItem(title, "[:]");
    }
    // Captures copies because the children are made at a later load, when the caller's map may be
    // gone. The menu therefore shows the map as it was when the item was built, and each load
    // gives the entries new ids.
    return menuItem(title, [map, title] {
        std::vector<SecretMenuItem> children;
        for (const auto& [key, value] : map) {
            children.push_back(exploredItem(entryTitle(key, title), ExploredValue(value)));
        }
        return children;
    });
}

template <class Set>
SecretMenuItem setItem(const Set& set, const std::string& title) {
    // An empty set becomes a plain text row, so there is no menu that opens onto nothing.
    if (set.empty()) {
        return textItem(title, "Set([])");
    }
    return menuItem(title, [set, title] {
        std::vector<SecretMenuItem> children;
        for (const auto& element : set) {
            // Elements of a set have no index, so all children carry the same title, such as
            // "tags[]", and differ by id.
            children.push_back(exploredItem(title + "[]", ExploredValue(element)));
        }
        return children;
    });
}

} // namespace explore

// These overloads and the templates below must stay above the SecretMenuExplorable concept.
// Standard library types do not bring this namespace into argument-dependent lookup, so for them
// the concept finds only what is declared before it.
SecretMenuItem secretMenuItem(const std::string& value, const std::string& title);
SecretMenuItem secretMenuItem(const sys::Date& value, const std::string& title);
SecretMenuItem secretMenuItem(const sys::URL& value, const std::string& title);

// Children are titled by offset from zero: an array "ports" of two elements gives "ports[0]" and
// "ports[1]". The lambda holds a copy of the array, as the children are made only when the menu
// loads.
template <class Element, class Allocator>
SecretMenuItem secretMenuItem(const std::vector<Element, Allocator>& array,
                              const std::string& title) {
    if (array.empty()) {
        return explore::textItem(title, "[]");
    }
    return explore::menuItem(title, [array, title] {
        std::vector<SecretMenuItem> children;
        for (std::size_t offset = 0; offset < array.size(); ++offset) {
            children.push_back(explore::exploredItem(title + "[" + std::to_string(offset) + "]",
                                                     ExploredValue(array[offset])));
        }
        return children;
    });
}

template <class Key, class Compare, class Allocator>
SecretMenuItem secretMenuItem(const std::set<Key, Compare, Allocator>& set,
                              const std::string& title) {
    return explore::setItem(set, title);
}

template <class Key, class Hash, class Equal, class Allocator>
SecretMenuItem secretMenuItem(const std::unordered_set<Key, Hash, Equal, Allocator>& set,
                              const std::string& title) {
    return explore::setItem(set, title);
}

template <class Key, class Value, class Compare, class Allocator>
SecretMenuItem secretMenuItem(const std::map<Key, Value, Compare, Allocator>& map,
                              const std::string& title) {
    return explore::dictionaryItem(map, title);
}

template <class Key, class Value, class Hash, class Equal, class Allocator>
SecretMenuItem secretMenuItem(const std::unordered_map<Key, Value, Hash, Equal, Allocator>& map,
                              const std::string& title) {
    return explore::dictionaryItem(map, title);
}

// The question mark marks the title as optional in both cases: "name" becomes "name?", with "nil"
// as its subtitle when empty and the wrapped value to explore otherwise.
template <class Wrapped>
SecretMenuItem secretMenuItem(const std::optional<Wrapped>& optional, const std::string& title) {
    if (!optional) {
        return explore::textItem(title + "?", "nil");
    }
    return explore::exploredItem(title + "?", ExploredValue(*optional));
}

// "@LateInit " and the title without its first character (grapheme cluster).
std::string lateInitTitle(const std::string& title);

template <class Wrapped>
SecretMenuItem secretMenuItem(const tamblin::LateInit<Wrapped>& lateInit,
                              const std::string& title) {
    // Checked first so that wrappedValue is read only once a value has been set.
    if (!lateInit.isInitialized()) {
        return explore::textItem(lateInitTitle(title), "NOT_SET");
    }
    return explore::exploredItem(lateInitTitle(title), ExploredValue(lateInit.wrappedValue()));
}

// A value whose type builds its own item.
template <class T>
concept SecretMenuExplorable = requires(const T& value, const std::string& title) {
    { secretMenuItem(value, title) } -> std::same_as<SecretMenuItem>;
};

// A value that lists its labelled fields, shown as a menu of them.
template <class T>
concept ExploredRecord = requires(const T& value) {
    { exploredFields(value) } -> std::same_as<std::vector<ExploredField>>;
};

namespace explore {

// Holds a value of one concrete type behind the type-erased ExploredValue::Model interface. What
// the type supports is settled at compile time by the two concepts, so a type without the
// overloads still compiles and answers none.
template <class T>
class Model final : public ExploredValue::Model {
public:
    explicit Model(T value)
        : value_(std::move(value)) {}

    std::optional<SecretMenuItem> item(const std::string& title) const override {
        if constexpr (SecretMenuExplorable<T>) {
            return secretMenuItem(value_, title);
        } else {
            return std::nullopt;
        }
    }
    std::optional<std::vector<ExploredField>> fields() const override {
        if constexpr (ExploredRecord<T>) {
            return exploredFields(value_);
        } else {
            return std::nullopt;
        }
    }
    // Unlike the other two answers this one exists for every type, since describe falls back to
    // the type's name.
    std::string debugDescription() const override { return describe(value_); }

private:
    T value_;
};

} // namespace explore

// The constraint leaves an ExploredValue argument to the copy and move constructors, so a value is
// not wrapped a second time.
template <class T>
    requires(!std::same_as<std::decay_t<T>, ExploredValue>)
ExploredValue::ExploredValue(T value) {
    if constexpr (std::is_convertible_v<T, std::string_view> && !std::is_class_v<T>) {
        // A C string is copied into a std::string, so the model does not depend on the pointer's
        // lifetime and the value explores as text. The pointer must not be null. Class types such
        // as std::string take the other branch and keep their own type.
        model_ = std::make_shared<const explore::Model<std::string>>(std::string(value));
    } else {
        model_ = std::make_shared<const explore::Model<T>>(std::move(value));
    }
}

} // namespace secretmenu
