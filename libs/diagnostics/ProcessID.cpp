/*
 * Stores the process id as UUID text and reads it back; text that is not a UUID is reported as
 * corrupted data, not replaced.
 */
#include "libs/diagnostics/ProcessID.hpp"

namespace lurkwell {

ProcessID::ProcessID(const sys::Decoder& decoder) {
    const std::string text = decoder.decode<std::string>("id");
    const auto parsed = sys::UUID::fromString(text);
    if (!parsed) {
        throw decoder.dataCorrupted("Attempted to decode UUID from invalid UUID string.");
    }
    id = *parsed;
}

void ProcessID::encode(sys::Encoder& encoder) const {
    encoder.encode("id", id.uuidString());
}

} // namespace lurkwell
