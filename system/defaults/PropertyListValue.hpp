// Stands for the platform's property-list values: text, integer, double, truth value, date,
// bytes, and arrays and text-keyed dictionaries of these.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Date.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sys {

class PropertyListValue {
public:
    using Array = std::vector<PropertyListValue>;
    using Dictionary = std::map<std::string, PropertyListValue>;
    using Storage =
        std::variant<std::string, std::int64_t, double, bool, Date, Data, Array, Dictionary>;

    PropertyListValue(std::string text)
        : value_(std::move(text)) {}
    PropertyListValue(const char* text)
        : value_(std::string(text)) {}
    PropertyListValue(std::int64_t integer)
        : value_(integer) {}
    PropertyListValue(int integer)
        : value_(std::int64_t{integer}) {}
    PropertyListValue(double number)
        : value_(number) {}
    PropertyListValue(bool flag)
        : value_(flag) {}
    PropertyListValue(Date date)
        : value_(date) {}
    PropertyListValue(Data bytes)
        : value_(std::move(bytes)) {}
    PropertyListValue(Array array)
        : value_(std::move(array)) {}
    PropertyListValue(Dictionary dictionary)
        : value_(std::move(dictionary)) {}

    const Storage& storage() const { return value_; }

    // The value when it is of kind T (one of the kinds of Storage), else nothing. No kind is
    // converted into another: an integer does not read as a double or as a truth value.
    template <class T>
    std::optional<T> as() const {
        if (const T* value = std::get_if<T>(&value_)) {
            return *value;
        }
        return std::nullopt;
    }

    friend bool operator==(const PropertyListValue&, const PropertyListValue&) = default;

private:
    Storage value_;
};

} // namespace sys
