/*
 * Gives access to an object's properties in two modes. A new object keeps its values in its
 * ObjectState, by property index; once the state has a store, reads and writes go through the rows
 * functions instead. Access by name finds the index first. The typed readers text, integer and
 * real avoid building a Value, and setValue checks the type before either mode stores anything.
 */
#include "system/objectdb/Object.hpp"

#include "system/objectdb/ObjectRows.hpp"
#include "system/objectdb/ObjectState.hpp"
#include "system/objectdb/Store.hpp"

#include <algorithm>
#include <stdexcept>

namespace sys::objectdb {
namespace {

// The value a property of a new object starts with. A link starts empty even when it is not
// optional, although fits would refuse that empty value in a later setValue.
Value zeroValue(const PropertyInfo& property) {
    if (property.optional) {
        return Value();
    }
    switch (property.type) {
    case PropertyType::text:
        return std::string();
    case PropertyType::integer:
        return std::int64_t{0};
    case PropertyType::real:
        return 0.0;
    case PropertyType::boolean:
        return false;
    case PropertyType::date:
        return sys::Date{};
    case PropertyType::list:
        return std::vector<Object>();
    case PropertyType::link:
        break;
    }
    return Value();
}

// Types must match exactly, without conversion: an integer given for a real property is refused.
// The empty value passes just for optional properties.
bool fits(const PropertyInfo& property, const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) {
        return property.optional;
    }
    switch (property.type) {
    case PropertyType::text:
        return std::holds_alternative<std::string>(value);
    case PropertyType::integer:
        return std::holds_alternative<std::int64_t>(value);
    case PropertyType::real:
        return std::holds_alternative<double>(value);
    case PropertyType::boolean:
        return std::holds_alternative<bool>(value);
    case PropertyType::date:
        return std::holds_alternative<sys::Date>(value);
    case PropertyType::link:
        // Links and list elements are matched by the class name of their schema, not by its
        // address.
        return std::holds_alternative<Object>(value) &&
               std::get<Object>(value).schema().name() == property.target;
    case PropertyType::list: {
        const auto* list = std::get_if<std::vector<Object>>(&value);
        // An empty list fits, as all_of is true when there are no elements.
        return list && std::all_of(list->begin(), list->end(), [&](const Object& o) {
                   return o.schema().name() == property.target;
               });
    }
    }
    return false;
}

} // namespace

Object::Object(const ObjectSchema& schema)
    : state_(std::make_shared<ObjectState>())
    , schema_(&schema) {
    state_->schema = &schema;
    state_->values.reserve(schema.properties().size());
    // Values are pushed in the order of the properties, which lets a property index serve as the
    // index into values.
    for (const auto& property : schema.properties()) {
        state_->values.push_back(zeroValue(property));
    }
}

// The schema is taken from state_, because the parameter has been moved from by then. The state
// must not be null.
Object::Object(std::shared_ptr<ObjectState> state)
    : state_(std::move(state))
    , schema_(state_->schema) {}

bool Object::isManaged() const {
    return state_->store != nullptr;
}

// An object that was never stored is not invalidated; for a stored one its row is looked up.
bool Object::isInvalidated() const {
    return isManaged() && !rows::exists(*state_);
}

Value Object::value(std::string_view propertyName) const {
    return value(schema_->indexOf(propertyName));
}

void Object::setValue(std::string_view propertyName, Value newValue) {
    setValue(schema_->indexOf(propertyName), std::move(newValue));
}

Value Object::value(std::size_t index) const {
    if (!isManaged()) {
        return state_->values[index];
    }
    return rows::value(*state_, index);
}

void Object::setValue(std::size_t index, Value&& newValue) {
    // Checked before the modes part, so a refused value leaves the object unchanged and a new
    // object cannot gather values that its class does not allow.
    if (!fits(schema_->properties()[index], newValue)) {
        throw std::logic_error("value of the wrong type for " + schema_->name() + "." +
                               schema_->properties()[index].name);
    }
    if (!isManaged()) {
        state_->values[index] = std::move(newValue);
        return;
    }
    rows::setValue(*state_, index, std::move(newValue));
}

std::optional<std::string_view> Object::text(std::size_t index) const {
    if (schema_->properties()[index].type != PropertyType::text) {
        wrongType(index);
    }
    if (!isManaged()) {
        // The view refers to the string inside the state, so it must not be used after that
        // property is set again. An empty optional gives nullopt, unlike an empty string.
        const auto* text = std::get_if<std::string>(&state_->values[index]);
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    }
    const auto& table = rows::loaded(*state_); // before the row, which a reload moves
    return table.text(state_->cachedRow, index);
}

// Serves more than one property type; the caller passes the one it expects, and a property
// declared otherwise throws.
std::optional<std::int64_t> Object::integer(std::size_t index, PropertyType type) const {
    if (schema_->properties()[index].type != type) {
        wrongType(index);
    }
    if (!isManaged()) {
        const auto& value = state_->values[index];
        // A boolean of a new object is held as bool, so true is returned as 1 and false as 0.
        if (const auto* flag = std::get_if<bool>(&value)) {
            return *flag ? 1 : 0;
        }
        const auto* number = std::get_if<std::int64_t>(&value);
        return number ? std::optional<std::int64_t>(*number) : std::nullopt;
    }
    const auto& table = rows::loaded(*state_); // before the row, which a reload moves
    return table.integer(state_->cachedRow, index);
}

std::optional<double> Object::real(std::size_t index, PropertyType type) const {
    if (schema_->properties()[index].type != type) {
        wrongType(index);
    }
    if (!isManaged()) {
        const auto& value = state_->values[index];
        // A date is given as its number of seconds, so dates and reals share this reader.
        if (const auto* date = std::get_if<sys::Date>(&value)) {
            return date->timeIntervalSinceReferenceDate;
        }
        const auto* number = std::get_if<double>(&value);
        return number ? std::optional<double>(*number) : std::nullopt;
    }
    const auto& table = rows::loaded(*state_); // before the row, which a reload moves
    return table.real(state_->cachedRow, index);
}

// Throws in each case, so the readers go on only with a matching type.
void Object::wrongType(std::size_t index) const {
    throw std::logic_error(schema_->name() + "." + schema_->properties()[index].name +
                           " is read as another type than its own");
}

// Identity, not equal content: two new objects with the same values differ unless they share a
// state.
bool operator==(const Object& lhs, const Object& rhs) {
    if (lhs.state_ == rhs.state_) {
        return true;
    }
    // The store must be set, or two new objects would match through their null stores. The class
    // name is compared because row numbers belong to a class's table: row 3 of one class is not
    // row 3 of another.
    return lhs.state_->store && lhs.state_->store == rhs.state_->store &&
           lhs.schema_->name() == rhs.schema_->name() && lhs.state_->row == rhs.state_->row;
}

} // namespace sys::objectdb
