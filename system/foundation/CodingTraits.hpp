// Shared type tests of the coding model: which standard containers code as JSON lists, objects
// and optionals, and the names the coding errors give the built-in types.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/TypeName.hpp"

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sys::coding {

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

// Data is a byte vector but codes as Base64 text, so it is not a list.
template <class T>
inline constexpr bool isList = false;
template <class T>
inline constexpr bool isList<std::vector<T>> = !std::same_as<T, std::uint8_t>;

template <class T>
inline constexpr bool isTextKeyedMap = false;
template <class T>
inline constexpr bool isTextKeyedMap<std::map<std::string, T>> = true;

template <class T>
std::string typeName() {
    if constexpr (std::same_as<T, bool>) {
        return "Bool";
    } else if constexpr (std::integral<T>) {
        return "Int";
    } else if constexpr (std::floating_point<T>) {
        return "Double";
    } else if constexpr (std::same_as<T, std::string>) {
        return "String";
    } else if constexpr (std::same_as<T, Data>) {
        return "Data";
    } else if constexpr (std::same_as<T, Date>) {
        return "Date";
    } else if constexpr (isList<T>) {
        return "Array";
    } else if constexpr (isTextKeyedMap<T>) {
        return "Dictionary";
    } else {
        return unqualifiedTypeName<T>();
    }
}

} // namespace sys::coding
