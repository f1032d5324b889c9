// A legacy keychain item's bytes (a binary property list holding a keyed archive) → its values.
#include "fuzz/FuzzInput.hpp"
#include "libs/analytics/Sources/Core/KeyedArchive.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)vesko::unarchiveKeyedDictionary(fuzzing::data(bytes, size));
    return 0;
}
