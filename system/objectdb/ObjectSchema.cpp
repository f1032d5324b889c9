/*
 * Checks the declared shape of a class once, when the schema is built, and finds properties by
 * name afterwards. Any broken rule throws std::logic_error from the constructor, so a schema that
 * exists has names fit for SQL and a usable key.
 */
#include "system/objectdb/ObjectSchema.hpp"

#include <algorithm>
#include <stdexcept>

namespace sys::objectdb {
namespace {

// Class and property names become table and column names, so they are restricted to plain
// identifiers; the "objectdb_" prefix is kept for the layer's own tables and columns.
bool isPlainIdentifier(std::string_view name) {
    // Accepts "title" and "_x1"; refuses "1st", "my-name" and an empty name, which must not reach
    // front() below.
    if (name.empty() || name.starts_with("objectdb_")) {
        return false;
    }
    const auto isLetter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return isLetter(name.front()) &&
           std::all_of(name.begin(), name.end(), [&](char c) { return isLetter(c) || isDigit(c); });
}

} // namespace

ObjectSchema::ObjectSchema(std::string_view className, std::string_view primaryKey,
                           std::vector<PropertyInfo> properties)
    : name_(className)
    , properties_(std::move(properties)) {
    if (!isPlainIdentifier(name_)) {
        throw std::logic_error("object class name is not a plain identifier: " + name_);
    }
    for (std::size_t i = 0; i < properties_.size(); ++i) {
        const auto& property = properties_[i];
        // find answers the first match, so for the names id, title, id the third one gives 0
        // instead of 2 and is refused as repeated.
        if (!isPlainIdentifier(property.name) || find(property.name) != i) {
            throw std::logic_error("bad or repeated property name in " + name_ + ": " +
                                   property.name);
        }
    }
    const auto key = find(primaryKey);
    // The key must be present in every object: rows::add takes it out of the values as a
    // std::string to find the row an upsert updated.
    if (!key || properties_[*key].type != PropertyType::text || properties_[*key].optional) {
        throw std::logic_error("primary key of " + name_ + " must be a text property");
    }
    primaryKeyIndex_ = *key;
}

std::optional<std::size_t> ObjectSchema::find(std::string_view propertyName) const {
    const auto it = std::find_if(properties_.begin(), properties_.end(),
                                 [&](const PropertyInfo& p) { return p.name == propertyName; });
    if (it == properties_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - properties_.begin());
}

// The slower way for indexOf, comparing texts, used when the name does not lie at the address of a
// declared key.
std::size_t ObjectSchema::indexOfText(std::string_view propertyName) const {
    if (const auto index = find(propertyName)) {
        return *index;
    }
    throw std::logic_error(name_ + " has no property " + std::string(propertyName));
}

} // namespace sys::objectdb
