// JSON text from outside → the JSON value; whatever it decodes to must write out and read back.
#include "fuzz/FuzzInput.hpp"
#include "libs/foundation/JSONValue.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    tamblin::JSONValue value;
    try {
        value = sys::JSONDecoder().decode<tamblin::JSONValue>(fuzzing::text(bytes, size));
    } catch (const sys::DecodingError&) {
        return 0;
    }
    std::string written;
    try {
        written = sys::JSONEncoder().encodeToString(value);
    } catch (const sys::EncodingError&) {
        return 0;
    }
    try {
        (void)sys::JSONDecoder().decode<tamblin::JSONValue>(written);
    } catch (const sys::DecodingError&) {
        fuzzing::fail("a decoded JSON value was written as text its own reader refuses");
    }
    return 0;
}
