// The layer that keeps a typed value as JSON in the bytes of an inner storage.
#pragma once

#include "libs/storage/Persistence/Storage.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <optional>

namespace persistenceimplementation {

// Read: bytes that do not decode as a Value read as nothing, without a report. Write: an
// encoding error is thrown and nothing is written. An encoder gives bytes from a value
// (`encode(value)`), a decoder a value from bytes (`decode<Value>(bytes)`), both failing with
// the coding model's errors.
template <class Value, class Encoder, class Decoder>
persistence::Storage<Value> codable(persistence::Storage<sys::Data> inner, Encoder encoder,
                                    Decoder decoder) {
    return persistence::Storage<Value>(
        [inner, decoder]() -> std::optional<Value> {
            const std::optional<sys::Data> bytes = inner.get();
            if (!bytes) {
                return std::nullopt;
            }
            try {
                return decoder.template decode<Value>(*bytes);
            } catch (const sys::DecodingError&) {
                return std::nullopt;
            }
        },
        [inner, encoder](const Value& value) { inner.set(encoder.encode(value)); });
}

// With the platform's JSON coder in its default settings.
template <class Value>
persistence::Storage<Value> codable(persistence::Storage<sys::Data> inner) {
    return codable<Value>(std::move(inner), sys::JSONEncoder(), sys::JSONDecoder());
}

} // namespace persistenceimplementation
