// Secure random bytes and the error raised when the generator fails.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/security/Status.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace crysmel {

class Error : public std::runtime_error {
public:
    enum class Case { cannotGenerateRandomValue };

    static Error cannotGenerateRandomValue(sys::security::Status status);

    Case kind() const { return kind_; }
    sys::security::Status status() const { return status_; }
    // "Cannot generate random value: " followed by the status in decimal.
    std::string errorDescription() const { return what(); }

private:
    Error(Case kind, sys::security::Status status, const std::string& description);

    Case kind_;
    sys::security::Status status_;
};

// `count` bytes from the secure generator; throws Error::cannotGenerateRandomValue.
sys::Data randomData(std::size_t count = 16);

} // namespace crysmel
