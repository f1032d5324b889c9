/*
 * Builds the live client against a local service and checks what reaches that service and what is
 * left in the keychain. The fixture gives each test its own home folder, keychain store and test
 * main loop. Tracked events arrive later, so a test turns the loop until the service has received
 * a given description and then reads the recorded calls. Keychain contents, keychain failures and
 * a bad home folder have to be arranged before the client is built, because building it already
 * reads the keychain and works out its file paths.
 */
#include "libs/diagnostics/LurkwellLive.hpp"
#include "libs/diagnostics/tests/ServiceProcess.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace lurkwell {
namespace {

using namespace std::chrono_literals;

// A home folder of the app's own for the test; the earlier setting comes back afterwards.
class ScopedHome {
public:
    explicit ScopedHome(const std::filesystem::path& home) {
        // The old text is copied before setenv runs, since the pointer from getenv may no longer
        // be valid after the variable changes.
        if (const char* old = std::getenv("VELMORA_HOME")) {
            previous_ = old;
        }
        ::setenv("VELMORA_HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (previous_) {
            ::setenv("VELMORA_HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("VELMORA_HOME");
        }
    }

private:
    // Empty means the variable was not set, which the destructor restores by unsetting it; a
    // variable set to an empty text is put back as such.
    std::optional<std::string> previous_;
};

// Member order matters: the home setting needs the folder's path, and the keychain is built on the
// store. Destruction runs backwards, so the home variable is restored before the folder object
// goes.
class LurkwellLiveTest : public ::testing::Test {
protected:
    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder folder;
    // Held in an optional so that a test can end this setting and start one with another path.
    std::optional<ScopedHome> home{std::in_place, folder.path()};
    // The single standard rule decides true for any event, so sampling does not hold back the
    // events the tests wait for.
    testing::ServiceProcess service{
        R"({"send_next_batch_interval": 60, "rules": [{"name": "standard", "value": true}]})"};
    sys::security::KeychainStore keychainStore;
    storages::Keychain keychain = storages::Keychain::live(keychainStore);

    // The two app ids can differ: in the first-launch test uploads carry the events id and the
    // setup call carries app-id. The user closures give fixed answers, which the formatted user
    // info repeats.
    Lurkwell::LiveInputs inputs(std::optional<std::string> eventsAppID = std::nullopt) {
        return Lurkwell::LiveInputs{
            std::move(eventsAppID),
            "app-id",
            Environment::custom(*sys::URL::fromString(service.baseURL())),
            storages::SecretsStorage("com.velmora.app", {}, keychain),
            UserInfo{[] { return true; }, [] { return false; },
                     [] { return std::vector<std::string>{"paywall/2"}; }},
            [](const std::string&, const std::string&, std::uint64_t) {},
            [] { return false; },
        };
    }

    // Opens a second storage with the same name, keychain and key as the client's, so it sees the
    // item the client wrote.
    std::optional<std::string> keychainItem() {
        return storages::SecretsStorage("com.velmora.app", {}, keychain)
            .string(storages::SecretsStorageKey<std::string>(userIDKeychainKey));
    }

    // Stores the text as given, which lets a test plant forms that differ from the object the
    // client writes.
    void setKeychainItem(const std::string& json) {
        storages::SecretsStorage("com.velmora.app", {}, keychain)
            .setString(json, storages::SecretsStorageKey<std::string>(userIDKeychainKey));
    }

    // Checks the service's whole list on each turn of the loop, so an event that arrived before
    // the call is found too.
    void waitForEvent(const std::string& description) {
        loop.runUntil([&] {
            loop.advance(0s); // fire timers due now
            for (const auto& event : service.receivedEvents()) {
                if (event["description"] == description) {
                    return true;
                }
            }
            return false;
        });
    }
};

TEST_F(LurkwellLiveTest, FirstLaunchMakesAUserIdAndUploadsTrackedEvents) {
    const Lurkwell client = Lurkwell::live(inputs("events-id"));
    client.track(DebugEvent(DebugEvent::Severity::info, {"demo"}, "hello"), "f.cpp", "run", 9);
    waitForEvent("hello");

    const auto stored = keychainItem();
    ASSERT_TRUE(stored);
    // Parsing and at() both throw on another form, so a wrongly written item fails here. The id is
    // then compared with the setup call and the upload, which must carry the same one.
    const auto userID = nlohmann::json::parse(*stored).at("id").get<std::string>();
    EXPECT_TRUE(sys::UUID::fromString(userID));
    ASSERT_EQ(service.setupCalls().size(), 1u);
    EXPECT_EQ(service.setupCalls()[0].appID, "app-id");
    EXPECT_EQ(service.setupCalls()[0].userID, userID);
    const auto uploads = service.uploads();
    ASSERT_FALSE(uploads.empty());
    EXPECT_EQ(uploads.back().appID, "events-id");
    EXPECT_EQ(uploads.back().userID, userID);
    nlohmann::json event;
    // The list may hold other events as well, so the tracked one is picked by its description.
    for (const auto& received : service.receivedEvents()) {
        if (received["description"] == "hello") {
            event = received;
        }
    }
    // The line passed to track as the number 9 arrives as text inside info.
    EXPECT_EQ(event["info"]["line"], "9");
    EXPECT_TRUE(event["info"].contains("os_version"));

    EXPECT_EQ(client.secretMenuHelpers.userInfoFormatted(),
              "👉 isVorbin: true\n\n👉 isPremium: false\n\n👉 experiments: [\"paywall/2\"]");
    const auto formatted = client.secretMenuHelpers.setupResponseFormatted();
    ASSERT_TRUE(formatted);
    // The keys come out in alphabetical order, so rules stands before the interval.
    EXPECT_LT(formatted->find("\"rules\""), formatted->find("\"send_next_batch_interval\""));
}

TEST_F(LurkwellLiveTest, EarlierAndDamagedKeychainFormsBecomeTheObjectForm) {
    const std::string earlier = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    // The added quotes make the item a bare JSON string, the earlier form; its id has to survive
    // the rewrite.
    setKeychainItem("\"" + earlier + "\"");
    // The client is dropped at once, so the item must have been rewritten by the time live
    // returns.
    Lurkwell::live(inputs());
    EXPECT_EQ(keychainItem(), "{\"id\":\"" + earlier + "\"}");

    // Valid JSON, but neither a string nor an object with an id, so a new id takes its place.
    setKeychainItem("[1, 2]");
    Lurkwell::live(inputs());
    const auto replaced = nlohmann::json::parse(*keychainItem()).at("id").get<std::string>();
    EXPECT_NE(replaced, earlier);
    Lurkwell::live(inputs());
    EXPECT_EQ(nlohmann::json::parse(*keychainItem()).at("id"), replaced) << "kept once written";
}

TEST_F(LurkwellLiveTest, KeychainFailureGivesARecordingNothingClientAndOneDirectEvent) {
    // Set before inputs() hands the keychain on. This status differs from a missing item, which
    // would lead to a new id as on first launch.
    keychain.itemCopyMatching = [](const auto&, auto&) {
        return sys::security::status::interactionNotAllowed;
    };
    const Lurkwell client = Lurkwell::live(inputs());
    client.track(DebugEvent(DebugEvent::Severity::info, {"ignored"}), "f", "fn", 1);
    waitForEvent("The diagnostics user id could not be read or written in the keychain.");
    const auto events = service.receivedEvents();
    // Exactly one event: the direct report arrived and the tracked "ignored" event did not.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["categories"],
              nlohmann::json::array({"lurkwell_meta", "keychain", "user_id"}));
    EXPECT_TRUE(service.setupCalls().empty());
}

TEST_F(LurkwellLiveTest, UnplaceableQueueFilesGiveTheNothingClientAndOneDirectEvent) {
    const auto blocked = folder.path() / "blocked";
    // The temporary stream closes at the end of this statement, so the file exists before a path
    // below it is used. No folder can be made under a regular file.
    std::ofstream(blocked) << "a file where the home folder should be";
    // Ending the first setting restores the outer value, so the next ScopedHome saves that one and
    // not the temporary folder's path.
    home.reset();
    home.emplace(blocked / "home");
    const Lurkwell client = Lurkwell::live(inputs());
    EXPECT_EQ(client.manualFailableOperations.trackStarted(
                  DebugEvent(DebugEvent::Severity::info, {}), "f", "fn", 1),
              "");
    waitForEvent("An error occurred when requesting the paths to save the file based storages.");
    EXPECT_EQ(service.receivedEvents().size(), 1u);
}

} // namespace
} // namespace lurkwell
