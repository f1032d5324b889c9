/*
 * Runs the update and apply flows against a loopback HTTP server and the process-wide attribution
 * record, then checks what was requested, accepted, kept and reported. The fixture joins the
 * parts: the backend client sends its calls to the server, the analytics witness gathers the
 * events, and a test loop drives each task to its end. A test calls serve before it builds a task,
 * because the client copies the server's origin when it is made.
 */
#include "libs/ad_network/ConversionValueUpdate.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/OperatingSystemVersion.hpp"
#include "system/net/UrlSession.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/privacy/AdNetworkAttribution.hpp"
#include "system/runtime/MainLoop.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace adnetwork {
namespace {

using sys::net::testing::LoopbackServer;
using sys::privacy::AdNetworkAttribution;
using Accepted = AdNetworkAttribution::Accepted;
using Coarse = AdNetwork::CoarseConversionValue;

// The client template needs a settings type; this one takes nothing from the decoder and writes
// nothing.
struct NoSettings {
    NoSettings() = default;
    explicit NoSettings(const sys::Decoder&) {}
    void encode(sys::Encoder&) const {}
};

// Sends each backend call to the loopback server as a plain GET and decodes the reply as the
// call's response type; a reply that does not decode is the backend client's error.
sys::Task<std::any> send(sys::net::UrlSession* session, std::string origin,
                         kestrin::HTTPRequest request) {
    sys::net::UrlRequest url(*sys::URL::fromString(origin + request.path));
    const sys::net::HttpResponse response = co_await session->data(std::move(url));
    // The network call stands outside the try, so a failed connection keeps its own error type;
    // only a failed decode becomes a KestrinError, with the cause kept inside.
    try {
        co_return request.responseType.decode(response.body);
    } catch (...) {
        throw kestrin::KestrinError(
            kestrin::KestrinError::InvalidResponseType{std::current_exception()});
    }
}

// The attribution record and the system version outlive a test, so the fixture clears the record
// on both sides and puts the version back; otherwise one test's entries or version would leak into
// the next.
struct ConversionValueTest : ::testing::Test {
    ConversionValueTest() { AdNetworkAttribution::shared().reset(); }
    ~ConversionValueTest() override {
        AdNetworkAttribution::shared().reset();
        sys::OperatingSystemVersion::setCurrent(version);
    }

    void serve(std::string body) {
        // The handler holds its own copy of the body because it answers requests after serve has
        // returned.
        server = std::make_unique<LoopbackServer>(std::vector<LoopbackServer::Route>{
            {"GET", "/v2/marketing/skan",
             [body](const httplib::Request&, httplib::Response& response) {
                 response.set_content(body, "application/json");
             }}});
        origin = "http://127.0.0.1:" + std::to_string(server->port());
    }
    kestrin::Kestrin<NoSettings> backend() {
        kestrin::Kestrin<NoSettings> client;
        client._request = [this, origin = origin](kestrin::HTTPRequest request) {
            // The task gets its own copy of the origin but only a pointer to the session, so the
            // fixture must outlive it; run sees to that by waiting for the task.
            return send(&session, origin, std::move(request));
        };
        return client;
    }
    vesko::VeskoWitness analytics() {
        vesko::VeskoWitness witness = vesko::VeskoWitness::noop();
        witness._trackCustomEvent = [this](const std::string& name,
                                           const vesko::VeskoValueMap& info) {
            const std::lock_guard lock(mutex);
            EXPECT_EQ(name, "SKAdNetworkConversionValueUpdated");
            events.push_back(info);
        };
        return witness;
    }
    void run(sys::Task<> task) {
        auto handle = sys::spawn(loop, std::move(task));
        // The loop turns until the task is done, and get then carries the task's exception to the
        // caller, which the EXPECT_THROW checks depend on.
        loop.runUntil([&] { return handle.isDone(); });
        handle.get();
    }
    sys::Task<> update(SKANStrategy strategy) {
        // An absent value is recorded too, so a kept list holding one nullopt differs from an
        // empty list, where the callback never ran.
        return updateConversionValueFromBackend(
            strategy, backend(), analytics(), AdNetwork::live(),
            [this](std::optional<std::int64_t> value) { kept.push_back(value); });
    }
    sys::Task<> apply(SKANStrategy strategy, std::optional<std::int64_t> keptValue) {
        // The local client may go away before the task runs: applyConversionValue takes both
        // functions by value, so the task owns its copies.
        const AdNetwork live = AdNetwork::live();
        return applyConversionValue(strategy, keptValue, backend(), analytics(),
                                    live._updateConversionValue,
                                    live._updatePostbackConversionValue);
    }
    std::vector<Accepted::Kind> acceptedKinds() {
        std::vector<Accepted::Kind> kinds;
        for (const auto& accepted : AdNetworkAttribution::shared().accepted()) {
            kinds.push_back(accepted.kind);
        }
        return kinds;
    }

    // Initialised before a test body can set another version, so it holds the one to restore.
    const sys::OperatingSystemVersion version = sys::OperatingSystemVersion::current();
    sys::TestMainLoop loop;
    sys::net::UrlSession session;
    std::unique_ptr<LoopbackServer> server;
    std::string origin;
    std::mutex mutex;
    std::vector<vesko::VeskoValueMap> events;
    std::vector<std::optional<std::int64_t>> kept;
};

TEST_F(ConversionValueTest, IgnoreDoesNothingAtAll) {
    serve(R"({"conversion_value":5})");
    run(update(SKANStrategy::ignore));
    // The kept value 3 shows that ignore wins even when there is a value to apply.
    run(apply(SKANStrategy::ignore, 3));
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(AdNetworkAttribution::shared().accepted().empty());
    EXPECT_TRUE(kept.empty() && events.empty());
}

TEST_F(ConversionValueTest, OldRegistersAndKeepsThenAppliesTheKeptValue) {
    serve(R"({"conversion_value":7,"coarse_value":"high"})");
    run(update(SKANStrategy::old));
    EXPECT_EQ(kept, (std::vector<std::optional<std::int64_t>>{7}));
    EXPECT_EQ(acceptedKinds(), (std::vector<Accepted::Kind>{Accepted::Kind::registration}));
    EXPECT_TRUE(events.empty());

    // 12 differs from the fetched 7, which proves that the argument is applied and not the earlier
    // reply. The request count stays at 1 because old applies without fetching.
    run(apply(SKANStrategy::old, 12));
    EXPECT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(AdNetworkAttribution::shared().accepted().back().fineValue, 12);
    EXPECT_EQ(events,
              (std::vector<vesko::VeskoValueMap>{
                  {{"skan_strategy", "old"}, {"conversion_value", tamblin::JSONValue::int_(12)}}}));
}

TEST_F(ConversionValueTest, AnEmptyReplyGivesZeroWhenFetchedAndOneWhenApplied) {
    serve("{}");
    run(update(SKANStrategy::skan3));
    run(apply(SKANStrategy::skan3, std::nullopt));
    // One entry for two runs: only the update flow keeps a value, and it keeps the absence itself,
    // not the 0 it hands over.
    EXPECT_EQ(kept, (std::vector<std::optional<std::int64_t>>{std::nullopt}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].at("conversion_value"), tamblin::JSONValue::int_(0));
    EXPECT_EQ(events[1].at("conversion_value"), tamblin::JSONValue::int_(1));
    EXPECT_FALSE(events[0].contains("coarse_value"));
    EXPECT_EQ(server->requests().at(0).path, "/v2/marketing/skan");
}

TEST_F(ConversionValueTest, SkanFourUsesThePostbackValueFromSystemSixteenOne) {
    serve(R"({"conversion_value":5,"coarse_value":"medium"})");
    struct Case {
        sys::OperatingSystemVersion version;
        Accepted::Kind kind;
    };
    // The same calls run on both sides of 16.1; at 15.0 the client falls back to the fine value
    // alone.
    for (const Case& each : {Case{{16, 1, 0}, Accepted::Kind::postbackConversionValue},
                             Case{{15, 0, 0}, Accepted::Kind::conversionValue}}) {
        AdNetworkAttribution::shared().reset();
        events.clear();
        sys::OperatingSystemVersion::setCurrent(each.version);
        run(update(SKANStrategy::skan4));
        run(apply(SKANStrategy::skan4, std::nullopt));
        const auto accepted = AdNetworkAttribution::shared().accepted();
        // The entries are the update's registration, the update's value and the apply's value, in
        // that order; applying does not register. The lock window is therefore false at index 1
        // and true at index 2.
        ASSERT_EQ(accepted.size(), 3u);
        EXPECT_EQ(accepted[1].kind, each.kind);
        EXPECT_EQ(accepted[1].fineValue, 5);
        if (each.kind == Accepted::Kind::postbackConversionValue) {
            EXPECT_EQ(accepted[1].coarseValue, AdNetworkAttribution::CoarseValue::medium);
            EXPECT_FALSE(accepted[1].lockWindow);
            EXPECT_TRUE(accepted[2].lockWindow);
        }
        ASSERT_EQ(events.size(), 2u);
        // Holds at 15.0 as well: the event reports the coarse value the backend sent, even though
        // the system received only the fine one.
        EXPECT_EQ(events[0].at("coarse_value"), tamblin::JSONValue("medium"));
    }
}

TEST_F(ConversionValueTest, EveryValueHandedOverIsReportedWhateverTheSystemDoesWithIt) {
    serve(R"({"conversion_value":64})");
    run(update(SKANStrategy::skan3)); // the system refuses values past 63
    sys::OperatingSystemVersion::setCurrent({13, 0, 0});
    run(apply(SKANStrategy::old, 4)); // before 14.0 the system does nothing with it
    // The refused 64 and the skipped 4 leave no entry, so only the registration that precedes the
    // fetch remains, while both values still appear as events.
    EXPECT_EQ(acceptedKinds(), (std::vector<Accepted::Kind>{Accepted::Kind::registration}));
    EXPECT_EQ(events,
              (std::vector<vesko::VeskoValueMap>{
                  {{"skan_strategy", "skan3"}, {"conversion_value", tamblin::JSONValue::int_(64)}},
                  {{"skan_strategy", "old"}, {"conversion_value", tamblin::JSONValue::int_(4)}}}));
}

TEST_F(ConversionValueTest, BackendFailuresReachTheCallerWithNothingKeptOrSent) {
    // "huge" is no coarse value, so the whole reply fails to decode, although its fine value 5 is
    // valid, and send turns that into a KestrinError.
    serve(R"({"conversion_value":5,"coarse_value":"huge"})");
    EXPECT_THROW(run(update(SKANStrategy::skan4)), kestrin::KestrinError);
    EXPECT_THROW(run(apply(SKANStrategy::skan3, 2)), kestrin::KestrinError);
    server.reset(); // nothing listens any more
    // With the server gone the error comes from the connection and not from decoding, so no
    // particular type is expected.
    EXPECT_ANY_THROW(run(update(SKANStrategy::skan3)));
    EXPECT_TRUE(kept.empty() && events.empty());
    // The two update calls each registered before their fetch failed; the apply call between them
    // adds nothing.
    EXPECT_EQ(acceptedKinds().size(), 2u); // the registrations only
}

TEST(AdNetworkValues, StrategyAndReplyCoding) {
    EXPECT_EQ(sys::JSONDecoder().decode<CodedSKANStrategy>(R"("skan4")").value,
              SKANStrategy::skan4);
    // Texts are compared exactly, so a different case is an unknown strategy.
    EXPECT_THROW(sys::JSONDecoder().decode<CodedSKANStrategy>(R"("SKAN4")"), sys::DecodingError);
    const auto reply = sys::JSONDecoder().decode<AdNetworkResponse>(
        R"({"conversion_value":null,"coarse_value":"low"})");
    EXPECT_EQ(reply.fineValue, std::nullopt);
    EXPECT_EQ(reply.coarseValue, Coarse::low);
}

} // namespace
} // namespace adnetwork
