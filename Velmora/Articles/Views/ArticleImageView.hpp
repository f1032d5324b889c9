// An article's picture, downloaded from its address; a new address cancels the download still
// under way. Only http and https addresses are loaded.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/sdk/imagedownloader/ImageDownloader.hpp"
#include "system/ui/ImageView.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace velmora::articles {

class ArticleImageView : public sys::ui::View {
public:
    void didInit() override;
    void layoutSubviews() override;

    /// Cancels the running download, then loads `url` into `imageView`; a failure leaves the
    /// view as it was.
    void loadImage(const sys::URL& url);
    /// Cancels the running download and clears the picture.
    void clear();

    /// The placeholder icon, under the picture while none is loaded.
    std::shared_ptr<sys::ui::ImageView> iconImageView;
    std::shared_ptr<sys::ui::ImageView> imageView;
    /// The picture runs this far below the view's bottom, under the rounded card that follows.
    static constexpr double overhang = 16;

private:
    std::optional<sys::sdk::imagedownloader::DownloadTask> downloadTask_;
    std::shared_ptr<std::uint64_t> loadNumber_ = std::make_shared<std::uint64_t>(0);
};

} // namespace velmora::articles
