// The backend client's stored state (decrypted bytes from disk) → the state; a state that reads
// must write out and read back.
#include "Velmora/AppSettings.hpp"
#include "fuzz/ReadsBack.hpp"
#include "libs/backend/Implementation/KestrinState.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)fuzzing::checkReadsBack<kestrin::State<velmora::AppSettings>>(fuzzing::text(bytes, size));
    return 0;
}
