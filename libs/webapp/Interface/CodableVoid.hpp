// The empty value that stands for a missing input or output of a web-app function: it encodes
// as an empty JSON object and decodes from any JSON value without reading it.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <map>
#include <string>

namespace wirelet {

struct CodableVoid {
    CodableVoid() = default;
    explicit CodableVoid(const sys::Decoder&) {}
    void encode(sys::Encoder& encoder) const { encoder.encode(std::map<std::string, int>{}); }

    friend bool operator==(const CodableVoid&, const CodableVoid&) = default;
};

} // namespace wirelet
