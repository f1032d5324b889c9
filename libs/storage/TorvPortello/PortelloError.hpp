// The identifiers library's error.
#pragma once

#include <stdexcept>

namespace torvportello::Portello {

// Pairs a message with a `Case` that callers can test through `kind`. The constructor is private,
// so new errors come from the static factories, which keep case and text matched. Equality looks
// at the case alone, so rewording a message does not affect comparisons.
class Error : public std::runtime_error {
public:
    enum class Case { idFetcherAlreadyAdded, failedToRetrieveId };

    static Error idFetcherAlreadyAdded() {
        return Error(Case::idFetcherAlreadyAdded,
                     "An identifier fetcher of this name was already added");
    }
    static Error failedToRetrieveId() {
        return Error(Case::failedToRetrieveId, "The identifier file could not be read");
    }

    Case kind() const { return kind_; }

    friend bool operator==(const Error& left, const Error& right) {
        return left.kind_ == right.kind_;
    }

private:
    Error(Case kind, const char* description)
        : std::runtime_error(description)
        , kind_(kind) {}

    Case kind_;
};

} // namespace torvportello::Portello
