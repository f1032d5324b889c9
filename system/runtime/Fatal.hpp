// Stands for the language's fatal-error stop: programming errors end the process.
#pragma once

#include <string_view>

namespace sys {

/// Prints "Fatal error: <message>" to standard error and aborts. For programming errors only;
/// tests check it with death tests.
[[noreturn]] void fatal(std::string_view message);

} // namespace sys
