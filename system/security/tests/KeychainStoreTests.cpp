#include "system/security/KeychainStore.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace status = sys::security::status;
using sys::security::Accessibility;
using sys::security::ItemClass;
using sys::security::KeychainAttributes;
using sys::security::KeychainStore;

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

KeychainAttributes query(KeychainAttributes attributes) {
    attributes.valueData.reset();
    attributes.returnData = true;
    return attributes;
}

std::optional<std::string> read(const KeychainStore& store, const KeychainAttributes& query,
                                sys::security::Status expected = status::success) {
    std::optional<sys::Data> result;
    EXPECT_EQ(store.copyMatching(query, result), expected);
    return result ? std::optional(sys::stringFromData(*result)) : std::nullopt;
}

TEST(KeychainStore, EveryAttributeOfAQueryFilters) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "after", Accessibility::afterFirstUnlock)),
              status::success);
    ASSERT_EQ(store.add(item("app", "y", "when")), status::success);
    ASSERT_EQ(store.add(item("other", "x", "device", Accessibility::afterFirstUnlockThisDeviceOnly,
                             "shared")),
              status::success);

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
    EXPECT_EQ(store.add(item("app", "x", "two", Accessibility::afterFirstUnlock)),
              status::duplicateItem);
    EXPECT_EQ(store.add(item("app", "x", "three", std::nullopt, "shared")), status::success);
    EXPECT_EQ(store.add(KeychainAttributes{.account = "no class"}), status::param);
}

TEST(KeychainStore, UpdateChangesEveryMatchAndFailsWhenNoneMatches) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "old")), status::success);
    ASSERT_EQ(store.add(item("app", "y", "other")), status::success);

    EXPECT_EQ(store.update(item("app", "x", "", Accessibility::afterFirstUnlock),
                           {.valueData = sys::Data{1}}),
              status::itemNotFound);
    EXPECT_EQ(
        store.update(query(item("app", "x", "")), {.accessible = Accessibility::afterFirstUnlock}),
        status::success);
    EXPECT_EQ(read(store, query(item("app", "x", "", Accessibility::afterFirstUnlock))), "old");
    EXPECT_EQ(store.update(query(item("app", "y", "")), {.account = "x"}), status::duplicateItem);
    EXPECT_EQ(read(store, query(item("app", "y", ""))), "other");
}

TEST(KeychainStore, RemoveDeletesEveryMatch) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "1")), status::success);
    ASSERT_EQ(store.add(item("app", "x", "2", std::nullopt, "shared")), status::success);
    ASSERT_EQ(store.add(item("app", "y", "3")), status::success);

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
    EXPECT_EQ(items, (std::vector{
                         item("app", "x", "1", Accessibility::afterFirstUnlock,
                              KeychainStore::defaultAccessGroup),
                         item("app", "y", "3", Accessibility::whenUnlocked, "shared"),
                     }));

    ASSERT_EQ(store.copyAllMatching({.account = "x"}, items), status::success);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].service, "other");
    EXPECT_FALSE(items[0].valueData || items[1].valueData) << "data only when asked for";

    EXPECT_EQ(store.copyAllMatching({.account = "none", .returnData = true}, items),
              status::itemNotFound);
    EXPECT_EQ(store.copyAllMatching({.returnPersistentRef = true}, items), status::param);
    EXPECT_EQ(items.size(), 2u) << "a failed copy leaves the answer alone";
}

TEST(KeychainStore, ALockedDeviceRefusesReads) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "secret", Accessibility::afterFirstUnlock)),
              status::success);
    store.setDeviceLocked(true);
    EXPECT_EQ(read(store, query(item("app", "x", "")), status::interactionNotAllowed),
              std::nullopt);
    EXPECT_EQ(read(store, query(item("app", "missing", "")), status::itemNotFound), std::nullopt);
    std::vector<KeychainAttributes> items;
    EXPECT_EQ(store.copyAllMatching({.service = "app", .returnData = true}, items),
              status::interactionNotAllowed);
    EXPECT_EQ(store.copyAllMatching({.service = "none", .returnData = true}, items),
              status::itemNotFound);
    EXPECT_EQ(store.copyAllMatching({.service = "app"}, items), status::success)
        << "attributes stay readable";
    store.setDeviceLocked(false);
    EXPECT_EQ(read(store, query(item("app", "x", ""))), "secret");
}

TEST(KeychainStore, PersistentReferencesAreStablePerItem) {
    KeychainStore store;
    ASSERT_EQ(store.add(item("app", "x", "1")), status::success);
    ASSERT_EQ(store.add(item("app", "y", "2")), status::success);
    auto reference = [&](const char* account) {
        std::optional<sys::Data> result;
        store.copyMatching({.account = account, .returnPersistentRef = true}, result);
        return result;
    };
    ASSERT_TRUE(reference("x"));
    EXPECT_EQ(reference("x"), reference("x"));
    EXPECT_NE(reference("x"), reference("y"));
}

class KeychainFile : public testing::Test {
protected:
    sys::testing::TemporaryFolder temporary{"keychain-test"};
    const std::filesystem::path& folder = temporary.path();
    const std::filesystem::path file = folder / "nested" / "keychain.json";
};

TEST_F(KeychainFile, ItemsOutliveTheStoreInAPrivateFile) {
    {
        KeychainStore store(file);
        ASSERT_EQ(store.add(item("app", "x", std::string("\0\xff binary", 9),
                                 Accessibility::afterFirstUnlock)),
                  status::success);
    }
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    KeychainStore reopened(file);
    EXPECT_EQ(read(reopened, query(item("app", "x", "", Accessibility::afterFirstUnlock))),
              std::string("\0\xff binary", 9));
}

TEST_F(KeychainFile, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "{ not json";
    testing::internal::CaptureStderr();
    KeychainStore store(file);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);

    EXPECT_EQ(read(store, query(item("app", "x", "")), status::itemNotFound), std::nullopt);
    std::ifstream aside(file.string() + ".unreadable");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "{ not json");
    EXPECT_EQ(store.add(item("app", "x", "new")), status::success);
    EXPECT_EQ(read(KeychainStore(file), query(item("app", "x", ""))), "new");
}

} // namespace
