/*
 * Supplies a function that turns an address into a one-shot picture result, taken from memory or
 * else downloaded and decoded. Each path reports through the observer, with the picture at index 0
 * of the event or an exception at index 1. Only decoded pictures are kept, so asking again after a
 * failure starts a new download.
 */
#include "Velmora/Solutions/SolutionImageLoader.hpp"

#include "system/foundation/URL.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <map>
#include <variant>

namespace velmora {

namespace {

constexpr std::size_t keptImages = 32;

// Pictures already decoded, by address (at most `keptImages`); used on the main thread only.
std::map<std::string, SolutionImage>& decodedImages() {
    static std::map<std::string, SolutionImage> images;
    return images;
}

sys::rx::SingleEvent<SolutionImage> failure(const std::string& message) {
    return sys::rx::SingleEvent<SolutionImage>(
        std::in_place_index<1>, std::make_exception_ptr(SolutionImageError(message)));
}

} // namespace

SolutionImageLoader liveSolutionImageLoader() {
    return [](const std::string& address) {
        return sys::rx::Single<SolutionImage>::create(
            [address](sys::rx::SingleObserver<SolutionImage> observer) {
                // The lookup happens on subscription, not when the loader is called, so a picture
                // decoded in the meantime is still found.
                if (const auto cached = decodedImages().find(address);
                    cached != decodedImages().end()) {
                    observer(sys::rx::SingleEvent<SolutionImage>(std::in_place_index<0>,
                                                                 cached->second));
                    // The observer has already been served, so there is nothing to cancel.
                    return sys::rx::Disposable();
                }
                // only web addresses are fetched
                const auto url = sys::URL::fromString(address);
                if (!url || !url->isWebURL()) {
                    observer(failure("not a picture address"));
                    return sys::rx::Disposable();
                }
                // The result is delivered through the main loop's executor, which lets the
                // callback use the unlocked picture map.
                auto task = sys::net::UrlSession::shared().dataTask(
                    sys::net::UrlRequest(*url), sys::currentMainLoopExecutor(),
                    [address, observer](sys::net::DataTaskResult result) {
                        const auto* response = std::get_if<sys::net::HttpResponse>(&result);
                        if (!response) {
                            observer(failure(std::get<sys::net::UrlError>(result).what()));
                            return;
                        }
                        // An error status still arrives as a response, so its body is turned away
                        // here before decoding.
                        if (response->statusCode < 200 || response->statusCode > 299) {
                            observer(failure("status " + std::to_string(response->statusCode)));
                            return;
                        }
                        try {
                            auto image = std::make_shared<const sys::ui::Image>(
                                sys::ui::ImageCodec::decode(response->body));
                            auto& kept = decodedImages();
                            if (kept.size() >= keptImages) {
                                // Makes room before the insert: 32 entries drop to 31 and the new
                                // one brings them back to 32. The map is sorted by address, so the
                                // entry removed is the first in that order, not the oldest.
                                kept.erase(kept.begin());
                            }
                            kept[address] = image;
                            observer(
                                sys::rx::SingleEvent<SolutionImage>(std::in_place_index<0>, image));
                        } catch (const std::exception& error) {
                            // Data that cannot be decoded throws, and the exception becomes a
                            // failure event instead of escaping into the main loop.
                            observer(failure(error.what()));
                        }
                    });
                // Disposing of the subscription cancels the download; the closure holds its own
                // copy of the task.
                return sys::rx::Disposable([task] { task.cancel(); });
            });
    };
}

} // namespace velmora
