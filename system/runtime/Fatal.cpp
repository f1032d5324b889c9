/*
 * Prints one line to stderr and aborts; both views are printed by length, since a string_view need
 * not end in a null.
 */
#include "system/runtime/Fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace sys {

void fatal(std::string_view message, std::string_view source) {
    std::fprintf(stderr, "Fatal error: %.*s", static_cast<int>(message.size()), message.data());
    if (!source.empty()) {
        std::fprintf(stderr, " (%.*s)", static_cast<int>(source.size()), source.data());
    }
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace sys
