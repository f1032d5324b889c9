// Test support for the backend client's staff tools: a state manager in memory, a diagnostics
// client whose crash records its message instead of stopping, and running tasks on the loop.
#pragma once

#include "libs/backend/Implementation/StateManager.hpp"
#include "libs/backend/Implementation/StorageKestrin.hpp"
#include "libs/backend/tests/Fakes.hpp"
#include "libs/backend/tests/StoreFakes.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/runtime/MainLoop.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestrin::testing {

// Thrown in place of stopping the process.
struct Crashed {
    std::string message;
};

struct StaffToolsFixture {
    sys::TestMainLoop loop;
    MemoryEntry entry;
    RecordingLurkwell recording;
    std::shared_ptr<StateManager<TestAppSettings>> stateManager =
        std::make_shared<StateManager<TestAppSettings>>(
            kestrinStorage<TestAppSettings>(
                KestrinPersistence{"0123456789abcdef0123456789abcdef",
                                   sys::dataFromString("fedcba9876543210"), std::nullopt,
                                   sys::UserDefaults::inMemory()},
                entry.storage()),
            lurkwell::Lurkwell::noop(), vesko::VeskoWitness::noop(), loop);

    ~StaffToolsFixture() { loop.runUntilIdle(); }

    lurkwell::Lurkwell lurkwell() const {
        lurkwell::Lurkwell client = recording.client();
        client.waitForEventsPersistenceAndCrash = [](const std::string& message, const std::string&,
                                                     std::uint64_t) { throw Crashed{message}; };
        return client;
    }

    template <class T>
    T run(sys::Task<T> task) {
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }
};

// The message the alert's button stops the app with; empty when it does not stop it.
inline std::string crashMessageOfButton(const secretmenu::SecretMenuAlert& alert,
                                        std::size_t button = 0) {
    try {
        alert.actions.at(button).handler({});
    } catch (const Crashed& crashed) {
        return crashed.message;
    }
    return "";
}

inline std::vector<std::string> titles(const std::vector<secretmenu::SecretMenuItem>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) {
        result.push_back(item.content() ? item.content()->displayTitle() : "<custom>");
    }
    return result;
}

template <class Kind>
const Kind& as(const secretmenu::SecretMenuItem& item) {
    return std::get<Kind>(*item.payload);
}

} // namespace kestrin::testing
