// The banners' refresh check: 100 banners, each with its repeating 0.1 s timer, over 60 s of
// virtual time while their refresh interval is not over (every tick only compares the time since
// the attach with the interval), beside 100 repeating timers of the same period whose job does
// nothing. No ad unit is configured, so nothing loads and only the checks' timers are queued.

#include "platform/ads/AdsManager.hpp"
#include "platform/ads/Banner.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Timer.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int banners = 100;
constexpr auto span = 60s;
constexpr std::int64_t ticksPerBanner = span / tilvane::Banner::checkInterval;

void BM_BannerTicks(benchmark::State& state) {
    ::unsetenv("VELMORA_AD_SERVER");
    sys::TestMainLoop loop;
    const auto manager = tilvane::AdsManager::make(
        {[] { return std::string("denied"); }, [] { return std::string(); },
         [](tilvane::AdsManager&, tilvane::Mediator) { return tilvane::MediatorObjects{}; }});
    auto& settings = manager->config().settings;
    settings.bannerMediationPriority = {tilvane::Mediator::applovin};
    settings.setBannerRefreshInterval(1e9);
    std::vector<std::shared_ptr<tilvane::Banner>> views;
    for (int i = 0; i < banners; ++i) {
        auto banner = sys::ui::make<tilvane::Banner>(sys::ui::Rect{{0, 0}, {320, 50}},
                                                     tilvane::BannerFormat::banner, manager);
        // Attached: the tick compares the time since the attach with the interval.
        banner->setMediator(tilvane::Mediator::applovin);
        views.push_back(std::move(banner));
    }
    loop.runUntilIdle();
    for (auto _ : state) {
        loop.advance(span);
    }
    state.SetItemsProcessed(state.iterations() * banners * ticksPerBanner);
}
BENCHMARK(BM_BannerTicks)->Unit(benchmark::kMillisecond);

void BM_EmptyTimerTicks(benchmark::State& state) {
    sys::TestMainLoop loop;
    std::vector<sys::Timer> timers;
    for (int i = 0; i < banners; ++i) {
        timers.push_back(sys::Timer::repeating(tilvane::Banner::checkInterval,
                                               tilvane::Banner::checkInterval, loop, [] {}));
    }
    for (auto _ : state) {
        loop.advance(span);
    }
    for (auto& timer : timers) {
        timer.cancel();
    }
    state.SetItemsProcessed(state.iterations() * banners * ticksPerBanner);
}
BENCHMARK(BM_EmptyTimerTicks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
