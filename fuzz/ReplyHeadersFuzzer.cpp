// The header lines of a server's reply → the reply's status and fields. Every field read is
// found again by its name in any case.
#include "fuzz/FuzzInput.hpp"
#include "system/net/HttpHeaders.hpp"
#include "system/net/ReplyHeaderLine.hpp"

#include <algorithm>
#include <cctype>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string_view rest = fuzzing::text(bytes, size);
    sys::net::HttpHeaders headers;
    while (!rest.empty()) {
        // The line keeps its '\n', so each turn takes at least one byte and the loop ends: "a\nb"
        // is read as "a\n" and then as "b", whose missing newline means the rest is taken.
        const auto end = rest.find('\n');
        const std::string_view line =
            rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        if (line.starts_with("HTTP/")) {
            (void)sys::net::detail::statusOfLine(line);
            // A status line starts a new reply, so the fields gathered before it are dropped and
            // don't mix with the ones that follow.
            headers = {};
            continue;
        }
        const auto field = sys::net::detail::headerFieldOf(line);
        if (!field) {
            continue;
        }
        headers.add(field->name, field->value);
        std::string upper(field->name);
        // The lambda takes unsigned char because std::toupper is undefined for negative values,
        // which input bytes of 0x80 and above could otherwise give.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (!headers.value(upper)) {
            fuzzing::fail("a field read was not found by its name");
        }
    }
    return 0;
}
