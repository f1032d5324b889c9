/*
 * Runs the app's live backend, support and legal clients against the local backend service, and
 * checks the service's replies with raw HTTP calls. A client's calls are tasks on the test's main
 * loop, which has to be turned until the reply is in. The raw calls block and need no loop. Users
 * are told apart by their identifiers, so the client tests name their own, while the raw calls
 * share one user whose changes add up in call order. The last test needs no services: it builds
 * the backend's state straight from JSON seeds.
 */
#include "Velmora/AppSettings.hpp"
#include "libs/backend/Implementation/KestrinLive.hpp"
#include "libs/backend/Implementation/Networking/UrlSessionTransport.hpp"
#include "libs/legal/Implementation/LegalAcceptanceClient.hpp"
#include "libs/legal/Implementation/TorvLegalLive.hpp"
#include "libs/support/Implementation/CustomerSupportLive.hpp"
#include "libs/support/testing/EnvelopeReader.hpp"
#include "system/mail/MailApps.hpp"
#include "system/mail/testing/ParsedMail.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "tools/services/BackendService.hpp"
#include "tools/services/BackendState.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <cstdio>
#include <gtest/gtest.h>

namespace tools {
namespace {

using AppResponse = kestrin::SetupResponse<velmora::AppSettings>;

// Spawning starts the task, but it only gets on while the loop turns, so the loop runs until the
// handle is done and only then is the result taken. Calling get() without that wait would ask for
// a result that no reply has filled yet.
template <class T>
T runWithNetwork(sys::TestMainLoop& loop, sys::Task<T> task) {
    auto handle = sys::spawn(loop, std::move(task));
    loop.runUntil([&] { return handle.isDone(); });
    return handle.get();
}

/// The facts of a phone the backend client reports in its headers.
kestrin::KestrinPlatform phone() {
    kestrin::KestrinPlatform platform;
    // The advertising and vendor identifiers are the two facts given as absent; the rest have
    // fixed values, so requests do not depend on the machine that runs the tests.
    platform.advertisingIdentifier = [] { return std::optional<std::string>(); };
    platform.systemVersion = [] { return std::string("17.0"); };
    platform.systemName = [] { return std::string("iOS"); };
    platform.hardwareModelIdentifier = [] { return std::string("iPhone15,2"); };
    platform.model = [] { return std::string("iPhone"); };
    platform.identifierForVendor = [] { return std::optional<std::string>(); };
    platform.locale = {"en_US", "en", "US"};
    return platform;
}

// gtest builds a new fixture object for each test, so the loop, session and in-memory defaults
// start fresh. What the service remembers of a user does not live here, which is why tests that
// accept documents or send mail pass identifiers of their own.
class BackendServiceTest : public testing::ServicesFixture {
protected:
    /// The app's backend client against the services as the user of `identifiers`, its state in
    /// memory.
    kestrin::Kestrin<velmora::AppSettings> backendClient(kestrin::KestrinIdentifiers identifiers = {
                                                             "ud", "kc", "kcud", "nb"}) {
        // The arguments are positional, so their order must follow KestrinLiveArguments. The
        // client is handed the fixture's defaults and session: what it stores can be seen through
        // `defaults`, and a second client built in the same test would start from that stored
        // state.
        return kestrin::live<velmora::AppSettings>(kestrin::KestrinLiveArguments{
            [] { return std::string("adjust-id"); },
            kestrin::BackendEndpoint{configuration().baseURL("backend"), std::nullopt,
                                     std::nullopt},
            "velmora",
            std::move(identifiers),
            3,
            kestrin::KestrinPersistence{"0123456789abcdef0123456789abcdef",
                                        sys::dataFromString("fedcba9876543210"), std::nullopt,
                                        defaults},
            vesko::VeskoWitness::noop(),
            qbundle::QBundle(
                sys::Bundle(sys::Bundle::InfoDictionary{{"CFBundleVersion", "1"}}, std::nullopt),
                false),
            lurkwell::Lurkwell::noop(),
            std::nullopt,
            phone(),
            kestrin::urlSessionTransport(session),
        });
    }

    /// A raw call of the backend as user "raw", with the staff secret when `staff`.
    httplib::Result call(const std::string& method, const std::string& path,
                         const std::string& body = {}, bool staff = true) {
        // The one user header is fixed, so consecutive raw calls act on the same user. A test that
        // needs another user, no user or more headers has to go to client() itself.
        httplib::Headers headers{{"Userdefaults-Id", "raw"}};
        if (staff) {
            headers.emplace("Vorbin-Secret", configuration().key("backendStaffSecret"));
        }
        const auto target = pathOf("backend") + path;
        auto https = client();
        if (method == "GET") {
            return https->Get(target, headers);
        }
        if (method == "POST") {
            return https->Post(target, headers, body, "application/json");
        }
        if (method == "PUT") {
            return https->Put(target, headers, body, "application/json");
        }
        // Whatever is not GET, POST or PUT ends here, a misspelt method name too. The body is
        // dropped for DELETE as it is for GET.
        return https->Delete(target, headers);
    }

    // Members are destroyed in reverse order, so the loop outlives the session and the defaults,
    // and the clients, being locals of the tests, are gone before all three.
    sys::TestMainLoop loop;
    sys::net::UrlSession session{trustingServices()};
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
};

// The three steps build on each other through one client: the first setup leaves the hash and the
// settings that the second one needs, and the acceptance is made by the user both setups returned.
// A new client with empty defaults in between would turn the second step into another first setup.
TEST_F(BackendServiceTest, TheLiveClientSetsUpFromTheDocumentsThenFromItsCacheAndAcceptsLegal) {
    const auto backend = backendClient();
    const AppResponse first = runWithNetwork(loop, backend.setup());
    EXPECT_TRUE(first.settings.appSettings.isTorvLegalEnabled);
    // value_or("") lets a missing hash and an empty one fail the same check.
    EXPECT_FALSE(first.settingsHash.value_or("").empty());
    EXPECT_TRUE(first.defaultSettingsURL.has_value());
    EXPECT_EQ(first.settings.specialSettings.tosVersion, "1");
    // Only the presence of the experiment is checked, not the segment this user was given.
    EXPECT_EQ(first.settings.specialSettings.experiments.count("onboarding_paywall"), 1u);
    EXPECT_FALSE(first.settings.specialSettings.isVorbinDevice);

    // the hash is current: the reply names no documents and the settings come from the cache
    const AppResponse second = runWithNetwork(loop, backend.setup());
    EXPECT_FALSE(second.defaultSettingsURL.has_value());
    EXPECT_EQ(second.settings.appSettings, first.settings.appSettings);
    EXPECT_EQ(second.user.id, first.user.id);

    // Both documents go in one request because the endpoint refuses a body with only one:
    // BadCallsGetTheBackendsErrorBody sends the terms alone and gets 400 with error 1002.
    const AppResponse accepted = runWithNetwork(
        loop, backend.request<AppResponse>(
                  "/v2/users/legal", kestrin::HTTPRequest::Method::post, {},
                  {{"privacy_policy", tamblin::JSONValue::object({{"version", "1"}})},
                   {"terms_of_service", tamblin::JSONValue::object({{"version", "1"}})}}));
    EXPECT_EQ(accepted.user.termsOfService.lastAcceptedVersion, "1");
    EXPECT_EQ(accepted.user.privacyNotice.lastAcknowledgedVersion, "1");
    EXPECT_FALSE(accepted.legalNotifications.shouldNotifyTermsOfService);
    loop.runUntil([&] { return defaults.data("Kestrin").has_value(); }); // its state written
}

// Follows one support mail from end to end: the setup names the encryption key, the support client
// writes the encrypted block into a mail, the outbox folder catches the mail, and the service's
// private key opens the block. The decrypted payload must then name the same user as the setup.
TEST_F(BackendServiceTest, ASupportMailOfTheAppsClientOpensWithTheBackendsPrivateKey) {
    const auto backend = backendClient({"mail-ud", "mail-kc", "mail-kcud", "mail-nb"});
    const AppResponse setup = runWithNetwork(loop, backend.setup());
    sys::testing::TemporaryFolder outbox;
    // The handlers go onto the shared application, which outlives this test, so they have to be
    // taken off again below.
    sys::mail::installMailApps(outbox.path(), sys::mail::MailApps{false});
    sys::ui::Application& application = sys::ui::Application::shared();
    torvportello::PortelloWitness portello = torvportello::PortelloWitness::failing();
    // Starting from the failing witness, these two members alone get answers; a support client
    // that read another would meet what failing() put there.
    portello._allIDs = [] { return std::map<std::string, torvportello::Portello::Id>{}; };
    portello._keychainUserDefaultsID = [] {
        return torvportello::Portello::Id{torvportello::Portello::Id::CreationType::readFromFile,
                                          "kud", "KUD-1", ""};
    };
    const customersupport::CustomerSupport support = customersupport::live(
        backend,
        customersupport::SupportInputs{
            application,
            "torv-app",
            qbundle::QBundle(
                sys::Bundle(sys::Bundle::InfoDictionary{{"CFBundleVersion", "1"}}, std::nullopt),
                false),
            portello,
            customersupport::SupportConfiguration{
                "help@app.example", "privacy@app.example",
                customersupport::SupportConfiguration::defaultEmailHeaderMessage,
                customersupport::SupportConfiguration::defaultEmailFooterMessage,
                customersupport::SupportConfiguration::Alert::standard(), "", "Privacy",
                [] {
                    return customersupport::PrivacyRequestMethod(customersupport::EmailRequest{});
                }},
            {},
            vesko::VeskoWitness::noop(),
            lurkwell::Lurkwell::noop(),
            secretmenu::SecretMenu::noop(),
            std::nullopt,
            std::nullopt,
            customersupport::SupportDevice{[] { return std::string("17.0"); },
                                           [] { return std::string("iPhone15,2"); }},
            sys::Locale{"en_US"},
            tamblin::ReachabilityClient::alwaysReachable(),
            [](std::string address) -> sys::Task<> {
                // The alert is the client's other way out when no mail opens. Recording a failure
                // here names the cause, where the outbox check alone would only report a missing
                // file.
                ADD_FAILURE() << "the mail fell back to the alert for " << address;
                co_return;
            },
        });
    // The first argument, "settings", comes back at the end of the test as the payload's app
    // intent.
    runWithNetwork(loop,
                   support.openEmail(
                       {"settings", customersupport::CustomerSupport::RequestKind::customerSupport,
                        std::nullopt, std::nullopt}));
    // Removed before the next ASSERT, since a failing ASSERT returns from the test at once and
    // would leave the handlers pointing at a deleted folder.
    application.removeSchemeHandler("mailto");
    application.removeSchemeHandler("googlegmail");

    const auto files = sys::mail::testing::outboxFiles(outbox.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string body = sys::mail::testing::parseWithPython(files[0]).body;
    // The start marker takes its line break with it and the end marker is searched with the break
    // before it, so the block holds neither. With the start marker at 10 and its 9 characters, the
    // block begins at 19; an end found at 23 gives a length of 23 - 10 - 9 = 4.
    const std::string start = "---AA---\n";
    const auto blockStart = body.find(start);
    const auto blockEnd = body.find("\n---EE---");
    ASSERT_NE(blockStart, std::string::npos) << body;
    ASSERT_NE(blockEnd, std::string::npos) << body;
    // The subtraction holds only when both markers were found, which the two ASSERTs above make
    // sure of.
    const std::string block =
        body.substr(blockStart + start.size(), blockEnd - blockStart - start.size());

    FILE* keyFile = std::fopen((dataFolder() / "support-mail-key.pem").c_str(), "r");
    ASSERT_NE(keyFile, nullptr);
    // PEM_read_PrivateKey returns null when the file holds no readable key. The file is closed
    // before that is asserted, so a failure does not leave it open, and the key's holder frees it
    // with EVP_PKEY_free.
    const customersupport::testing::KeyPair key(
        PEM_read_PrivateKey(keyFile, nullptr, nullptr, nullptr), EVP_PKEY_free);
    std::fclose(keyFile);
    ASSERT_TRUE(key);
    const auto opened = customersupport::testing::openEnvelope(block, key);
    EXPECT_EQ(opened.envelope.algorithm, "RSA2048PKCS1");
    // The key ID has to be the one the setup handed out, or the receiver could not tell which
    // private key opens the mail.
    EXPECT_EQ(opened.envelope.keyID, setup.settings.specialSettings.encryptionKeyID);
    const auto payload = sys::JSONDecoder().parse(opened.payloadJSON);
    EXPECT_EQ(payload["user"]["backend_id"], setup.user.id);
    EXPECT_EQ(payload["app"]["intent"], "settings");
}

TEST_F(BackendServiceTest, AfterTheFirstLegalAcceptanceNothingIsOwed) {
    const auto backend = backendClient({"legal-ud", "legal-kc", "legal-kcud", "legal-nb"});
    runWithNetwork(loop, backend.setup());
    // The legal client shares the backend client and the defaults with the setup above, which is
    // why a cached state can be asserted right after it is built, with no request of its own.
    const torvlegal::TorvLegal legal = torvlegal::live(
        [](const sys::URL&) {}, backend,
        persistenceimplementation::StatePersistence{
            "0123456789abcdef0123456789abcdef", sys::dataFromString("legal-iv-16bytes"), defaults},
        vesko::VeskoWitness::noop(), secretmenu::SecretMenu::noop(), lurkwell::Lurkwell::noop());
    const auto before = legal.cachedState();
    ASSERT_TRUE(before.has_value());
    // An empty optional means that nothing is owed, so its value is asserted before the variant
    // inside is looked at. A user who has accepted nothing yet gets the FirstAcceptance case.
    const auto owed = torvlegal::LegalAcceptanceClient::acceptanceKind(*before);
    ASSERT_TRUE(owed.has_value());
    EXPECT_TRUE(std::holds_alternative<torvlegal::LegalAcceptanceClient::FirstAcceptance>(*owed));

    runWithNetwork(loop, legal.firstLegalAcceptance());
    // The user is set up again after accepting, so the checks below look at the state after a
    // further reply of the service.
    runWithNetwork(loop, backend.setup());
    const auto after = legal.cachedState();
    ASSERT_TRUE(after.has_value());
    // Compared with the versions offered before the acceptance rather than with a literal, so the
    // test holds when the seed's versions change.
    EXPECT_EQ(after->termsOfService.lastAcceptedVersion, before->termsOfService.version);
    EXPECT_EQ(after->privacyNotice.lastAcknowledgedVersion, before->privacyNotice.version);
    EXPECT_EQ(torvlegal::LegalAcceptanceClient::acceptanceKind(*after), std::nullopt);
}

TEST_F(BackendServiceTest, SettingsDocumentsAnswer304ToTheirCurrentHash) {
    const auto document = call("GET", "/settings/default.json");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->status, 200);
    const auto tag = document->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_TRUE(nlohmann::json::parse(document->body).contains("is_torv_legal_enabled"));

    // `call` has no room for an If-None-Match header, so the client is used directly. No user or
    // staff header is sent either: the settings documents are served without them.
    auto https = client();
    const auto unchanged =
        https->Get(pathOf("backend") + "/settings/default.json", {{"If-None-Match", tag}});
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->status, 304);
    EXPECT_TRUE(unchanged->body.empty());
    // The inner quotes belong to the value, as HTTP entity tags are quoted strings. A tag that
    // does not match gets the whole document with 200.
    const auto other =
        https->Get(pathOf("backend") + "/settings/overrides.json", {{"If-None-Match", "\"old\""}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
}

// The calls form one sequence on user "raw", and each expectation counts on the steps before it.
// The staff calls that change the user answer with the whole setup response, so their effect is
// read from the reply itself.
TEST_F(BackendServiceTest, StaffCallsChangeTheUsersSetupResponse) {
    const auto experiments = call("GET", "/v2/secret/all-experiments");
    ASSERT_TRUE(experiments);
    // The staff list holds both experiments, while the running list just below holds one, so an
    // experiment can exist without running.
    EXPECT_EQ(nlohmann::json::parse(experiments->body).size(), 2u);
    const auto running = call("GET", "/v2/secret/experiments");
    EXPECT_EQ(nlohmann::json::parse(running->body).size(), 1u);

    const auto forced = call("PUT", "/v2/secret/experiments", R"({"steps_teaser": 1})");
    ASSERT_TRUE(forced);
    const auto setup = nlohmann::json::parse(forced->body);
    EXPECT_EQ(setup["settings"]["__experiments__"]["steps_teaser"], 1);
    // True here because `call` sends the staff secret unless told otherwise.
    EXPECT_EQ(setup["settings"]["is_vorbin_device"], true);

    // Exclusion takes away the experiments the user was assigned but keeps the forced one, so the
    // whole map must equal the single entry set above.
    const auto excluded = call("PUT", "/v2/secret/exclude-from-segmentation");
    EXPECT_EQ(nlohmann::json::parse(excluded->body)["settings"]["__experiments__"],
              (nlohmann::json{{"steps_teaser", 1}}));

    // The terms are accepted first so that there is an acceptance for the next call to make
    // outdated.
    call("POST", "/v2/users/terms_of_service", R"({"version": "1"})");
    const auto outdated = call("PUT", "/v2/secret/terms_of_service");
    EXPECT_EQ(
        nlohmann::json::parse(outdated->body)["legal_notifications"]["to_notify_terms_of_service"],
        true);
    const auto before = nlohmann::json::parse(call("GET", "/v2/users/setup")->body);
    // The reply to the deletion already describes a fresh user: another unique ID and no accepted
    // terms. The old ID therefore has to be read beforehand.
    const auto deleted = nlohmann::json::parse(call("DELETE", "/v2/secret/users")->body);
    EXPECT_NE(deleted["me"]["unique_id"], before["me"]["unique_id"]);
    EXPECT_EQ(deleted["me"]["terms_of_service"], nlohmann::json::object());
}

TEST_F(BackendServiceTest, ADeviceMarkedAsStaffMakesStaffCallsWithoutTheSecret) {
    // Like `call`, but the device is chosen per request. It returns the status, or -1 when no
    // reply came, which matches no expected status. EXPECT_TRUE is used because a fatal ASSERT
    // needs a function returning void, and this lambda returns a number.
    const auto asDevice = [&](const std::string& method, const std::string& device,
                              const std::string& path, bool secret = false) {
        httplib::Headers headers{{"Userdefaults-Id", device}};
        if (secret) {
            headers.emplace("Vorbin-Secret", configuration().key("backendStaffSecret"));
        }
        auto https = client();
        const auto target = pathOf("backend") + path;
        const auto reply = method == "GET"   ? https->Get(target, headers)
                           : method == "PUT" ? https->Put(target, headers, "", "text/plain")
                                             : https->Delete(target, headers);
        EXPECT_TRUE(reply) << method << " " << path;
        return reply ? reply->status : -1;
    };
    // The device to mark is the last part of the path; the header names only the caller, so
    // "anyone" can mark "staff-phone".
    const std::string mark = std::string(BackendService::staffDevicesPath) + "/staff-phone";
    EXPECT_EQ(asDevice("DELETE", "staff-phone", "/v2/secret/terms_of_service"), 403);
    // only who holds the secret marks a device, not the device itself
    EXPECT_EQ(asDevice("PUT", "staff-phone", mark), 403);
    EXPECT_EQ(asDevice("PUT", "anyone", mark, true), 204);

    EXPECT_EQ(asDevice("DELETE", "staff-phone", "/v2/secret/terms_of_service"), 200);
    EXPECT_EQ(asDevice("PUT", "staff-phone", "/v2/secret/privacy_notice"), 200);
    EXPECT_EQ(asDevice("GET", "staff-phone", "/v2/secret/all-experiments"), 200);
    // The mark shows in the ordinary setup as well, although this request carries no secret.
    const auto setup = client()->Get(pathOf("backend") + "/v2/users/setup",
                                     httplib::Headers{{"Userdefaults-Id", "staff-phone"}});
    ASSERT_TRUE(setup);
    EXPECT_EQ(nlohmann::json::parse(setup->body)["settings"]["is_vorbin_device"], true);
    EXPECT_EQ(asDevice("DELETE", "other-phone", "/v2/secret/terms_of_service"), 403);

    // Once the mark is removed, the same call that got 200 above is refused again at the next
    // request.
    EXPECT_EQ(asDevice("DELETE", "anyone", mark, true), 204);
    EXPECT_EQ(asDevice("DELETE", "staff-phone", "/v2/secret/terms_of_service"), 403);
}

TEST_F(BackendServiceTest, BadCallsGetTheBackendsErrorBody) {
    // `staff` decides whether the secret is sent; `status` is the HTTP status and `errorCode` the
    // number expected inside the JSON body.
    struct Case {
        const char* method;
        const char* path;
        std::string body;
        bool staff;
        int status;
        int errorCode;
    };
    // The codes fall into groups: 1004 for a staff path without the secret, 1003 for an experiment
    // or a number that does not exist, 1002 for a body of the wrong shape, and 404 for an unknown
    // path. So 9 gives 1003, being a number but not a valid one, while "1" as a string gives 1002.
    const Case cases[] = {
        {"GET", "/v2/secret/experiments", "", false, 403, 1004},
        {"PUT", "/v2/secret/experiments", R"({"steps_teaser": 1})", false, 403, 1004},
        {"PUT", "/v2/secret/experiments", R"({"no_such": 0})", true, 400, 1003},
        {"PUT", "/v2/secret/experiments", R"({"steps_teaser": 9})", true, 400, 1003},
        {"PUT", "/v2/secret/experiments", R"({"steps_teaser": "1"})", true, 400, 1002},
        {"POST", "/v2/users/legal", R"({"terms_of_service": {"version": "1"}})", false, 400, 1002},
        {"POST", "/v2/users/terms_of_service", "[1]", false, 400, 1002},
        {"POST", "/v2/users/privacy_notice", "{\"version\":", false, 400, 1002},
        {"GET", "/v2/users/nothing", "", false, 404, 404},
        {"GET", "/settings/other.json", "", false, 404, 404},
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(std::string(request.method) + " " + request.path + " " + request.body);
        const auto reply = call(request.method, request.path, request.body, request.staff);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, request.status);
        // With exceptions turned off, text that is not JSON parses to a discarded value, which is
        // no object, so the next line fails and prints the raw body instead of throwing.
        const auto body = nlohmann::json::parse(reply->body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << reply->body;
        EXPECT_EQ(body.value("error_code", 0), request.errorCode);
        EXPECT_TRUE(body.contains("message"));
    }
    // A setup without the user header gets its own code, 1001. `call` always adds that header,
    // hence the direct request.
    const auto anonymous = client()->Get(pathOf("backend") + "/v2/users/setup");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 400);
    EXPECT_EQ(nlohmann::json::parse(anonymous->body)["error_code"], 1001);
}

TEST(BackendStateTest, RefusesASeedWithoutItsParts) {
    const nlohmann::json legal{{"termsOfServiceVersion", "1"},
                               {"termsOfServiceURL", "https://a.example/t"},
                               {"termsOfServiceEffectiveDate", "2026-01-01"},
                               {"privacyPolicyVersion", "1"},
                               {"privacyPolicyURL", "https://a.example/p"}};
    const nlohmann::json complete{{"defaultSettings", nlohmann::json::object()},
                                  {"overrides", nlohmann::json::object()},
                                  {"legal", legal},
                                  {"experiments", nlohmann::json::array()}};
    // The complete seed has to pass first; otherwise the throws below could come from a fault in
    // the seed itself. It also shows that "staffDevices" may be left out and that the experiments
    // may be empty.
    EXPECT_NO_THROW(BackendState(complete, "key"));
    auto withStaff = complete;
    withStaff["staffDevices"] = {"phone-a"};
    const BackendState seeded(withStaff, "key");
    EXPECT_TRUE(seeded.isStaffDevice("phone-a"));
    EXPECT_FALSE(seeded.isStaffDevice("phone-b"));
    // One value is a string where a list belongs, the other a list whose entry is not a string;
    // both kinds must be refused.
    for (const auto& bad : {nlohmann::json("phone-a"), nlohmann::json::array({1})}) {
        auto broken = complete;
        broken["staffDevices"] = bad;
        EXPECT_THROW(BackendState(broken, "key"), std::runtime_error) << bad;
    }
    // Each round removes one part from a fresh copy, so the throw can be put down to that part
    // alone.
    for (const char* part : {"defaultSettings", "overrides", "legal", "experiments"}) {
        auto broken = complete;
        broken.erase(part);
        EXPECT_THROW(BackendState(broken, "key"), std::runtime_error) << part;
    }
    auto noName = complete;
    // In nlohmann's brace syntax a list of name and value pairs becomes an object and other lists
    // become arrays, so this reads [{"segments": [{"name": "a", "weight": 1}]}]: an experiment
    // that lacks only its name.
    noName["experiments"] = {{{"segments", {{{"name", "a"}, {"weight", 1}}}}}};
    EXPECT_THROW(BackendState(noName, "key"), std::runtime_error);
    // members the requests read as their kinds are checked at the start
    for (const nlohmann::json& experiment :
         {nlohmann::json{{"name", "e"}, {"state", 7}, {"segments", {{{"weight", 1}}}}},
          nlohmann::json{{"name", "e"}, {"segments", {{{"weight", "heavy"}}}}},
          nlohmann::json{{"name", "e"}, {"segments", {"a"}}}}) {
        auto wrongKind = complete;
        // json::array wraps the experiment for certain; plain braces around a single JSON value
        // may be taken as a copy of it instead of a list.
        wrongKind["experiments"] = nlohmann::json::array({experiment});
        EXPECT_THROW(BackendState(wrongKind, "key"), std::runtime_error) << experiment.dump();
    }
}

} // namespace
} // namespace tools
