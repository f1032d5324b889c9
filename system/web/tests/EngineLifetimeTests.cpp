// The engine side of a web view can go before the engine's signals do: at the process's exit
// its destroy job is dropped. The signals that come after it must reach nothing (under the
// sanitizers, a signal reaching the freed engine side stops the program). Likewise a web view
// can outlive the loop it was made on: what it sends there after must reach nothing.
#include "system/nettesting/LoopbackServer.hpp"
#include "system/web/engine/EngineThread.hpp"
#include "system/web/engine/EngineWebView.hpp"
#include "system/web/tests/WebViewFixture.hpp"

#include <atomic>
#include <future>
#include <memory>
#include <vector>

namespace sys::web::testing {
namespace {

// Goes on for a while after the engine side is gone: a message, a navigation (the address's
// fragment changes) and a fetch of the server's "/tick" every 2 ms, then "/done".
constexpr const char* tickingPage = R"(<script>
  let ticks = 0;
  const timer = setInterval(() => {
    window.webkit.messageHandlers.tick.postMessage(ticks);
    location.hash = 'tick' + ticks;
    fetch(++ticks < 300 ? '/tick' : '/done');
    if (ticks >= 300) clearInterval(timer);
  }, 2);
</script>)";

// Stands for the web view the engine side serves: it keeps the messages the page posts.
class MessageRecordingClient final : public detail::EngineClient {
public:
    std::vector<ScriptMessage> messages;

    void engineURLChanged(std::optional<URL>) override {}
    void engineDecidePolicy(std::uint64_t, const NavigationAction&) override {}
    void engineLoadFinished(std::optional<sys::ui::Image>) override {}
    void engineLoadFailed(const std::string&) override {}
    void engineEvaluated(std::uint64_t, const ScriptResult&) override {}
    void engineSnapshotTaken(std::uint64_t, std::optional<sys::ui::Image>) override {}
    void engineMessage(ScriptMessage message) override { messages.push_back(std::move(message)); }
    void engineScrolled(sys::ui::Point, sys::ui::Size) override {}
};

TEST(EngineLifetime, SignalsThatComeAfterTheEngineSideIsGoneReachNothing) {
    sys::TestMainLoop loop;
    std::atomic<int> ticks = 0;
    std::atomic<bool> done = false;
    sys::net::testing::LoopbackServer server{{
        {"GET", "/tick",
         [&ticks](const auto&, auto& response) {
             ++ticks;
             response.set_content("", "text/plain");
         }},
        {"GET", "/done",
         [&done](const auto&, auto& response) {
             done = true;
             response.set_content("", "text/plain");
         }},
    }};
    const auto client = std::make_shared<MessageRecordingClient>();

    // An engine side made and loaded as a web view makes its own.
    auto link = std::make_shared<detail::MainLink>(loop);
    auto engine = std::make_shared<detail::EngineWebView>(link, client);
    detail::EngineSettings settings;
    settings.size = {100, 100};
    settings.handlerNames = {"tick"};
    const std::string base = server.url("/").absoluteString();
    detail::EngineThread::shared().post([engine, settings, base] {
        engine->create(settings);
        engine->loadHTML(tickingPage, std::nullopt, base);
    });
    // The page's navigation is put to the client, which does not answer: the test allows it
    // (the engine side's first decision) itself.
    ASSERT_TRUE(sys::ui::testing::pumpUntil(
        [&] {
            detail::EngineThread::shared().post([engine] { engine->answerPolicy(1, true); });
            return !client->messages.empty();
        },
        engineTimeout))
        << "the page's first message";

    // Gone as at the exit: released on the engine thread without its destroy job.
    detail::EngineThread::shared().post([gone = std::move(engine)]() mutable { gone.reset(); });
    const int ticksBefore = ticks;
    ASSERT_TRUE(sys::ui::testing::pumpUntil([&] { return done.load(); }, engineTimeout))
        << "the page ticked to its end";
    EXPECT_GT(ticks - ticksBefore, 100) << "the page went on after the engine side was gone";
    // Whatever the engine still had queued for the engine side has run by now.
    std::atomic<bool> drained = false;
    detail::EngineThread::shared().post([&drained] { drained = true; });
    ASSERT_TRUE(sys::ui::testing::pumpUntil([&] { return drained.load(); }, engineTimeout));
    const auto heard = client->messages.size();
    sys::ui::testing::pump();
    EXPECT_EQ(client->messages.size(), heard) << "no message reaches the client after the release";
    EXPECT_LT(heard, 300u);
    link->close();
}

// A web view kept past its test's loop (as by a process-wide holder): the loads below answer
// through the view's link, from the main thread and from the engine thread, after that loop is
// freed. Under the sanitizers, an answer reaching the freed loop stops the program.
TEST(EngineLifetime, AWebViewThatOutlivesItsLoopSendsNothingToIt) {
    auto first = std::make_unique<sys::TestMainLoop>();
    RecordingDelegate delegate;
    const auto view =
        sys::ui::make<WebView>(WebViewConfiguration{}, sys::ui::Rect{{0, 0}, {100, 100}});
    view->setNavigationDelegate(&delegate);
    first.reset();
    sys::TestMainLoop next;

    // Refused at once by the view, and failed on the engine thread (no such folder).
    view->loadFileURL(*URL::fromString("https://example.com/"), URL::fileURLWithPath("/", true));
    view->loadFileURL(URL::fileURLWithPath("/velmora-missing/page.html"),
                      URL::fileURLWithPath("/velmora-missing/", true));
    std::promise<void> ran;
    detail::EngineThread::shared().post([&ran] { ran.set_value(); });
    ASSERT_EQ(ran.get_future().wait_for(engineTimeout), std::future_status::ready)
        << "the engine thread ran the loads";
    sys::ui::testing::pump();
    EXPECT_TRUE(delegate.failures.empty()) << "no answer went to the loop that came after";
}

} // namespace
} // namespace sys::web::testing
