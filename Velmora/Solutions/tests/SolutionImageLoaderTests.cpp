/*
 * Runs the live picture loader against a loopback HTTP server and checks the single event it
 * gives: a picture at index 0 or an error at index 1. `load` turns the subscription into a plain
 * return value by running the test loop until the event is in, and `failure` unpacks the text of
 * an error. The first test covers decoding, reuse and refused addresses on one loop. The second
 * ends a loop while its reply is held back and expects the reply on the loop around it.
 */
#include "Velmora/Solutions/SolutionImageLoader.hpp"
#include "system/nettesting/HandlerGate.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Event = sys::rx::SingleEvent<SolutionImage>;

Event load(sys::TestMainLoop& loop, const std::string& address) {
    std::optional<Event> result;
    auto subscription = liveSolutionImageLoader()(address).subscribeEvents(
        [&](Event event) { result = std::move(event); });
    loop.runUntil([&] { return result.has_value(); });
    return *result;
}

std::string failure(const Event& event) {
    try {
        // The event must hold an error: with a picture, `std::get<1>` throws. An error of another
        // type than the one caught here also leaves the function and fails the test.
        std::rethrow_exception(std::get<1>(event));
    } catch (const SolutionImageError& error) {
        return error.what();
    }
}

TEST(SolutionImageLoader, DecodesThePictureOnceAndReportsWhatIsNoPicture) {
    sys::TestMainLoop loop;
    const auto png = sys::ui::ImageCodec::pngData(sys::ui::Image(
        {3, 2}, 1, sys::ui::ImageOrientation::up, std::vector<std::uint8_t>(3 * 2 * 4, 200)));
    sys::net::testing::LoopbackServer server{{
        {"GET", "/plot.png",
         [&](const auto&, auto& response) {
             response.set_content(std::string(png.begin(), png.end()), "image/png");
         }},
        {"GET", "/missing.png", [](const auto&, auto& response) { response.status = 404; }},
        {"GET", "/page.html",
         [](const auto&, auto& response) { response.set_content("<html></html>", "text/html"); }},
    }};

    const auto plot = load(loop, server.url("/plot.png").absoluteString());
    ASSERT_EQ(plot.index(), 0u);
    EXPECT_EQ(std::get<0>(plot)->size(), (sys::ui::Size{3, 2}));
    // Compares the pointers, so the second load has to give the very same image, not just an equal
    // one.
    EXPECT_EQ(std::get<0>(load(loop, server.url("/plot.png").absoluteString())), std::get<0>(plot));
    EXPECT_EQ(server.requests().size(), 1u) << "a picture decoded before is not asked again";

    const auto missing = load(loop, server.url("/missing.png").absoluteString());
    ASSERT_EQ(missing.index(), 1u);
    EXPECT_EQ(failure(missing), "status 404");
    // The reply succeeds but its body is HTML, so the failure has to come from decoding.
    EXPECT_EQ(load(loop, server.url("/page.html").absoluteString()).index(), 1u);
    for (const char* hostile :
         {"not an address", "file:///etc/passwd", "javascript:x", "http:x", "/plot.png"}) {
        const auto address = load(loop, hostile);
        ASSERT_EQ(address.index(), 1u) << hostile;
        EXPECT_EQ(failure(address), "not a picture address") << hostile;
    }
}

// A page that goes while its picture is still coming ends its test's loop before the reply: the
// reply must not be posted to that loop once it is gone, but to the loop that comes back.
TEST(SolutionImageLoader, APictureStillComingWhenItsLoopEndsGoesToTheLoopThatComesBack) {
    sys::TestMainLoop outer;
    const auto png = sys::ui::ImageCodec::pngData(sys::ui::Image(
        {2, 2}, 1, sys::ui::ImageOrientation::up, std::vector<std::uint8_t>(2 * 2 * 4, 90)));
    for (int round = 0; round < 5; ++round) {
        // Declared before the server so that it is destroyed after it, since the server's handler
        // waits on it.
        sys::net::testing::HandlerGate gate;
        sys::net::testing::LoopbackServer server{{
            {"GET", "/slow.png",
             [&](const auto&, auto& response) {
                 gate.wait();
                 response.set_content(std::string(png.begin(), png.end()), "image/png");
             }},
        }};
        // Each round needs an address of its own: a picture decoded in round 0 would otherwise be
        // reused, and the wait for one request would not end.
        const std::string address =
            server.url("/slow.png").absoluteString() + "?round=" + std::to_string(round);
        std::optional<Event> late;
        {
            sys::TestMainLoop inner;
            auto subscription = liveSolutionImageLoader()(address).subscribeEvents(
                [&](Event event) { late = std::move(event); });
            // Leaves once the request has reached the server. The subscription and the inner loop
            // then go, while the gate still holds the reply.
            inner.runUntil([&] { return server.requests().size() == 1; });
        }
        gate.open();
        outer.runUntil([&] { return late.has_value(); }, std::chrono::seconds(20));
        ASSERT_EQ(late->index(), 0u) << round;
        EXPECT_EQ(std::get<0>(*late)->size(), (sys::ui::Size{2, 2}));
    }
}

} // namespace
} // namespace velmora
