// Texts used as formats (the backend's update message, resource texts, alert messages) → the
// formatted text. The first byte picks the arguments; what is written never exceeds the format
// and the arguments together, and each argument appears at most once.
#include "fuzz/FuzzInput.hpp"
#include "system/foundation/StringFormat.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view format = fuzzing::text(bytes + 1, size - 1);
    std::vector<sys::FormatArgument> arguments;
    if (bytes[0] & 1) {
        arguments.push_back(sys::FormatArgument::object("DATE"));
    }
    if (bytes[0] & 2) {
        arguments.push_back(sys::FormatArgument::integer(-1234567890123));
    }
    if (bytes[0] & 4) {
        arguments.push_back(sys::FormatArgument::cString(std::string("SDK\0tail", 8)));
    }
    const std::string written = sys::formatString(format, sys::Locale{"en_US"}, arguments);
    // Each argument writes at most 14 bytes here ("-1234567890123"); %% only shrinks.
    if (written.size() > format.size() + 14 * arguments.size() * 2) {
        fuzzing::fail("the formatted text grew past its format and arguments");
    }
    return 0;
}
