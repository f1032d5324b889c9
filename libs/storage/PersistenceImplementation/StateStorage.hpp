// The recipe by which a library keeps its whole state: bytes in a base storage, encrypted with
// AES-256 under the app's persistence key, coded as JSON, written in batches on the library's
// storage queue.
#pragma once

#include "libs/foundation/Logger.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/BatchedStorage.hpp"
#include "libs/storage/PersistenceImplementation/CodableStorage.hpp"
#include "libs/storage/PersistenceImplementation/EncryptedStorage.hpp"

#include <memory>
#include <string_view>

namespace persistenceimplementation {

// The key and the initialisation vector are settings the app gives: the key is the persistence
// key's UTF-8 bytes as they stand (AES-256 takes exactly 32; any other length fails every write
// with StorageError::Encryption::cannotEncryptData and reads nothing), the vector is the
// library's 16 bytes, the same on every launch.
template <class State>
persistence::Storage<State> encryptedStateStorage(persistence::Storage<sys::Data> base,
                                                  std::string_view persistenceKey, sys::Data iv,
                                                  std::shared_ptr<torvchronel::Scheduler> queue,
                                                  tamblin::Logger logger) {
    auto bytes = encrypted(std::move(base), sys::dataFromString(persistenceKey), std::move(iv),
                           aesEncrypt, aesDecrypt);
    return batched(codable<State>(std::move(bytes)), std::move(queue), std::move(logger));
}

// The same without the encryption, for a state kept as plain JSON.
template <class State>
persistence::Storage<State> plainStateStorage(persistence::Storage<sys::Data> base,
                                              std::shared_ptr<torvchronel::Scheduler> queue,
                                              tamblin::Logger logger) {
    return batched(codable<State>(std::move(base)), std::move(queue), std::move(logger));
}

} // namespace persistenceimplementation
