// A value that is set once after construction and must not be read before: reading it early
// stops the program with a message naming the type.
#pragma once

#include "system/foundation/CodingTraits.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/runtime/Fatal.hpp"

#include <concepts>
#include <optional>
#include <string>
#include <utility>

namespace tamblin {

template <class T>
class LateInit {
public:
    LateInit() = default;
    explicit LateInit(T wrappedValue)
        : storage_(std::move(wrappedValue)) {}
    // Built from a text literal when the value is text.
    LateInit(const char* text)
        requires std::same_as<T, std::string>
        : storage_(std::string(text)) {}

    const T& wrappedValue() const {
        requireSet();
        return *storage_;
    }
    // For changing the value in place; stops the program when not set.
    T& wrappedValue() {
        requireSet();
        return *storage_;
    }
    void setWrappedValue(T value) { storage_ = std::move(value); }

    bool isInitialized() const { return storage_.has_value(); }
    bool isUninitialized() const { return !isInitialized(); }

    // Not set codes as null.
    void encode(sys::Encoder& encoder) const { encoder.encode(storage_); }
    explicit LateInit(const sys::Decoder& decoder)
        : storage_(decoder.decode<std::optional<T>>()) {}

    friend bool operator==(const LateInit& a, const LateInit& b)
        requires std::equality_comparable<T>
    {
        return a.storage_ == b.storage_;
    }

private:
    void requireSet() const {
        if (!storage_) {
            sys::fatal("Trying to access " + sys::coding::typeName<T>() + " before setting it.",
                       "Tamblin/LateInit");
        }
    }

    std::optional<T> storage_;
};

} // namespace tamblin
