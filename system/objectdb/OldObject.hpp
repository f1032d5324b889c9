// An object as a file of an older schema version stored it, seen during a migration.
#pragma once

#include "system/objectdb/Object.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sys::objectdb {

class OldObject {
public:
    explicit OldObject(std::map<std::string, Value, std::less<>> values)
        : values_(std::move(values)) {}

    // The old value of a property when the old class had it with this type; nothing when
    // the property was absent, of another type, or empty. Links read as the linked row
    // number (std::int64_t); lists are not visible.
    template <class T>
    std::optional<T> get(std::string_view propertyName) const {
        const auto it = values_.find(propertyName);
        if (it == values_.end() || !std::holds_alternative<T>(it->second)) {
            return std::nullopt;
        }
        return std::get<T>(it->second);
    }

private:
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace sys::objectdb
