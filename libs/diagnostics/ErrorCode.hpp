// Numeric codes and readable texts of errors that travel as exceptions, for diagnostic events.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace lurkwell {

// An error that carries a stable numeric code of its own (for an error enumeration, the index
// of its case).
class CodedError {
public:
    virtual ~CodedError() = default;
    virtual std::int64_t errorCode() const = 0;
};

// The error's numeric code in decimal ("-3" keeps its sign): a CodedError's own, a URL loading
// error's platform code, a system error's errno; 1 for any other error.
std::string errorCodeText(const std::exception_ptr& error);

// The error's readable description: what() of a standard exception, a fixed text otherwise.
std::string errorDescription(const std::exception_ptr& error);

} // namespace lurkwell
