// A small library state for the storage tests.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <ostream>
#include <string>

namespace storagetests {

struct TestState {
    std::string name;
    int count = 0;

    TestState(std::string name_, int count_)
        : name(std::move(name_))
        , count(count_) {}
    // Both keys are required: the codable layer's tests expect a state without a count to read as
    // nothing.
    explicit TestState(const sys::Decoder& decoder)
        : name(decoder.decode<std::string>("name"))
        , count(decoder.decode<int>("count")) {}

    // The keys must match those of the decoding constructor, or a written state would not read
    // back.
    void encode(sys::Encoder& encoder) const {
        encoder.encode("name", name);
        encoder.encode("count", count);
    }

    friend bool operator==(const TestState&, const TestState&) = default;
    // The console logger test compares this text exactly, as in "state #3".
    friend std::ostream& operator<<(std::ostream& out, const TestState& state) {
        return out << state.name << " #" << state.count;
    }
};

} // namespace storagetests
