#include "system/sdk/imagedownloader/ImageDownloader.hpp"

#include "system/ui/graphics/ImageCodec.hpp"

#include <atomic>

namespace sys::sdk::imagedownloader {

namespace {

// Pictures the app shows are far below this; a larger reply fails instead of being held.
constexpr std::size_t maximumPictureBytes = 32u * 1024 * 1024;
// The cache keeps at most this many pictures; the oldest address goes first.
constexpr std::size_t cacheCapacity = 200;

} // namespace

struct DownloadTask::State {
    std::atomic<bool> ended{false};
    net::DataTask transfer;
    std::function<void()> cancelled;
};

void DownloadTask::cancel() const {
    if (state_ && !state_->ended.exchange(true)) {
        state_->transfer.cancel();
        state_->cancelled();
    }
}

ImageDownloader::ImageDownloader(Executor& mainQueue)
    : ImageDownloader() {
    mainQueue_ = &mainQueue;
}

ImageDownloader::ImageDownloader()
    : session_(std::make_unique<net::UrlSession>(
          [] {
              net::UrlSessionConfiguration configuration;
              configuration.maximumResponseBytes = maximumPictureBytes;
              return configuration;
          }(),
          globalQueue())) {}

ImageDownloader& ImageDownloader::shared() {
    static ImageDownloader downloader;
    return downloader;
}

void ImageDownloader::clearMemoryCache() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

void ImageDownloader::store(const std::string& key, const ui::Image& image) {
    std::lock_guard lock(mutex_);
    if (cache_.size() >= cacheCapacity) {
        cache_.erase(cache_.begin());
    }
    cache_.insert_or_assign(key, image);
}

DownloadTask ImageDownloader::retrieveImage(const URL& url, double scale, Completion completion) {
    auto state = std::make_shared<DownloadTask::State>();
    auto shared = std::make_shared<Completion>(std::move(completion));
    // The main loop is looked up when the answer is posted: a test's loop may be gone by then.
    Executor& mainQueue = mainQueue_ ? *mainQueue_ : currentMainLoopExecutor();
    // Ends the retrieval once: the first of the reply and a cancel wins.
    auto finish = [shared, &mainQueue](ImageResult result) {
        mainQueue.post(
            [shared, result = std::move(result)]() mutable { (*shared)(std::move(result)); });
    };
    state->cancelled = [finish] { finish(ImageError{ImageError::Reason::cancelled, "cancelled"}); };
    const auto scheme = url.scheme();
    if (scheme != "http" && scheme != "https") {
        state->ended = true;
        finish(ImageError{ImageError::Reason::unsupportedURL, "not an http or https address"});
        return DownloadTask(state);
    }
    const std::string key = url.absoluteString() + "@" + std::to_string(scale);
    {
        std::lock_guard lock(mutex_);
        if (const auto found = cache_.find(key); found != cache_.end()) {
            state->ended = true;
            finish(found->second);
            return DownloadTask(state);
        }
    }
    state->transfer = session_->dataTask(net::UrlRequest(url), [this, state, finish, key,
                                                                scale](net::DataTaskResult result) {
        if (state->ended.exchange(true)) {
            return;
        }
        const auto* response = std::get_if<net::HttpResponse>(&result);
        if (!response) {
            finish(ImageError{ImageError::Reason::failed, std::get<net::UrlError>(result).what()});
            return;
        }
        if (response->statusCode < 200 || response->statusCode > 299) {
            finish(ImageError{ImageError::Reason::failed,
                              "status " + std::to_string(response->statusCode)});
            return;
        }
        try {
            auto image = ui::ImageCodec::decode(response->body, scale);
            store(key, image);
            finish(std::move(image));
        } catch (const ui::ImageDecodingError& error) {
            finish(ImageError{ImageError::Reason::failed, error.what()});
        }
    });
    return DownloadTask(state);
}

} // namespace sys::sdk::imagedownloader
