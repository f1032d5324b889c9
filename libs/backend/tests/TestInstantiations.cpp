/*
 * Explicit instantiation definitions of the backend client's templates for TestAppSettings. They
 * supply the compiled bodies that the extern declarations in the included header promise, so a
 * test file that includes it links against this one object file instead of compiling the templates
 * again.
 */
#include "libs/backend/tests/TestInstantiations.hpp"

namespace kestrin {

template struct Kestrin<testing::TestAppSettings>;
template class StateManager<testing::TestAppSettings>;

template Kestrin<testing::TestAppSettings> live<testing::TestAppSettings>(KestrinLiveArguments);

template std::optional<Kestrin<testing::TestAppSettings>>
cachedOnly<testing::TestAppSettings>(const KestrinPersistence&);

template persistence::Storage<State<testing::TestAppSettings>>
kestrinStorage<testing::TestAppSettings>(const KestrinPersistence&);

// An overload of its own: the one-argument line above does not instantiate the form that takes the
// caller's storage.
template persistence::Storage<State<testing::TestAppSettings>>
kestrinStorage<testing::TestAppSettings>(const KestrinPersistence&,
                                         persistence::Storage<sys::Data>);

template sys::Task<ExtractedSetupResponse<testing::TestAppSettings>>
    extractAndCacheSetupResponse<testing::TestAppSettings>(
        sys::Data, std::optional<SetupResponse<testing::TestAppSettings>>,
        CacheSetupResponse<testing::TestAppSettings>, NetworkClient, lurkwell::Lurkwell);

} // namespace kestrin
