/*
 * Checks how dependency values resolve a key and how issue recorders nest. A read answers the
 * value set for the key, or else the default of the context. GreetingKey gives a different text
 * per context and counts its test builds, so results show which default was taken and how often it
 * was made. ClientWithoutLiveValueKey covers the fallback, whose report an IssueRecorder catches.
 */
#include "system/sdk/dependencies/DependencyValues.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using sys::sdk::DependencyContext;
using sys::sdk::DependencyValues;

int greetingTestValuesBuilt = 0;

struct GreetingKey {
    using Value = std::string;
    static constexpr const char* name = "greeting";
    static Value liveValue() { return "live"; }
    static Value previewValue() { return "preview"; }
    static Value testValue() {
        ++greetingTestValuesBuilt;
        return "test";
    }
};

// Preview and test values differ, so the 2 read back in the live context shows that the test value
// was the fallback.
struct ClientWithoutLiveValueKey {
    using Value = int;
    static constexpr const char* name = "client";
    static Value previewValue() { return 1; }
    static Value testValue() { return 2; }
};

TEST(DependencyValues, ReadsTheDefaultOfItsContextBuiltOnce) {
    for (const auto& [context, expected] : {std::pair{DependencyContext::live, "live"},
                                            std::pair{DependencyContext::preview, "preview"},
                                            std::pair{DependencyContext::test, "test"}}) {
        EXPECT_EQ(DependencyValues(context).get<GreetingKey>(), expected);
    }
    // A separate object of the same context: the count stays at 1 only if the built default is
    // shared beyond the object that first read it.
    DependencyValues(DependencyContext::test).get<GreetingKey>();
    EXPECT_EQ(greetingTestValuesBuilt, 1);
}

TEST(DependencyValues, ASetValueWinsAndCopiesAreIndependent) {
    DependencyValues values(DependencyContext::test);
    values.set<GreetingKey>("set");
    DependencyValues copy(values);
    copy.set<GreetingKey>("changed in the copy");
    EXPECT_EQ(values.get<GreetingKey>(), "set");
    EXPECT_EQ(copy.get<GreetingKey>(), "changed in the copy");
}

TEST(DependencyValues, AKeyWithoutALiveValueReportsAndAnswersItsTestValue) {
    sys::sdk::IssueRecorder recorder;
    EXPECT_EQ(DependencyValues(DependencyContext::live).get<ClientWithoutLiveValueKey>(), 2);
    EXPECT_EQ(recorder.issues(),
              std::vector<std::string>{"No live value is registered for \"client\""});
}

TEST(DependencyValues, WithDependenciesScopesChangesToTheOperation) {
    DependencyValues::current().set<GreetingKey>("outer");
    const std::string inner = sys::sdk::withDependencies(
        [](DependencyValues& values) { values.set<GreetingKey>("inner"); },
        [] { return DependencyValues::current().get<GreetingKey>(); });
    EXPECT_EQ(inner, "inner");
    EXPECT_EQ(DependencyValues::current().get<GreetingKey>(), "outer");
}

TEST(IssueRecorder, TheInnermostRecorderRecords) {
    sys::sdk::IssueRecorder outer;
    {
        sys::sdk::IssueRecorder inner;
        sys::sdk::reportIssue("first");
        EXPECT_EQ(inner.issues(), std::vector<std::string>{"first"});
    }
    // The inner recorder is gone, so the outer one is on top again; it lacks "first" because a
    // report goes to one recorder only.
    sys::sdk::reportIssue("second");
    EXPECT_EQ(outer.issues(), std::vector<std::string>{"second"});
}

} // namespace
