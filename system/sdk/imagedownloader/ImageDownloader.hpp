// Stands for the image download kit: pictures fetched over HTTP(S), decoded, kept in a memory
// cache by address, and handed to the main loop. A retrieval can be cancelled; its completion
// then tells the cancellation apart from a failure.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/Executor.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Image.hpp"

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace sys::sdk::imagedownloader {

struct ImageError {
    enum class Reason {
        cancelled,      ///< the retrieval was cancelled before it ended
        unsupportedURL, ///< not an http or https address
        failed,         ///< no reply, a status outside 200-299, or data that is no picture
    };
    Reason reason;
    std::string message;
};

using ImageResult = std::variant<ui::Image, ImageError>;

/// The handle of one retrieval; `cancel` ends it with `ImageError::Reason::cancelled` unless it
/// has ended already. Copies share it.
class DownloadTask {
public:
    DownloadTask() = default;
    void cancel() const;

private:
    friend class ImageDownloader;
    struct State;
    explicit DownloadTask(std::shared_ptr<State> state)
        : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class ImageDownloader {
public:
    using Completion = std::function<void(ImageResult)>;

    /// Completions run on the current main loop at the time of each retrieval.
    ImageDownloader();
    /// Completions run on `mainQueue`, which must outlive the downloader.
    explicit ImageDownloader(Executor& mainQueue);
    /// Cancels the retrievals under way and returns once their completions are posted to the
    /// main queue, so that none reaches the downloader or its main queue afterwards.
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    /// The process-wide downloader; never destroyed, since retrievals may end while the process
    /// exits.
    static ImageDownloader& shared();

    /// The picture at `url`, from the cache or the network, decoded at `scale`. The completion
    /// runs exactly once on the main queue, never inside this call.
    DownloadTask retrieveImage(const URL& url, double scale, Completion completion);

    void clearMemoryCache();

private:
    // The cache and the count of replies still being handled on the session's queue, shared
    // with those replies.
    struct Store;

    Executor* mainQueue_ = nullptr;
    std::shared_ptr<Store> store_;
    // Last, so that it ends (cancelling its transfers) first.
    std::unique_ptr<net::UrlSession> session_;
};

} // namespace sys::sdk::imagedownloader
