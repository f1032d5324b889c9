/*
 * Checks user defaults from both sides: what a handle answers from memory and what ends up on
 * disk, also when the file is damaged, unreadable or shared between processes. A typical test
 * opens a store on a path in a temporary folder, changes entries, calls synchronize() and parses
 * the file itself, since the handle alone could answer from memory. Stores are shared by path
 * within the process, so a test that wants a fresh store needs a path not used before. Tests that
 * must control when a flush happens pass heldWrites() as the writer; nothing queued there runs
 * until runUntilIdle() is called.
 */
#include "system/defaults/PropertyListFile.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/HostileFiles.hpp"
#include "system/testing/ObeyingFilePermissions.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using sys::PropertyListValue;

// Gives the whole file as text. A file that is missing or cannot be opened gives the empty string,
// the same as an empty file, so a comparison with expected text fails rather than throws.
std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A writer whose jobs run only when a test runs them, on the tests' thread (the one that starts
// the program); it lives as long as the process, as the stores that post to it do.
sys::MainLoop& heldWritesLoop = *new sys::MainLoop(sys::MainLoop::Time::manual);
sys::MainLoop& heldWrites() {
    return heldWritesLoop;
}

// One entry of each kind, built anew on each call. The doubles 2.5 and 123.25 have exact binary
// forms, the bytes include both ends of the range (0 and 255), and the array mixes kinds and holds
// an empty array, so nesting is covered too.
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
    ASSERT_TRUE(defaults.synchronize());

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
    // Kinds are not converted into one another: an entry stored as an integer is no double, even
    // though 1 could be expressed as one.
    EXPECT_EQ(defaults.object("number")->as<double>(), std::nullopt);
}

TEST(UserDefaultsTest, RemovingAnEntryRemovesItFromTheFile) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    auto defaults = sys::UserDefaults::atPath(file);
    defaults.set("value", "key");
    // This first write puts the entry on disk; without it the later check would pass even if
    // removals never reached the file.
    ASSERT_TRUE(defaults.synchronize());
    defaults.removeObject("key");
    ASSERT_TRUE(defaults.synchronize());

    EXPECT_EQ(defaults.object("key"), std::nullopt);
    EXPECT_TRUE(sys::PropertyListFile::read(fileText(file)).empty());
}

TEST(UserDefaultsTest, AFileOfAnotherFormIsMovedAsideWithoutReplacingAnEarlierCopy) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    // The last text is a well-formed object followed by a zero byte and "{}". Its length is given
    // because a string built from the literal alone would end at the zero byte: 24 characters of
    // object, 1 zero byte and 2 braces make 27.
    const std::string damaged[] = {"not json", "[1, 2]", "\"text\"",
                                   std::string(R"({"key": {"string": "a"}})"
                                               "\0{}",
                                               27)};
    // Each round puts the next damaged text at the same real file but opens it through a new
    // symbolic link, so the store is new while the set-aside copies gather in one folder. Round 0
    // takes "suite.json.damaged", and rounds 1 to 3 find that name taken and get the suffixes ".1"
    // to ".3".
    for (std::size_t i = 0; i < std::size(damaged); ++i) {
        std::ofstream(file) << damaged[i];
        testing::internal::CaptureStderr();
        // A path of its own for each round: the stores of one path are shared in the process.
        const fs::path link = temporary.path() / ("link" + std::to_string(i));
        fs::create_directory_symlink(temporary.path(), link);
        auto defaults = sys::UserDefaults::atPath(link / "suite.json");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(defaults.object("key"), std::nullopt) << damaged[i];
        defaults.set("new", "key");
        EXPECT_EQ(defaults.string("key"), "new");
        ASSERT_TRUE(defaults.synchronize());
        // synchronize() has just written a good file here; it is taken away so that the next round
        // starts with only its own damaged text.
        fs::remove(file);
    }
    EXPECT_EQ(fileText(temporary.path() / "suite.json.damaged"), damaged[0]);
    EXPECT_EQ(fileText(temporary.path() / "suite.json.damaged.1"), damaged[1]);
    EXPECT_EQ(fileText(temporary.path() / "suite.json.damaged.2"), damaged[2]);
    EXPECT_EQ(fileText(temporary.path() / "suite.json.damaged.3"), damaged[3]);
}

// A file far larger than the store ever writes is damaged: it is set aside from its size alone,
// without being taken into memory, and the store starts empty.
TEST(UserDefaultsTest, AHugeFileIsSetAsideAsDamagedWithoutBeingRead) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    sys::testing::makeSparseFile(file);
    // The peak is a high-water mark that does not fall, so the difference taken below is the
    // growth caused by opening the store. The limit of 64 << 20 is 64 MiB.
    const std::size_t peakBefore = sys::testing::peakResidentBytes();
    testing::internal::CaptureStderr();
    auto defaults = sys::UserDefaults::atPath(file);
    EXPECT_EQ(defaults.object("key"), std::nullopt);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Larger than"), std::string::npos);
    EXPECT_LT(sys::testing::peakResidentBytes() - peakBefore, std::size_t{64} << 20);
    // The copy has the full size, so the file was moved whole rather than cut short.
    EXPECT_EQ(fs::file_size(temporary.path() / "suite.json.damaged"),
              static_cast<std::uintmax_t>(sys::testing::kHugeFileBytes));
    defaults.set("new", "key");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(sys::PropertyListFile::read(fileText(file)).size(), 1u);
}

TEST(UserDefaultsTest, AnEntryThatCannotBeReadCostsThatEntryOnlyAndIsKept) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path& folder = temporary.path();
    // Each text is valid as one member of the file yet gives no value: a wrong inner type, a bare
    // number without its kind, bad Base64, an unknown kind or a number out of range.
    // 9223372036854775808 is one more than the largest 64-bit signed integer, and 1e400 is beyond
    // the largest double, about 1.8e308. The cases inside an array show that one bad element makes
    // the whole entry unreadable.
    for (const std::string& bad : std::vector<std::string>{
             R"({"integer": "x"})", "1", R"({"data": "***"})",
             R"({"integer": 9223372036854775808})", R"({"real": null})",
             R"({"array": [{"string": 1}]})", R"({"unknown": 1})", R"({"integer": 1e400})",
             R"({"real": -1e400})", R"({"array": [{"real": 1E+999}]})",
             R"({"integer": )" + std::string(400, '9') + "}"}) {
        // The hash of the bad text gives each case its own file name, and so its own store.
        const fs::path file = folder / (std::to_string(std::hash<std::string>{}(bad)) + ".json");
        const std::string text = R"({"bad": )" + bad + R"(, "good": {"string": "kept"}})";
        std::ofstream(file) << text;

        testing::internal::CaptureStderr();
        auto defaults = sys::UserDefaults::atPath(file);
        testing::internal::GetCapturedStderr();

        EXPECT_EQ(defaults.object("bad"), std::nullopt) << bad;
        EXPECT_EQ(defaults.string("good"), "kept") << bad;
        EXPECT_FALSE(fs::exists(file.string() + ".damaged")) << bad;
        defaults.set("more", "other");
        ASSERT_TRUE(defaults.synchronize());
        // readMembers keeps readable and unreadable entries apart. After the rewrite the two
        // values are "good" and "other", while "bad" must still be there among the unreadable
        // ones.
        const auto members = sys::PropertyListFile::readMembers(fileText(file));
        EXPECT_EQ(members.values.size(), 2u) << bad;
        EXPECT_EQ(members.unreadable.count("bad"), 1u) << bad;
        // Setting the key replaces the unreadable entry, so the kept text must not win over the
        // new value or stand beside it.
        defaults.set("mended", "bad");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(sys::PropertyListFile::read(fileText(file)).at("bad"),
                  PropertyListValue("mended"));
    }
}

// JSON has no number form for NaN or the infinities, so these values need another form in the
// file. The date and the array check that this also holds inside other kinds.
TEST(UserDefaultsTest, NumbersThatAreNotFiniteReadBack) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    auto defaults = sys::UserDefaults::atPath(file);
    const double infinity = std::numeric_limits<double>::infinity();
    defaults.set(std::numeric_limits<double>::quiet_NaN(), "nan");
    defaults.set(infinity, "inf");
    defaults.set(-infinity, "-inf");
    defaults.set(sys::Date{-infinity}, "date");
    defaults.set(PropertyListValue::Array{infinity}, "array");
    defaults.set("text", "text");
    ASSERT_TRUE(defaults.synchronize());

    const auto read = sys::PropertyListFile::read(fileText(file));
    // NaN is unequal to itself, so this entry is tested with isnan and the map as a whole cannot
    // be compared.
    EXPECT_TRUE(std::isnan(*read.at("nan").as<double>()));
    EXPECT_EQ(read.at("inf"), PropertyListValue(infinity));
    EXPECT_EQ(read.at("-inf"), PropertyListValue(-infinity));
    EXPECT_EQ(read.at("date"), PropertyListValue(sys::Date{-infinity}));
    EXPECT_EQ(read.at("array"), PropertyListValue(PropertyListValue::Array{infinity}));
    EXPECT_EQ(read.at("text"), PropertyListValue("text"));
}

// Each offending byte becomes one U+FFFD, which is EF BF BD in UTF-8. The lone E9 gives one, the
// overlong pair C0 AF gives two, and the encoded surrogate ED A0 80 gives three. The nested entry
// shows that keys are treated like values.
TEST(UserDefaultsTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    auto defaults = sys::UserDefaults::atPath(file);
    defaults.set("Jos\xE9", "name");
    defaults.set(PropertyListValue::Dictionary{{"\xC0\xAF", "\xED\xA0\x80"}}, "nested");
    ASSERT_TRUE(defaults.synchronize());
    const auto read = sys::PropertyListFile::read(fileText(file));
    EXPECT_EQ(read.at("name"), PropertyListValue("Jos\xEF\xBF\xBD"));
    EXPECT_EQ(read.at("nested"),
              PropertyListValue(PropertyListValue::Dictionary{
                  {"\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}}));
}

TEST(UserDefaultsTest, AFileThatCannotBeOpenedIsLeftAsItIsAndChangesWaitForIt) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    const std::string before = R"({"identity":{"string":"kept"}})";
    std::ofstream(file) << before;

    ::chmod(file.c_str(), 0);

    testing::internal::CaptureStderr();
    // Optional because a handle has no default constructor, and it must outlive the block below:
    // the same store, with its pending change, is used again once the file is readable.
    std::optional<sys::UserDefaults> defaults;
    sys::testing::runObeyingFilePermissions([&] {
        // Written only when told: a flush on another thread would not obey the permissions.
        defaults = sys::UserDefaults::atPath(file, heldWrites());
        defaults->set("while unreadable", "added");
        // The file can be neither read nor replaced, so the write reports failure and the change
        // stays pending.
        EXPECT_FALSE(defaults->synchronize());
    });
    testing::internal::GetCapturedStderr();
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(fileText(file), before);
    EXPECT_FALSE(fs::exists(file.string() + ".damaged"));

    // No new handle is opened and nothing has been flushed, so the store must go back by itself to
    // the file it could not read before. The write that follows then joins the file's entry with
    // the pending one.
    EXPECT_EQ(defaults->string("identity"), "kept");
    EXPECT_TRUE(defaults->synchronize());
    const auto read = sys::PropertyListFile::read(fileText(file));
    EXPECT_EQ(read.at("identity"), PropertyListValue("kept"));
    EXPECT_EQ(read.at("added"), PropertyListValue("while unreadable"));
}

// The children and the parent change the same file from separate processes, and the parent writes
// last. Its copy of the contents predates the children's writes, so the final count is right only
// if a write merges what others have stored since.
TEST(UserDefaultsTest, ProcessesSharingTheFileLoseNoChangeAndItIsPrivate) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    constexpr int processes = 4;
    constexpr int setsEach = 40;
    // Written only when told: a child forked while a pool thread flushes would inherit its locks.
    auto defaults = sys::UserDefaults::atPath(file, heldWrites());
    defaults.set("first", "parent");
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The path was already opened before the fork, so this is the child's inherited copy
            // of that store, with "parent" still pending and the held writer in use. Nobody runs
            // that writer in the child, so synchronize() below does the writing; _exit skips the
            // exit handlers and passes its result on as the exit code.
            auto own = sys::UserDefaults::atPath(file);
            for (int i = 0; i < setsEach; ++i) {
                own.set(std::int64_t{i}, std::to_string(p) + "-" + std::to_string(i));
            }
            ::_exit(own.synchronize() ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int result = 0;
        ASSERT_EQ(::waitpid(child, &result, 0), child);
        EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
    }
    defaults.set("last", "parent");
    ASSERT_TRUE(defaults.synchronize());
    // Keys such as "2-17" differ between children, and "parent" is one key whoever writes it: 4 *
    // 40 + 1 = 161 entries.
    EXPECT_EQ(sys::PropertyListFile::read(fileText(file)).size(),
              std::size_t{processes * setsEach + 1});
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(UserDefaultsTest, HandlesOfOneSuiteShareOneStoreAndInMemoryStoresAreApart) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    auto first = sys::UserDefaults::atPath(file);
    auto second = sys::UserDefaults::atPath(file);
    first.set("shared", "key");
    EXPECT_EQ(second.string("key"), "shared");

    auto memory = sys::UserDefaults::inMemory();
    // Every inMemory() call makes a new store, and handles are equal only when they share a store,
    // so even two empty ones differ.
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
        // The handle is captured by copy, yet all copies lead to one store. The lambda is mutable
        // because set() is not a const method.
        writers.emplace_back([defaults, thread]() mutable {
            for (int index = 0; index < 100; ++index) {
                defaults.set(index, std::to_string(thread) + "-" + std::to_string(index));
            }
        });
    }
    // All threads must have ended before the read below, which looks for the last key of the last
    // thread.
    for (auto& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(defaults.object("3-99"), PropertyListValue(99));
}

// Changes are made in memory at once and written together by one flush on the store's writer:
// a change does no file work of its own, whatever the size of the file.
TEST(UserDefaultsTest, ChangesAreWrittenTogetherByOneFlushOnTheWriter) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    // 1 << 20 characters, about a million, make the file large enough to stand for an expensive
    // rewrite.
    const std::string large(1 << 20, 'x');
    std::ofstream(file) << sys::PropertyListFile::write({{"large", large}});
    const std::string before = fileText(file);

    heldWrites().runUntilIdle(); // what earlier tests left
    auto defaults = sys::UserDefaults::atPath(file, heldWrites());
    for (int i = 0; i < 100; ++i) {
        defaults.set(i, "counter");
    }
    defaults.set("value", "other");
    // Removing a key and setting it again before the flush must leave the later change. The added
    // "y" tells the new value from the one already in the file.
    defaults.removeObject("large");
    defaults.set(large + "y", "large");
    EXPECT_EQ(fileText(file), before);
    EXPECT_EQ(defaults.object("counter"), PropertyListValue(99));

    // runUntilIdle() gives the number of jobs it ran: the 103 changes above share a single one.
    EXPECT_EQ(heldWrites().runUntilIdle(), 1u);
    const auto written = sys::PropertyListFile::read(fileText(file));
    EXPECT_EQ(written, (PropertyListValue::Dictionary{
                           {"counter", 99}, {"other", "value"}, {"large", large + "y"}}));
    // Nothing is pending any more, so this succeeds and leaves no further job on the writer.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(heldWrites().runUntilIdle(), 0u);

    // A change made after the flush waits for a flush of its own.
    defaults.set(100, "counter");
    EXPECT_EQ(sys::PropertyListFile::read(fileText(file)).at("counter"), PropertyListValue(99));
    EXPECT_EQ(heldWrites().runUntilIdle(), 1u);
    EXPECT_EQ(sys::PropertyListFile::read(fileText(file)).at("counter"), PropertyListValue(100));
}

// A process that ends normally writes what its stores still hold; no change is lost at exit.
TEST(UserDefaultsTest, ChangesPendingAtExitAreWritten) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    const fs::path file = temporary.path() / "suite.json";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The held writer is never run in the child, so the entries can reach the file only
        // through the write at exit.
        auto defaults = sys::UserDefaults::atPath(file, heldWrites());
        for (int i = 0; i < 50; ++i) {
            defaults.set(i, "key-" + std::to_string(i));
        }
        // Unlike _exit, std::exit runs the exit handlers, on which the final write depends. It
        // does not destroy this function's locals, so `temporary` is not destroyed in the child
        // while the parent still needs the folder.
        std::exit(0);
    }
    int result = 0;
    ASSERT_EQ(::waitpid(child, &result, 0), child);
    ASSERT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
    const auto written = sys::PropertyListFile::read(fileText(file));
    EXPECT_EQ(written.size(), 50u);
    EXPECT_EQ(written.at("key-49"), PropertyListValue(49));
}

// A named pipe or a folder in the file's place fails like a file that cannot be read, at once,
// and is left as it is.
TEST(UserDefaultsTest, AFileThatIsNotARegularFileFailsLikeAnUnreadableOne) {
    const sys::testing::TemporaryFolder temporary{"velmora-defaults"};
    // Opening a named pipe for reading normally blocks until a writer appears, so a store that
    // simply opened the path would hang here.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases{
        {"named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& file) { fs::create_directory(file); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const fs::path file = temporary.path() / (std::string(name) + ".json");
        make(file);
        testing::internal::CaptureStderr();
        auto defaults = sys::UserDefaults::atPath(file, heldWrites());
        defaults.set("kept in memory", "key");
        EXPECT_FALSE(defaults.synchronize());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(defaults.string("key"), "kept in memory");
        EXPECT_FALSE(fs::is_regular_file(file));
        // Runs the flush that set() queued, while the temporary folder still exists, so that it is
        // not left over for a later test.
        heldWrites().runUntilIdle();
    }
}

} // namespace
