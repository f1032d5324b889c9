// A web → native → web round trip over the real engine: the fixture web app in the live client
// calls "NativeStorage.get" 1,000 times one after the other and times each call from its
// postMessage to its promise settling (performance.now()); the program prints the mean, the
// median and the 99th percentile. Then it hands the message handler of native calls 1,000 such
// messages itself, timing how long each takes to return to its caller (the engine), in wall and
// in processor time of the main thread. Run under a display (xvfb-run -a) with the fixture
// page's path.
#include "bench/support/ProcessorTime.hpp"
#include "libs/testing/Recorders.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridgeLive.hpp"
#include "libs/webapp/Implementation/View/WireletViewController.hpp"
#include "libs/webapp/Implementation/WireletLive.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/web/UserContentController.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using namespace std::chrono_literals;

sys::Task<wirelet::DownloadResult> builtInCopy(sys::URL page) {
    co_return wirelet::DownloadResult{wirelet::DownloadResult::Hardcoded{std::move(page)}};
}

constexpr const char* roundTrips = R"((async () => {
  const times = [];
  const first = performance.now();
  for (let i = 0; i < 1000; ++i) {
    const start = performance.now();
    await native('NativeStorage.get', 'visits');
    times.push(performance.now() - start);
  }
  times.push(performance.now() - first);
  window.roundTrips = times;
})(); 1)";

void printSpread(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.4f ms, 99th percentile %.4f ms, max %.4f ms\n", what,
                values[values.size() / 2], values[values.size() * 99 / 100], values.back());
}

// The handler of native calls, given 1,000 calls of the page as the engine gives them; each
// answer is left to arrive in the page afterwards.
void timeMessageHandler(wirelet::WireletViewController& viewController, const sys::URL& page) {
    auto& contents = *viewController.webView()->configuration().userContentController;
    const auto handler = contents.handler("NativeFunctionExecutionHandler");
    std::vector<double> wall;
    std::vector<double> processor;
    for (int i = 0; i < 1000; ++i) {
        sys::web::ScriptMessage message{
            "NativeFunctionExecutionHandler",
            sys::web::ScriptValue::Map{{"functionName", "NativeStorage.get"},
                                       {"webInput", "\"visits\""},
                                       {"webCallbackId", "handler-" + std::to_string(i)}},
            page};
        const auto start = std::chrono::steady_clock::now();
        processor.push_back(1e3 * bench::processorSecondsOf([&] {
                                handler->didReceiveScriptMessage(contents, message);
                            }));
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    printSpread("message handler, wall", std::move(wall));
    printSpread("message handler, main thread's processor time", std::move(processor));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fixture web app index.html>\n", argv[0]);
        return 2;
    }
    sys::TestMainLoop loop;
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
    window->makeKeyAndVisible();
    testsupport::RecordingLurkwell recording;
    testsupport::RecordingVesko vesko;
    std::shared_ptr<wirelet::ViewControllerHolder> holder;
    const auto page = sys::URL::fileURLWithPath(argv[1]);
    auto client = wirelet::liveWirelet(
        {{*sys::URL::fromString("https://example.com/versions.json"), page, "key"}, {}},
        vesko.client(), recording.client(), secretmenu::SecretMenu::noop(),
        wirelet::WireletLiveParts{
            [](const wirelet::DownloadConfiguration& download, const lurkwell::Lurkwell&) {
                return [page = download.hardcodedWebAppURL] { return builtInCopy(page); };
            },
            [&holder](std::shared_ptr<wirelet::ViewControllerHolder> made,
                      const lurkwell::Lurkwell& lurkwell) {
                holder = made;
                return wirelet::liveWebBridge(std::move(made), lurkwell);
            },
            wirelet::WireletStaffSettings(sys::UserDefaults::inMemory()),
            sys::UserDefaults::inMemory()});
    auto started = sys::spawn(loop, client.start());
    if (!sys::ui::testing::pumpUntil([&] { return started.isDone(); }, 60s)) {
        std::fprintf(stderr, "the web app did not start\n");
        return 1;
    }
    auto web =
        std::dynamic_pointer_cast<wirelet::WireletViewController>(holder->value())->webView();
    web->evaluateJavaScript(roundTrips, [](const sys::web::ScriptResult&) {});
    std::optional<std::string> times;
    const bool done = sys::ui::testing::pumpUntil(
        [&] {
            if (!times) {
                web->evaluateJavaScript("JSON.stringify(window.roundTrips || null)",
                                        [&times](const sys::web::ScriptResult& result) {
                                            const auto* value =
                                                std::get_if<sys::web::ScriptValue>(&result);
                                            const auto* text =
                                                value ? value->get<std::string>() : nullptr;
                                            if (text && *text != "null") {
                                                times = *text;
                                            }
                                        });
                sys::ui::testing::pumpUntil([] { return false; }, 50ms);
            }
            return times.has_value();
        },
        300s);
    if (!done) {
        std::fprintf(stderr, "the round trips did not end\n");
        return 1;
    }
    // The engine gives performance.now() in whole milliseconds to file pages; the last value,
    // the time of all calls, gives the mean to a thousandth of that.
    auto values = nlohmann::json::parse(*times).get<std::vector<double>>();
    const double total = values.back();
    values.pop_back();
    std::sort(values.begin(), values.end());
    std::printf("round trips: %zu, mean %.3f ms, median %.0f ms, 99th percentile %.0f ms, "
                "max %.0f ms\n",
                values.size(), total / static_cast<double>(values.size()),
                values[values.size() / 2], values[values.size() * 99 / 100], values.back());
    timeMessageHandler(*std::dynamic_pointer_cast<wirelet::WireletViewController>(holder->value()),
                       page);
    std::fflush(stdout);
    std::_Exit(0);
}
