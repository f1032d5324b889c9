// The engine side of a web view can go before the engine's signals do: at the process's exit
// its destroy job is dropped. The signals that come after it must reach nothing (under the
// sanitizers, a signal reaching the freed engine side stops the program).
#include "system/nettesting/LoopbackServer.hpp"
#include "system/web/engine/EngineThread.hpp"
#include "system/web/engine/EngineWebView.hpp"
#include "system/web/tests/WebViewFixture.hpp"

#include <atomic>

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
    WebViewConfiguration configuration;
    const auto handler = std::make_shared<RecordingHandler>();
    configuration.userContentController->add(handler, "tick");
    const auto view = sys::ui::make<WebView>(configuration, sys::ui::Rect{{0, 0}, {100, 100}});

    // An engine side of its own for the view, made and loaded as the view makes its own.
    auto link = std::make_shared<detail::MainLink>(loop);
    auto engine = std::make_shared<detail::EngineWebView>(link, view);
    detail::EngineSettings settings;
    settings.size = {100, 100};
    settings.handlerNames = {"tick"};
    const std::string base = server.url("/").absoluteString();
    detail::EngineThread::shared().post([engine, settings, base] {
        engine->create(settings);
        engine->loadHTML(tickingPage, std::nullopt, base);
    });
    // The page's navigation is put to the view, which answers its own engine side: this one
    // allows it (its first decision) itself.
    ASSERT_TRUE(sys::ui::testing::pumpUntil(
        [&] {
            detail::EngineThread::shared().post([engine] { engine->answerPolicy(1, true); });
            return !handler->messages.empty();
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
    const auto heard = handler->messages.size();
    sys::ui::testing::pump();
    EXPECT_EQ(handler->messages.size(), heard) << "no message reaches the view after the release";
    EXPECT_LT(heard, 300u);
    link->close();
}

} // namespace
} // namespace sys::web::testing
