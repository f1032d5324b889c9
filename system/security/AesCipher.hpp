// Stands for the platform's symmetric cipher service: one-shot AES over whole buffers.
#pragma once

#include "system/foundation/Data.hpp"

namespace sys::security {

enum class CryptOperation { encrypt, decrypt };

enum class CipherMode {
    cbcPkcs7Padding, // CBC chaining, PKCS#7 padding
    ecbNoPadding,    // ECB, input must be whole 16-byte blocks
};

enum class CryptStatus {
    success,
    paramError,     // key not 16, 24 or 32 bytes, vector not 16 bytes, or input too large
    alignmentError, // unpadded input that is not a whole number of blocks
    decodeError,    // padding check failed on decryption
};

// AES-128, -192 or -256 chosen by the key's length. The 16-byte vector is demanded in both
// modes, as the platform does, although ECB does not use it. `output` is set on success only.
CryptStatus aesCrypt(CryptOperation operation, CipherMode mode, const Data& key, const Data& iv,
                     const Data& input, Data& output);

// Readies the cipher now. Its library tears itself down when the process exits, after the
// objects with static storage built after this call are destroyed: an object whose destructor
// may still encrypt (a queue that finishes the writes posted to it) calls this before it is built.
void prepareCipher();

} // namespace sys::security
