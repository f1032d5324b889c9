#include "libs/backend/Interface/BackendEndpoint.hpp"

#include <array>

namespace kestrin {
namespace {

constexpr std::array<const char*, 3> caseKeys{"preProduction", "staging", "custom"};

struct URLPayload {
    std::string url;
    explicit URLPayload(const sys::Decoder& decoder)
        : url(decodeURL(decoder, "_0")) {}
};

} // namespace

BackendEndpointOverride::BackendEndpointOverride(const sys::Decoder& decoder) {
    decoder.requireKeyedContainer();
    for (std::size_t i = 0; i < caseKeys.size(); ++i) {
        if (decoder.contains(caseKeys[i])) {
            kind = static_cast<Kind>(i);
            url = decoder.decode<URLPayload>(caseKeys[i]).url;
            return;
        }
    }
    throw decoder.dataCorrupted("No backend endpoint override case found.");
}

void BackendEndpointOverride::encode(sys::Encoder& encoder) const {
    encoder.encode(caseKeys[static_cast<std::size_t>(kind)],
                   std::map<std::string, std::string>{{"_0", url}});
}

} // namespace kestrin
