/*
 * Exercises a web view against the real engine: script results and errors, messages from the page,
 * navigation decisions, scrolling, resizing, and what happens when the engine cannot start, its
 * web process dies or the view is closed. Most tests write a page into the temporary folder, load
 * it and then wait on the main loop for the recording delegate or handler to show the effect. The
 * engine works on its own thread and in other processes, so effects are waited for rather than
 * read straight after a call.
 */
#include "system/web/tests/WebViewFixture.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace sys::web::testing {
namespace {

using List = ScriptValue::List;
using Map = ScriptValue::Map;

// Without a display the engine cannot start: the reason is told, and asking does not stop the
// program (a fresh process, since this one already runs the engine).
TEST(WebEngineAvailability, WithoutADisplayTheReasonIsToldAndTheProgramGoesOn) {
    // This style runs the test binary anew for the child, where a plain fork would copy a process
    // whose engine and threads already exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            const auto reason = webEngineUnavailableReason();
            // Ends without exit handlers: the display toolkit's failed start leaves memory that
            // a leak check at exit would report.
            std::_Exit(reason && reason->find("display") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The child's changes to its environment do not reach this process, where the engine must
    // still be available.
    EXPECT_EQ(webEngineUnavailableReason(), std::nullopt);
}

TEST_F(WebViewTest, ScriptResultsKeepTheirKinds) {
    makeWebView();
    write("index.html", "<title>Kinds é✓</title><body>kinds</body>");
    ASSERT_TRUE(load("index.html"));

    // Every number comes back as a double, whole ones included, and both null and undefined become
    // the null value. Booleans must stay distinct from 0 and 1, also inside lists and maps.
    const std::vector<std::pair<std::string, ScriptValue>> cases = {
        {"'text'", "text"},
        {"document.title", "Kinds é✓"},
        {"2.5", 2.5},
        {"0", 0.0},
        {"1", 1.0},
        {"true", true},
        {"false", false},
        {"null", nullptr},
        {"undefined", nullptr},
        {"[1, 'a', false, null, [0]]", List{1.0, "a", false, nullptr, List{0.0}}},
        {"({count: 1, text: 'x', nested: {flag: true, items: []}})",
         Map{{"count", 1.0}, {"text", "x"}, {"nested", Map{{"flag", true}, {"items", List{}}}}}},
    };
    for (const auto& [script, expected] : cases) {
        const auto result = evaluate(script);
        // Empty only when the wait timed out; the check keeps the dereference below valid.
        ASSERT_TRUE(result) << script;
        EXPECT_EQ(*result, ScriptResult(expected)) << script;
    }
}

TEST_F(WebViewTest, ScriptsWithoutAValueEndWithAnError) {
    makeWebView();
    write("index.html", "<body>errors</body>");
    ASSERT_TRUE(load("index.html"));

    // The three cases fail at different points: the first throws, the second does not parse, and
    // the third runs but returns an object containing itself, which cannot be converted. An empty
    // second member accepts any wording, since searching for an empty string finds it at position
    // 0.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"throw new Error('boom')", "boom"},
        {"1 +", ""},
        {"(() => { const loop = {}; loop.self = loop; return loop; })()", ""},
    };
    for (const auto& [script, mentioned] : cases) {
        const auto result = evaluate(script);
        ASSERT_TRUE(result) << script;
        const auto* error = std::get_if<ScriptError>(&*result);
        ASSERT_NE(error, nullptr) << script;
        EXPECT_FALSE(error->message.empty()) << script;
        EXPECT_NE(error->message.find(mentioned), std::string::npos) << error->message;
    }
}

TEST_F(WebViewTest, ScriptMessagesCarryTheirValueAndThePostingPage) {
    WebViewConfiguration configuration;
    makeWebView(configuration);
    // Added after the web view was made, as a host that installs its handlers late does.
    const auto handler = std::make_shared<RecordingHandler>();
    // `makeWebView` took a copy of the configuration, but the copy points to the same controller,
    // so the handler added here reaches the existing view.
    configuration.userContentController->add(handler, "bridge");
    const auto page = write("app/index.html", R"(<script>
      function send(body) { window.webkit.messageHandlers.bridge.postMessage(body); }
      window.addEventListener('load', () => send(
          {text: 'hi', zero: 0, one: 1, flag: true, none: null, list: [1, 'two'],
           input: {asObject: 1}}));
    </script>)");
    ASSERT_TRUE(load("app/index.html", folder.path() / "app"));
    ASSERT_TRUE(waitFor([&] { return handler->messages.size() == 1; }, "the page's message"));

    // This refers into the handler's vector, which may move its elements when the next message is
    // appended, so it is used only before that message is asked for.
    const ScriptMessage& first = handler->messages[0];
    EXPECT_EQ(first.name, "bridge");
    // The page is served under the engine's own scheme, yet the message names it by its file URL.
    EXPECT_EQ(first.pageURL, fileURL(page));
    EXPECT_EQ(first.body, ScriptValue(Map{{"text", "hi"},
                                          {"zero", 0.0},
                                          {"one", 1.0},
                                          {"flag", true},
                                          {"none", nullptr},
                                          {"list", List{1.0, "two"}},
                                          {"input", Map{{"asObject", 1.0}}}}));

    // Native to page and back.
    webView->evaluateJavaScript("send(['again', 2])");
    ASSERT_TRUE(waitFor([&] { return handler->messages.size() == 2; }, "the echoed message"));
    EXPECT_EQ(handler->messages[1].body, ScriptValue(List{"again", 2.0}));
    EXPECT_TRUE(handler->onMainThread);
    EXPECT_TRUE(delegate.onMainThread);
}

TEST_F(WebViewTest, NavigationPolicyDecidesEachNavigationByItsURL) {
    makeWebView();
    write("index.html", "<body>first<iframe src='frame.html'></iframe></body>");
    write("frame.html", "<body>frame</body>");
    const auto next = write("next.html", "<body>next</body>");
    const auto later = write("later.html", "<body>later</body>");
    // Three outcomes are set up: "action:" addresses are cancelled, "later.html" is left
    // undecided, and everything else is allowed. The URL is optional, so it is tested before use.
    delegate.policy = [](const NavigationAction& action) -> std::optional<NavigationActionPolicy> {
        if (action.url && action.url->scheme() == "action") {
            return NavigationActionPolicy::cancel;
        }
        if (action.url && action.url->lastPathComponent() == "later.html") {
            // With no value returned, the delegate stores the decision handler in `held`.
            return std::nullopt; // the test answers
        }
        return NavigationActionPolicy::allow;
    };
    ASSERT_TRUE(load("index.html"));
    // The page and its frame were each asked for.
    EXPECT_EQ(delegate.asked,
              (std::vector<std::optional<URL>>{fileURL(folder.path() / "index.html"),
                                               fileURL(folder.path() / "frame.html")}));

    webView->evaluateJavaScript("location.href = 'action://subscribe'");
    // The third question follows those for the page and its frame. A cancelled navigation never
    // finishes, so the wait is on the question itself.
    ASSERT_TRUE(waitFor([&] { return delegate.asked.size() == 3; }, "the action's decision"));
    EXPECT_EQ(delegate.asked.back(), URL::fromString("action://subscribe"));

    webView->evaluateJavaScript("location.href = 'next.html'");
    // The second finish, after index.html's; the frame's load added none of its own.
    ASSERT_TRUE(waitFor([&] { return delegate.finished == 2; }, "the next page"));
    EXPECT_EQ(webView->url(), fileURL(next));

    // A decision given later, after other jobs of the main loop ran.
    webView->evaluateJavaScript("location.href = 'later.html'");
    ASSERT_TRUE(waitFor([&] { return delegate.held.size() == 1; }, "the held decision"));
    // Gives a load that wrongly went ahead the chance to report itself before the count is
    // checked.
    sys::ui::testing::pump();
    EXPECT_EQ(delegate.finished, 2);
    delegate.held[0](NavigationActionPolicy::allow);
    ASSERT_TRUE(waitFor([&] { return delegate.finished == 3; }, "the later page"));
    EXPECT_EQ(webView->url(), fileURL(later));
    // The cancelled navigation loaded nothing and failed nothing.
    EXPECT_TRUE(delegate.failures.empty());
    EXPECT_TRUE(delegate.onMainThread);
}

TEST_F(WebViewTest, ScrollViewFollowsThePageAndScrollsIt) {
    makeWebView();
    write("index.html", R"(<body style="margin:0"><div style="height:3000px">tall</div></body>)");
    ASSERT_TRUE(load("index.html"));
    const auto& scrollView = webView->scrollView();
    int changes = 0;
    bool onMainThread = true;
    const auto observation = scrollView->observeContentOffset([&] {
        ++changes;
        onMainThread = onMainThread && sys::isMainThread();
    });

    webView->evaluateJavaScript("window.scrollTo(0, 120)");
    // The position travels from the page through the engine to the main loop, so it is not there
    // when the call returns.
    ASSERT_TRUE(waitFor([&] { return scrollView->contentOffset().y == 120; },
                        "the page's scroll position"));
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(onMainThread);
    // With the body's margin at 0, the div's 3000 pixels are the whole height of the content.
    EXPECT_EQ(scrollView->contentSize().height, 3000);
    EXPECT_EQ(scrollView->frame().size, webView->bounds().size);

    scrollView->setContentOffset({0, 40});
    // The other direction: the offset set natively must have reached the page by the time this
    // script reads it.
    EXPECT_EQ(evaluate("window.scrollY"), ScriptResult(ScriptValue(40.0)));
}

TEST_F(WebViewTest, TheEnginesWindowFollowsTheViewsFrame) {
    WebViewConfiguration configuration;
    const auto handler = std::make_shared<RecordingHandler>();
    configuration.userContentController->add(handler, "size");
    makeWebView(configuration, {{0, 0}, {320, 480}});
    write("index.html", R"(<script>
      window.addEventListener('resize', () => window.webkit.messageHandlers.size.postMessage(
          [window.innerWidth, window.innerHeight]));
    </script>)");
    ASSERT_TRUE(load("index.html"));
    EXPECT_EQ(evaluate("[window.innerWidth, window.innerHeight]"),
              ScriptResult(ScriptValue(List{320.0, 480.0})));

    webView->setFrame({{10, 10}, {200, 100}});
    // Runs the layout pass now, instead of leaving it to whenever the view would next be laid out.
    webView->layoutIfNeeded();
    ASSERT_TRUE(waitFor(
        [&] {
            // Resizing may raise more than one event, so only the latest message has to carry the
            // final size.
            return !handler->messages.empty() &&
                   handler->messages.back().body == ScriptValue(List{200.0, 100.0});
        },
        "the page's new size"));
    // The scroll view is placed in the web view's own coordinates, hence origin (0, 0) rather than
    // (10, 10).
    EXPECT_EQ(webView->scrollView()->frame(), (sys::ui::Rect{{0, 0}, {200, 100}}));
}

// Stops every web process this test program started (its descendants named so).
void killWebProcesses() {
    // Reads the parent's id from the process's status: "PPid:", five characters, then blanks, then
    // the number, so "PPid:\t42" gives "42". A process that has ended meanwhile cannot be read and
    // gives "0", which ends the climb below.
    auto parentOf = [](const std::string& pid) -> std::string {
        std::ifstream status("/proc/" + pid + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("PPid:")) {
                return line.substr(line.find_first_not_of(" \t", 5));
            }
        }
        return "0";
    };
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        std::string name;
        // Entries of /proc that are not processes have no such file; the name stays empty and they
        // are skipped before their name is taken for a number.
        std::getline(std::ifstream(entry.path() / "comm"), name);
        // Linux keeps only the first 15 characters of a process's name here, so "WebKitWebProcess"
        // loses its last letter.
        if (!name.starts_with("WebKitWebProces")) {
            continue;
        }
        // Climbs the chain of parents, because the web process need not be a direct child. Only
        // descendants of this program are killed, not the web processes of other programs.
        for (std::string up = parentOf(pid); up != "0" && up != "1"; up = parentOf(up)) {
            if (up == self) {
                ::kill(std::stoi(pid), SIGKILL);
                break;
            }
        }
    }
}

TEST_F(WebViewTest, APageWhoseProcessEndsFailsAndEndsItsScripts) {
    makeWebView();
    write("index.html", "<body>page</body>");
    ASSERT_TRUE(load("index.html"));
    auto result = std::make_shared<std::optional<ScriptResult>>();
    // A script that never ends by itself.
    webView->evaluateJavaScript("while (true) {}",
                                [result](const ScriptResult& ended) { *result = ended; });
    killWebProcesses();
    // Both must come: the delegate hears of the lost page, and the pending script gets its
    // completion although it could never return.
    ASSERT_TRUE(waitFor([&] { return !delegate.failures.empty() && result->has_value(); },
                        "the failure and the script's end"));
    EXPECT_TRUE(std::holds_alternative<ScriptError>(**result));
}

TEST_F(WebViewTest, ClosingTheWebViewEndsItsPendingCallsOnce) {
    makeWebView();
    int ended = 0;
    bool failed = false;
    webView->evaluateJavaScript("1", [&](const ScriptResult& result) {
        ++ended;
        failed = std::holds_alternative<ScriptError>(result);
    });
    // The main loop has not run since the call, so its completion is still outstanding when the
    // view goes.
    webView.reset();
    sys::ui::testing::pump();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(failed);
    // A second round would bring out a late answer from the engine calling the completion again.
    sys::ui::testing::pump();
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace sys::web::testing
