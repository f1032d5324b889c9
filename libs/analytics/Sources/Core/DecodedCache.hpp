// The value last decoded from a stored entry, kept together with the bytes it was decoded from,
// so that a read that finds the same bytes again skips the decoding. Every read still fetches the
// stored bytes and compares them, so a write is seen at the next read whoever made it (this
// component, another one, another thread or another store object over the same entry): nothing
// has to be told of writes, and a cached value is never older than the stored one.
#pragma once

#include "system/foundation/Data.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vesko {

// Safe from any thread. The kept bytes and value always belong together: a reader that decodes
// new bytes replaces both at once.
template <class T>
class DecodedCache {
public:
    // The value of `bytes`: the kept one when `bytes` equal the kept bytes, otherwise
    // `decode(bytes)` (an optional T), kept for the next read when it gives a value. Nothing when
    // the bytes do not decode.
    template <class Decode>
    std::shared_ptr<const T> value(const sys::Data& bytes, Decode&& decode) {
        {
            const std::scoped_lock guard(lock_);
            if (value_ && bytes == bytes_) {
                return value_;
            }
        }
        std::optional<T> decoded = std::forward<Decode>(decode)(bytes);
        if (!decoded) {
            return nullptr;
        }
        auto fresh = std::make_shared<const T>(std::move(*decoded));
        const std::scoped_lock guard(lock_);
        bytes_ = bytes;
        value_ = fresh;
        return fresh;
    }

private:
    std::mutex lock_;
    sys::Data bytes_;
    std::shared_ptr<const T> value_;
};

} // namespace vesko
