// The recognition service's reply body → the recognised problem or why there is none.
#include "Velmora/Solving/MathPixService.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)velmora::MathPixService::parseResponse(fuzzing::data(bytes, size));
    return 0;
}
