// The user defaults' file text from disk → property-list values; what reads must write out and
// read back equal.
#include "fuzz/FuzzInput.hpp"
#include "system/defaults/PropertyListFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    sys::PropertyListValue::Dictionary dictionary;
    try {
        dictionary = sys::PropertyListFile::read(fuzzing::text(bytes, size));
    } catch (const sys::PropertyListFileError&) {
        return 0;
    }
    try {
        if (!(sys::PropertyListFile::read(sys::PropertyListFile::write(dictionary)) ==
              dictionary)) {
            fuzzing::fail("a property list read back different from what was written");
        }
    } catch (const sys::PropertyListFileError&) {
        fuzzing::fail("a property list was written as text its own reader refuses");
    }
    return 0;
}
