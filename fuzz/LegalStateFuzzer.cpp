// The legal library's stored state (decrypted bytes from the user defaults) → the state; a state
// that reads must write out and read back.
#include "fuzz/ReadsBack.hpp"
#include "libs/legal/Implementation/LegalStateStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)fuzzing::checkReadsBack<torvlegal::InternalState>(fuzzing::text(bytes, size));
    return 0;
}
