// A problem text → its problem type.
#include "Velmora/Solving/EquationParser.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)velmora::EquationParser::parse(fuzzing::text(bytes, size));
    return 0;
}
