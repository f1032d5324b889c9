// The errors of the storage layers.
#pragma once

#include <exception>

namespace persistence {

struct StorageError {
    StorageError() = delete;

    // The encryption layer could not encrypt the value, so nothing was written.
    class Encryption : public std::exception {
    public:
        enum class Case { cannotEncryptData };

        static Encryption cannotEncryptData() { return Encryption(Case::cannotEncryptData); }

        Case kind() const { return kind_; }
        const char* what() const noexcept override { return "cannotEncryptData"; }

        friend bool operator==(const Encryption& left, const Encryption& right) {
            return left.kind_ == right.kind_;
        }

    private:
        explicit Encryption(Case kind)
            : kind_(kind) {}

        Case kind_;
    };
};

} // namespace persistence
