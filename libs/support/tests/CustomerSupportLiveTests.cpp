/*
 * Runs the live support client against a simulated application, recording analytics and a main
 * loop driven by hand. Each test adjusts the fixture's members, builds a client from inputs(),
 * runs one of its operations with runOnLoop, and then inspects the opened URLs, the mail in the
 * outbox, the alerts or the recorded events. Encrypted blocks are opened with the private half of
 * the key whose public half the client was given. The application object is shared by the whole
 * process, so the fixture clears its windows, scheme handlers and URL calls around each test.
 */
#include "libs/support/Implementation/CustomerSupportError.hpp"
#include "libs/support/Implementation/CustomerSupportLive.hpp"
#include "libs/support/Implementation/SupportAlertPresenter.hpp"
#include "libs/support/Implementation/SupportPayloads.hpp"
#include "libs/support/testing/EnvelopeReader.hpp"
#include "libs/testing/Recorders.hpp"
#include "system/mail/MailApps.hpp"
#include "system/mail/testing/ParsedMail.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/Pasteboard.hpp"
#include "system/ui/WindowScene.hpp"
#include "system/ui/testing/Alerts.hpp"

#include <gtest/gtest.h>

namespace customersupport {
namespace {

using Kind = CustomerSupport::RequestKind;

// Spawns the task, turns the loop until the task is done, and hands back its result. An exception
// thrown by the task comes out here too, which the test of a missing setup response relies on.
template <class T = void>
T runOnLoop(sys::TestMainLoop& loop, sys::Task<T> task) {
    auto handle = sys::spawn(loop, std::move(task));
    loop.runUntil([&] { return handle.isDone(); });
    return handle.get();
}

torvportello::Portello::Id identifier(std::string name, std::string id) {
    return {torvportello::Portello::Id::CreationType::readFromFile, std::move(name), std::move(id),
            ""};
}

// The two addresses differ so that a test can tell from the recipient alone which kind of request
// was handled. The privacy method is a function, so a test can replace it with one whose answer
// changes.
SupportConfiguration configuration() {
    return SupportConfiguration{"help@app.example",
                                "privacy@app.example",
                                SupportConfiguration::defaultEmailHeaderMessage,
                                SupportConfiguration::defaultEmailFooterMessage,
                                SupportConfiguration::Alert::standard(),
                                "",
                                "Privacy",
                                [] { return PrivacyRequestMethod(EmailRequest{}); }};
}

class CustomerSupportLiveTest : public ::testing::Test {
protected:
    // One RSA key serves the whole suite, because generating one for each test would be slow. It
    // exists before the first fixture object is constructed, which the initializer of facts
    // depends on.
    static void SetUpTestSuite() { key = testing::generateKey(); }
    void SetUp() override {
        application.removeAllWindows();
        // These are the schemes the tests install handlers for. A handler left behind would make
        // an app look installed in the next test.
        for (const char* scheme : {"mailto", "googlegmail", "https"}) {
            application.removeSchemeHandler(scheme);
        }
        application.clearURLCalls();
    }
    // Repeats the cleanup so that the shared application is also left clear for tests outside this
    // suite.
    void TearDown() override { SetUp(); }

    // Builds the inputs from the fixture's present state. Several closures hold this, so a client
    // must not be used after its fixture is gone. recordAlerts is read right here, while facts is
    // read again whenever the client asks for it.
    SupportInputs inputs() {
        // Starts from the failing witness and fills in only the two calls these tests expect.
        torvportello::PortelloWitness portello = torvportello::PortelloWitness::failing();
        // These two identifiers are the ones that appear under user_ids in the privacy payload.
        portello._allIDs = [] {
            return std::map<std::string, torvportello::Portello::Id>{
                {"keychain", identifier("keychain", "K-1")}, {"idfv", identifier("idfv", "V-2")}};
        };
        portello._keychainUserDefaultsID = [] { return identifier("kud", "KUD-3"); };
        vesko::VeskoWitness analytics = vesko.client();
        analytics.keychainId = [] { return std::string("vesko-keychain"); };
        analytics.userDefaultsId = [] { return std::string("vesko-defaults"); };
        return SupportInputs{
            application,
            "torv-app",
            qbundle::QBundle(sys::Bundle(sys::Bundle::InfoDictionary{{"CFBundleName", "Velmora"},
                                                                     {"CFBundleVersion", "210"}},
                                         std::nullopt),
                             false),
            portello,
            configuration(),
            [this] { return facts; },
            analytics,
            lurkwell.client(),
            secretMenu(),
            std::nullopt,
            std::nullopt,
            SupportDevice{[] { return std::string("17.4"); },
                          [] { return std::string("iPhone15,3"); }},
            sys::Locale{"de_DE"},
            tamblin::ReachabilityClient::alwaysReachable(),
            recordAlerts ? std::optional<ShowFallbackAlert>([this](std::string address) {
                // A plain lambda starts the static coroutine, so nothing in the coroutine depends
                // on the lambda's captures staying alive.
                return recordAlert(this, std::move(address));
            })
                         : std::nullopt,
        };
    }
    // The pointer and the address are parameters and so are kept in the coroutine's own frame. In
    // a coroutine lambda, captures would stay in the closure object, which may be destroyed before
    // the task runs.
    static sys::Task<> recordAlert(CustomerSupportLiveTest* test, std::string address) {
        test->alerts.push_back(std::move(address));
        co_return;
    }
    // A menu that does nothing except record registrations. The source function is stored
    // uncalled, so a test decides when the items are produced.
    secretmenu::SecretMenu secretMenu() {
        secretmenu::SecretMenu menu = secretmenu::SecretMenu::noop();
        menu._registerItems =
            [this](secretmenu::AccessLevel level,
                   const std::function<std::vector<secretmenu::SecretMenuItem>()>& source) {
                registered.emplace_back(level, source);
            };
        return menu;
    }
    // Reduces each recorded event to its categories, so one comparison checks both how many events
    // there were and which ones.
    std::vector<std::vector<std::string>> eventCategories() const {
        std::vector<std::vector<std::string>> categories;
        for (const auto& event : lurkwell.all()) {
            categories.push_back(event.categories);
        }
        return categories;
    }

public:
    static inline testing::KeyPair key;
    sys::TestMainLoop loop;
    sys::ui::Application& application = sys::ui::Application::shared();
    // What the client learns from the setup response. Resetting it stands for having no response
    // yet.
    std::optional<SupportSetupFacts> facts = SupportSetupFacts{
        "user-1", Encryption{"RSA2048PKCS1", "key-1", testing::publicKeyPEM(key)}};
    testsupport::RecordingVesko vesko;
    testsupport::RecordingLurkwell lurkwell;
    // When false, inputs() passes no alert function and the client presents its real alert. Set it
    // before calling inputs().
    bool recordAlerts = true;
    std::vector<std::string> alerts;
    // Each registration with its access level, in the order made.
    std::vector<std::pair<secretmenu::AccessLevel,
                          std::function<std::vector<secretmenu::SecretMenuItem>()>>>
        registered;
};

TEST_F(CustomerSupportLiveTest, SupportMailLandsInTheMailAppWithTheBlockForTheBackend) {
    sys::testing::TemporaryFolder outbox;
    sys::mail::installMailApps(outbox.path(), sys::mail::MailApps{true});
    const CustomerSupport client = makeLiveCustomerSupport(inputs());
    runOnLoop(loop,
              client.openEmail({"settings", Kind::customerSupport, std::nullopt, std::nullopt}));
    // Two calls for one mail: the first asks whether the scheme can be opened, the second opens
    // it.
    ASSERT_EQ(application.urlCalls().size(), 2u);
    // The subject field is written even though no subject was given.
    EXPECT_TRUE(application.urlCalls()[0].url.starts_with(
        "googlegmail:///co?to=help@app.example&subject=&body="));

    const auto files = sys::mail::testing::outboxFiles(outbox.path());
    ASSERT_EQ(files.size(), 1u);
    const auto mail = sys::mail::testing::parseWithPython(files[0]);
    EXPECT_EQ(mail.headers.at("To"), "help@app.example");
    EXPECT_EQ(mail.headers.at("Subject"), "");
    const std::string prefix = std::string(SupportConfiguration::defaultEmailHeaderMessage) +
                               SupportConfiguration::defaultEmailFooterMessage + "\n\n---AA---\n";
    // These are assertions rather than expectations because the substr below takes its offset and
    // length from both markers being in place.
    ASSERT_TRUE(mail.body.starts_with(prefix));
    ASSERT_TRUE(mail.body.ends_with("\n---EE---\n"));
    // What is left between the two markers is the base64 envelope alone.
    const std::string block = mail.body.substr(
        prefix.size(), mail.body.size() - prefix.size() - std::string("\n---EE---\n").size());
    const auto payload = sys::JSONDecoder().parse(testing::openEnvelope(block, key).payloadJSON);
    EXPECT_EQ(payload["user"]["backend_id"], "user-1");
    EXPECT_EQ(payload["user"]["keychain_userdefaults_id"], "KUD-3");
    // The locale de_DE is split into country DE and language de.
    EXPECT_EQ(payload["user"]["country"], "DE");
    EXPECT_EQ(payload["user"]["language"], "de");
    // The session identifier differs from run to run, so only its length is checked; 36 is the
    // length of a UUID in text form.
    EXPECT_EQ(payload["user"]["session_id"].get<std::string>().size(), 36u);
    // Comparing the whole object also catches a key that should not be there. In this payload the
    // intent sits under app, whereas the privacy payload has it at the top level.
    EXPECT_EQ(payload["app"], (sys::JSONNode{{"torv_id", "torv-app"},
                                             {"bundle_name", "Velmora"},
                                             {"bundle_version", "210"},
                                             {"ios_version", "17.4"},
                                             {"platform", "iPhone15,3"},
                                             {"intent", "settings"}}));
    EXPECT_EQ(payload["device"]["connection_status"], "wifi");
    // The analytics event carries the intent and the kind of request as strings.
    EXPECT_EQ(vesko.all().front().info,
              (vesko::VeskoValueMap{
                  {"customer_support_intent", tamblin::JSONValue::string("settings")},
                  {"customer_support_type", tamblin::JSONValue::string("customerSupport")}}));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(CustomerSupportLiveTest, PrivacyMailKeepsItsOwnSubjectAndHeaderIntact) {
    sys::testing::TemporaryFolder outbox;
    sys::mail::installMailApps(outbox.path(), sys::mail::MailApps{false});
    const CustomerSupport client = makeLiveCustomerSupport(inputs());
    // Both texts contain characters that separate fields in a mail link. Left unencoded, "&cc="
    // would start a new field and "+" might be read as a space.
    runOnLoop(loop, client.openEmail({"form", Kind::privacySupport, "Erase & cc=spy+me",
                                      "Delete my data &cc=x@evil.example"}));
    const auto files = sys::mail::testing::outboxFiles(outbox.path());
    ASSERT_EQ(files.size(), 1u);
    const auto mail = sys::mail::testing::parseWithPython(files[0]);
    EXPECT_EQ(mail.headers.at("To"), "privacy@app.example");
    // The injected text must stay within the body and not become a recipient.
    EXPECT_FALSE(mail.headers.contains("Cc"));
    EXPECT_EQ(mail.headers.at("Subject"), "Erase & cc=spy+me");
    const std::string hyphens(32, '-');
    // A header given by the caller takes the place of the default one and is set off from the
    // footer by two lines of 32 hyphens.
    const std::string prefix = "Delete my data &cc=x@evil.example\n\n" + hyphens + "\n" + hyphens +
                               "\n" + SupportConfiguration::defaultEmailFooterMessage +
                               "\n\n---AA---\n";
    ASSERT_TRUE(mail.body.starts_with(prefix));
    const std::string block =
        mail.body.substr(prefix.size(), mail.body.find("\n---EE---") - prefix.size());
    // The exact text shows that a privacy request carries only the intent and the user
    // identifiers, without the account, app or device details of a support request.
    EXPECT_EQ(testing::openEnvelope(block, key).payloadJSON,
              R"({"intent":"form","user_ids":{"idfv":"V-2","keychain":"K-1"}})");
}

TEST_F(CustomerSupportLiveTest, ProvidersAreTriedInOrderAndARefusedOpeningDoesNotFallThrough) {
    struct Case {
        std::optional<bool> gmail; // none: not installed; else whether opening succeeds
        std::optional<bool> mail;
        std::vector<std::string> schemes; // of the calls, in order
        bool fallsBack;
    };
    // Where a scheme appears twice, the first call is the check and the second the opening. In the
    // last case Gmail is installed but refuses to open: the mail app is not tried, although it
    // would succeed, and the address is shown instead.
    const std::vector<Case> cases{
        {true, true, {"googlegmail", "googlegmail"}, false},
        {std::nullopt, true, {"googlegmail", "mailto", "mailto"}, false},
        {std::nullopt, std::nullopt, {"googlegmail", "mailto"}, true},
        {false, true, {"googlegmail", "googlegmail"}, true},
    };
    for (const Case& item : cases) {
        // Clears the handlers and URL calls of the previous case, since all cases share one test
        // body.
        SetUp();
        alerts.clear();
        for (const auto& [scheme, answer] :
             {std::pair{"googlegmail", item.gmail}, std::pair{"mailto", item.mail}}) {
            // A missing answer leaves the scheme without a handler, which makes the app count as
            // not installed.
            if (answer) {
                application.setSchemeHandler(scheme, [answer](const sys::URL&) { return *answer; });
            }
        }
        const CustomerSupport client = makeLiveCustomerSupport(inputs());
        runOnLoop(loop, client.openEmail({"x", Kind::customerSupport, std::nullopt, std::nullopt}));
        std::vector<std::string> schemes;
        for (const auto& call : application.urlCalls()) {
            schemes.push_back(call.url.substr(0, call.url.find(':')));
        }
        EXPECT_EQ(schemes, item.schemes);
        EXPECT_EQ(alerts, item.fallsBack ? std::vector<std::string>{"help@app.example"}
                                         : std::vector<std::string>{});
    }
}

TEST_F(CustomerSupportLiveTest, FailuresShowTheAddressAndRecordOneEvent) {
    // Mail could be opened throughout, so each mail case fails before a link is opened. No handler
    // is set for https, which is what makes the form case fail.
    application.setSchemeHandler("mailto", [](const sys::URL&) { return true; });
    // arrange changes the fixture before the client is built, and act starts the operation that
    // must fail. The address and categories are the one alert and the one event expected from it.
    struct Case {
        const char* name;
        std::function<void(CustomerSupportLiveTest&)> arrange;
        std::function<sys::Task<>(const CustomerSupport&)> act;
        std::string address;
        std::vector<std::string> categories;
    };
    const std::vector<Case> cases{
        {"no setup response",
         [](auto& test) { test.facts.reset(); },
         [](const CustomerSupport& client) {
             return client.openEmail({"menu", Kind::customerSupport, std::nullopt, std::nullopt});
         },
         "help@app.example",
         {"customer_support", "kestrin", "setup_response_is_nil"}},
        {"unsupported algorithm",
         [](auto& test) { test.facts->encryption.algorithm = "AES"; },
         [](const CustomerSupport& client) {
             return client.openEmail({"menu", Kind::privacySupport, std::nullopt, std::nullopt});
         },
         "privacy@app.example",
         {"customer_support", "encryption", "generic"}},
        {"subject not UTF-8",
         [](auto&) {},
         [](const CustomerSupport& client) {
             // The bytes FF and FE never occur in UTF-8, so this subject cannot be encoded.
             return client.openEmail({"menu", Kind::customerSupport, "\xff\xfe", std::nullopt});
         },
         "help@app.example",
         {"customer_support", "email", "encode"}},
        {"form cannot open",
         [](auto&) {},
         [](const CustomerSupport& client) {
             return client.openPrivacyForm(*sys::URL::fromString("https://app.example/privacy"));
         },
         "privacy@app.example",
         {"customer_support", "privacy_form", "open"}},
    };
    for (const Case& item : cases) {
        alerts.clear();
        // A new recorder drops the events of the previous case. It must be in place before
        // inputs() takes a client from it.
        lurkwell = testsupport::RecordingLurkwell();
        // Undoes what an earlier arrange did to the facts, such as resetting them or changing the
        // algorithm.
        facts = SupportSetupFacts{"user-1",
                                  Encryption{"RSA2048PKCS1", "key-1", testing::publicKeyPEM(key)}};
        item.arrange(*this);
        const CustomerSupport client = makeLiveCustomerSupport(inputs());
        runOnLoop(loop, item.act(client));
        EXPECT_EQ(alerts, std::vector<std::string>{item.address}) << item.name;
        EXPECT_EQ(eventCategories(), std::vector<std::vector<std::string>>{item.categories})
            << item.name;
    }
    // The encoding failure's event carries the sizes of the texts, never the texts.
    lurkwell = testsupport::RecordingLurkwell();
    const CustomerSupport client = makeLiveCustomerSupport(inputs());
    runOnLoop(loop, client.openEmail({"menu", Kind::customerSupport, "\xff\xfe", std::nullopt}));
    const auto info = lurkwell.all().at(0).info;
    EXPECT_EQ(info.at("address"), tamblin::JSONValue::string("help@app.example"));
    // The subject was the two bytes FF FE, so its size is all that is reported.
    EXPECT_EQ(info.at("subject"), tamblin::JSONValue::string("2 bytes"));
    // The body contains the encrypted block, so its exact size is not pinned down, only the form
    // of the text.
    EXPECT_NE(std::get<std::string>(info.at("body").payload()).find(" bytes"), std::string::npos);
    // The invocation is reported to analytics even though no mail was opened.
    EXPECT_EQ(vesko.actionNames().back(), "customer_support_invoked");
}

TEST_F(CustomerSupportLiveTest, EncryptedPayloadAloneNeedsASetupResponse) {
    const CustomerSupport client = makeLiveCustomerSupport(inputs());
    const std::string block =
        runOnLoop(loop, client.getEncryptedRequestPayload(Kind::privacySupport, "app"));
    EXPECT_EQ(testing::openEnvelope(block, key).payloadJSON,
              R"({"intent":"app","user_ids":{"idfv":"V-2","keychain":"K-1"}})");
    // The client already exists at this point. It still notices the change because it asks for the
    // facts on each request.
    facts.reset();
    try {
        runOnLoop(loop, client.getEncryptedRequestPayload(Kind::customerSupport, "app"));
        // Reached only when the call did not throw.
        ADD_FAILURE();
    } catch (const CustomerSupportError& error) {
        EXPECT_EQ(error.kind(), CustomerSupportError::Case::setupResponseIsNil);
    }
    // Here the error goes to the caller and that is all: unlike openEmail, this operation shows no
    // alert and records no event.
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(lurkwell.all().empty());
}

// The smallest settings type that can be decoded and encoded, as needed to instantiate the backend
// client. It reads and writes nothing.
struct NoSettings {
    NoSettings() = default;
    explicit NoSettings(const sys::Decoder&) {}
    void encode(sys::Encoder&) const {}
};

TEST_F(CustomerSupportLiveTest, LiveOverTheBackendClientReadsItsCachedResponse) {
    auto kestrin = kestrin::Kestrin<NoSettings>::mock(NoSettings());
    auto response = *kestrin.cachedSetupResponse();
    response.settings.specialSettings.encryptionAlgorithm = "RSA2048PKCS1";
    response.settings.specialSettings.encryptionKeyID = "key-9";
    response.settings.specialSettings.encryptionPublicKey = testing::publicKeyPEM(key);
    // The closure owns a copy of the changed response, so each request sees the same key and user.
    kestrin.cachedSetupResponse = [response] { return std::optional(response); };
    const CustomerSupport client = live(kestrin, inputs());
    const std::string block =
        runOnLoop(loop, client.getEncryptedRequestPayload(Kind::customerSupport, "x"));
    const auto opened = testing::openEnvelope(block, key);
    // The fixture's own facts name key-1, so key-9 proves that the cached response was used in
    // their place.
    EXPECT_EQ(opened.envelope.keyID, "key-9");
    EXPECT_EQ(sys::JSONDecoder().parse(opened.payloadJSON)["user"]["backend_id"], response.user.id);
}

TEST_F(CustomerSupportLiveTest, FallbackAlertCopiesTheAddressAndRestoresTheKeyWindow) {
    // Leaves the alert function out of the inputs, so the client's own alert window is exercised.
    recordAlerts = false;
    // The scene is created but not yet connected to the application, which the first request below
    // depends on.
    const auto scene = std::make_shared<sys::ui::WindowScene>();
    const auto appWindow = scene->makeWindow();
    appWindow->setRootViewController(sys::ui::make<sys::ui::ViewController>());
    appWindow->makeKeyAndVisible();
    const CustomerSupport client = makeLiveCustomerSupport(inputs());

    // No window scene: nothing is shown.
    runOnLoop(loop, client.openEmail({"x", Kind::customerSupport, std::nullopt, std::nullopt}));
    EXPECT_TRUE(application.keyWindow() == appWindow);

    application.connectScene(scene);
    sys::ui::Pasteboard::general().setString("before");
    // The order matters: "Ok" has to come first, while the pasteboard still holds "before". After
    // "Copy E-Mail" it holds the address, and an unwanted copy by "Ok" would go unnoticed.
    for (const char* button : {"Ok", "Copy E-Mail"}) {
        // No mail scheme has a handler, so each request ends in the alert.
        runOnLoop(loop, client.openEmail({"x", Kind::privacySupport, std::nullopt, std::nullopt}));
        const auto overlay = application.keyWindow();
        ASSERT_NE(overlay, appWindow);
        // The alert has a window of its own, one level above ordinary alerts, so it covers
        // whatever the app is showing.
        EXPECT_EQ(overlay->windowLevel(), sys::ui::WindowLevel::alert + 1);
        const auto alert = sys::ui::testing::presentedAlert(*overlay);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), "Can't Open The Mail Client");
        EXPECT_EQ(alert->message(),
                  "If you need help, don't hesitate to contact us at the following "
                  "e-mail address:\nprivacy@app.example");
        ASSERT_TRUE(sys::ui::testing::chooseAlertAction(*overlay, button));
        // Lets the work that follows the choice finish before the key window and the pasteboard
        // are checked.
        loop.runUntilIdle();
        EXPECT_EQ(application.keyWindow(), appWindow) << button;
        EXPECT_EQ(sys::ui::Pasteboard::general().string(),
                  std::string(button) == "Ok" ? "before" : "privacy@app.example");
    }
}

TEST_F(CustomerSupportLiveTest, StaffItemsMailSupportAndSendPrivacyRequestsTheConfiguredWay) {
    application.setSchemeHandler("mailto", [](const sys::URL&) { return true; });
    application.setSchemeHandler("https", [](const sys::URL&) { return true; });
    PrivacyRequestMethod method = EmailRequest{};
    SupportInputs withMethod = inputs();
    // Captures the local variable by reference, so assigning to method later changes what the
    // client is told.
    withMethod.configuration.privacyRequestMethod = [&method] { return method; };
    // The returned client is dropped at once. Building it registers the menu items, and they go on
    // working without it.
    makeLiveCustomerSupport(withMethod);
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].first, secretmenu::AccessLevel::regular);
    // Calls the stored source, as the menu would when it needs its items.
    const auto items = registered[0].second();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].content()->titleProvider(), "Email Our Customer Support");
    EXPECT_EQ(items[1].content()->titleProvider(), "Send a Privacy Request");
    EXPECT_EQ(items[1].content()->emojiProvider(), "💌");
    // Runs an item's action to its end and expects it to return nothing.
    const auto run = [&](const secretmenu::SecretMenuItem& item) {
        EXPECT_EQ(
            runOnLoop(loop, std::get<secretmenu::SecretMenuItem::Action>(*item.payload).action()),
            std::nullopt);
    };
    run(items[1]);
    EXPECT_TRUE(application.urlCalls().back().url.starts_with("mailto:privacy@app.example"));
    // The items were produced before this change. Running the same item again now opens the form,
    // so the method is looked up on each run and not when the item is made.
    method = RemoteForm{*sys::URL::fromString("https://app.example/privacy")};
    run(items[1]);
    EXPECT_EQ(application.urlCalls().back().url, "https://app.example/privacy");
    run(items[0]);
    EXPECT_TRUE(application.urlCalls().back().url.starts_with("mailto:help@app.example"));
    // Requests started from the menu carry a fixed intent of their own.
    EXPECT_EQ(vesko.all().back().info.at("customer_support_intent"),
              tamblin::JSONValue::string("secret_menu"));
}

} // namespace
} // namespace customersupport
