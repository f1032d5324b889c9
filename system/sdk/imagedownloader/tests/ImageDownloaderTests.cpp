/*
 * Runs the image downloader against a loopback HTTP server and a main loop that the test turns
 * itself. A retrieval goes out to the server, its reply is handled on another queue, and the
 * completion runs only when the loop is turned. A gate holds back the reply for the slow picture,
 * which gives the tests a moment when a transfer is under way.
 */
#include "system/nettesting/HandlerGate.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/sdk/imagedownloader/ImageDownloader.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <gtest/gtest.h>

namespace sys::sdk::imagedownloader {
namespace {

using Reason = ImageError::Reason;

// Members are destroyed last to first: the downloader posts its last answers to the loop while
// going, and the server's handlers use the gate and the picture, so those must be declared
// earlier. The handlers capture this, so a harness must stay where it was built.
struct Harness {
    TestMainLoop loop;
    net::testing::HandlerGate gate;
    std::vector<std::uint8_t> png = ui::ImageCodec::pngData(
        ui::Image({4, 2}, 1, ui::ImageOrientation::up, std::vector<std::uint8_t>(4 * 2 * 4, 90)));
    net::testing::LoopbackServer server{{
        {"GET", "/picture.png",
         [this](const auto&, auto& response) {
             response.set_content(std::string(png.begin(), png.end()), "image/png");
         }},
        {"GET", "/slow.png",
         [this](const auto&, auto& response) {
             gate.wait();
             response.set_content(std::string(png.begin(), png.end()), "image/png");
         }},
        {"GET", "/missing.png", [](const auto&, auto& response) { response.status = 404; }},
        {"GET", "/text",
         [](const auto&, auto& response) { response.set_content("hi", "text/plain"); }},
    }};
    ImageDownloader downloader{loop};

    ImageResult retrieve(const URL& url, double scale = 2) {
        std::optional<ImageResult> result;
        downloader.retrieveImage(url, scale, [&](ImageResult value) { result = std::move(value); });
        loop.runUntil([&] { return result.has_value(); });
        return *result;
    }
};

TEST(ImageDownloader, DecodesAndCachesPicturesAndNamesEveryFailure) {
    Harness harness;
    const auto picture = harness.retrieve(harness.server.url("/picture.png"));
    ASSERT_EQ(picture.index(), 0u);
    // 4 by 2 pixels at scale 2 make a size of 2 by 1.
    EXPECT_EQ(std::get<ui::Image>(picture).size(), (ui::Size{2, 1}));
    // The scale is part of the cache key, so only the same address at the same scale avoids a
    // request.
    harness.retrieve(harness.server.url("/picture.png"));
    EXPECT_EQ(harness.server.requests().size(), 1u) << "the second comes from the cache";

    // A 404 lies outside 200-299, and the text arrives but fails to decode. The last two are
    // turned away by their scheme before any request.
    for (const auto& [address, reason] : std::vector<std::pair<std::string, Reason>>{
             {harness.server.url("/missing.png").absoluteString(), Reason::failed},
             {harness.server.url("/text").absoluteString(), Reason::failed},
             {"file:///etc/passwd", Reason::unsupportedURL},
             {"data:image/png;base64,AAAA", Reason::unsupportedURL},
         }) {
        const auto result = harness.retrieve(*URL::fromString(address));
        ASSERT_EQ(result.index(), 1u) << address;
        EXPECT_EQ(std::get<ImageError>(result).reason, reason) << address;
    }
}

TEST(ImageDownloader, ACancelledRetrievalEndsOnceAsCancelled) {
    Harness harness;
    std::vector<ImageResult> results;
    auto task = harness.downloader.retrieveImage(
        harness.server.url("/slow.png"), 1,
        [&](ImageResult result) { results.push_back(std::move(result)); });
    // Without this wait the cancel could come before the request reached the server.
    harness.loop.runUntil([&] { return harness.server.requests().size() == 1; });
    task.cancel();
    // The first cancel set the ended flag, so this one does nothing, and the reply let through
    // below is dropped too.
    task.cancel();
    harness.gate.open();
    harness.loop.runUntil([&] { return !results.empty(); });
    harness.loop.runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].index(), 1u);
    EXPECT_EQ(std::get<ImageError>(results[0]).reason, Reason::cancelled);
}

// The downloader and then its main loop go while a picture is still coming: the cancelled
// retrieval's end must not reach either once they are gone (the sanitizer build reports it).
TEST(ImageDownloader, ARetrievalUnderWayWhenTheDownloaderAndItsLoopGoEndsCleanly) {
    const auto png = ui::ImageCodec::pngData(
        ui::Image({2, 2}, 1, ui::ImageOrientation::up, std::vector<std::uint8_t>(2 * 2 * 4, 90)));
    for (int round = 0; round < 20; ++round) {
        net::testing::HandlerGate gate;
        net::testing::LoopbackServer server{{
            {"GET", "/slow.png",
             [&](const auto&, auto& response) {
                 gate.wait();
                 response.set_content(std::string(png.begin(), png.end()), "image/png");
             }},
        }};
        std::vector<ImageResult> results;
        {
            TestMainLoop loop;
            ImageDownloader downloader{loop};
            // Dropping the returned task cancels nothing; the downloader's destructor ends the
            // transfer.
            downloader.retrieveImage(server.url("/slow.png"), 1, [&](ImageResult result) {
                results.push_back(std::move(result));
            });
            loop.runUntil([&] { return server.requests().size() == 1; });
        }
        // Opened only now, so the reply was still held back while the downloader and the loop
        // went.
        gate.open();
        EXPECT_TRUE(results.empty()) << "the answers queued on a loop that is gone never run";
    }
}

} // namespace
} // namespace sys::sdk::imagedownloader
