/*
 * Turns a stored exception into text by rethrowing it and letting the first matching catch clause
 * choose the wording.
 */
#include "libs/legal/Implementation/ErrorText.hpp"

#include "libs/backend/Interface/KestrinError.hpp"

namespace torvlegal {

std::string errorText(const std::exception_ptr& error) {
    try {
        // The pointer must not be null, as std::rethrow_exception requires an exception to throw.
        std::rethrow_exception(error);
    } catch (const kestrin::KestrinError& kestrinError) {
        return kestrinError.errorDescription();
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "Unknown error";
    }
}

} // namespace torvlegal
