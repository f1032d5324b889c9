#include "system/defaults/PropertyListFile.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using sys::PropertyListValue;

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

PropertyListValue::Dictionary everyKind() {
    return {
        {"text", "hello"},
        {"integer", std::int64_t{-42}},
        {"double", 2.5},
        {"flag", true},
        {"date", sys::Date{123.25}},
        {"bytes", sys::Data{0, 1, 255}},
        {"array", PropertyListValue::Array{1, "two", PropertyListValue::Array{}}},
        {"dictionary", PropertyListValue::Dictionary{{"inner", false}}},
    };
}

TEST(UserDefaultsTest, EveryKindIsSavedToTheFileAndReadsBackAsTheSameKind) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    auto defaults = sys::UserDefaults::atPath(file);
    for (const auto& [key, value] : everyKind()) {
        defaults.set(value, key);
    }

    EXPECT_EQ(sys::PropertyListFile::read(fileText(file)), everyKind());
    EXPECT_EQ(defaults.object("date"), PropertyListValue(sys::Date{123.25}));
    EXPECT_EQ(defaults.data("bytes"), (sys::Data{0, 1, 255}));
    EXPECT_EQ(defaults.string("text"), "hello");
}

TEST(UserDefaultsTest, TypedReadsGiveNothingForAnotherKindOrAMissingKey) {
    auto defaults = sys::UserDefaults::inMemory();
    defaults.set(std::int64_t{1}, "number");

    EXPECT_EQ(defaults.data("number"), std::nullopt);
    EXPECT_EQ(defaults.string("number"), std::nullopt);
    EXPECT_EQ(defaults.object("missing"), std::nullopt);
    EXPECT_EQ(defaults.object("number")->as<double>(), std::nullopt);
}

TEST(UserDefaultsTest, RemovingAnEntryRemovesItFromTheFile) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    auto defaults = sys::UserDefaults::atPath(file);
    defaults.set("value", "key");
    defaults.removeObject("key");

    EXPECT_EQ(defaults.object("key"), std::nullopt);
    EXPECT_TRUE(sys::PropertyListFile::read(fileText(file)).empty());
    EXPECT_TRUE(defaults.synchronize());
}

TEST(UserDefaultsTest, AFileOfAnotherFormIsMovedAsideAndTheStoreStartsEmpty) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path& folder = temporary.path();
    for (const std::string damaged :
         {"not json", "[1, 2]", R"({"key": {"integer": "x"}})", R"({"key": 1})",
          R"({"key": {"data": "***"}})", R"({"key": {"integer": 9223372036854775808}})"}) {
        const fs::path file =
            folder / (std::to_string(std::hash<std::string>{}(damaged)) + ".json");
        std::ofstream(file) << damaged;

        auto defaults = sys::UserDefaults::atPath(file);

        EXPECT_EQ(defaults.object("key"), std::nullopt) << damaged;
        EXPECT_EQ(fileText(fs::path(file.string() + ".damaged")), damaged);
        defaults.set("new", "key");
        EXPECT_EQ(defaults.string("key"), "new");
    }
}

TEST(UserDefaultsTest, HandlesOfOneSuiteShareOneStoreAndInMemoryStoresAreApart) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    auto first = sys::UserDefaults::atPath(file);
    auto second = sys::UserDefaults::atPath(file);
    first.set("shared", "key");
    EXPECT_EQ(second.string("key"), "shared");

    auto memory = sys::UserDefaults::inMemory();
    EXPECT_EQ(sys::UserDefaults::inMemory().object("key"), std::nullopt);
    EXPECT_FALSE(memory == sys::UserDefaults::inMemory());
}

TEST(UserDefaultsTest, SuiteNamesThatAreNotFileNamesAreRefused) {
    for (const std::string name : {"", ".", "..", "../escape", "a/b"}) {
        EXPECT_EQ(sys::UserDefaults::suite(name), std::nullopt) << name;
    }
}

TEST(UserDefaultsTest, WritersOnManyThreadsAllLand) {
    auto defaults = sys::UserDefaults::inMemory();
    std::vector<std::thread> writers;
    for (int thread = 0; thread < 4; ++thread) {
        writers.emplace_back([defaults, thread]() mutable {
            for (int index = 0; index < 100; ++index) {
                defaults.set(index, std::to_string(thread) + "-" + std::to_string(index));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(defaults.object("3-99"), PropertyListValue(99));
}

} // namespace
