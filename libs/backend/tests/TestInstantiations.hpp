// The backend client's templates for the tests' app settings are instantiated once, in
// TestInstantiations.cpp, instead of once in every test file that uses them.
#pragma once

#include "libs/backend/Implementation/KestrinCachedOnly.hpp"
#include "libs/backend/Implementation/KestrinLive.hpp"
#include "libs/backend/Implementation/SetupResponseExtraction.hpp"
#include "libs/backend/Implementation/StateManager.hpp"
#include "libs/backend/Implementation/StorageKestrin.hpp"
#include "libs/backend/tests/TestAppSettings.hpp"

namespace kestrin {

// `extern template` keeps a file that includes this header from instantiating the non-inline
// members itself; it then needs the matching definition in the .cpp. The two lists have to change
// together: a line present here and missing there shows up as an undefined symbol when a test is
// linked.
extern template struct Kestrin<testing::TestAppSettings>;
extern template class StateManager<testing::TestAppSettings>;

// Function templates are matched by their full signature, so after a change to the template's
// parameters or return type this line stops compiling until it is updated.
extern template Kestrin<testing::TestAppSettings>
    live<testing::TestAppSettings>(KestrinLiveArguments);

extern template std::optional<Kestrin<testing::TestAppSettings>>
cachedOnly<testing::TestAppSettings>(const KestrinPersistence&);

extern template persistence::Storage<State<testing::TestAppSettings>>
kestrinStorage<testing::TestAppSettings>(const KestrinPersistence&);

extern template persistence::Storage<State<testing::TestAppSettings>>
kestrinStorage<testing::TestAppSettings>(const KestrinPersistence&,
                                         persistence::Storage<sys::Data>);

extern template sys::Task<ExtractedSetupResponse<testing::TestAppSettings>>
    extractAndCacheSetupResponse<testing::TestAppSettings>(
        sys::Data, std::optional<SetupResponse<testing::TestAppSettings>>,
        CacheSetupResponse<testing::TestAppSettings>, NetworkClient, lurkwell::Lurkwell);

} // namespace kestrin
