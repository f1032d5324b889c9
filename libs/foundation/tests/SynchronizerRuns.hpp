// What the synchroniser's tests share: one run that must succeed, and the mirror it leaves.
#pragma once

#include "libs/foundation/KeychainToUserDefaultsSynchronizer.hpp"

#include <gtest/gtest.h>
#include <variant>

namespace tamblin::synchronizertests {

// Runs the synchroniser once; a failure fails the test and answers an empty success.
inline SynchronizationSuccess
synchronizeExpectingSuccess(KeychainToUserDefaultsSynchronizer synchronizer) {
    auto result = synchronizer.synchronize();
    if (auto* failure = std::get_if<SynchronizationError>(&result)) {
        ADD_FAILURE() << failure->description;
        return {};
    }
    return std::get<SynchronizationSuccess>(result);
}

// The mirror entry the synchroniser keeps in the user defaults.
inline KeychainItems::Attributes mirrorIn(const sys::UserDefaults& defaults) {
    return *defaults.object(KeychainToUserDefaultsSynchronizer::mirrorKey)
                ->as<KeychainItems::Attributes>();
}

} // namespace tamblin::synchronizertests
