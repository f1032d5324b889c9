/*
 * Shows a downloaded picture over a placeholder icon and keeps late replies from replacing newer
 * content. `loadImage` and `clear` both cancel the running task and raise a shared load number; a
 * reply is shown only if its own number is still the current one. The previous picture stays
 * visible until a new one arrives or `clear` removes it.
 */
#include "Velmora/Articles/Views/ArticleImageView.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/sdk/skeleton/Skeleton.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora::articles {

void ArticleImageView::didInit() {
    View::didInit();
    // The picture is laid out taller than this view, so clipping here would cut off the overhang.
    setClipsToBounds(false);
    setBackgroundColor(sys::ui::Color::sRGB(0.89, 0.91, 0.94, 1));
    iconImageView = sys::ui::make<sys::ui::ImageView>();
    iconImageView->setImage(sys::ui::imageNamed("articles.image.icon", sys::Bundle::main()));
    addSubview(iconImageView);
    imageView = sys::ui::make<sys::ui::ImageView>();
    imageView->setContentMode(sys::ui::ContentMode::scaleAspectFill);
    imageView->setClipsToBounds(true);
    addSubview(imageView);
    sys::sdk::skeleton::setSkeletonable(*this, true);
    sys::sdk::skeleton::skeletonLook(*iconImageView).isHiddenWhenSkeletonIsActive = true;
}

void ArticleImageView::layoutSubviews() {
    View::layoutSubviews();
    const auto size = bounds().size;
    // A view 208 high gets a picture 224 high; the extra 16 fill the space behind the rounded top
    // corners of the panel below.
    imageView->setFrame({{0, 0}, {size.width, size.height + overhang}});
    iconImageView->sizeToFit();
    iconImageView->setCenter({size.width / 2, size.height / 2});
}

void ArticleImageView::loadImage(const sys::URL& url) {
    if (downloadTask_) {
        downloadTask_->cancel();
    }
    // a reply already on its way when a newer load starts must not land over the newer one
    const auto number = ++*loadNumber_;
    // Held weakly so that a pending download does not keep the image view alive. The load number
    // is captured by shared pointer, so the reply can still read it after this view is gone.
    std::weak_ptr<sys::ui::ImageView> target = imageView;
    downloadTask_ = sys::sdk::imagedownloader::ImageDownloader::shared().retrieveImage(
        url, sys::ui::Screen::main().scale(),
        [target, loads = loadNumber_, number](sys::sdk::imagedownloader::ImageResult result) {
            auto view = target.lock();
            // Null when the result holds something other than an image, which leaves the current
            // picture in place.
            auto* image = std::get_if<sys::ui::Image>(&result);
            if (view && image && *loads == number) {
                view->setImage(std::make_shared<const sys::ui::Image>(std::move(*image)));
            }
        });
}

void ArticleImageView::clear() {
    if (downloadTask_) {
        downloadTask_->cancel();
        downloadTask_.reset();
    }
    // Cancelling may come too late for a reply already under way. If load 3 is running, this makes
    // the number 4 and the reply for 3 is dropped.
    ++*loadNumber_;
    imageView->setImage(nullptr);
}

} // namespace velmora::articles
