/*
 * Writes the description of an unimplemented call to standard error.
 */
#include "libs/diagnostics/UnimplementedCall.hpp"

#include <cstdio>

namespace lurkwell {

void printUnimplementedCall(const std::string& description) {
    std::fprintf(stderr, "Unimplemented: %s\n", description.c_str());
}

} // namespace lurkwell
