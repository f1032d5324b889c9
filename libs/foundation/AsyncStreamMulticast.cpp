/*
 * Turns a captured exception into text, using what() for standard exceptions and a fixed text for
 * others.
 */
#include "libs/foundation/AsyncStreamMulticast.hpp"

namespace tamblin::detail {

std::string describeMulticastError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace tamblin::detail
