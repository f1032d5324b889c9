/*
 * Creates the UnfairLock here, keeping its type out of the header.
 */
#include "libs/foundation/OSCompatibleLock.hpp"

#include "libs/foundation/UnfairLock.hpp"

namespace tamblin {

OSCompatibleLock::OSCompatibleLock()
    : locking(std::make_unique<UnfairLock>()) {}

} // namespace tamblin
