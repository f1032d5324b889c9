/*
 * Turns a captured exception into text by rethrowing it and letting the catch clauses choose by
 * type.
 */
#include "libs/diagnostics/ErrorCode.hpp"

#include "system/net/UrlError.hpp"

#include <stdexcept>
#include <system_error>

namespace lurkwell {

std::string errorCodeText(const std::exception_ptr& error) {
    // The first matching clause wins, so an error that is both a CodedError and a system error
    // reports its own code. The pointer must not be null here; endEvent checks that before
    // calling.
    try {
        std::rethrow_exception(error);
    } catch (const CodedError& coded) {
        return std::to_string(coded.errorCode());
    } catch (const sys::net::UrlError& urlError) {
        return std::to_string(urlError.errorCode());
    } catch (const std::system_error& systemError) {
        return std::to_string(systemError.code().value());
    } catch (...) {
        return "1";
    }
}

std::string errorDescription(const std::exception_ptr& error) {
    if (!error) {
        return "nil";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace lurkwell
