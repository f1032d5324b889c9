// Schema-less JSON of the platform configuration's app part: a JSON object read into a map of
// plain values (boolean, integer, text, floating point, object, array, and null inside arrays)
// and written back.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace tilvane {

struct FreeFormValue;
using FreeFormObject = std::map<std::string, FreeFormValue>;
using FreeFormArray = std::vector<FreeFormValue>;

struct FreeFormValue {
    // std::monostate is the empty entry that an array keeps for a JSON null.
    using Storage = std::variant<std::monostate, bool, std::int64_t, std::string, double,
                                 FreeFormObject, FreeFormArray>;
    Storage value;

    FreeFormValue() = default;
    template <class T>
        requires std::constructible_from<Storage, T&&>
    FreeFormValue(T&& v)
        : value(std::forward<T>(v)) {}

    template <class T>
    const T* get() const {
        return std::get_if<T>(&value);
    }
    // Writes the value as FreeForm encoding does (an empty entry as null).
    void encode(sys::Encoder& encoder) const;
    friend bool operator==(const FreeFormValue&, const FreeFormValue&) = default;
};

// What to do with a member or element that reads as none of the kinds and is not null.
enum class UnreadableValue { fail, drop };

// Each member is read as the first kind that fits, in this order: boolean, integer, text,
// floating point, object, array. Null members are left out of the map. A member that fits no
// kind fails with dataCorrupted "Unable to decode value", or is left out with `drop`.
FreeFormObject decodeFreeFormObject(const sys::Decoder& container,
                                    UnreadableValue unreadable = UnreadableValue::fail);
// As above per element; a null element becomes an empty entry in its place.
FreeFormArray decodeFreeFormArray(const sys::Decoder& container,
                                  UnreadableValue unreadable = UnreadableValue::fail);

// Writes every entry in the map's order; a floating-point value the JSON layer cannot write
// (not finite) fails with an encoding error "Invalid JSON value" at that entry's path.
void encodeFreeFormObject(sys::Encoder& container, const FreeFormObject& object);
void encodeFreeFormArray(sys::Encoder& container, const FreeFormArray& array);

} // namespace tilvane
