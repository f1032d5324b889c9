// Stands for the platform's fatal error: a programming error stops the program with a message.
#pragma once

#include <string_view>

namespace sys {

// Prints "Fatal error: <message>" (with the source it is reported against, when given) to the
// standard error and aborts.
[[noreturn]] void fatal(std::string_view message, std::string_view source = {});

} // namespace sys
