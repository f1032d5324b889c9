// URL texts from servers, links and settings → the URL, its components and their decoding. A
// text that parses keeps its text; what percent-decoding gives encodes and decodes back to it.
#include "fuzz/FuzzInput.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/foundation/URL.hpp"
#include "system/foundation/URLComponents.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text = fuzzing::text(bytes, size);
    if (const auto url = sys::URL::fromString(text)) {
        if (url->absoluteString() != text) {
            fuzzing::fail("a parsed URL changed its text");
        }
        (void)url->host();
        (void)url->path();
        (void)url->lastPathComponent();
        (void)url->redactedString();
    }
    if (const auto components = sys::URLComponents::fromString(text)) {
        (void)components->queryItems();
        (void)components->url();
    }
    if (const auto decoded = sys::removingPercentEncoding(text)) {
        const std::string encoded =
            sys::addingPercentEncoding(*decoded, sys::URLCharacterSet::urlQueryItemStrictAllowed);
        if (sys::removingPercentEncoding(encoded) != decoded) {
            fuzzing::fail("percent-encoding a decoded text did not decode back to it");
        }
    }
    return 0;
}
