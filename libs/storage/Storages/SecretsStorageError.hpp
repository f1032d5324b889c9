// A keychain status that the keychain store cannot go on from, for example a locked device.
#pragma once

#include "system/security/Status.hpp"

#include <stdexcept>

namespace storages {

class SecretsStorageError : public std::runtime_error {
public:
    explicit SecretsStorageError(sys::security::Status status)
        : std::runtime_error("Keychain query failed")
        , status_(status) {}

    sys::security::Status status() const { return status_; }

private:
    sys::security::Status status_;
};

} // namespace storages
