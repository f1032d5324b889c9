// A JSON value of any kind, held as plain values: null, a truth value, a signed 64-bit integer,
// a double, a text, a list or a text-keyed map. The kinds stay apart: a JSON 1 is an integer and
// never a truth value, a JSON true never a number.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace wirelet {

struct AnyCodable {
    struct Null {
        friend bool operator==(Null, Null) = default;
    };
    using List = std::vector<AnyCodable>;
    using Map = std::map<std::string, AnyCodable>;
    using Value = std::variant<Null, bool, std::int64_t, double, std::string, List, Map>;

    AnyCodable()
        : value(Null{}) {}
    AnyCodable(Value value)
        : value(std::move(value)) {}

    // Reads, first success wins: null, truth value, integer, double, text, list, map.
    explicit AnyCodable(const sys::Decoder& decoder);
    // Writes the value as it is; a double that is not finite fails with the encoder's error.
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const AnyCodable&, const AnyCodable&) = default;

    Value value;
};

} // namespace wirelet
