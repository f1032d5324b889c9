// The common base of the key types of the key-value store and of the keychain store.
#pragma once

namespace storages {

class KVStorageKeys {};

} // namespace storages
