// The backend's setup reply and its settings document → the setup response; the stored state
// built from it must be written in a form that reads back.
#include "Velmora/AppSettings.hpp"
#include "fuzz/FuzzInput.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/backend/Interface/SetupResponse.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

using Response = kestrin::SetupResponse<velmora::AppSettings>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::optional<Response> response;
    try {
        response = sys::JSONDecoder().decode<Response>(fuzzing::text(bytes, size));
    } catch (const sys::DecodingError&) {
        return 0;
    } catch (const kestrin::KestrinError&) {
        return 0;
    }
    std::string written;
    try {
        written = sys::JSONEncoder().encodeToString(*response);
    } catch (const sys::EncodingError&) {
        return 0;
    }
    try {
        (void)sys::JSONDecoder().decode<Response>(written);
    } catch (const std::exception&) {
        fuzzing::fail("a decoded setup response was written in a form its reader refuses");
    }
    return 0;
}
