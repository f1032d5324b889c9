// Stands for the platform's error object of the key services: a code and a readable description.
#pragma once

#include "system/security/Status.hpp"

#include <stdexcept>
#include <string>

namespace sys::security {

class SecurityError : public std::runtime_error {
public:
    SecurityError(Status code, const std::string& description)
        : std::runtime_error(description)
        , code_(code) {}

    Status code() const { return code_; }
    std::string localizedDescription() const { return what(); }

private:
    Status code_;
};

} // namespace sys::security
