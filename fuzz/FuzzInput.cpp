#include "fuzz/FuzzInput.hpp"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

} // namespace fuzzing
