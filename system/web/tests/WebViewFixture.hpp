// Test support for the web view: a test main loop, a temporary folder of pages, a recording
// navigation delegate and message handler, and waits on the real engine that fail the test
// instead of hanging.
#pragma once

#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/web/WebView.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sys::web {

// Failure messages show script values as JSON-like text.
inline void PrintTo(const ScriptValue& value, std::ostream* out) {
    if (value.isNull()) {
        *out << "null";
    } else if (const bool* flag = value.get<bool>()) {
        *out << (*flag ? "true" : "false");
    } else if (const double* number = value.get<double>()) {
        *out << *number;
    } else if (const std::string* text = value.get<std::string>()) {
        *out << '"' << *text << '"';
    } else if (const auto* list = value.get<ScriptValue::List>()) {
        *out << '[';
        for (const auto& element : *list) {
            PrintTo(element, out);
            *out << ',';
        }
        *out << ']';
    } else if (const auto* map = value.get<ScriptValue::Map>()) {
        *out << '{';
        for (const auto& [key, member] : *map) {
            *out << key << ':';
            PrintTo(member, out);
            *out << ',';
        }
        *out << '}';
    }
}

inline void PrintTo(const ScriptError& error, std::ostream* out) {
    *out << "error: " << error.message;
}

namespace testing {

// Bounds every wait on the engine; only a hang reaches it.
inline constexpr std::chrono::milliseconds engineTimeout{std::chrono::seconds(60)};

class RecordingDelegate : public NavigationDelegate {
public:
    // Decides each navigation; allows all when empty. A decision left in `held` is answered
    // later by the test.
    std::function<std::optional<NavigationActionPolicy>(const NavigationAction&)> policy;
    std::vector<std::optional<URL>> asked;
    std::vector<NavigationDecisionHandler> held;
    int finished = 0;
    std::vector<std::string> failures;
    bool onMainThread = true;

    void decidePolicyFor(WebView&, const NavigationAction& action,
                         NavigationDecisionHandler decisionHandler) override {
        onMainThread = onMainThread && sys::isMainThread();
        asked.push_back(action.url);
        const auto decided = policy ? policy(action) : NavigationActionPolicy::allow;
        if (decided) {
            decisionHandler(*decided);
        } else {
            held.push_back(std::move(decisionHandler));
        }
    }
    void didFinishNavigation(WebView&) override {
        onMainThread = onMainThread && sys::isMainThread();
        ++finished;
    }
    void didFailNavigation(WebView&, const std::string& error) override {
        onMainThread = onMainThread && sys::isMainThread();
        failures.push_back(error);
    }
};

class RecordingHandler : public ScriptMessageHandler {
public:
    std::vector<ScriptMessage> messages;
    bool onMainThread = true;

    void didReceiveScriptMessage(UserContentController&, const ScriptMessage& message) override {
        onMainThread = onMainThread && sys::isMainThread();
        messages.push_back(message);
    }
};

class WebViewTest : public ::testing::Test {
protected:
    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder folder{"webview"};
    RecordingDelegate delegate;
    std::shared_ptr<WebView> webView; // goes before the delegate and the loop

    // A web view of `frame` with the recording delegate, kept in `webView`.
    std::shared_ptr<WebView> makeWebView(WebViewConfiguration configuration = {},
                                         sys::ui::Rect frame = {{0, 0}, {320, 480}}) {
        webView = sys::ui::make<WebView>(std::move(configuration), frame);
        webView->setNavigationDelegate(&delegate);
        return webView;
    }

    std::filesystem::path write(const std::filesystem::path& relative, const std::string& text) {
        const auto path = folder.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static URL fileURL(const std::filesystem::path& path) {
        return URL::fileURLWithPath(path.string());
    }

    // Waits on the main loop until `condition` holds; false (with `what` reported as the
    // failure) when the engine did not get there in time.
    static bool waitFor(const std::function<bool()>& condition, const std::string& what) {
        const bool met = sys::ui::testing::pumpUntil(condition, engineTimeout);
        EXPECT_TRUE(met) << "timed out waiting for " << what;
        return met;
    }

    // Loads the page `relative` of the folder with read access to `readAccess` (the whole
    // temporary folder when empty) and waits for its load to finish.
    bool load(const std::filesystem::path& relative, const std::filesystem::path& readAccess = {}) {
        const int before = delegate.finished;
        webView->loadFileURL(fileURL(folder.path() / relative),
                             fileURL(readAccess.empty() ? folder.path() : readAccess));
        return waitFor([&] { return delegate.finished > before || !delegate.failures.empty(); },
                       "the load of " + relative.string()) &&
               delegate.finished > before;
    }

    // Evaluates `script` in the page and waits for its result.
    std::optional<ScriptResult> evaluate(const std::string& script) {
        // Shared, so a completion arriving after a timed-out wait writes nothing freed.
        auto result = std::make_shared<std::optional<ScriptResult>>();
        webView->evaluateJavaScript(script, [result](const ScriptResult& ended) {
            EXPECT_TRUE(sys::isMainThread());
            *result = ended;
        });
        waitFor([&] { return result->has_value(); }, "the script " + script);
        return *result;
    }
};

} // namespace testing
} // namespace sys::web
