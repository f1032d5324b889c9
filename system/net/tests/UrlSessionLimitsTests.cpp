/*
 * Checks that the size limit of a session applies to decoded bytes, holds during streaming and
 * acts on an announced length, and that sessions share one transfer thread. A loopback server
 * offers small replies that unpack to large ones, a chunked body without a length and a huge
 * announced body that stalls. The tests look at the error code of each result, with an empty
 * optional standing for a response.
 */
#include "system/net/UrlSession.hpp"
#include "system/nettesting/CompletedDataTask.hpp"
#include "system/nettesting/HandlerGate.hpp"
#include "system/nettesting/LoopbackServer.hpp"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <zlib.h>

using namespace std::chrono_literals;

namespace {

using sys::net::DataTaskResult;
using sys::net::HttpResponse;
using sys::net::UrlError;
using sys::net::UrlRequest;
using sys::net::UrlSession;
using sys::net::UrlSessionConfiguration;
using sys::net::testing::CompletedDataTask;
using sys::net::testing::describe;
using sys::net::testing::HandlerGate;
using sys::net::testing::LoopbackServer;

// Returns the whole result, unlike a helper that unpacks the response, because failures are the
// expected outcome in many of these tests.
DataTaskResult send(UrlSession& session, UrlRequest request) {
    return CompletedDataTask::run(session, std::move(request)).result;
}

// An empty optional means that a response arrived, whatever its status.
std::optional<UrlError::Code> errorCodeOf(const DataTaskResult& result) {
    if (const auto* error = std::get_if<UrlError>(&result)) {
        return error->code();
    }
    return std::nullopt;
}

// Runs of zeros shrink about a thousandfold, so 20 MiB becomes some 20 KB on the wire. The coded
// size stays far below the 16 MiB limit, and only counting decoded bytes can catch it.
std::string gzipped(std::size_t zeros) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY),
              Z_OK);
    const std::string input(zeros, '\0');
    std::string output(deflateBound(&stream, static_cast<uLong>(input.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

constexpr std::size_t mebibyte = 1024 * 1024;

class UrlSessionLimitsTest : public ::testing::Test {
protected:
    // The "/announced" handler may still be waiting on the gate. Opening it here, before the
    // members are destroyed, lets that server thread finish.
    void TearDown() override { gate.open(); }

    // The gate and both coded bodies are declared before the server, so they are destroyed after
    // it and stay valid for handlers that reach them through `this`.
    HandlerGate gate;
    const std::string smallBomb = gzipped(mebibyte);
    // One body decodes to 1 MiB and the other to 20 MiB, on either side of the default limit of 16
    // MiB.
    const std::string largeBomb = gzipped(20 * mebibyte);
    LoopbackServer server{{
        {"GET", "/gzip/small",
         [this](const httplib::Request&, httplib::Response& response) {
             response.set_header("Content-Encoding", "gzip");
             response.set_content(smallBomb, "application/octet-stream");
         }},
        {"GET", "/gzip/large",
         [this](const httplib::Request&, httplib::Response& response) {
             response.set_header("Content-Encoding", "gzip");
             response.set_content(largeBomb, "application/octet-stream");
         }},
        {"GET", "/chunked",
         [](const httplib::Request&, httplib::Response& response) {
             response.set_chunked_content_provider("application/octet-stream",
                                                   [](std::size_t offset, httplib::DataSink& sink) {
                                                       // The offset counts the bytes written so far, so ten
                                                       // chunks of 500 are sent before the body ends. No
                                                       // Content-Length announces the 5000 bytes, and a
                                                       // limit of 1000 is first exceeded by the third
                                                       // chunk.
                                                       if (offset < 5000) {
                                                           const std::string chunk(500, 'x');
                                                           sink.write(chunk.data(), chunk.size());
                                                       } else {
                                                           sink.done();
                                                       }
                                                       return true;
                                                   });
         }},
        {"GET", "/announced",
         [this](const httplib::Request&, httplib::Response& response) {
             // Announces 2 GiB, sends a little, then stalls.
             response.set_content_provider(
                 std::size_t{2} << 30, "application/octet-stream",
                 [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                     sink.write("0123456789", 10);
                     gate.wait();
                     // Returning false tells httplib to give up the transfer, since the announced
                     // length will never be sent.
                     return false;
                 });
         }},
    }};
};

TEST_F(UrlSessionLimitsTest, EverySessionLimitsDecodedBytesToSixteenMebibytesByDefault) {
    EXPECT_EQ(UrlSessionConfiguration().maximumResponseBytes, 16 * mebibyte);
    EXPECT_EQ(UrlSession::shared().configuration().maximumResponseBytes, 16 * mebibyte);

    for (UrlSession* session : {&UrlSession::shared(), new UrlSession()}) {
        const auto small = send(*session, UrlRequest(server.url("/gzip/small")));
        // Stops the test on an error, because std::get below would throw on a result that holds no
        // response.
        ASSERT_FALSE(errorCodeOf(small)) << describe(small);
        EXPECT_EQ(std::get<HttpResponse>(small).body.size(), mebibyte);

        const auto large = send(*session, UrlRequest(server.url("/gzip/large")));
        EXPECT_EQ(errorCodeOf(large), UrlError::Code::dataLengthExceedsMaximum) << describe(large);
        // The shared session lives until the process ends, so only the one created for this loop
        // is deleted.
        if (session != &UrlSession::shared()) {
            delete session;
        }
    }
}

TEST_F(UrlSessionLimitsTest, TheLimitHoldsWhileStreamingAndAnAnnouncedLengthFailsAtOnce) {
    UrlSessionConfiguration configuration;
    configuration.maximumResponseBytes = 1000;
    UrlSession limited(configuration);
    for (const char* path : {"/chunked", "/gzip/small"}) {
        const auto result = send(limited, UrlRequest(server.url(path)));
        EXPECT_EQ(errorCodeOf(result), UrlError::Code::dataLengthExceedsMaximum)
            << path << ": " << describe(result);
    }

    UrlSession session;
    // The server stalls after ten bytes, so just the announced 2 GiB can produce this error. A
    // session that waited for the body would run into the 60 s request time-out and report a
    // different code.
    const auto announced = send(session, UrlRequest(server.url("/announced")));
    EXPECT_EQ(errorCodeOf(announced), UrlError::Code::dataLengthExceedsMaximum)
        << describe(announced);

    // A HEAD reply repeats the Content-Length but has no body, so a length over the limit must not
    // fail it.
    UrlRequest head(server.url("/announced"));
    head.httpMethod = "HEAD";
    const auto headed = send(session, head);
    EXPECT_FALSE(errorCodeOf(headed)) << describe(headed);
}

TEST(UrlSessionThreads, SessionsShareOneTransferThread) {
    const auto threads = [] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator("/proc/self/task")) {
            ++count;
        }
        return count;
    };
    LoopbackServer server{{{"GET", "/", [](const httplib::Request&, httplib::Response& response) {
                                response.set_content("ok", "text/plain");
                            }}}};
    // Runs one transfer before counting, so that the transfer thread and whatever else starts on
    // first use are already included.
    send(UrlSession::shared(), UrlRequest(server.url("/")));
    const std::size_t before = threads();
    {
        std::vector<std::unique_ptr<UrlSession>> sessions;
        for (int i = 0; i < 8; ++i) {
            sessions.push_back(std::make_unique<UrlSession>());
            const auto result = send(*sessions.back(), UrlRequest(server.url("/")));
            EXPECT_FALSE(errorCodeOf(result)) << describe(result);
        }
        // Counted while all eight sessions are alive; a thread of their own would show up here.
        EXPECT_EQ(threads(), before);
    }
    // Destroying the sessions must not end the shared transfer thread either, so the count stays
    // the same.
    EXPECT_EQ(threads(), before);
}

} // namespace
