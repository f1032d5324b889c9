/*
 * Sends one problem text to a local server and checks the request that arrives: its method, its
 * content type and its JSON body.
 */
#include "Velmora/Solving/EquationsToOurServerSender.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(EquationsToOurServerSenderTests, PostsTheProblemTextAsAValidJsonString) {
    sys::TestMainLoop loop;
    // The server answers with status 500, so the test passes only if the request itself is right,
    // whatever the reply.
    sys::net::testing::LoopbackServer server{
        {{"POST", "/api/stat", [](const auto&, auto& response) { response.status = 500; }}}};
    // Holds a quote, a backslash and a line feed, which all need escaping in JSON.
    const std::string problem = "x = \"a\" \\ b\nnext line";

    // the dropped reply lands on the pool, which lives as long as the process
    EquationsToOurServerSender::send(problem, server.url("/api/stat"), sys::globalQueue());
    loop.runUntil([&] { return !server.requests().empty(); });

    const auto request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    // Parsing the body compares its values, not the way they were escaped or ordered.
    const auto body = sys::JSONDecoder::parse(request.body);
    EXPECT_EQ(body, (sys::JSONNode{{"beforeWolfram", problem}, {"appType", "paid"}}));
}

} // namespace
} // namespace velmora
