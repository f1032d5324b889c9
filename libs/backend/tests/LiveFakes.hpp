// A live backend client over test doubles: a memory store, a recording diagnostics client,
// fixed platform facts and a given HTTP transport.
#pragma once

#include "libs/backend/tests/Fakes.hpp"
#include "libs/backend/tests/StoreFakes.hpp"
#include "libs/backend/tests/TestInstantiations.hpp"

namespace kestrin::testing {

// Constant answers let tests compare header values literally. The advertising identifier is absent
// while the vendor identifier is present, so a request shows both cases.
inline KestrinPlatform testPlatform() {
    KestrinPlatform platform;
    platform.advertisingIdentifier = [] { return std::optional<std::string>(); };
    platform.systemVersion = [] { return std::string("16.4"); };
    platform.systemName = [] { return std::string("iOS"); };
    platform.hardwareModelIdentifier = [] { return std::string("iPhone14,2"); };
    platform.model = [] { return std::string("iPhone"); };
    platform.identifierForVendor = [] { return std::optional<std::string>("VENDOR"); };
    platform.locale = {"en_US", "en", "US"};
    return platform;
}

inline KestrinLiveArguments liveArguments(sys::UserDefaults defaults,
                                          const RecordingLurkwell& lurkwell,
                                          HTTPTransport transport, std::string production) {
    // Filled by position, so the values must follow the declaration order of the struct;
    // neighbours of the same type, such as the four identifiers, could be swapped without a
    // compile error. The result is returned by value, so a test can still change single members,
    // such as the secret or the queue, before it builds a client.
    KestrinLiveArguments arguments{
        [] { return std::string("adjust-1"); },
        BackendEndpoint{std::move(production), std::nullopt, std::nullopt},
        "torv-app",
        KestrinIdentifiers{"ud", "kc", "kcud", "nb"},
        3,
        KestrinPersistence{"0123456789abcdef0123456789abcdef",
                           sys::dataFromString("fedcba9876543210"), std::nullopt,
                           std::move(defaults)},
        vesko::VeskoWitness::noop(),
        qbundle::QBundle(
            sys::Bundle(sys::Bundle::InfoDictionary{{"CFBundleShortVersionString", "2.1"},
                                                    {"CFBundleVersion", "210"}},
                        std::nullopt),
            false),
        lurkwell.client(),
        std::nullopt,
        testPlatform(),
        std::move(transport),
    };
    return arguments;
}

// Runs the loop until the client's state has been written to the user defaults.
inline void waitForStoredState(sys::TestMainLoop& loop, const sys::UserDefaults& defaults) {
    // This looks only for the presence of an entry: one left by an earlier write satisfies it too,
    // so it cannot show that a newer state has arrived.
    loop.runUntil([&] { return defaults.data("Kestrin").has_value(); });
}

} // namespace kestrin::testing
