// The record of which process uploads: the process id the last starting engine wrote.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/UUID.hpp"

namespace lurkwell {

struct ProcessID {
    sys::UUID id;

    explicit ProcessID(sys::UUID id)
        : id(id) {}
    // {"id": <upper-case UUID text>}
    explicit ProcessID(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

} // namespace lurkwell
