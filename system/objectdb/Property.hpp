// Typed property keys of object classes: the declared type of each stored field.
#pragma once

#include "system/foundation/Date.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sys::objectdb {

enum class PropertyType { text, integer, real, boolean, date, link, list };

// Marks a property as an optional to-one link to objects of class T.
template <class T>
struct Link {};

// Marks a property as an ordered to-many list of objects of class T.
template <class T>
struct List {};

// The key of one property of a record class; T is the C++ type of its value: std::string,
// std::int64_t, double, bool, sys::Date, std::optional of one of these, Link<R> or List<R>.
template <class T>
struct Property {
    std::string_view name;
};

// What the schema records of a property type.
template <class T>
struct PropertyKind;

template <PropertyType Type, bool Optional = false>
struct ScalarKind {
    static constexpr PropertyType type = Type;
    static constexpr bool optional = Optional;
    static constexpr std::string_view target() { return {}; }
};

template <>
struct PropertyKind<std::string> : ScalarKind<PropertyType::text> {};
template <>
struct PropertyKind<std::int64_t> : ScalarKind<PropertyType::integer> {};
template <>
struct PropertyKind<double> : ScalarKind<PropertyType::real> {};
template <>
struct PropertyKind<bool> : ScalarKind<PropertyType::boolean> {};
template <>
struct PropertyKind<sys::Date> : ScalarKind<PropertyType::date> {};

template <class T>
struct PropertyKind<std::optional<T>> : ScalarKind<PropertyKind<T>::type, true> {};

template <class R>
struct PropertyKind<Link<R>> {
    static constexpr PropertyType type = PropertyType::link;
    static constexpr bool optional = true;
    static constexpr std::string_view target() { return R::className; }
};

template <class R>
struct PropertyKind<List<R>> {
    static constexpr PropertyType type = PropertyType::list;
    static constexpr bool optional = false;
    static constexpr std::string_view target() { return R::className; }
};

// One property as the schema stores it.
struct PropertyInfo {
    std::string name;
    PropertyType type = PropertyType::text;
    bool optional = false;
    std::string target; // class name of a link or list, empty otherwise

    friend bool operator==(const PropertyInfo&, const PropertyInfo&) = default;
};

template <class T>
PropertyInfo describe(const Property<T>& property) {
    using Kind = PropertyKind<T>;
    return PropertyInfo{std::string(property.name), Kind::type, Kind::optional,
                        std::string(Kind::target())};
}

} // namespace sys::objectdb
