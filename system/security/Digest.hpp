// Stands for the platform's message-digest functions: one-shot SHA-2 and MD5 over a buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sys::security {

// Writes the digest of `length` bytes at `data` to `digest`, which must have room for it.
using DigestFunction = void (*)(const std::uint8_t* data, std::size_t length, std::uint8_t* digest);

void sha224(const std::uint8_t* data, std::size_t length, std::uint8_t* digest);
void sha256(const std::uint8_t* data, std::size_t length, std::uint8_t* digest);
void sha384(const std::uint8_t* data, std::size_t length, std::uint8_t* digest);
void sha512(const std::uint8_t* data, std::size_t length, std::uint8_t* digest);
void md5(const std::uint8_t* data, std::size_t length, std::uint8_t* digest);

} // namespace sys::security
