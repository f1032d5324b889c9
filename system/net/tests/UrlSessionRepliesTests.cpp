// Replies a server may send to hurt the client: bodies whose content coding is cut off or
// followed by other bytes, headers without end, redirects without end.
#include "system/net/HttpHeaders.hpp"
#include "system/net/UrlCache.hpp"
#include "system/net/UrlSession.hpp"
#include "system/nettesting/CompletedDataTask.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/nettesting/RawReplyServer.hpp"
#include "system/testing/GrowthCheck.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using sys::net::DataTaskResult;
using sys::net::HttpResponse;
using sys::net::UrlError;
using sys::net::UrlRequest;
using sys::net::UrlSession;
using sys::net::UrlSessionConfiguration;
using sys::net::testing::CompletedDataTask;
using sys::net::testing::describe;
using sys::net::testing::LoopbackServer;
using sys::net::testing::RawReplyServer;

DataTaskResult send(UrlSession& session, UrlRequest request) {
    return CompletedDataTask::run(session, std::move(request)).result;
}

int errorCodeOf(const DataTaskResult& result) {
    const auto* error = std::get_if<UrlError>(&result);
    return error ? error->errorCode() : 0;
}

std::string bodyOf(const DataTaskResult& result) {
    const auto* response = std::get_if<HttpResponse>(&result);
    return response ? std::string(response->body.begin(), response->body.end()) : "";
}

// `input` compressed with zlib's `windowBits` (15 + 16: gzip; 15: zlib, as "deflate").
std::string compressed(const std::string& input, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string output(deflateBound(&stream, static_cast<uLong>(input.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

std::string sampleText() {
    std::string text;
    for (int line = 0; line < 4000; ++line) {
        text += "line " + std::to_string(line * 7919 % 10007) + "\n";
    }
    return text;
}

struct CodedReply {
    const char* name;
    const char* coding;
    std::string body;
    int expectedError; // 0: the sample text arrives
};

TEST(UrlSessionReplies, ACodedBodyArrivesOnlyWhenItIsWholeAndNothingFollowsIt) {
    const std::string text = sampleText();
    const std::string gzip = compressed(text, 15 + 16);
    const std::string half = compressed(text.substr(0, text.size() / 2), 15 + 16);
    const int undecodable = static_cast<int>(UrlError::Code::cannotDecodeContentData);
    const std::vector<CodedReply> replies = {
        {"whole gzip", "gzip", gzip, 0},
        {"whole deflate", "deflate", compressed(text, 15), 0},
        {"two gzip members", "gzip", half + compressed(text.substr(text.size() / 2), 15 + 16), 0},
        {"gzip cut off inside its body", "gzip", gzip.substr(0, gzip.size() / 2), undecodable},
        {"gzip without its trailer", "gzip", gzip.substr(0, gzip.size() - 8), undecodable},
        {"gzip followed by other bytes", "gzip", gzip + "trailing garbage", undecodable},
        {"not gzip at all", "gzip", text, undecodable},
    };
    std::size_t replyIndex = 0;
    LoopbackServer server{{{"GET", "/coded/(\\d+)",
                            [&](const httplib::Request& request, httplib::Response& response) {
                                const auto& reply = replies.at(std::stoul(request.matches[1]));
                                response.set_header("Content-Encoding", reply.coding);
                                // a type the server does not compress once more itself
                                response.set_content(reply.body, "application/octet-stream");
                            }}}};
    sys::testing::TemporaryFolder folder{"velmora-coded-replies"};
    UrlSessionConfiguration configuration;
    configuration.urlCache = std::make_shared<sys::net::UrlCache>(folder.path(), 10'000'000);
    UrlSession session(configuration);
    for (const CodedReply& reply : replies) {
        SCOPED_TRACE(reply.name);
        const auto url = server.url("/coded/" + std::to_string(replyIndex++));
        const auto result = send(session, UrlRequest(url));
        EXPECT_EQ(errorCodeOf(result), reply.expectedError) << describe(result);
        if (reply.expectedError == 0) {
            EXPECT_EQ(bodyOf(result), text);
        } else {
            EXPECT_FALSE(configuration.urlCache->cachedResponse(url)); // never kept
        }
    }
    EXPECT_EQ(server.requests().front().headers.value("Accept-Encoding"), "gzip, deflate");
}

TEST(UrlSessionReplies, AReplyWithTooLargeAHeaderIsRefusedAndAddingAFieldIsConstantTime) {
    LoopbackServer server{
        {{"GET", "/fields/(\\d+)",
          [](const httplib::Request& request, httplib::Response& response) {
              for (unsigned long field = 0; field < std::stoul(request.matches[1]); ++field) {
                  response.set_header("X-Field-" + std::to_string(field), "v");
              }
              response.set_content("ok", "text/plain");
          }},
         {"GET", "/long", [](const httplib::Request&, httplib::Response& response) {
              for (int field = 0; field < 80; ++field) {
                  response.set_header("X-Long-" + std::to_string(field), std::string(4000, 'v'));
              }
              response.set_content("ok", "text/plain");
          }}}};
    UrlSession session;
    const auto many = send(session, UrlRequest(server.url("/fields/900")));
    EXPECT_EQ(bodyOf(many), "ok") << describe(many);
    EXPECT_EQ(std::get<HttpResponse>(many).headers.value("x-field-899"), "v");
    const int refused = static_cast<int>(UrlError::Code::badServerResponse);
    EXPECT_EQ(errorCodeOf(send(session, UrlRequest(server.url("/fields/30000")))), refused);
    EXPECT_EQ(errorCodeOf(send(session, UrlRequest(server.url("/long")))), refused);

    const auto growth = sys::testing::measureGrowth(2000, [](std::size_t count) {
        sys::net::HttpHeaders headers;
        for (std::size_t field = 0; field < count; ++field) {
            headers.add("X-Field-" + std::to_string(field), "v");
        }
        EXPECT_EQ(headers.value("x-field-0"), "v");
    });
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
}

TEST(UrlSessionReplies, ARedirectLoopEndsWithTooManyRedirects) {
    LoopbackServer server{
        {{"GET", "/loop", [](const httplib::Request&, httplib::Response& response) {
              response.set_redirect("/loop");
          }}}};
    UrlSession session;
    EXPECT_EQ(errorCodeOf(send(session, UrlRequest(server.url("/loop")))), -1007);
}

struct ExactReply {
    const char* name;
    std::string bytes;
    int expectedError; // 0: the reply arrives
};

// Serves each reply at "/<index>" and sends each through a caching session: a reply that fails
// has its expected error and is never cached; one that arrives goes to `checkArrived`.
void expectReplies(const std::vector<ExactReply>& replies,
                   const std::function<void(const HttpResponse&, bool cached)>& checkArrived) {
    std::map<std::string, std::string> byPath;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        byPath["/" + std::to_string(i)] = replies[i].bytes;
    }
    RawReplyServer server(byPath);
    sys::testing::TemporaryFolder folder{"velmora-exact-replies"};
    UrlSessionConfiguration configuration;
    configuration.urlCache = std::make_shared<sys::net::UrlCache>(folder.path(), 10'000'000);
    UrlSession session(configuration);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(replies[i].name);
        const auto url = server.url("/" + std::to_string(i));
        const auto result = send(session, UrlRequest(url));
        EXPECT_EQ(errorCodeOf(result), replies[i].expectedError) << describe(result);
        if (replies[i].expectedError == 0 && std::holds_alternative<HttpResponse>(result)) {
            checkArrived(std::get<HttpResponse>(result),
                         configuration.urlCache->cachedResponse(url).has_value());
        } else {
            EXPECT_FALSE(configuration.urlCache->cachedResponse(url));
        }
    }
}

const std::string kCacheable = "HTTP/1.1 200 OK\r\nCache-Control: max-age=600\r\n";

// A reply whose framing is not one decimal length is refused as a bad server response and never
// cached, whatever else it holds; one length given twice alike stays a reply.
TEST(UrlSessionReplies, AReplyWithInvalidFramingIsABadServerResponseAndIsNotCached) {
    struct Framing {
        const char* name;
        std::string fields;
        int expectedError; // 0: the body "hello" arrives
    };
    const int bad = static_cast<int>(UrlError::Code::badServerResponse);
    const std::vector<Framing> framings = {
        {"one length", "Content-Length: 5\r\n", 0},
        {"the same length twice", "Content-Length: 5\r\nContent-Length: 5\r\n", 0},
        {"the same length listed twice", "Content-Length: 5, 5\r\n", 0},
        {"two different lengths", "Content-Length: 5\r\nContent-Length: 10\r\n", bad},
        {"two different lengths in a list", "Content-Length: 5, 10\r\n", bad},
        {"a hexadecimal length", "Content-Length: 0x10\r\n", bad},
        {"a signed length", "Content-Length: +5\r\n", bad},
        {"a negative length", "Content-Length: -5\r\n", bad},
        {"an empty length", "Content-Length: \r\n", bad},
        {"a length with a unit", "Content-Length: 5 bytes\r\n", bad},
        {"a length too long to count", "Content-Length: 99999999999999999999999\r\n", bad},
    };
    std::vector<ExactReply> replies;
    for (const Framing& framing : framings) {
        replies.push_back({framing.name,
                           kCacheable + framing.fields + "Connection: close\r\n\r\nhello",
                           framing.expectedError});
    }
    expectReplies(replies, [](const HttpResponse& response, bool cached) {
        EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "hello");
        EXPECT_TRUE(cached);
    });
}

// One header line past what libcurl takes in is named as a header too large, not as a lack of
// memory.
TEST(UrlSessionReplies, OneHugeHeaderLineIsNamedAsAHeaderTooLarge) {
    RawReplyServer server({{"/huge", "HTTP/1.1 200 OK\r\nX-Huge: " + std::string(120 * 1024, 'v') +
                                         "\r\nContent-Length: 2\r\n\r\nok"}});
    UrlSession session;
    const auto result = send(session, UrlRequest(server.url("/huge")));
    ASSERT_TRUE(std::holds_alternative<UrlError>(result)) << describe(result);
    EXPECT_EQ(std::get<UrlError>(result).code(), UrlError::Code::badServerResponse);
    EXPECT_NE(describe(result).find("header is too large"), std::string::npos) << describe(result);
}

// A redirect may name a user and password; the reply's URL never carries them.
TEST(UrlSessionReplies, TheReplysUrlAfterARedirectHasNoUserInfo) {
    RawReplyServer target({{"/ok", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    const std::string withUser =
        "http://user:secret@127.0.0.1:" + std::to_string(target.port()) + "/ok?q=1";
    RawReplyServer redirecting({{"/to-user", "HTTP/1.1 302 Found\r\nLocation: " + withUser +
                                                 "\r\nContent-Length: 0\r\n\r\n"}});
    UrlSession session;
    const auto result = send(session, UrlRequest(redirecting.url("/to-user")));
    ASSERT_EQ(bodyOf(result), "ok") << describe(result);
    const std::string reported = std::get<HttpResponse>(result).url.absoluteString();
    EXPECT_EQ(reported, "http://127.0.0.1:" + std::to_string(target.port()) + "/ok?q=1");
}

// A field continued on a folded line reads as one value with a space for the fold; the framing
// fields, which libcurl reads from their first line alone, make a folded reply a bad server
// response, never a body framed by half a field.
TEST(UrlSessionReplies, FoldedFieldsAreJoinedAndFoldedFramingIsRefused) {
    const int bad = static_cast<int>(UrlError::Code::badServerResponse);
    const std::string chunked = "10\r\n0123456789abcdef\r\n0\r\n\r\n";
    const std::vector<ExactReply> replies = {
        {"a folded transfer coding",
         kCacheable + "Transfer-Encoding:\r\n chunked\r\nConnection: close\r\n\r\n" + chunked, bad},
        {"a folded transfer coding after its first word",
         kCacheable + "Transfer-Encoding: gzip,\r\n\tchunked\r\nConnection: close\r\n\r\n" +
             chunked,
         bad},
        {"a folded length", kCacheable + "Content-Length: 1\r\n 6\r\n\r\n0123456789abcdef", bad},
        {"a folded length after the body's own",
         kCacheable + "Content-Length: 16\r\n \r\n\r\n0123456789abcdef", bad},
        {"a folded ordinary field",
         kCacheable + "X-Note: one\r\n two\r\n\t \tthree\r\nContent-Length: 16\r\n\r\n" +
             "0123456789abcdef",
         0},
    };
    expectReplies(replies, [](const HttpResponse& response, bool cached) {
        EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "0123456789abcdef");
        EXPECT_EQ(response.headers.value("X-Note"), "one two three");
        EXPECT_TRUE(cached);
    });

    // A field folded over as many lines as a header holds is joined in time linear in its size.
    const auto growth = sys::testing::measureGrowth(20'000, [](std::size_t folds) {
        sys::net::HttpHeaders headers;
        headers.add("X-Note", "v");
        for (std::size_t fold = 0; fold < folds; ++fold) {
            headers.continueValue("x-note", "w");
        }
        EXPECT_EQ(headers.value("X-Note")->size(), 1 + 2 * folds);
    });
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);
}

// A reply libcurl cannot read, whatever it stumbles on, is the platform's bad server response:
// not a lack of memory, an unsupported URL or a bad argument.
TEST(UrlSessionReplies, RepliesThatCannotBeReadAreBadServerResponses) {
    const int bad = static_cast<int>(UrlError::Code::badServerResponse);
    const std::string rest = "Content-Length: 2\r\nConnection: close\r\n\r\nok";
    const std::vector<ExactReply> replies = {
        {"a status line of a mebibyte",
         "HTTP/1.1 200 " + std::string(1024 * 1024, 'x') + "\r\n" + rest, bad},
        {"a four-digit status", "HTTP/1.1 2000 OK\r\n" + rest, bad},
        {"a status line of another protocol", "ICY 200 OK\r\n" + rest, bad},
        {"a hexadecimal chunk size with its prefix",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
         "chunked\r\n\r\n0x10\r\n0123456789abcdef\r\n0\r\n\r\n",
         bad},
        {"a first field line that starts with a space", "HTTP/1.1 200 OK\r\n Bad: x\r\n" + rest,
         bad},
        {"a redirect to a scheme that is not loaded",
         "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n",
         static_cast<int>(UrlError::Code::unsupportedURL)},
        {"a readable reply", "HTTP/1.1 200 OK\r\n" + rest, 0},
    };
    expectReplies(replies, [](const HttpResponse& response, bool) {
        EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "ok");
    });
}

} // namespace
