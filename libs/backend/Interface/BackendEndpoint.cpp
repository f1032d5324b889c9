/*
 * Converts the endpoint override to and from its keyed form, names it for display and filters
 * typed URLs. Decoding and encoding go through one key table indexed by the kind, so what one
 * writes the other can read.
 */
#include "libs/backend/Interface/BackendEndpoint.hpp"

#include "system/foundation/URL.hpp"

#include <array>

namespace kestrin {
namespace {

// Must follow the order of the `Kind` enumerators: decoding casts an index of this table to a
// kind, and encoding casts the kind back to an index.
constexpr std::array<const char*, 3> caseKeys{"preProduction", "staging", "custom"};

struct URLPayload {
    std::string url;
    explicit URLPayload(const sys::Decoder& decoder)
        : url(decodeURL(decoder, "_0")) {}
};

} // namespace

BackendEndpointOverride::BackendEndpointOverride(const sys::Decoder& decoder) {
    decoder.requireKeyedContainer();
    std::optional<std::size_t> found;
    std::size_t count = 0;
    for (std::size_t i = 0; i < caseKeys.size(); ++i) {
        if (decoder.contains(caseKeys[i])) {
            found = i;
            ++count;
        }
    }
    // An object with both "staging" and "custom" counts 2 and throws, as does one with neither key
    // nor "preProduction". Past this check `found` is certain to be set.
    if (count != 1) {
        throw decoder.typeMismatch("BackendEndpointOverride",
                                   "Invalid number of keys found, expected one.");
    }
    kind = static_cast<Kind>(*found);
    url = decoder.decode<URLPayload>(caseKeys[*found]).url;
}

std::string BackendEndpointOverride::optionName(
    const std::optional<BackendEndpointOverride>& endpointOverride) {
    if (!endpointOverride) {
        return "Production";
    }
    switch (endpointOverride->kind) {
    case Kind::preProduction:
        return "Preproduction";
    case Kind::staging:
        return "Staging";
    case Kind::custom:
        return "Custom";
    }
    // Reached only when the kind holds a number outside the enumerators.
    return "Custom";
}

std::optional<std::string> customEndpointURL(std::string text) {
    // Removes a single slash, so a text ending in "//" still ends in "/".
    if (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    const auto url = sys::URL::fromString(text);
    if (!url || url->scheme() != "https" || !url->host() || url->host()->empty() || url->user() ||
        url->password()) {
        return std::nullopt;
    }
    return url->absoluteString();
}

void BackendEndpointOverride::encode(sys::Encoder& encoder) const {
    encoder.encode(caseKeys[static_cast<std::size_t>(kind)],
                   std::map<std::string, std::string>{{"_0", url}});
}

} // namespace kestrin
