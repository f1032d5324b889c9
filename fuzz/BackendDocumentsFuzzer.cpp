// The backend's setup reply and its settings document → the setup response, which must write
// out and read back.
#include "Velmora/AppSettings.hpp"
#include "fuzz/ReadsBack.hpp"
#include "libs/backend/Interface/SetupResponse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)fuzzing::checkReadsBack<kestrin::SetupResponse<velmora::AppSettings>>(
        fuzzing::text(bytes, size));
    return 0;
}
