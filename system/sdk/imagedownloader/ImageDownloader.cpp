#include "system/sdk/imagedownloader/ImageDownloader.hpp"

#include "system/ui/graphics/ImageCodec.hpp"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace sys::sdk::imagedownloader {

namespace {

// Pictures the app shows are far below this; a larger reply fails instead of being held.
constexpr std::size_t maximumPictureBytes = 32u * 1024 * 1024;
// The cache keeps at most this many pictures; the oldest address goes first.
constexpr std::size_t cacheCapacity = 200;

} // namespace

struct ImageDownloader::Store {
    std::mutex mutex;
    std::map<std::string, ui::Image> cache;
    std::condition_variable handled;
    std::size_t handling = 0;

    std::optional<ui::Image> find(const std::string& key) {
        std::lock_guard lock(mutex);
        if (const auto found = cache.find(key); found != cache.end()) {
            return found->second;
        }
        return std::nullopt;
    }

    void keep(const std::string& key, const ui::Image& image) {
        std::lock_guard lock(mutex);
        if (cache.size() >= cacheCapacity) {
            cache.erase(cache.begin());
        }
        cache.insert_or_assign(key, image);
    }

    // Counts a reply from the start of its transfer until its handler has posted the answer.
    void begin() {
        std::lock_guard lock(mutex);
        ++handling;
    }
    void end() {
        std::lock_guard lock(mutex);
        --handling;
        handled.notify_all();
    }
    void waitUntilHandled() {
        std::unique_lock lock(mutex);
        handled.wait(lock, [this] { return handling == 0; });
    }
};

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
    : store_(std::make_shared<Store>())
    , session_(std::make_unique<net::UrlSession>(
          [] {
              net::UrlSessionConfiguration configuration;
              configuration.maximumResponseBytes = maximumPictureBytes;
              return configuration;
          }(),
          globalQueue())) {}

ImageDownloader::~ImageDownloader() {
    // The session posts every transfer's end to its queue before it is gone; the handlers
    // there post to the main queue, so they must have run before it may go.
    session_.reset();
    store_->waitUntilHandled();
}

ImageDownloader& ImageDownloader::shared() {
    static ImageDownloader* const downloader = new ImageDownloader();
    return *downloader;
}

void ImageDownloader::clearMemoryCache() {
    std::lock_guard lock(store_->mutex);
    store_->cache.clear();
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
    if (auto cached = store_->find(key)) {
        state->ended = true;
        finish(std::move(*cached));
        return DownloadTask(state);
    }
    store_->begin();
    state->transfer = session_->dataTask(net::UrlRequest(url), [store = store_, state, finish, key,
                                                                scale](net::DataTaskResult result) {
        struct Handled {
            Store& store;
            ~Handled() { store.end(); }
        } handled{*store};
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
            store->keep(key, image);
            finish(std::move(image));
        } catch (const ui::ImageDecodingError& error) {
            finish(ImageError{ImageError::Reason::failed, error.what()});
        }
    });
    return DownloadTask(state);
}

} // namespace sys::sdk::imagedownloader
