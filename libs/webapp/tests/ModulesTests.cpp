/*
 * Exposes the native modules on a fake bridge and calls their functions by full name, such as
 * "Analytics.trackUserEvent", with JSON text in and JSON text out. Answers are compared as exact
 * text in most places, while side effects are read from the event recorders, an in-memory defaults
 * store, captured output or the window tree. A module has to be exposed before its functions are
 * called, and tasks finish because the fixture keeps turning its own loop until they are done.
 */
#include "libs/testing/Recorders.hpp"
#include "libs/webapp/Implementation/Modules/AnalyticsModule.hpp"
#include "libs/webapp/Implementation/Modules/HelperModule.hpp"
#include "libs/webapp/Implementation/Modules/LanguageProvider.hpp"
#include "libs/webapp/Implementation/Modules/NativeStorageModule.hpp"
#include "libs/webapp/Implementation/Modules/SecretMenuModule.hpp"
#include "libs/webapp/tests/FakeBridge.hpp"
#include "system/foundation/Locale.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace wirelet {
namespace {

using Object = tamblin::JSONValue::Object;
using tamblin::JSONValue;

class WireletModulesTest : public ::testing::Test {
protected:
    // The bridge reports to the same recorder that the modules are given, so events from either
    // side land in the one list that events() returns.
    WireletModulesTest() { fake.lurkwell = recording.client(); }

    template <class T>
    T run(sys::Task<T> task) {
        // The handle is read after the loop has seen the task finish, so get() has a result to
        // hand over.
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }
    // The answer is optional, and comparing it with plain text also fails when there is no answer,
    // so callers need no separate check.
    std::optional<std::string> call(const std::string& name, const std::string& input) {
        return run(fake.call(name, input));
    }
    // Tests expose the module from a temporary, which is gone by the time its functions are
    // called, so those functions must hold on to the clients and the host facts themselves.
    AnalyticsModule analytics() {
        return AnalyticsModule{
            "Analytics",
            fake.bridge(),
            recording.client(),
            vesko.client(),
            {{"current_web_app",
              WireletJSONValue::object({{"kind", "hardcoded"}, {"url", "hardcoded"}})}}};
    }
    // Returns a copy taken at this moment; a list fetched before a call does not show what the
    // call reported.
    std::vector<lurkwell::DebugEvent> events() const { return recording.all(); }

    // Declared first, so it is destroyed last, after the recorders and the bridge.
    sys::TestMainLoop loop;
    testsupport::RecordingLurkwell recording;
    testsupport::RecordingVesko vesko;
    testing::FakeBridge fake;
};

// Has the same content as the "current_web_app" object in analytics(); change the two together or
// the comparisons of info break.
const JSONValue hostFacts = JSONValue::object({{"kind", "hardcoded"}, {"url", "hardcoded"}});

TEST_F(WireletModulesTest, AnalyticsFunctionsRegisterInOrderAndReportWithTheHostFacts) {
    run(analytics().expose());
    EXPECT_EQ(fake.exposedNames(),
              (std::vector<std::string>{"Analytics.trackDebugEvent", "Analytics.trackUserEvent",
                                        "Analytics.trackFailableOperation"}));
    // Counted after exposing, so events reported during that step do not shift the positions: the
    // first tracked call is tracked[before], the second tracked[before + 1].
    const auto before = events().size();

    EXPECT_EQ(call("Analytics.trackDebugEvent",
                   R"({"severity":"warning","categories":["quiz","load"],"info":{},)"
                   R"("errorCode":"E1"})"),
              R"({"data":{},"type":"success"})");
    // This input uses the key spelling that the module reads, so "E2" arrives. It also brings its
    // own current_web_app to collide with the host's.
    EXPECT_EQ(call("Analytics.trackDebugEvent",
                   R"({"severity":"error","categories":["a"],"errorCorde":"E2",)"
                   R"("info":{"current_web_app":"mine","n":1}})"),
              R"({"data":{},"type":"success"})");
    auto tracked = events();
    ASSERT_EQ(tracked.size(), before + 2);
    const auto& plain = tracked[before];
    EXPECT_EQ(plain.severity, lurkwell::DebugEvent::Severity::warning);
    EXPECT_EQ(plain.categories, (std::vector<std::string>{"quiz", "load"}));
    EXPECT_EQ(plain.errorCode, std::nullopt) << "the key read is errorCorde";
    // An empty info still receives the host facts.
    EXPECT_EQ(plain.info, (Object{{"current_web_app", hostFacts}}));
    const auto& overriding = tracked[before + 1];
    EXPECT_EQ(overriding.errorCode, "E2");
    // On a clash the caller's value wins: "mine" stays and the host's object is dropped, while n
    // passes through untouched.
    EXPECT_EQ(overriding.info, (Object{{"current_web_app", "mine"}, {"n", 1}}));

    EXPECT_EQ(call("Analytics.trackUserEvent", R"({"name":"tap","info":{"button":"ok"}})"),
              R"({"data":{},"type":"success"})");
    // User events go to the second recorder, with the host facts merged in beside the caller's
    // button.
    ASSERT_EQ(vesko.all().size(), 1u);
    EXPECT_EQ(vesko.all()[0].name, "tap");
    EXPECT_EQ(vesko.all()[0].info, (Object{{"button", "ok"}, {"current_web_app", hostFacts}}));
}

TEST_F(WireletModulesTest, FailableOperationsReachTheTrackerOfTheirStatus) {
    run(analytics().expose());
    // This is one member of an object, without outer braces. The loop places it between status and
    // id, giving {"status":"started","event":{...},"id":"op"}; the canceled case has no id member.
    const std::string event = R"("event":{"severity":"info","categories":["load"],"info":{}})";
    for (const auto& [status, id] : std::vector<std::pair<std::string, std::string>>{
             {"started", R"(,"id":"op")"}, {"failed", R"(,"id":"op")"}, {"canceled", ""}}) {
        EXPECT_EQ(call("Analytics.trackFailableOperation",
                       "{\"status\":\"" + status + "\"," + event + id + "}"),
                  R"({"data":{},"type":"success"})");
    }
    const auto tracked = events();
    // The three events are counted back from the end, as exposing may have reported some before
    // them. The check also keeps size() - 3 from wrapping around when fewer were recorded.
    ASSERT_GE(tracked.size(), 3u);
    const auto started = tracked[tracked.size() - 3];
    const auto failed = tracked[tracked.size() - 2];
    const auto canceled = tracked[tracked.size() - 1];
    // The status is appended after the event's own categories, so ["load"] becomes
    // ["load","started"].
    EXPECT_EQ(started.categories, (std::vector<std::string>{"load", "started"}));
    EXPECT_EQ(started.info.at(lurkwell::failableOperationIdKey), "op");
    EXPECT_EQ(failed.categories, (std::vector<std::string>{"load", "failed"}));
    EXPECT_EQ(canceled.categories, (std::vector<std::string>{"load", "canceled"}));
    // A missing id is kept as an explicit null under the key; at() would throw if the key were
    // left out.
    EXPECT_EQ(canceled.info.at(lurkwell::failableOperationIdKey), JSONValue::null());
    EXPECT_EQ(canceled.info.at("current_web_app"), hostFacts);
}

TEST_F(WireletModulesTest, InputsThatDoNotDecodeAnswerUnknownErrorAndTrackNothing) {
    run(analytics().expose());
    // The inputs fail in different ways: an unknown severity, a missing info, a number as name, an
    // unknown status with an empty event, and text that is not JSON.
    for (const auto& [name, input] : std::vector<std::pair<std::string, std::string>>{
             {"Analytics.trackDebugEvent", R"({"severity":"fatal","categories":[],"info":{}})"},
             {"Analytics.trackDebugEvent", R"({"severity":"info","categories":[]})"},
             {"Analytics.trackUserEvent", R"({"name":1,"info":{}})"},
             {"Analytics.trackFailableOperation", R"({"status":"paused","event":{}})"},
             {"Analytics.trackUserEvent", "not json"}}) {
        SCOPED_TRACE(input);
        const auto before = events().size();
        EXPECT_EQ(call(name, input), R"({"data":"UnknownError","type":"error"})");
        const auto tracked = events();
        // One event more means that the failure was reported and that no half-decoded event was
        // tracked next to it.
        ASSERT_EQ(tracked.size(), before + 1);
        EXPECT_EQ(tracked.back().categories.back(), "unknown_wirelet_function_error");
    }
    EXPECT_TRUE(vesko.all().empty());
}

TEST_F(WireletModulesTest, HelperLogsAndReportsAssertionFailures) {
    run(HelperModule{"Helper", fake.bridge(), recording.client()}.expose());
    EXPECT_EQ(
        fake.exposedNames(),
        (std::vector<std::string>{"Helper.log", "Helper.assertionFailure", "Helper.fatalError"}));
    ::testing::internal::CaptureStdout();
    // The input is a JSON string, so its quotes belong to the encoding; what gets printed is the
    // decoded text and a newline.
    EXPECT_EQ(call("Helper.log", R"("hello from the web app")"), R"({"data":{},"type":"success"})");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "hello from the web app\n");

    EXPECT_EQ(call("Helper.assertionFailure", R"("broken")"), R"({"data":{},"type":"success"})");
    // Unlike fatalError, an assertion failure leaves the process running: the call answers success
    // and the message travels in the event's info.
    const auto last = events().back();
    EXPECT_EQ(last.categories,
              (std::vector<std::string>{"wirelet", "ios-library", "assertion_failure",
                                        "web_app_assertion_failure"}));
    EXPECT_EQ(last.info, (Object{{"message", "broken"}}));
}

TEST_F(WireletModulesTest, HelperFatalErrorEndsTheProcess) {
    // In this style the child process starts the test binary again and runs this test from its
    // beginning, so the module is exposed in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    run(HelperModule{"Helper", fake.bridge(), recording.client()}.expose());
    // The text is matched against the child's error output, so the message must be written there
    // before the process ends.
    EXPECT_DEATH(call("Helper.fatalError", R"("the end")"), "the end");
}

TEST_F(WireletModulesTest, NativeStorageKeepsJSONValuesInASuiteOfItsOwn) {
    // Kept in a variable, unlike the other modules, because its store is used directly further
    // down.
    const NativeStorageModule module{"NativeStorage", fake.bridge(), sys::UserDefaults::inMemory()};
    run(module.expose());
    EXPECT_EQ(fake.exposedNames(),
              (std::vector<std::string>{"NativeStorage.get", "NativeStorage.set",
                                        "NativeStorage.remove"}));
    const std::string missing =
        R"({"data":"NativeStorage error: Retrieved value is not a JSONValue","type":"error"})";
    EXPECT_EQ(call("NativeStorage.get", R"("score")"), missing);

    // The plain values 0, 1 and false show that numbers and booleans stay apart in the store: 1
    // must not come back as true. Each round overwrites the previous value under the same key.
    for (const char* value : {R"({"a":[1,2.5,true,null,"x"]})", "0", "1", "false", "\"t\""}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(
            call("NativeStorage.set", std::string(R"({"key":"score","value":)") + value + "}"),
            R"({"data":{},"type":"success"})");
        EXPECT_EQ(call("NativeStorage.get", R"("score")"),
                  std::string(R"({"data":)") + value + R"(,"type":"success"})");
    }
    EXPECT_EQ(call("NativeStorage.remove", R"("score")"), R"({"data":{},"type":"success"})");
    // Removing a key that was not stored is a success too.
    EXPECT_EQ(call("NativeStorage.remove", R"("never")"), R"({"data":{},"type":"success"})");
    EXPECT_EQ(call("NativeStorage.get", R"("score")"), missing);

    // An entry that "set" did not write is no kept value.
    auto store = module.store;
    store.set(sys::PropertyListValue("{not json"), "other");
    store.set(sys::PropertyListValue(std::int64_t{3}), "number");
    EXPECT_EQ(call("NativeStorage.get", R"("other")"), missing);
    EXPECT_EQ(call("NativeStorage.get", R"("number")"), missing);
    // A key that is a number fails to decode, so the answer is the general error and not the
    // storage error.
    EXPECT_EQ(call("NativeStorage.set", R"({"key":5,"value":1})"),
              R"({"data":"UnknownError","type":"error"})");

    // The web app's keys are not the app's: the live store is a suite apart from the standard.
    EXPECT_NE(NativeStorageModule::defaultStore(), sys::UserDefaults::standard());
}

TEST_F(WireletModulesTest, SecretMenuModuleReadsTheTestingFlagAndDismissesTheTopScreen) {
    auto defaults = sys::UserDefaults::inMemory();
    run(SecretMenuModule{"SecretMenu", fake.bridge(), WireletStaffSettings(defaults)}.expose());
    EXPECT_EQ(call("SecretMenu.getIsTestingModeVisible", "{}"),
              R"({"data":false,"type":"success"})");
    // Written after the module was exposed, so the changed answer shows that the flag is read at
    // the time of the call.
    defaults.set(sys::PropertyListValue(true),
                 "secret_menu_wirelet_is_web_app_testing_mode_visibile");
    EXPECT_EQ(call("SecretMenu.getIsTestingModeVisible", "{}"),
              R"({"data":true,"type":"success"})");

    // The application object is shared by the whole process, so windows left by other tests are
    // removed first. Without a window there is nothing to dismiss, and the call still answers
    // success.
    auto& application = sys::ui::Application::shared();
    application.removeAllWindows();
    EXPECT_EQ(call("SecretMenu.dismissWebApp", "{}"), R"({"data":{},"type":"success"})");
    sys::ui::testing::pump();

    const auto window = sys::ui::make<sys::ui::Window>();
    const auto root = sys::ui::make<sys::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->present(sys::ui::make<sys::ui::ViewController>(), false);
    sys::ui::testing::pump();
    // Without this check the final expectation would also hold if the second screen had not been
    // presented at all.
    ASSERT_TRUE(root->presentedViewController());
    EXPECT_EQ(call("SecretMenu.dismissWebApp", "null"), R"({"data":{},"type":"success"})");
    // Pumps for a full second to give the dismissal time to complete before the result is read.
    sys::ui::testing::pump(std::chrono::milliseconds(1000));
    EXPECT_FALSE(root->presentedViewController());
    application.removeAllWindows();
}

TEST_F(WireletModulesTest, LanguageProviderAnswersTheLocaleDescription) {
    run(LanguageProvider::expose("LanguageProvider", fake.bridge().exposeNativeFunction));
    const auto answer = call("LanguageProvider.getLanguage", "{}");
    ASSERT_TRUE(answer);
    // Compares just the beginning, as the description may go on after the identifier: for en_US
    // the answer must start with {"data":"en_US.
    EXPECT_TRUE(answer->starts_with(R"({"data":")" + sys::Locale::current().identifier)) << *answer;
}

} // namespace
} // namespace wirelet
