/*
 * Turns a caught exception into one line on stderr, rethrowing it to learn its type, and lets no
 * exception out, since `runReportingFailure` calls it from noexcept code.
 */
#include "system/runtime/JobFailure.hpp"

#include <cstdio>
#include <string>

namespace sys {
namespace {

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return thrown.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

} // namespace

void reportJobFailure(std::string_view executor, std::exception_ptr error) noexcept {
    try {
        const std::string what = describe(error);
        std::fprintf(stderr, "Job failed on %.*s: %s\n", static_cast<int>(executor.size()),
                     executor.data(), what.c_str());
        std::fflush(stderr);
    } catch (...) {
        // Reached when building the description throws, for example on bad_alloc; fixed text needs
        // no string.
        std::fputs("Job failed; its error could not be described\n", stderr);
    }
}

} // namespace sys
