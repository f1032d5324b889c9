/*
 * Checks the registries that hold exposed functions by full name and callbacks by id. Both keep
 * the first entry under a taken key and report the later one to the client passed along with it,
 * and a lookup without a match yields an empty result. Tasks are run to their end one after
 * another, which fixes the order of the additions.
 */
#include "libs/testing/Recorders.hpp"
#include "libs/webapp/Implementation/Bridge/CallbackRegistry.hpp"
#include "libs/webapp/Implementation/Bridge/ExposedFunctionRegistry.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <gtest/gtest.h>

namespace wirelet {
namespace {

// Blocks the calling thread until the task has finished on the global queue, so the next statement
// sees its effects.
template <class T>
T run(sys::Task<T> task) {
    return sys::runBlocking(sys::globalQueue(), std::move(task));
}

// Makes a new object per call, so comparing pointers can tell two functions apart even when they
// carry the same name.
std::shared_ptr<const AnyWireletFunction> function(std::string name) {
    return WireletFunction<CodableVoid, CodableVoid>::makeVoidInputOutput(
        std::move(name), []() -> sys::Task<void> { co_return; });
}

// Needs at least one recorded event, as back() of an empty list is undefined.
std::vector<std::string> lastCategories(const testsupport::RecordingLurkwell& recording) {
    return recording.all().back().categories;
}

TEST(WireletExposedFunctionRegistry, KeepsTheFirstFunctionUnderATakenName) {
    const testsupport::RecordingLurkwell recording;
    ExposedFunctionRegistry registry;
    const auto first = function("get");
    run(registry.add(first, "Settings.get", recording.client()));
    run(registry.add(function("get"), "Settings.get", recording.client()));

    // Both functions are named "get", so it takes the pointer to show that the first one stayed.
    EXPECT_EQ(run(registry.function("Settings.get")), first);
    const auto events = recording.all();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].categories.back(), "exposed_function_added");
    EXPECT_EQ(events[0].info, (tamblin::JSONValue::Object{{"function_id", "Settings.get"}}));
    EXPECT_EQ(events[1].categories.back(), "duplicate_function_name_exposure");
    // The duplicate report names the function under function_name, while the report of an addition
    // uses function_id.
    EXPECT_EQ(events[1].info, (tamblin::JSONValue::Object{{"function_name", "Settings.get"}}));
    EXPECT_EQ(run(registry.function("Settings.set")), nullptr);
}

TEST(WireletExposedFunctionRegistry, RemovingAModuleKeepsModulesThatOnlyShareItsLetters) {
    const testsupport::RecordingLurkwell recording;
    ExposedFunctionRegistry registry;
    // SettingsX is longer than the removed module name and Setting is shorter. Removal has to
    // compare up to the dot: a bare prefix test for "Settings" would also take SettingsX.get.
    for (const char* name :
         {"Settings.get", "Settings.set", "SettingsX.get", "Setting.get", "Other.get"}) {
        run(registry.add(function(name), name, recording.client()));
    }
    run(registry.removeFunctions("Settings"));
    run(registry.removeFunctions("Missing"));

    for (const auto& [name, kept] :
         std::vector<std::pair<std::string, bool>>{{"Settings.get", false},
                                                   {"Settings.set", false},
                                                   {"SettingsX.get", true},
                                                   {"Setting.get", true},
                                                   {"Other.get", true}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run(registry.function(name)) != nullptr, kept);
    }
    // Removing reports nothing.
    EXPECT_EQ(recording.all().size(), 5u);
}

TEST(WireletCallbackRegistry, KeepsTheFirstCallbackAndForgetsRemovedOnes) {
    const testsupport::RecordingLurkwell recording;
    CallbackRegistry registry;
    std::vector<std::string> calls;
    run(registry.add([&calls](const WebOutput&) { calls.push_back("first"); }, "ID",
                     recording.client()));
    run(registry.add([&calls](const WebOutput&) { calls.push_back("second"); }, "ID",
                     recording.client()));
    // A first callback is added without a report, unlike a first function, so the single event
    // belongs to the duplicate.
    ASSERT_EQ(recording.all().size(), 1u);
    EXPECT_EQ(lastCategories(recording).back(), "adding_duplicate_callback_id");
    EXPECT_EQ(recording.all()[0].info, (tamblin::JSONValue::Object{{"callback_id", "ID"}}));

    const auto found = run(registry.callback("ID"));
    ASSERT_TRUE(found);
    (*found)(WebOutput(WebOutput::Success{}));
    EXPECT_EQ(calls, std::vector<std::string>{"first"});

    run(registry.removeCallback("ID"));
    // Removing an unknown id changes nothing and is not reported; the event count below stays at
    // 1.
    run(registry.removeCallback("unknown"));
    EXPECT_FALSE(run(registry.callback("ID")));
    EXPECT_EQ(recording.all().size(), 1u);
}

} // namespace
} // namespace wirelet
