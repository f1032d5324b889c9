// A store receipt from disk → the receipt reader, and the same bytes as the signed attributes
// of a receipt: each either gives a version or a typed refusal.
#include "fuzz/FuzzInput.hpp"
#include "system/store/ReceiptReader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto file = fuzzing::scratchFile("receipt", bytes, size);
    try {
        (void)sys::store::ReceiptReader::originalApplicationVersion(file, "");
        fuzzing::fail("a receipt verified without a trusted certificate");
    } catch (const sys::store::ReceiptError&) {
    }
    try {
        (void)sys::store::ReceiptReader::originalApplicationVersion(
            std::span<const std::uint8_t>(bytes, size));
    } catch (const sys::store::ReceiptError&) {
    }
    return 0;
}
