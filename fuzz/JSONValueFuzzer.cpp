// JSON text from outside → the JSON value; whatever it decodes to must write out and read back.
#include "fuzz/ReadsBack.hpp"
#include "libs/foundation/JSONValue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)fuzzing::checkReadsBack<tamblin::JSONValue>(fuzzing::text(bytes, size));
    return 0;
}
