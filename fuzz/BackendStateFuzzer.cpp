// The backend client's stored state (decrypted bytes from disk) → the state; a state that reads
// must write out and read back.
#include "Velmora/AppSettings.hpp"
#include "fuzz/FuzzInput.hpp"
#include "libs/backend/Implementation/KestrinState.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

using State = kestrin::State<velmora::AppSettings>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::optional<State> state;
    try {
        state = sys::JSONDecoder().decode<State>(fuzzing::text(bytes, size));
    } catch (const sys::DecodingError&) {
        return 0;
    } catch (const kestrin::KestrinError&) {
        return 0;
    }
    std::string written;
    try {
        written = sys::JSONEncoder().encodeToString(*state);
    } catch (const sys::EncodingError&) {
        return 0;
    }
    try {
        (void)sys::JSONDecoder().decode<State>(written);
    } catch (const std::exception&) {
        fuzzing::fail("a stored state read back refused after being written");
    }
    return 0;
}
