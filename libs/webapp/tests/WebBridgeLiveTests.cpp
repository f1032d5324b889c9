/*
 * Runs the live bridge against a real web view that loads a small page from a temporary folder. A
 * web call is posted to the execution handler, runs an exposed native function and comes back
 * through handleNativeResponse; a native call runs executeWebFunction in the page, whose posted
 * reply reaches the waiting callback. Dropped messages are recognized by the events they leave in
 * the recorder. Functions are exposed before the page starts, and the tests begin once its script
 * is ready.
 */
#include "libs/testing/Recorders.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridgeLive.hpp"
#include "libs/webapp/Implementation/View/WireletViewController.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace wirelet {
namespace {

using namespace std::chrono_literals;

// A page of the bridge's contract: web calls go out through `call`, native answers are kept by
// callback id, and every native call is answered with its name and input.
constexpr const char* bridgePage = R"(<!doctype html><script>
window.answers = {};
function handleNativeResponse(id, output) { window.answers[id] = output; }
function executeWebFunction(name, input, id) {
  window.webkit.messageHandlers.WebFunctionResponseHandler.postMessage({
    webOutput: JSON.stringify({type: 'success', data: {name: name, input: input}}),
    nativeCallbackId: id});
}
function call(body) { window.webkit.messageHandlers.NativeFunctionExecutionHandler.postMessage(body); }
</script><body>bridge</body>)";

class WireletWebBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page has to be on disk before start() is asked to load it.
        std::ofstream(folder.path() / "index.html") << bridgePage;
        bridge = liveWebBridge(holder, recording.client());
        // Exposed before the page starts, so a call from the page cannot arrive ahead of the
        // function.
        run(bridge.exposeNativeFunction("Test.echo",
                                        WireletFunction<std::string, std::string>::make(
                                            "echo", [](std::string text) -> sys::Task<std::string> {
                                                co_return "echo:" + text;
                                            })));
        run(bridge.start(sys::URL::fileURLWithPath((folder.path() / "index.html").string())));
        // start() puts the screen into the holder, which was empty until then. The cast gives null
        // if it is missing or of another type.
        viewController = std::dynamic_pointer_cast<WireletViewController>(holder->value());
        ASSERT_NE(viewController, nullptr);
        // The page loads in its own time, so wait until its script has defined call. The expected
        // text has inner quotes because evaluate returns JSON.
        ASSERT_TRUE(waitFor([&] { return evaluate("typeof call") == "\"function\""; }));
    }

    template <class T>
    T run(sys::Task<T> task) {
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }
    // Keeps the UI running while it waits, for 60 seconds at most, since the web view answers
    // through it.
    static bool waitFor(const std::function<bool()>& condition) {
        return sys::ui::testing::pumpUntil(condition, 60s);
    }
    // The script's value as JSON text, or "error".
    std::string evaluate(const std::string& script) {
        // Shared with the completion handler, which may still run after the wait below has given
        // up and this function has returned.
        auto result = std::make_shared<std::optional<std::string>>();
        viewController->webView()->evaluateJavaScript(
            "JSON.stringify(" + script + ")", [result](const sys::web::ScriptResult& ended) {
                // JSON.stringify(undefined) gives no text, so such a script ends as "error". Tests
                // therefore append || null to a lookup, which turns a missing entry into "null";
                // statements run for their effect ignore the result.
                const auto* value = std::get_if<sys::web::ScriptValue>(&ended);
                const auto* text = value ? value->get<std::string>() : nullptr;
                *result = text ? *text : "error";
            });
        sys::ui::testing::pumpUntil([&] { return result->has_value(); }, 60s);
        return result->value_or("timeout");
    }
    // The code is the last of an event's categories; earlier ones are not compared.
    bool reported(const std::string& code) const {
        for (const auto& event : recording.all()) {
            if (event.categories.back() == code) {
                return true;
            }
        }
        return false;
    }

    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder folder{"wirelet-bridge"};
    testsupport::RecordingLurkwell recording;
    std::shared_ptr<ViewControllerHolder> holder = std::make_shared<ViewControllerHolder>(nullptr);
    WebBridge bridge;
    std::shared_ptr<WireletViewController> viewController;
};

TEST_F(WireletWebBridgeTest, WebCallsAreAnsweredAndMalformedOnesDropped) {
    // webInput is JSON inside a JavaScript string: '"hi"' decodes to the text hi, and the function
    // returns echo:hi.
    evaluate(R"(call({functionName: 'Test.echo', webInput: '"hi"', webCallbackId: 'w1'}))");
    ASSERT_TRUE(waitFor([&] { return evaluate("answers['w1'] || null") != "null"; }));
    // The answer prints as a plain object without escaped quotes, so the page receives an object
    // and not JSON text.
    EXPECT_EQ(evaluate("answers['w1']"), R"({"data":"echo:hi","type":"success"})");

    // 5 is valid JSON but not a string. The envelope is sound, so the page still gets an answer,
    // here the general error.
    evaluate(R"(call({functionName: 'Test.echo', webInput: '5', webCallbackId: 'w2'}))");
    ASSERT_TRUE(waitFor([&] { return evaluate("answers['w2'] || null") != "null"; }));
    EXPECT_EQ(evaluate("answers['w2']"), R"({"data":"UnknownError","type":"error"})");

    // Here webInput is an object where the handler expects text, so the message itself is
    // malformed: it is reported and gets no answer.
    evaluate(R"(call({functionName: 'Test.echo', webInput: {text: 'x'}, webCallbackId: 'w3'}))");
    ASSERT_TRUE(waitFor([&] { return reported("malformed_web_app_message_execution_handler"); }));
    evaluate(R"(call({functionName: 'Test.missing', webInput: '1', webCallbackId: 'w4'}))");
    ASSERT_TRUE(waitFor([&] { return reported("web_app_called_missing_function"); }));
    // Read after both reports have arrived, so neither the malformed call nor the one to a missing
    // function was answered up to then.
    EXPECT_EQ(evaluate("answers['w3'] || answers['w4'] || null"), "null");
}

// Bodies the app cannot read as they were posted: nested past any reader's depth, or holding a
// text that is not Unicode (a lone surrogate). Each is reported like any malformed body, and
// none is answered.
TEST_F(WireletWebBridgeTest, BodiesTooDeepOrNotUnicodeAreReportedAsMalformed) {
    // The page builds the 100000 nested objects itself, so the test sends a short script and the
    // depth first matters when the body is posted.
    const std::string deep =
        "(() => { let v = 'x'; for (let i = 0; i < 100000; i++) v = {webInput: v}; return v; })()";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NativeFunctionExecutionHandler",
         R"({functionName: 'Test.echo', webInput: '"hi"', webCallbackId: 'w\uD800'})"},
        {"NativeFunctionExecutionHandler",
         R"({functionName: 'Test.echo\uDC00', webInput: '"hi"', webCallbackId: 'w5'})"},
        {"NativeFunctionExecutionHandler", deep},
        {"WebFunctionResponseHandler", deep},
        {"WebFunctionResponseHandler",
         R"({webOutput: '{"type":"success"}', nativeCallbackId: 'n\uDC00'})"},
    };
    for (const auto& [handler, body] : cases) {
        SCOPED_TRACE(handler + ": " + body.substr(0, 60));
        // Taken anew for each case, so one more event can be credited to this body alone.
        const std::size_t before = recording.all().size();
        evaluate("window.webkit.messageHandlers." + handler + ".postMessage(" + body + ")");
        const std::string event = handler == "WebFunctionResponseHandler"
                                      ? "malformed_web_app_message_response_handler"
                                      : "malformed_web_app_message_execution_handler";
        ASSERT_TRUE(waitFor([&] { return recording.all().size() > before; }));
        // The condition is never true, which makes this a fixed wait of 100 milliseconds.
        sys::ui::testing::pumpUntil([] { return false; }, 100ms); // a second event would show
        const auto events = recording.all();
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back().categories.back(), event);
    }
    // The page is loaded fresh for this test, so an empty table means that none of the cases was
    // answered.
    EXPECT_EQ(evaluate("Object.keys(answers).length"), "0");
}

TEST_F(WireletWebBridgeTest, NativeCallsReachTheWebFunctionAndItsAnswerTheCallback) {
    // Shared with the callbacks handed to the bridge, so the list lives for as long as one of them
    // does.
    auto answers = std::make_shared<std::vector<WebOutput>>();
    // The apostrophe would end a single-quoted JavaScript string, so it shows that the input
    // reaches the page intact.
    run(bridge.executeWebFunction(
        "evaluateTrigger", tamblin::AnyEncodable(std::string("it's")),
        [answers](const WebOutput& output) { answers->push_back(output); }));
    ASSERT_TRUE(waitFor([&] { return !answers->empty(); }));
    const auto* success = std::get_if<WebOutput::Success>(&answers->at(0).output);
    ASSERT_TRUE(success && success->data);
    // The page replies with the name and input it was given. The input is the bare text it's,
    // without JSON quotes around it.
    EXPECT_EQ(success->data->value, AnyCodable::Value(AnyCodable::Map{
                                        {"name", AnyCodable(std::string("evaluateTrigger"))},
                                        {"input", AnyCodable(std::string("it's"))}}));
    EXPECT_TRUE(reported("web_function_responded"));

    // An answer for an id that is not pending, and one that is no envelope.
    evaluate(R"(window.webkit.messageHandlers.WebFunctionResponseHandler.postMessage()"
             R"({webOutput: '{"type":"success"}', nativeCallbackId: 'nobody'}))");
    ASSERT_TRUE(waitFor([&] { return reported("web_app_responded_to_missing_callback_id"); }));
    evaluate(R"(window.webkit.messageHandlers.WebFunctionResponseHandler.postMessage()"
             R"({webOutput: '{"type":"done"}', nativeCallbackId: 'x'}))");
    ASSERT_TRUE(waitFor([&] { return reported("malformed_web_app_message_response_handler"); }));
    // Neither of the two stray replies reached the callback of the first call.
    EXPECT_EQ(answers->size(), 1u);

    // An input with no JSON form sends nothing and leaves no callback waiting.
    run(bridge.executeWebFunction(
        "evaluateTrigger", tamblin::AnyEncodable(std::nan("")),
        [answers](const WebOutput& output) { answers->push_back(output); }));
    // Checked without waiting, as the failure is reported before the task ends.
    EXPECT_TRUE(reported("ios_input_encoding_failed"));
}

// Stands between the web view and its delegate while it lives: passes the navigations on and
// keeps the delegate's decision for each address.
class DecisionRecorder : public sys::web::NavigationDelegate {
public:
    // The web view must already have a delegate, because it is dereferenced here; the test asserts
    // that first.
    explicit DecisionRecorder(sys::web::WebView& webView)
        : webView_(webView)
        , screen_(*webView.navigationDelegate()) {
        webView_.setNavigationDelegate(this);
    }
    // Puts the screen back as the delegate, so the web view and the screen both have to outlive
    // this object.
    ~DecisionRecorder() override { webView_.setNavigationDelegate(&screen_); }
    // A copy would restore the screen's delegate when destroyed, while the original was still
    // meant to be listening.
    DecisionRecorder(const DecisionRecorder&) = delete;
    DecisionRecorder& operator=(const DecisionRecorder&) = delete;

    void decidePolicyFor(sys::web::WebView& webView, const sys::web::NavigationAction& action,
                         sys::web::NavigationDecisionHandler decisionHandler) override {
        // Copied out now because the decision may come later; an action without a URL is kept
        // under an empty address.
        const std::string address = action.url ? action.url->absoluteString() : "";
        screen_.decidePolicyFor(webView, action,
                                [this, address, decisionHandler = std::move(decisionHandler)](
                                    sys::web::NavigationActionPolicy policy) {
                                    // Noted before the decision is passed on. A later decision for
                                    // the same address replaces the earlier one.
                                    decisions[address] = policy;
                                    decisionHandler(policy);
                                });
    }
    void didFinishNavigation(sys::web::WebView& webView) override {
        screen_.didFinishNavigation(webView);
    }
    void didFailNavigation(sys::web::WebView& webView, const std::string& error) override {
        screen_.didFailNavigation(webView, error);
    }

    std::map<std::string, sys::web::NavigationActionPolicy> decisions;

private:
    sys::web::WebView& webView_;
    sys::web::NavigationDelegate& screen_;
};

// A frame of the web app's folder loads; a frame of another origin (a loopback server) is
// refused before any request reaches it, and stays on its empty document.
TEST_F(WireletWebBridgeTest, FramesOfOtherOriginsStayOut) {
    sys::net::testing::LoopbackServer other{{
        {"GET", "/",
         [](const auto&, auto& response) { response.set_content("<p>other</p>", "text/html"); }},
    }};
    ASSERT_TRUE(viewController->webView()->navigationDelegate());
    DecisionRecorder recorder(*viewController->webView());
    // Written after the page has started, which is early enough because the frame is not requested
    // until it is added.
    std::ofstream(folder.path() / "frame.html") << "<p>frame</p>";
    // Adds a frame that records, once it has loaded, the address its document has.
    const auto addFrame = [this](const std::string& id, const std::string& source) {
        // Reading the address of a document from another origin throws, and the catch then stores
        // 'another origin'. Had the foreign page loaded, the entry would therefore be set and not
        // missing. The script returns 1 so that evaluate has a value to print.
        evaluate("(() => { const f = document.createElement('iframe'); f.id = '" + id +
                 "'; f.onload = () => { window.loaded = window.loaded || {}; try {"
                 " window.loaded['" +
                 id +
                 "'] = f.contentWindow.location.href; } catch (e) {"
                 " window.loaded['" +
                 id + "'] = 'another origin'; } }; f.src = '" + source +
                 "'; document.body.appendChild(f); return 1; })()");
    };
    const auto loaded = [this](const std::string& id) {
        return evaluate("(window.loaded || {})['" + id + "'] || null");
    };
    // The folder's own frame goes first to show that the load handler works; otherwise the missing
    // entry for the other frame would prove little.
    addFrame("own", "frame.html");
    ASSERT_TRUE(waitFor([&] { return loaded("own") != "null"; })) << "the folder's frame loads";
    // The value is JSON text, so the address ends with a closing quote.
    EXPECT_TRUE(loaded("own").ends_with("/frame.html\"")) << loaded("own");

    const std::string address = other.url("/").absoluteString();
    addFrame("other", address);
    // Waits for the recorded decision and not for a load, since a refused frame may never report
    // one.
    ASSERT_TRUE(waitFor([&] { return recorder.decisions.contains(address); }))
        << "the screen is asked about the frame";
    EXPECT_EQ(recorder.decisions.at(address), sys::web::NavigationActionPolicy::cancel);
    // The script runs after the engine was given the answer.
    EXPECT_EQ(evaluate("document.getElementById('other').contentWindow.location.href"),
              "\"about:blank\"");
    EXPECT_EQ(loaded("other"), "null") << "no document of the other origin";
    // The server keeps the requests it receives, so an empty list shows that the frame was stopped
    // before the network and not merely hidden.
    EXPECT_TRUE(other.requests().empty()) << "nothing reached the other origin";
}

TEST_F(WireletWebBridgeTest, TheScreenIsAWebViewThatKeepsToItsFolder) {
    const auto& webView = viewController->webView();
    // The web view is the controller's view itself, not a child of another view.
    EXPECT_EQ(viewController->view(), webView);
    EXPECT_FALSE(webView->isOpaque());
    EXPECT_FALSE(webView->scrollView()->bounces());
    EXPECT_FALSE(webView->scrollView()->showsVerticalScrollIndicator());
    EXPECT_EQ(webView->scrollView()->maximumZoomScale(), 1);
    EXPECT_EQ(viewController->modalPresentationStyle(),
              sys::ui::ModalPresentationStyle::fullScreen);
    // No such page was created: the check goes by where the address lies, not by whether the file
    // exists. A file elsewhere and a web address both count as outside.
    EXPECT_TRUE(viewController->isInsideWebApp(
        sys::URL::fileURLWithPath((folder.path() / "sub" / "page.html").string())));
    EXPECT_FALSE(viewController->isInsideWebApp(sys::URL::fileURLWithPath("/etc/passwd")));
    EXPECT_FALSE(viewController->isInsideWebApp(sys::URL::fromString("https://example.com/")));
}

} // namespace
} // namespace wirelet
