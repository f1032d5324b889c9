// The bootstrap's start on the caller's thread with every integration on: the whole start call
// (installed-before flag, the container's build, the start-up reports, spawning the background
// work) beside the time spent inside the libraries' own start calls during it, measured by
// wrapping each live factory. "own_over_libraries" is the ratio of the two. The backend client's
// transport fails at once, so no network is touched; each start leaves its retrying backend step
// on the pool, which the fixed iteration count keeps small.
#include "libs/bootstrap/WraptonLive.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

struct AppSettings {
    AppSettings() = default;
    explicit AppSettings(const sys::Decoder&) {}
    void encode(sys::Encoder& encoder) const { encoder.encode(std::map<std::string, int>{}); }
    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

using Clock = std::chrono::steady_clock;

// Adds the time each call of `factory` takes to `spent`.
template <class Factory>
Factory timed(Factory factory, std::shared_ptr<double> spent) {
    return [factory, spent](auto&&... arguments) {
        const auto start = Clock::now();
        const auto addTime = [&] {
            *spent += std::chrono::duration<double>(Clock::now() - start).count();
        };
        if constexpr (std::is_void_v<decltype(factory(arguments...))>) {
            factory(std::forward<decltype(arguments)>(arguments)...);
            addTime();
        } else {
            auto result = factory(std::forward<decltype(arguments)>(arguments)...);
            addTime();
            return result;
        }
    };
}

wrapton::ClientFactories<AppSettings> timedFactories(const std::shared_ptr<double>& spent) {
    auto factories = wrapton::ClientFactories<AppSettings>::live();
    const auto liveKestrin = factories.kestrin;
    factories.kestrin = [liveKestrin](kestrin::KestrinLiveArguments arguments) {
        arguments.transport = [](kestrin::URLRequest) -> sys::Task<kestrin::HTTPResponse> {
            throw std::runtime_error("offline");
            co_return kestrin::HTTPResponse{};
        };
        return liveKestrin(std::move(arguments));
    };
    factories.portello = timed(factories.portello, spent);
    factories.lurkwell = timed(factories.lurkwell, spent);
    // The analytics client's own start call counts as the library's.
    factories.vesko = [liveVesko = factories.vesko, spent] {
        vesko::VeskoWitness client = liveVesko();
        client._start = timed(client._start, spent);
        return client;
    };
    factories.vesko = timed(factories.vesko, spent);
    factories.userTracking = timed(factories.userTracking, spent);
    factories.secretMenu = timed(factories.secretMenu, spent);
    factories.userNotifications = timed(factories.userNotifications, spent);
    factories.kestrin = timed(factories.kestrin, spent);
    factories.legal = timed(factories.legal, spent);
    factories.customerSupport = timed(factories.customerSupport, spent);
    return factories;
}

wrapton::WraptonConfiguration everyIntegration() {
    using Configuration = wrapton::WraptonConfiguration;
    return Configuration{
        Configuration::AdjustIntegration{[](const std::string&, const std::string&) {},
                                         [] { return std::optional<std::string>("adjust"); }},
        "1234567890",
        "ardeno_ios",
        Configuration::CustomerSupportIntegration::enabled("help@example.com",
                                                           "privacy@example.com"),
        Configuration::FirebaseIntegration{[] { return std::optional<std::string>("fb"); },
                                           [](const std::string&) {}},
        Configuration::KestrinIntegration::enabled(
            *sys::URL::fromString("https://backend.invalid")),
        {{}, Configuration::DelegateStrategy::doNotSet},
        wrapton::buildsettings::persistenceKey(),
        Configuration::AnalyticsIntegration::enabled(wrapton::buildsettings::veskoWicketKey()),
        std::nullopt,
    };
}

void BM_WraptonStart(benchmark::State& state) {
    sys::testing::TemporaryFolder home("bootstrap-bench");
    sys::testing::ScopedEnvironmentVariable homeSetting("VELMORA_HOME", home.path().c_str());
    std::vector<wrapton::Wrapton<AppSettings>> started;
    std::vector<std::unique_ptr<sys::security::KeychainStore>> keychains;
    double total = 0;
    auto spent = std::make_shared<double>(0);
    for (auto _ : state) {
        state.PauseTiming();
        keychains.push_back(std::make_unique<sys::security::KeychainStore>());
        wrapton::WraptonEnvironment<AppSettings> environment{
            wrapton::BootstrapPlatform{sys::Bundle::main(), sys::UserDefaults::inMemory(),
                                       keychains.back().get(), &sys::ui::Application::shared()},
            timedFactories(spent)};
        auto bootstrap = wrapton::live(std::move(environment));
        const auto configuration = everyIntegration();
        state.ResumeTiming();
        const auto start = Clock::now();
        bootstrap.start(configuration);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        started.push_back(std::move(bootstrap));
    }
    state.counters["libraries_us"] = 1e6 * *spent / static_cast<double>(state.iterations());
    state.counters["own_over_libraries"] = total / *spent;
}
BENCHMARK(BM_WraptonStart)->Unit(benchmark::kMicrosecond)->Iterations(30)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
