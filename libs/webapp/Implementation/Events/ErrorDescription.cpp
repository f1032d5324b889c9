/*
 * Turns a caught exception into text by rethrowing it inside a try block, since an exception_ptr
 * does not expose what it holds.
 */
#include "libs/webapp/Implementation/Events/ErrorDescription.hpp"

namespace wirelet {

std::string localizedDescription(const std::exception_ptr& error) {
    if (!error) {
        return "Unknown error";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "Unknown error";
    }
}

} // namespace wirelet
