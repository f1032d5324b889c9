/*
 * Covers the stored form of the client's state: its size, its round trip through JSON, what a
 * state that does not read leads to, and the folder it is written to. Storage has two layers:
 * kestrinStateBytes handles raw bytes under the persistence settings, and kestrinStorage offers
 * the typed state to StateManager. The damage tests write below the typed layer and read through
 * it, expecting a default state and exactly one recorded event.
 */
#include "libs/backend/Implementation/StateManager.hpp"
#include "libs/backend/Implementation/StorageKestrin.hpp"
#include "libs/backend/tests/Fakes.hpp"
#include "libs/backend/tests/StoreFakes.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kestrin {
namespace {

using namespace testing;
using tamblin::JSONValue;

// Fixed values, so that bytes written through one storage can be read through another built with
// the same persistence.
const std::string key32 = "0123456789abcdef0123456789abcdef";
const sys::Data iv16 = sys::dataFromString("fedcba9876543210");

TEST(KestrinState, EachDocumentIsKeptOnce) {
    // 256 KiB of text dwarfs the keys and quotes around it, so the encoded size shows how many
    // copies are kept.
    const std::string large(256 * 1024, 'x');
    const std::string reply = text(
        setupReply(settingsObject({{"greeting", large}, {"limit", 1}}), {{"settings_hash", "h1"}}));
    const TestState fromReply(cachedWithout(reply), cachedAppSettings(reply), std::nullopt, {});
    const sys::Data encoded = sys::JSONEncoder().encode(fromReply);
    // Once in Base64 is 4/3 of the reply; twice would be 8/3.
    EXPECT_LT(encoded.size(), reply.size() * 3 / 2);
    EXPECT_EQ(sys::JSONDecoder().decode<TestState>(encoded), fromReply);

    // App settings from a document of their own keep their own bytes.
    const std::string document = text(settingsObject({{"greeting", "merged"}, {"limit", 2}}));
    const TestState merged(cachedWithout(reply), cachedAppSettings(document), std::nullopt, {});
    const TestState read = sys::JSONDecoder().decode<TestState>(sys::JSONEncoder().encode(merged));
    EXPECT_EQ(read, merged);
    // The separate document wins over the reply, whose own settings were the large text and limit
    // 1.
    EXPECT_EQ(read.cachedSetupResponse()->settings.appSettings, TestAppSettings("merged", 2));
}

TEST(KestrinState, AStoredStateThatDoesNotReadIsReportedWithoutItsContent) {
    const std::string secret = "identity-token-7c21";
    // The first and third texts break the JSON grammar with the secret as a bare word, once after
    // a value and once inside an array. The second is valid JSON with a text in a field that
    // cannot be read from it. Error messages often quote what they failed on, which is how the
    // secret could get out.
    for (const std::string& stored :
         {R"({"identity": ")" + secret + R"(" )" + secret,
          R"({"setupResponseWithoutAppSettings": ")" + secret + R"("})",
          R"({"appSettingsWithAsJSONValue": null, "setupResponseWithoutAppSettings": null,
              "secretMenuFavouriteExperiments": [")" +
              secret + "\", " + secret + "]}"}) {
        MemoryEntry entry;
        const KestrinPersistence persistence{key32, iv16, std::nullopt,
                                             sys::UserDefaults::inMemory()};
        // Written through the byte layer, so the content is stored as a real state would be and
        // only its decoding fails.
        kestrinStateBytes(persistence, entry.storage()).set(sys::dataFromString(stored));
        RecordingLurkwell lurkwell;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const auto state = StateManager<TestAppSettings>::getState(
            kestrinStorage<TestAppSettings>(persistence, entry.storage()), lurkwell.client());
        // Captured output is searched too, since a leak into a log would not show in the recorded
        // event. It is fetched before the expectations, so their own failure text is not
        // swallowed.
        const std::string printed =
            ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(state, TestState());
        const auto records = lurkwell.records();
        ASSERT_EQ(records.size(), 1u);
        const std::string event = records[0].event.info.at("error").description() +
                                  records[0].event.errorCode.value_or("");
        EXPECT_EQ(event.find(secret), std::string::npos) << event;
        EXPECT_EQ(printed.find(secret), std::string::npos) << printed;
    }
}

// A text or a number where the state's bytes belong is damage like bytes that do not read.
TEST(KestrinState, AnEntryOfAnotherKindIsReportedOnceAndStaysStored) {
    for (const sys::PropertyListValue& stored :
         {sys::PropertyListValue(std::string("a text")), sys::PropertyListValue(std::int64_t{7})}) {
        sys::UserDefaults defaults = sys::UserDefaults::inMemory();
        // Goes straight to the user defaults, because the byte layer takes only data and could not
        // store a text or a number.
        defaults.set(stored, "Kestrin");
        RecordingLurkwell lurkwell;
        const auto state = StateManager<TestAppSettings>::getState(
            kestrinStorage<TestAppSettings>(
                KestrinPersistence{key32, iv16, std::nullopt, defaults}),
            lurkwell.client());
        EXPECT_EQ(state, TestState());
        EXPECT_EQ(lurkwell.records().size(), 1u);
        EXPECT_EQ(defaults.object("Kestrin"), stored);
    }
}

// The state's own folder is private like the app's other state folders, not open to others.
TEST(KestrinState, TheStatesFolderIsMadePrivate) {
    const sys::testing::TemporaryFolder home{"kestrin-home"};
    // Declared after the folder, so the variable is reset before the folder is removed.
    const sys::testing::ScopedEnvironmentVariable homeVariable("VELMORA_HOME", home.path().c_str());
    MemoryEntry entry;
    // The third member is set here, unlike in the other tests of this file, and the state then
    // goes to a file in a folder of that name.
    const KestrinPersistence persistence{key32, iv16, "kestrin", sys::UserDefaults::inMemory()};
    kestrinStateBytes(persistence, entry.storage()).set(sys::dataFromString("{}"));

    const auto folder = home.path() / "Library" / "Application Support" / "kestrin";
    struct stat status{};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    // st_mode also holds the file type; the mask keeps the nine permission bits, so 040700 becomes
    // 0700: full access for the owner, none for group and others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(folder / "kestrin.storage.persisted"));
}

} // namespace
} // namespace kestrin
