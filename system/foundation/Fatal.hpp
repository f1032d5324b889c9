// Stands for the platform's fatal error: a programming error that stops the program.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string_view>

namespace sys {

// Prints "<file>:<line>: Fatal error: <message>" to standard error and aborts.
[[noreturn]] inline void fatal(std::string_view message,
                               std::source_location where = std::source_location::current()) {
    std::fprintf(stderr, "%s:%u: Fatal error: %.*s\n", where.file_name(),
                 static_cast<unsigned>(where.line()), static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace sys
