// The stored shape of one object class: its name, primary key and ordered properties.
#pragma once

#include "system/objectdb/Property.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sys::objectdb {

class ObjectSchema {
public:
    // The primary key must name one of the properties, of type text.
    template <class Key, class... Properties>
    ObjectSchema(std::string_view className, const Property<Key>& primaryKey,
                 const Properties&... properties)
        : ObjectSchema(className, primaryKey.name, {describe(properties)...}) {
        static_assert(std::is_same_v<Key, std::string>, "primary keys are text");
        keyNames_ = {properties.name...};
    }

    ObjectSchema(std::string_view className, std::string_view primaryKey,
                 std::vector<PropertyInfo> properties);

    const std::string& name() const { return name_; }
    const std::vector<PropertyInfo>& properties() const { return properties_; }
    std::size_t primaryKeyIndex() const { return primaryKeyIndex_; }

    // Index of the property with this name; a name the class does not declare is a
    // programming error of the record class and throws std::logic_error. The name of one of
    // the class's own property keys is found by its address, without comparing texts.
    std::size_t indexOf(std::string_view propertyName) const {
        // The same text in the same place is the same name.
        for (std::size_t i = 0; i < keyNames_.size(); ++i) {
            if (keyNames_[i].data() == propertyName.data() &&
                keyNames_[i].size() == propertyName.size()) {
                return i;
            }
        }
        return indexOfText(propertyName);
    }
    std::optional<std::size_t> find(std::string_view propertyName) const;

private:
    std::string name_;
    std::vector<PropertyInfo> properties_;
    std::size_t indexOfText(std::string_view propertyName) const;

    // The names of the property keys the class was declared with, in place, by property.
    std::vector<std::string_view> keyNames_;
    std::size_t primaryKeyIndex_ = 0;
};

} // namespace sys::objectdb
