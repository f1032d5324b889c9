/*
 * Exercises the event upload path: the request signature, the mapping of a status and body to an
 * error, and the client's handling of server values, events that cannot be encoded and a lost
 * connection. The client tests talk to a loopback HTTP server; reply() sets the answer for the
 * requests that follow, and send() blocks until the completion callback delivers the outcome. The
 * canned reply is shared by the test thread and the server's handler, so both touch it under the
 * lock.
 */
#include "libs/analytics/Sources/Core/APIManager/ServerError.hpp"
#include "libs/analytics/Sources/Core/APIManager/VeskoAPIManager.hpp"
#include "libs/analytics/Sources/Core/APIManager/Wicket.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"
#include "system/nettesting/LoopbackServer.hpp"

#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <zlib.h>

namespace vesko {
namespace {

using sys::net::testing::LoopbackServer;

// Decompresses a gzip body in one call. Window bits 31 is 15, the largest window, plus 16, which
// makes zlib expect a gzip header and trailer. The whole result has to fit the 1 MiB buffer,
// because Z_FINISH reports Z_STREAM_END only once all output is written; total_out then gives the
// length to cut the buffer to.
std::string inflate(const std::string& compressed) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, 31), Z_OK);
    std::string output(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    EXPECT_EQ(::inflate(&stream, Z_FINISH), Z_STREAM_END);
    output.resize(stream.total_out);
    inflateEnd(&stream);
    return output;
}

// The timestamp, app and user are fixed so that the tests can spell out the expected JSON body
// character by character.
StoredEvent event(const std::string& id, tamblin::JSONValue::Object data = {}) {
    return StoredEvent(EventType::Case::userAction, id, 1, std::nullopt, "app", User(),
                       std::move(data));
}

TEST(WicketTest, SignatureMatchesAnIndependentHmacOverTheHttpFormOfTheURL) {
    const auto url = *sys::URL::fromString("https://collect.example.test/v4/events");
    // These bytes are not valid text; the signature covers them as lowercase hex, 1f8b00ff.
    const sys::Data body{0x1f, 0x8b, 0x00, 0xff};
    // The half second shows that the fraction survives: 1700000000.5 seconds is signed and sent as
    // 1700000000500 milliseconds.
    const auto time = sys::Date::fromUnix(1700000000.5);
    // Given in lower case here, but signed and sent in upper case.
    const auto requestId = *sys::UUID::fromString("123e4567-e89b-12d3-a456-426614174000");
    // hmac.new(b"test-key", b"http://collect.example.test/v4/events:1f8b00ff:"
    //          b"1700000000500:123E4567-E89B-12D3-A456-426614174000", sha512).hexdigest()
    const std::string expected =
        "9bb7976ea7a3f3cb8c7a42f87fd13b08b3e9bb11fc6d13b6c04862c6e457251b2f8d6960fc7fb7ca32b7eec2"
        "38d769ea22787de0c9b9d703b09a544be05c445b";
    const auto headers = wicket::wicketHeaders(url, body, time, requestId, "test-key");
    EXPECT_EQ(headers.at("Wicket-Signature"), expected);
    EXPECT_EQ(headers.at("Wicket-Timestamp"), "1700000000500");
    EXPECT_EQ(headers.at("Wicket-Request-Id"), "123E4567-E89B-12D3-A456-426614174000");
    EXPECT_EQ(headers.at("Wicket-Protocol"), "Sha512");
    // The signed text holds the http form of the URL whatever the scheme of the request, so the
    // plain URL must give the same signature as the https one above.
    const auto plain = *sys::URL::fromString("http://collect.example.test/v4/events");
    EXPECT_EQ(wicket::wicketSignature(plain, body, time, requestId, "test-key"), expected);
}

TEST(ServerErrorTest, StatusAndCodeMapOntoTheClosedSet) {
    const auto body = [](int code) {
        const std::string text =
            R"({"error_code":)" + std::to_string(code) + R"(,"message":"why"})";
        return std::optional<sys::Data>(sys::Data(text.begin(), text.end()));
    };
    using Case = ServerError::Case;
    // The meaning of an error code depends on the HTTP status: 100 is missing data under 422 but
    // unknown under 400, and 601 is recognised under 400 but not under 500. A missing or
    // unreadable body also ends as unknown. The text of an unknown error shows the HTTP status,
    // not the code in the body, so 400 with code 602 reads "400".
    const struct {
        int status;
        std::optional<sys::Data> body;
        Case expected;
        std::string display;
    } cases[] = {
        {422, body(100), Case::missingRequiredData, "Missing a required data: why"},
        {422, body(101), Case::eventValidation, "Failed event validation: why"},
        {422, body(102), Case::invalidDataFormat, "Invalid data format: why"},
        {400, body(100), Case::unknown, "Unknown error with code: 400"},
        {400, body(601), Case::replayAttack, "Reply attack detected"},
        {400, body(602), Case::unknown, "Unknown error with code: 400"},
        {400, body(603), Case::invalidWicketSignature, "Invalid Wicket signature"},
        {400, body(604), Case::malformedIdRequest, "Malformed Id request"},
        {500, body(601), Case::unknown, "Unknown error with code: 500"},
        {304, std::nullopt, Case::unknown, "Unknown error with code: 304"},
        {422, sys::Data{'x'}, Case::unknown, "Unknown error with code: 422"},
    };
    for (const auto& testCase : cases) {
        const ServerError error = ServerError::from(testCase.status, testCase.body);
        EXPECT_EQ(error.value, testCase.expected) << testCase.display;
        EXPECT_EQ(error.displayText(), testCase.display);
    }
}

class UploadClientTest : public ::testing::Test {
protected:
    struct Reply {
        int status = 200;
        std::string body;
    };

    // The server comes first because the client's dependencies need its URL. The handler reads the
    // reply when a request arrives, so a test can change it between two sends.
    void SetUp() override {
        server_ = std::make_unique<LoopbackServer>(std::vector<LoopbackServer::Route>{
            {"POST", "/v4/events", [this](const httplib::Request&, httplib::Response& response) {
                 const std::scoped_lock guard(lock_);
                 response.status = reply_.status;
                 response.set_content(reply_.body, "application/json");
             }}});
        client_ = std::make_shared<VeskoAPIManagerImpl>();
        APIManagerDependencies dependencies{
            server_->url("/v4/events"),
            {},
            VeskoURLSession::live(session_),
            store_,
            true,
            "torv",
            "iOS-4.0.0",
            "secret-key",
            "client",
            lurkwell::Lurkwell::noop(),
        };
        // The fixed clock is the source of the request_timestamp of 1000 in the expected bodies.
        dependencies.now = [] { return sys::Date::fromUnix(1000); };
        client_->start(std::move(dependencies));
    }

    void reply(int status, std::string body) {
        const std::scoped_lock guard(lock_);
        reply_ = {status, std::move(body)};
    }

    // Returns the success flag and error of one upload. The callback holds the local promise by
    // reference, which works because get() does not return before the value is set. The client has
    // to call back exactly once; without a call the test would hang here.
    std::pair<bool, std::optional<UploadError>> send(std::vector<StoredEvent> events) {
        std::promise<std::pair<bool, std::optional<UploadError>>> outcome;
        client_->sendEvents(std::move(events),
                            [&outcome](const std::vector<StoredEvent>&, bool success,
                                       const std::optional<UploadError>& error) {
                                outcome.set_value({success, error});
                            });
        return outcome.get_future().get();
    }

    // The loopback server inflates gzip bodies as it receives them.
    std::string lastBody() const { return server_->requests().back().body; }

    // Members are destroyed in reverse order, so the server goes before the lock and the reply
    // that its handler uses. Keep these two above the server.
    std::mutex lock_;
    Reply reply_;
    sys::net::UrlSession session_;
    std::shared_ptr<storages::KVStorage> store_ = testing::memoryKVStorage();
    std::unique_ptr<LoopbackServer> server_;
    std::shared_ptr<VeskoAPIManagerImpl> client_;
};

TEST_F(UploadClientTest, ServerValuesAreStoredEchoedAndRemoved) {
    reply(200, R"({"delta":3,"last_event_timestamp":12.5})");
    // Nothing is stored yet, so this first request carries no delta; the values in its reply are
    // kept for the next one.
    auto [success, error] = send({event("A")});
    EXPECT_TRUE(success);
    EXPECT_EQ(lastBody(), R"({"events":[{"app":"app","data":{},"id":"A","request_timestamp":1000,)"
                          R"("timestamp":1,"type":"UserAction","user":{"ids":{},"info":{}}}]})");
    // Calls prepareBody directly because the server hands back bodies that are already inflated.
    // This checks the compressed bytes themselves, with a delta of 3 and no last event timestamp.
    EXPECT_EQ(inflate([&] {
                  const auto body = *client_->prepareBody({event("A")}, 1000, 3, std::nullopt);
                  return std::string(body.begin(), body.end());
              }()),
              R"({"delta":3,"events":[{"app":"app","data":{},"id":"A","request_timestamp":1000,)"
              R"("timestamp":1,"type":"UserAction","user":{"ids":{},"info":{}}}]})");
    EXPECT_EQ(client_->delta(), 3.0);
    EXPECT_EQ(client_->lastEventTimestamp(), 12.5);

    const auto request = server_->requests().back();
    EXPECT_EQ(request.headers.value("Content-Encoding"), "gzip");
    EXPECT_EQ(request.headers.value("Vesko-Tester"), "true");
    EXPECT_EQ(request.headers.value("Torv-Id"), "torv");
    // A SHA-512 digest has 64 bytes, which makes 128 hex digits.
    EXPECT_EQ(request.headers.value("Wicket-Signature")->size(), 128u);

    // The request is built before its reply is known, so it still echoes 3 and 12.5. The empty
    // reply then names neither value, and both are removed, even though the upload failed.
    reply(500, "");
    std::tie(success, error) = send({event("B")});
    EXPECT_FALSE(success);
    ASSERT_TRUE(error && error->serverError());
    EXPECT_EQ(error->description(), "Unknown error with code: 500");
    EXPECT_EQ(lastBody().substr(0, 21), R"({"delta":3,"events":[)");
    EXPECT_NE(lastBody().find(R"("last_event_timestamp":12.5})"), std::string::npos);
    EXPECT_FALSE(client_->delta());
    EXPECT_FALSE(client_->lastEventTimestamp());

    // A 204 counts as success. The body now opens with the events, where a stored delta would have
    // come first.
    reply(204, "");
    EXPECT_TRUE(send({event("C")}).first);
    EXPECT_EQ(lastBody().substr(0, 11), R"({"events":[)");
}

TEST_F(UploadClientTest, UnencodableEventsAreLeftOutAndABatchOfOnlyThoseCountsAsSent) {
    reply(200, "");
    // JSON has no form for NaN, so this event cannot be encoded.
    const auto bad = event("bad", {{"x", std::numeric_limits<double>::quiet_NaN()}});
    // With nothing left to send, the client reports success without contacting the server.
    EXPECT_TRUE(send({bad}).first);
    EXPECT_TRUE(server_->requests().empty());

    // One bad event does not hold back the rest: the batch goes out as a single request with the
    // good event alone.
    EXPECT_TRUE(send({bad, event("good")}).first);
    ASSERT_EQ(server_->requests().size(), 1u);
    EXPECT_NE(lastBody().find(R"("id":"good")"), std::string::npos);
    EXPECT_EQ(lastBody().find(R"("id":"bad")"), std::string::npos);
}

TEST_F(UploadClientTest, TransportFailureIsAFailureThatKeepsTheBatch) {
    server_.reset(); // nothing listens on the port any more
    const auto [success, error] = send({event("A")});
    EXPECT_FALSE(success);
    ASSERT_TRUE(error);
    // An error without a server error is how a caller tells a lost connection from an answer that
    // refused the batch.
    EXPECT_FALSE(error->serverError());
}

} // namespace
} // namespace vesko
