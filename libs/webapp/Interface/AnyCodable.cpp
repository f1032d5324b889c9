/*
 * Converts between JSON and the variant. Lists and maps recurse, since their elements are
 * AnyCodable values that go through the same constructor and the same encode.
 */
#include "libs/webapp/Interface/AnyCodable.hpp"

namespace wirelet {

// Integers are tried before doubles so that 3 is held as an integer, while 2.5 falls through to
// the double.
AnyCodable::AnyCodable(const sys::Decoder& decoder) {
    if (decoder.decodeNil()) {
        value = Null{};
    } else if (const auto flag = decoder.readBool()) {
        value = *flag;
    } else if (const auto integer = decoder.readInteger()) {
        value = *integer;
    } else if (const auto number = decoder.readDouble()) {
        value = *number;
    } else if (const std::string* text = decoder.readString()) {
        value = *text;
    } else if (decoder.isUnkeyedContainer()) {
        value = decoder.decode<List>();
    } else if (decoder.isKeyedContainer()) {
        value = decoder.decode<Map>();
    } else {
        throw decoder.dataCorrupted("AnyCodable cannot decode value");
    }
}

void AnyCodable::encode(sys::Encoder& encoder) const {
    std::visit(
        [&encoder](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            // The choice is made at compile time, so encode(held) is not instantiated for Null,
            // which has no encoding of its own.
            if constexpr (std::same_as<Held, Null>) {
                encoder.encodeNil();
            } else {
                encoder.encode(held);
            }
        },
        value);
}

} // namespace wirelet
