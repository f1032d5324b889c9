/*
 * Reads and writes the three token fields; both directions must use the same keys, or an end could
 * not read the token its start made.
 */
#include "libs/diagnostics/OperationMetadata.hpp"

namespace lurkwell {

OperationMetadata::OperationMetadata(const sys::Decoder& decoder)
    : id(decoder.decode<std::string>("id"))
    , startTime(decoder.decode<double>("startTime"))
    , debugEvent(decoder.decode<DebugEvent>("debugEvent")) {}

void OperationMetadata::encode(sys::Encoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("startTime", startTime);
    encoder.encode("debugEvent", debugEvent);
}

} // namespace lurkwell
