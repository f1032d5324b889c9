// Replies of the ad server → the ad SDKs' values: the answer to a load, the answer to a bid
// request and a creative's address resolved against the server (the first byte picks the
// reader). Every reply is a value or an error, and a resolved address reads back as a URL.
#include "fuzz/FuzzInput.hpp"
#include "system/foundation/URL.hpp"
#include "system/sdk/ads/client/AdReplies.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto [reader, input] = fuzzing::pickReader(bytes, size, 3);
    switch (reader) {
    case 0:
        (void)sys::sdk::ads::readAdReply(input, "unit");
        break;
    case 1:
        (void)sys::sdk::ads::readBidReply(input);
        break;
    default: {
        static const sys::URL server = *sys::URL::fromString("http://127.0.0.1:8080/ads/");
        if (const auto resolved = server.resolving(input)) {
            const auto again = sys::URL::fromString(resolved->absoluteString());
            if (!again || again->isWebURL() != resolved->isWebURL()) {
                fuzzing::fail("a resolved address does not read back as the same URL");
            }
        }
        break;
    }
    }
    return 0;
}
