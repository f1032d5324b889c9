#include "system/runtime/Fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace sys {

void fatal(std::string_view message) {
    std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace sys
