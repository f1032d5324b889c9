// Stands for the values that cross from a page's scripts to the app (script results and message
// bodies): text, number, truth value, null, list and text-keyed map, each of its own kind. A
// number never reads as a truth value (0 and 1 stay numbers) and a script object stays a map.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace sys::web {

class ScriptValue {
public:
    using List = std::vector<ScriptValue>;
    using Map = std::map<std::string, ScriptValue>;
    using Storage = std::variant<std::nullptr_t, bool, double, std::string, List, Map>;

    ScriptValue()
        : value_(nullptr) {}
    ScriptValue(std::nullptr_t)
        : value_(nullptr) {}
    // Only a real `bool` is a truth value: no integer or pointer turns into one.
    template <class B>
        requires std::is_same_v<B, bool>
    ScriptValue(B flag)
        : value_(flag) {}
    ScriptValue(double number)
        : value_(number) {}
    ScriptValue(std::string text)
        : value_(std::move(text)) {}
    ScriptValue(const char* text)
        : value_(std::string(text)) {}
    ScriptValue(List list)
        : value_(std::move(list)) {}
    ScriptValue(Map map)
        : value_(std::move(map)) {}

    // Reads the JSON text the engine writes for a script value; throws sys::DecodingError for
    // text that is not JSON or nests deeper than the JSON reader allows.
    static ScriptValue readJSONText(std::string_view text);

    const Storage& storage() const { return value_; }
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }

    // The value when it is of kind T (one of the kinds of Storage), else null. No kind is
    // converted into another.
    template <class T>
    const T* get() const {
        return std::get_if<T>(&value_);
    }

    friend bool operator==(const ScriptValue&, const ScriptValue&) = default;

private:
    Storage value_;
};

} // namespace sys::web
