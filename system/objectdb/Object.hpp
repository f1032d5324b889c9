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

    const ObjectSchema& schema() const;
    bool isManaged() const;
    // True for a stored object that has been deleted from its database.
    bool isInvalidated() const;

    // Reading a deleted object, or changing a stored one outside a write transaction,
    // throws DatabaseError.
    template <class T>
    typename ValueTraits<T>::Type get(const Property<T>& property) const {
        return ValueTraits<T>::fromValue(value(property.name));
    }
    template <class T>
    void set(const Property<T>& property, typename ValueTraits<T>::Type newValue) {
        setValue(property.name, ValueTraits<T>::toValue(std::move(newValue)));
    }

    Value value(std::string_view propertyName) const;
    void setValue(std::string_view propertyName, Value newValue);

    const std::shared_ptr<ObjectState>& state() const { return state_; }

    // The same stored object (same database and row), or the same object not yet added.
    friend bool operator==(const Object& lhs, const Object& rhs);

private:
    std::shared_ptr<ObjectState> state_;
};

template <class T>
struct ValueTraits {
    using Type = T;
    static T fromValue(Value value) { return std::get<T>(std::move(value)); }
    static Value toValue(T value) { return Value(std::move(value)); }
};

template <class T>
struct ValueTraits<std::optional<T>> {
    using Type = std::optional<T>;
    static Type fromValue(Value value) {
        if (std::holds_alternative<std::monostate>(value)) {
            return std::nullopt;
        }
        return std::get<T>(std::move(value));
    }
    static Value toValue(Type value) { return value ? Value(std::move(*value)) : Value(); }
};

// Record classes derive from Object and are constructed from an Object of their schema.
template <class R>
struct ValueTraits<Link<R>> {
    using Type = std::optional<R>;
    static Type fromValue(Value value) {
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
    static Type fromValue(Value value) {
        auto objects = std::get<std::vector<Object>>(std::move(value));
        return Type(objects.begin(), objects.end());
    }
    static Value toValue(Type value) {
        return Value(std::vector<Object>(value.begin(), value.end()));
    }
};

} // namespace sys::objectdb
