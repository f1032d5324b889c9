/*
 * Fills a buffer from the system's secure generator and turns any status other than success into
 * an exception that carries that status.
 */
#include "libs/storage/Crysmel/RandomData.hpp"

#include "system/security/SecureRandom.hpp"

namespace crysmel {

Error::Error(Case kind, sys::security::Status status, const std::string& description)
    : std::runtime_error(description)
    , kind_(kind)
    , status_(status) {}

Error Error::cannotGenerateRandomValue(sys::security::Status status) {
    return Error(Case::cannotGenerateRandomValue, status,
                 "Cannot generate random value: " + std::to_string(status));
}

sys::Data randomData(std::size_t count) {
    // The buffer gets its full size first, since the generator writes straight into its memory.
    sys::Data bytes(count);
    const sys::security::Status status = sys::security::randomCopyBytes(count, bytes.data());
    if (status != sys::security::status::success) {
        throw Error::cannotGenerateRandomValue(status);
    }
    return bytes;
}

} // namespace crysmel
