// A stored object of the object database, or one not yet added: the base of every record
// class. Copies share the object, as records of the database do: adding one copy to the
// database makes every copy a stored object, and reads of a stored object see the database.
#pragma once

#include "system/foundation/Date.hpp"
#include "system/objectdb/ObjectSchema.hpp"
#include "system/objectdb/Property.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sys::objectdb {

class Object;
struct ObjectState;

// A property value without its static type. Links hold the linked Object, lists a vector.
using Value = std::variant<std::monostate, std::int64_t, double, bool, std::string, sys::Date,
                           Object, std::vector<Object>>;

template <class T>
struct ValueTraits;

class Object {
public:
    // A new object, not in any database, with the zero value of each property (empty text,
    // 0, false, the reference date, absent optionals and links, empty lists).
    explicit Object(const ObjectSchema& schema);
    explicit Object(std::shared_ptr<ObjectState> state);

    const ObjectSchema& schema() const { return *schema_; }
    bool isManaged() const;
    // True for a stored object that has been deleted from its database.
    bool isInvalidated() const;

    // Reading a deleted object, or changing a stored one outside a write transaction,
    // throws DatabaseError.
    template <class T>
    typename ValueTraits<T>::Type get(const Property<T>& property) const {
        return ValueTraits<T>::read(*this, schema().indexOf(property.name));
    }
    template <class T>
    void set(const Property<T>& property, typename ValueTraits<T>::Type newValue) {
        setValue(schema().indexOf(property.name), ValueTraits<T>::toValue(std::move(newValue)));
    }

    Value value(std::string_view propertyName) const;
    void setValue(std::string_view propertyName, Value newValue);

    // The value of property `index` (in the schema's order) as a Value, and as a text or number
    // in place, without making a Value: nothing when it is absent. The latter throw
    // std::logic_error when the property is not of the type asked for (a text, an integer or
    // boolean, a real or date).
    Value value(std::size_t index) const;
    std::optional<std::string_view> text(std::size_t index) const;
    std::optional<std::int64_t> integer(std::size_t index, PropertyType type) const;
    std::optional<double> real(std::size_t index, PropertyType type) const;

    const std::shared_ptr<ObjectState>& state() const { return state_; }

    // The same stored object (same database and row), or the same object not yet added.
    friend bool operator==(const Object& lhs, const Object& rhs);

private:
    void setValue(std::size_t index, Value&& newValue);
    [[noreturn]] void wrongType(std::size_t index) const;

    std::shared_ptr<ObjectState> state_;
    // The state's schema, which never changes, kept in the handle so that a property is found
    // without reaching the state.
    const ObjectSchema* schema_;
};

// Reads a text or number property in place, as its C++ type.
template <class T>
struct ScalarRead;
template <>
struct ScalarRead<std::string> {
    static std::optional<std::string> read(const Object& object, std::size_t index) {
        const auto text = object.text(index);
        return text ? std::optional<std::string>(std::in_place, *text) : std::nullopt;
    }
};
template <>
struct ScalarRead<std::int64_t> {
    static std::optional<std::int64_t> read(const Object& object, std::size_t index) {
        return object.integer(index, PropertyType::integer);
    }
};
template <>
struct ScalarRead<bool> {
    static std::optional<bool> read(const Object& object, std::size_t index) {
        const auto value = object.integer(index, PropertyType::boolean);
        return value ? std::optional<bool>(*value != 0) : std::nullopt;
    }
};
template <>
struct ScalarRead<double> {
    static std::optional<double> read(const Object& object, std::size_t index) {
        return object.real(index, PropertyType::real);
    }
};
template <>
struct ScalarRead<sys::Date> {
    static std::optional<sys::Date> read(const Object& object, std::size_t index) {
        const auto value = object.real(index, PropertyType::date);
        return value ? std::optional<sys::Date>(sys::Date{*value}) : std::nullopt;
    }
};

template <class T>
struct ValueTraits {
    using Type = T;
    static T read(const Object& object, std::size_t index) {
        // Values that are not optional are always there: in new objects from the start, and
        // in NOT NULL columns.
        return ScalarRead<T>::read(object, index).value();
    }
    static Value toValue(T value) { return Value(std::move(value)); }
};

// A text is made straight from the one in place, without an optional to move it out of.
template <>
struct ValueTraits<std::string> {
    using Type = std::string;
    static std::string read(const Object& object, std::size_t index) {
        return std::string(object.text(index).value());
    }
    static Value toValue(std::string value) { return Value(std::move(value)); }
};

template <class T>
struct ValueTraits<std::optional<T>> {
    using Type = std::optional<T>;
    static Type read(const Object& object, std::size_t index) {
        return ScalarRead<T>::read(object, index);
    }
    static Value toValue(Type value) { return value ? Value(std::move(*value)) : Value(); }
};

// Record classes derive from Object and are constructed from an Object of their schema.
template <class R>
struct ValueTraits<Link<R>> {
    using Type = std::optional<R>;
    static Type read(const Object& object, std::size_t index) {
        auto value = object.value(index);
        if (std::holds_alternative<std::monostate>(value)) {
            return std::nullopt;
        }
        return R(std::get<Object>(std::move(value)));
    }
    static Value toValue(Type value) { return value ? Value(Object(*value)) : Value(); }
};

template <class R>
struct ValueTraits<List<R>> {
    using Type = std::vector<R>;
    static Type read(const Object& object, std::size_t index) {
        auto objects = std::get<std::vector<Object>>(object.value(index));
        return Type(objects.begin(), objects.end());
    }
    static Value toValue(Type value) {
        return Value(std::vector<Object>(value.begin(), value.end()));
    }
};

} // namespace sys::objectdb
