// A stored value behind two functions, and the layers the client stacks its state store from:
// bytes in a file, encryption, JSON coding and batched writes on a serial queue.
#pragma once

#include "libs/backend/Implementation/KestrinLogger.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kestrin {

// The stored bytes could not be encrypted or decrypted (a key that is not 32 bytes long, an
// initialisation vector that is not 16, a wrong key, damaged bytes).
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
struct Storage {
    // The stored value, or none when nothing is stored; throws on a read or decoding failure.
    std::function<std::optional<T>()> get;
    // Stores the value; may throw.
    std::function<void(const T&)> set;
};

// Bytes in one file, read whole and written atomically (a temporary file renamed over it).
Storage<sys::Data> fileStorage(std::filesystem::path path);

// Encrypts on write and decrypts on read with AES-256-CBC and PKCS #7 padding.
Storage<sys::Data> encryptedStorage(Storage<sys::Data> base, sys::Data key, sys::Data iv);

// A JSON-coded value over stored bytes.
template <class T>
Storage<T> codableStorage(Storage<sys::Data> base) {
    return Storage<T>{
        [base]() -> std::optional<T> {
            const auto bytes = base.get();
            if (!bytes) {
                return std::nullopt;
            }
            return sys::JSONDecoder().decode<T>(*bytes);
        },
        [base](const T& value) { base.set(sys::JSONEncoder().encode(value)); },
    };
}

// Reads pass through; writes go to the queue, where only the latest pending value is written.
// A failed write is logged.
template <class T>
Storage<T> batchedStorage(Storage<T> base, std::shared_ptr<sys::SerialQueue> queue) {
    struct Pending {
        std::mutex mutex;
        std::optional<T> value;
    };
    auto pending = std::make_shared<Pending>();
    return Storage<T>{
        base.get,
        [base, queue, pending](const T& value) {
            bool writeScheduled;
            {
                std::lock_guard lock(pending->mutex);
                writeScheduled = pending->value.has_value();
                pending->value = value;
            }
            if (writeScheduled) {
                return;
            }
            queue->post([base, pending] {
                std::optional<T> latest;
                {
                    std::lock_guard lock(pending->mutex);
                    latest.swap(pending->value);
                }
                try {
                    base.set(*latest);
                } catch (const std::exception& error) {
                    kestrinLogger().error(std::string("Failed to persist the state: ") +
                                          error.what());
                }
            });
        },
    };
}

} // namespace kestrin
