/*
 * Exercises KeychainStore first in memory, then backed by a file, and finally its choice of
 * default folder. The helpers form one path: item builds the attributes to add, query turns the
 * same attributes into a search, and read runs that search, checks the status and hands back the
 * text. The file cases share a fixture that names a path inside a temporary folder. They often
 * open a second store on that path, because only a fresh store shows what really reached the disk.
 * Several write the file by hand first, to see how opening reacts to bad content.
 */
#include "system/security/KeychainStore.hpp"
#include "system/testing/HostileFiles.hpp"
#include "system/testing/ObeyingFilePermissions.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace status = sys::security::status;
using sys::security::Accessibility;
using sys::security::ItemClass;
using sys::security::KeychainAttributes;
using sys::security::KeychainStore;

// An accessibility or group left out stays unset instead of getting a default here. In an add the
// store fills it in; in a query it does not filter. The value is set even for "", which gives data
// that is present but empty.
KeychainAttributes item(std::string service, std::string account, std::string value,
                        std::optional<Accessibility> accessible = std::nullopt,
                        std::optional<std::string> group = std::nullopt) {
    return KeychainAttributes{.itemClass = ItemClass::genericPassword,
                              .service = std::move(service),
                              .account = std::move(account),
                              .accessGroup = std::move(group),
                              .accessible = accessible,
                              .valueData = sys::dataFromString(value)};
}

// Works on its own copy, so the caller's attributes stay as they were. The value is dropped
// because item sets one even for "", and returnData is set because the store answers with data
// only on request.
KeychainAttributes query(KeychainAttributes attributes) {
    attributes.valueData.reset();
    attributes.returnData = true;
    return attributes;
}

// Gives nullopt when the store left no data, which keeps "nothing returned" apart from an empty
// value. Failing lookups therefore pass the status they expect and compare the result with
// nullopt.
std::optional<std::string> read(const KeychainStore& store, const KeychainAttributes& query,
                                sys::security::Status expected = status::success) {
    std::optional<sys::Data> result;
    // EXPECT, not ASSERT: a failing ASSERT does a bare return, which does not compile in a
    // function that returns a value.
    EXPECT_EQ(store.copyMatching(query, result), expected);
    return result ? std::optional(sys::stringFromData(*result)) : std::nullopt;
}

TEST(KeychainStore, EveryAttributeOfAQueryFilters) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "after", Accessibility::afterFirstUnlock)),
              status::success);
    // Added without accessibility or group, so the cases below can show which defaults the store
    // filled in.
    ASSERT_EQ(store.add(item("app", "y", "when")), status::success);
    ASSERT_EQ(store.add(item("other", "x", "device", Accessibility::afterFirstUnlockThisDeviceOnly,
                             "shared")),
              status::success);

    // The expected value also selects the expected status: text means success, nullopt means
    // itemNotFound. The case with only an account matches both "x" items, in "app" and in "other",
    // and expects the one added first.
    const struct {
        const char* what;
        KeychainAttributes query;
        std::optional<std::string> found;
    } cases[] = {
        {"service and account", query(item("app", "x", "")), "after"},
        {"account alone, first added wins", KeychainAttributes{.account = "x", .returnData = true},
         "after"},
        {"default accessibility is when unlocked",
         query(item("app", "y", "", Accessibility::whenUnlocked)), "when"},
        {"another accessibility", query(item("app", "y", "", Accessibility::afterFirstUnlock)),
         std::nullopt},
        {"default access group",
         query(item("app", "x", "", std::nullopt, KeychainStore::defaultAccessGroup)), "after"},
        {"named access group", query(item("other", "x", "", std::nullopt, "shared")), "device"},
        {"wrong access group", query(item("other", "x", "", std::nullopt, "elsewhere")),
         std::nullopt},
        {"unknown service", query(item("none", "x", "")), std::nullopt},
    };
    for (const auto& lookup : cases) {
        EXPECT_EQ(read(store, lookup.query, lookup.found ? status::success : status::itemNotFound),
                  lookup.found)
            << lookup.what;
    }
}

TEST(KeychainStore, IdentityIsClassServiceAccountAndGroup) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "one")), status::success);
    // Value and accessibility differ from the stored item, yet it is still a duplicate: neither is
    // part of the identity. A different access group, as in the next add, does make a separate
    // item.
    EXPECT_EQ(store.add(item("app", "x", "two", Accessibility::afterFirstUnlock)),
              status::duplicateItem);
    EXPECT_EQ(store.add(item("app", "x", "three", std::nullopt, "shared")), status::success);
    // A missing class is refused as a bad parameter; no default is filled in for it.
    EXPECT_EQ(store.add(KeychainAttributes{.account = "no class"}), status::param);
}

TEST(KeychainStore, UpdateChangesEveryMatchAndFailsWhenNoneMatches) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "old")), status::success);
    ASSERT_EQ(store.add(item("app", "y", "other")), status::success);

    // Service and account fit, but "x" was stored with the default accessibility, so this filter
    // finds nothing to change.
    EXPECT_EQ(store.update(item("app", "x", "", Accessibility::afterFirstUnlock),
                           {.valueData = sys::Data{1}}),
              status::itemNotFound);
    // Only the attributes set in the second argument change. The read that follows finds the item
    // under its new accessibility with the value "old" still in place.
    EXPECT_EQ(
        store.update(query(item("app", "x", "")), {.accessible = Accessibility::afterFirstUnlock}),
        status::success);
    EXPECT_EQ(read(store, query(item("app", "x", "", Accessibility::afterFirstUnlock))), "old");
    // Renaming "y" to "x" would give two items the same identity. The update is refused and "y"
    // keeps its account and value.
    EXPECT_EQ(store.update(query(item("app", "y", "")), {.account = "x"}), status::duplicateItem);
    EXPECT_EQ(read(store, query(item("app", "y", ""))), "other");
}

TEST(KeychainStore, RemoveDeletesEveryMatch) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "1")), status::success);
    ASSERT_EQ(store.add(item("app", "x", "2", std::nullopt, "shared")), status::success);
    ASSERT_EQ(store.add(item("app", "y", "3")), status::success);

    // Without a group the query spans both the default group and "shared", so one call removes two
    // items. The second call finding nothing proves that neither was left behind.
    EXPECT_EQ(store.remove(KeychainAttributes{.service = "app", .account = "x"}), status::success);
    EXPECT_EQ(store.remove(KeychainAttributes{.service = "app", .account = "x"}),
              status::itemNotFound);
    EXPECT_EQ(read(store, query(item("app", "y", ""))), "3");
}

TEST(KeychainStore, CopyAllMatchingAnswersEveryMatchWithItsAttributes) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "1", Accessibility::afterFirstUnlock)), status::success);
    ASSERT_EQ(store.add(item("other", "x", "2")), status::success);
    ASSERT_EQ(store.add(item("app", "y", "3", std::nullopt, "shared")), status::success);

    std::vector<KeychainAttributes> items;
    ASSERT_EQ(store.copyAllMatching({.service = "app", .returnData = true}, items),
              status::success);
    // Matches come in the order they were added, with "other" left out. Attributes that were unset
    // on adding are answered with their defaults: the group of the first item and the
    // accessibility of the second.
    EXPECT_EQ(items, (std::vector{
                         item("app", "x", "1", Accessibility::afterFirstUnlock,
                              KeychainStore::defaultAccessGroup),
                         item("app", "y", "3", Accessibility::whenUnlocked, "shared"),
                     }));

    // The vector still holds two items from the call before. A size of 2 afterwards, not 4, shows
    // that a successful copy replaces the contents instead of appending.
    ASSERT_EQ(store.copyAllMatching({.account = "x"}, items), status::success);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].service, "other");
    EXPECT_FALSE(items[0].valueData || items[1].valueData) << "data only when asked for";

    EXPECT_EQ(store.copyAllMatching({.account = "none", .returnData = true}, items),
              status::itemNotFound);
    // Persistent references cannot be asked for in a copy of all matches. Like the failed search
    // above, this refusal leaves the two earlier items in the vector.
    EXPECT_EQ(store.copyAllMatching({.returnPersistentRef = true}, items), status::param);
    EXPECT_EQ(items.size(), 2u) << "a failed copy leaves the answer alone";
}

TEST(KeychainStore, ALockedDeviceRefusesReads) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "secret", Accessibility::afterFirstUnlock)),
              status::success);
    // From here on, requests for data are refused, even for an item added as afterFirstUnlock.
    store.setDeviceLocked(true);
    EXPECT_EQ(read(store, query(item("app", "x", "")), status::interactionNotAllowed),
              std::nullopt);
    // An item that does not exist is still reported as not found, so the lock only matters once
    // something matches. A caller can tell "try again later" from "nothing there".
    EXPECT_EQ(read(store, query(item("app", "missing", "")), status::itemNotFound), std::nullopt);
    std::vector<KeychainAttributes> items;
    EXPECT_EQ(store.copyAllMatching({.service = "app", .returnData = true}, items),
              status::interactionNotAllowed);
    EXPECT_EQ(store.copyAllMatching({.service = "none", .returnData = true}, items),
              status::itemNotFound);
    // The same search as the refused one, but without returnData. The lock guards the data, not
    // the attributes.
    EXPECT_EQ(store.copyAllMatching({.service = "app"}, items), status::success)
        << "attributes stay readable";
    store.setDeviceLocked(false);
    EXPECT_EQ(read(store, query(item("app", "x", ""))), "secret");
}

TEST(KeychainStore, PersistentReferencesAreStablePerItem) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "1")), status::success);
    ASSERT_EQ(store.add(item("app", "y", "2")), status::success);
    // Drops the status and returns whatever the lookup left. The ASSERT_TRUE below is needed for
    // that reason: two failed lookups would both give nullopt and compare equal.
    auto reference = [&](const char* account) {
        std::optional<sys::Data> result;
        store.copyMatching({.account = account, .returnPersistentRef = true}, result);
        return result;
    };
    ASSERT_TRUE(reference("x"));
    EXPECT_EQ(reference("x"), reference("x"));
    EXPECT_NE(reference("x"), reference("y"));
}

// Members are initialised in the order they are declared. temporary has to stay first, because
// folder refers to its path and file is built from folder.
class KeychainFile : public testing::Test {
protected:
    sys::testing::TemporaryFolder temporary{"keychain-test"};
    const std::filesystem::path& folder = temporary.path();
    // The fixture does not create "nested". A test that writes the file itself must create the
    // parent first; the others rely on the store to make it.
    const std::filesystem::path file = folder / "nested" / "keychain.json";
};

TEST_F(KeychainFile, ItemsOutliveTheStoreInAPrivateFile) {
    {
        // The inner scope destroys this store before the file is examined, so what the reopened
        // store answers can only come from disk.
        KeychainStore store(file);
        // The length is given because the text starts with a zero byte, where a plain C string
        // would end at once. With the byte 0xFF, which no UTF-8 text contains, it shows that
        // values survive as raw bytes.
        ASSERT_EQ(store.add(item("app", "x", std::string("\0\xff binary", 9),
                                 Accessibility::afterFirstUnlock)),
                  status::success);
    }
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask removes the file type bits from st_mode. What remains must be read and write for
    // the owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    KeychainStore reopened(file);
    EXPECT_EQ(read(reopened, query(item("app", "x", "", Accessibility::afterFirstUnlock))),
              std::string("\0\xff binary", 9));
}

TEST_F(KeychainFile, ADamagedFileIsKeptAsideWithoutReplacingAnEarlierCopy) {
    std::filesystem::create_directories(file.parent_path());
    // The first text is not JSON at all; the second is valid JSON but lacks the rest of the
    // document. Both count as damaged. The first round leaves its copy as ".unreadable", so the
    // second has to pick ".unreadable.1" to avoid overwriting it.
    for (const std::string damaged : {"{ not json", "{\"version\": 1}"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the store opens the file.
        std::ofstream(file) << damaged;
        testing::internal::CaptureStderr();
        KeychainStore store(file);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
        EXPECT_EQ(read(store, query(item("app", "x", "")), status::itemNotFound), std::nullopt);
    }
    auto text = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(text(file.string() + ".unreadable"), "{ not json");
    EXPECT_EQ(text(file.string() + ".unreadable.1"), "{\"version\": 1}");

    // After the damage the path is usable again: the store starts empty, and an item added now is
    // seen by another store.
    KeychainStore store(file);
    EXPECT_EQ(store.add(item("app", "x", "new")), status::success);
    EXPECT_EQ(read(KeychainStore(file), query(item("app", "x", ""))), "new");
}

// A file far larger than the store ever writes is damaged: it is set aside from its size alone,
// without being taken into memory, and the store starts empty.
TEST_F(KeychainFile, AHugeFileIsSetAsideAsDamagedWithoutBeingRead) {
    std::filesystem::create_directories(file.parent_path());
    sys::testing::makeSparseFile(file);
    // Taken just before the store opens the file, so the difference below covers the opening and
    // not the setup.
    const std::size_t peakBefore = sys::testing::peakResidentBytes();
    testing::internal::CaptureStderr();
    KeychainStore store(file);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
    // The limit is 64 * 2^20 = 67108864 bytes. Reading the whole file into memory would push the
    // peak above it.
    EXPECT_LT(sys::testing::peakResidentBytes() - peakBefore, std::size_t{64} << 20);
    // The full size shows that the file was set aside whole, not cut short or replaced by an
    // excerpt.
    EXPECT_EQ(std::filesystem::file_size(file.string() + ".unreadable"),
              static_cast<std::uintmax_t>(sys::testing::kHugeFileBytes));
    ASSERT_EQ(store.add(item("app", "new", "v")), status::success);
    EXPECT_EQ(read(KeychainStore(file), query(item("app", "new", ""))), "v");
}

// Persistent references are whole numbers from 1, each given once, below the next one: a file
// that says otherwise is damaged, whatever else it holds.
TEST_F(KeychainFile, ReferencesOutOfRangeNegativeOrRepeatedMarkTheFileDamaged) {
    // Numbers are passed as text and pasted in without quotes, so the cases can use spellings such
    // as 1e23 or 1.0 that an integer argument could not carry. Each reference also serves as its
    // item's account.
    auto document = [](const std::string& next, const std::vector<std::string>& references) {
        std::string items;
        for (const auto& reference : references) {
            items += std::string(items.empty() ? "" : ",") +
                     R"({"class": "genericPassword", "service": "app", "account": ")" + reference +
                     R"(", "accessGroup": "default", "accessible": "whenUnlocked", "data": "76",)" +
                     R"( "reference": )" + reference + "}";
        }
        return R"({"version": 1, "nextReference": )" + next + R"(, "items": [)" + items + "]}";
    };
    std::filesystem::create_directories(file.parent_path());
    // A valid document comes first: references 1 and 2 lie below the next one, 3, and both items
    // load. This shows that the cases below fail because of their numbers and not because of the
    // template.
    std::ofstream(file) << document("3", {"1", "2"});
    std::vector<KeychainAttributes> items;
    ASSERT_EQ(KeychainStore(file).copyAllMatching({.service = "app"}, items), status::success);
    ASSERT_EQ(items.size(), 2u);

    // Each case breaks one part of the rule. {"1", "3"} with next 3 fails because 3 is not below
    // 3, and next 0 fails even without items. 1.0 is refused although its value is whole.
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit number, and the last case no
    // longer fits in 64 bits.
    const std::vector<std::pair<std::string, std::vector<std::string>>> damaged{
        {"1e23", {"1"}},
        {"-1", {"1"}},
        {"2.5", {"1"}},
        {"0", {}},
        {"18446744073709551615", {"1"}},
        {"4", {"1", "2", "1"}},
        {"3", {"1", "3"}},
        {"3", {"-2"}},
        {"3", {"0"}},
        {"3", {"1.0"}},
        {"99999999999999999999", {"1"}},
    };
    for (const auto& [next, references] : damaged) {
        const std::string text = document(next, references);
        SCOPED_TRACE(text);
        // Clears what the round before left behind. Otherwise an old ".unreadable" copy would
        // satisfy the existence check below even if this file had not been set aside.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        testing::internal::CaptureStderr();
        KeychainStore store(file);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".unreadable"));
        ASSERT_EQ(store.add(item("app", "new", "v")), status::success);
        EXPECT_EQ(read(KeychainStore(file), query(item("app", "new", ""))), "v");
    }
}

// A named pipe or a folder in the file's place fails like a file that cannot be read, at once.
TEST_F(KeychainFile, AFileThatIsNotARegularFileFailsLikeAnUnreadableOne) {
    // Opening a named pipe for reading normally blocks until a writer appears, so a store that
    // simply opened the path would hang here instead of failing.
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"folder", [&] { std::filesystem::create_directory(file); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(file.parent_path());
        make();
        testing::internal::CaptureStderr();
        KeychainStore store(file);
        // Ends the capture so that the next round can start its own. The text is dropped, as no
        // message is required here.
        testing::internal::GetCapturedStderr();
        // The status is ioError, not itemNotFound: unlike a damaged file, this one does not make
        // the store start empty. The last check of the round shows that add did not put a regular
        // file in its place either.
        EXPECT_EQ(read(store, query(item("app", "x", "")), status::ioError), std::nullopt);
        EXPECT_EQ(store.add(item("app", "x", "v")), status::ioError);
        EXPECT_FALSE(std::filesystem::is_regular_file(file));
    }
}

TEST_F(KeychainFile, AFileThatCannotBeOpenedFailsEveryOperationAndIsLeftAsItIs) {
    ASSERT_EQ(KeychainStore(file).add(item("app", "id", "identity")), status::success);

    std::ifstream original(file);
    // Read while the file still has its permissions, for the comparison after the failed
    // operations.
    const std::string before(std::istreambuf_iterator<char>(original), {});
    ::chmod(file.c_str(), 0);

    // Declared outside the lambda because the same store is used again once the permissions are
    // back.
    std::optional<KeychainStore> store;
    testing::internal::CaptureStderr();
    // A privileged process can open a file whatever its mode bits say, so the mode of 0 set above
    // would not stop it. The calls run through this helper to make the bits count.
    sys::testing::runObeyingFilePermissions([&] {
        store.emplace(file);
        EXPECT_EQ(read(*store, query(item("app", "id", "")), status::ioError), std::nullopt);
        EXPECT_EQ(store->add(item("app", "other", "2")), status::ioError);
        EXPECT_EQ(store->remove({.service = "app"}), status::ioError);
    });
    testing::internal::GetCapturedStderr();
    ::chmod(file.c_str(), 0600);
    std::ifstream after(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);

    // This store was built while the file could not be opened, yet it now answers from it. The
    // failure is not remembered: the file is tried again on a later call.
    EXPECT_EQ(read(*store, query(item("app", "id", ""))), "identity");
    ASSERT_EQ(store->add(item("app", "other", "2")), status::success);
    // Both items must be there. Had the store treated the unopened file as empty, its first write
    // would have lost "identity".
    KeychainStore reopened(file);
    EXPECT_EQ(read(reopened, query(item("app", "id", ""))), "identity");
    EXPECT_EQ(read(reopened, query(item("app", "other", ""))), "2");
}

TEST_F(KeychainFile, ProcessesSharingTheFileLoseNoChange) {
    constexpr int processes = 4;
    constexpr int addsEach = 40;
    KeychainStore store(file); // read before the others write: its view is stale
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so the destructors, buffered output and test runner it
        // inherited from the parent do not run a second time.
        if (child == 0) {
            KeychainStore own(file);
            bool allAdded = true;
            for (int i = 0; i < addsEach; ++i) {
                // The add stands left of && so that it runs even after an earlier one failed.
                // Accounts such as "2-17" join process and round, so no two adds collide.
                allAdded = own.add(item("app", std::to_string(p) + "-" + std::to_string(i), "v")) ==
                               status::success &&
                           allAdded;
            }
            ::_exit(allAdded ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int result = 0;
        ASSERT_EQ(::waitpid(child, &result, 0), child);
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is checked first; a
        // child killed by a signal also fails here.
        EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
    }
    // This store loaded the file before the children wrote. If it saved that old view with its own
    // item added, the children's items would disappear.
    ASSERT_EQ(store.add(item("app", "parent", "v")), status::success);
    std::vector<KeychainAttributes> items;
    ASSERT_EQ(KeychainStore(file).copyAllMatching({.service = "app"}, items), status::success);
    // 4 processes with 40 adds each, plus the parent's item, make 161.
    EXPECT_EQ(items.size(), std::size_t{processes * addsEach + 1});
}

TEST_F(KeychainFile, TextThatIsNotUtf8IsKeptWithReplacementCharacters) {
    // Four ways to break UTF-8: a lead byte with nothing after it, an overlong form, an encoded
    // surrogate, and a four-byte sequence cut after two bytes.
    for (const std::string account : {"Jos\xE9", "\xC0\xAF", "\xED\xA0\x80", "a\xF0\x9F"}) {
        KeychainStore store(file);
        ASSERT_EQ(store.add(item("app", account, "v")), status::success);
        std::vector<KeychainAttributes> items;
        ASSERT_EQ(KeychainStore(file).copyAllMatching({.service = "app"}, items), status::success);
        std::optional<std::string> stored = items.back().account;
        // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. The account comes from
        // a second store, so it is the text as the file holds it.
        EXPECT_NE(stored->find("\xEF\xBF\xBD"), std::string::npos);
        // Empties the file for the next round, so that items.back() there is the item just added.
        ASSERT_EQ(store.remove({.service = "app"}), status::success);
    }
}

TEST_F(KeychainFile, OnlyFoldersTheStoreMakesAreRestricted) {
    const std::filesystem::path shared = folder / "shared";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    // The first file goes into a folder that already exists, the second below two that do not.
    // Only the latter two are the store's to restrict; tightening the first would lock other users
    // out of a shared folder.
    ASSERT_EQ(KeychainStore(shared / "keychain.json").add(item("app", "x", "v")), status::success);
    ASSERT_EQ(KeychainStore(shared / "own" / "deeper" / "keychain.json").add(item("app", "x", "v")),
              status::success);

    // The mask is 07777, not 0777, so that losing the sticky bit of the shared folder would show
    // as well.
    auto mode = [](const std::filesystem::path& path) {
        struct stat info{};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(shared), 01777u);
    EXPECT_EQ(mode(shared / "own"), 0700u);
    EXPECT_EQ(mode(shared / "own" / "deeper"), 0700u);
    EXPECT_EQ(mode(shared / "keychain.json"), 0600u);
}

using ScopedVariable = sys::testing::ScopedEnvironmentVariable;

TEST(KeychainStoreFolder, WithoutHomeTheFolderIsUnderTheAccountsHomeNotTheWorkingFolder) {
    // Both are cleared so that settings on the machine running the test cannot decide the folder
    // instead of HOME.
    const ScopedVariable folder("VELMORA_KEYCHAIN_DIR", nullptr);
    const ScopedVariable state("XDG_STATE_HOME", nullptr);
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // Copied out of the passwd entry at once, since getpwuid may reuse its storage on a later
    // call.
    const std::filesystem::path expected =
        std::filesystem::path(account->pw_dir) / ".local" / "state" / "velmora-keychain";
    // Unset, empty and relative values must all lead to the account's home; a relative one would
    // otherwise depend on the working folder. The cast gives the list a single element type, as a
    // bare nullptr would not match the literals.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        const ScopedVariable unset("HOME", home);
        EXPECT_EQ(KeychainStore::defaultFolder(), expected) << (home ? home : "(unset)");
    }
    // A relative state folder is ignored in the same way as a relative HOME.
    const ScopedVariable relativeState("XDG_STATE_HOME", "state");
    const ScopedVariable unset("HOME", nullptr);
    EXPECT_EQ(KeychainStore::defaultFolder(), expected);
}

} // namespace
