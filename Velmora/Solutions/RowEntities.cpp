/*
 * Converts a step to and from keyed storage, with both directions sharing the same four keys so
 * that a written step can be read back; only the description may be missing.
 */
#include "Velmora/Solutions/RowEntities.hpp"

namespace velmora {

StepEntity::StepEntity(const sys::Decoder& decoder)
    : number(decoder.decode<std::string>("number"))
    , description(decoder.decodeIfPresent<std::string>("description"))
    , latex(decoder.decode<std::string>("latex"))
    , original(decoder.decode<std::string>("original")) {}

void StepEntity::encode(sys::Encoder& encoder) const {
    encoder.encode("number", number);
    encoder.encodeIfPresent("description", description);
    encoder.encode("latex", latex);
    encoder.encode("original", original);
}

} // namespace velmora
