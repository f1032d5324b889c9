// The card of one article: its picture above a white panel with the title and teaser, on a
// rounded grey card with a soft shadow, and a "New" badge while a server-new article has not
// been opened on this device.
#pragma once

#include "Velmora/Articles/Article.hpp"
#include "Velmora/Articles/Views/ArticleImageView.hpp"
#include "Velmora/Articles/Views/ArticlePreviewContentView.hpp"
#include "Velmora/Shared/GradientBackgroundView.hpp"
#include "system/ui/ReusableView.hpp"

#include <functional>

namespace velmora::articles {

class ArticleCell : public sys::ui::CollectionViewCell {
public:
    static constexpr double cornerRadius = 16;
    static constexpr double bottomInset = 13;

    void didInit() override;
    void layoutSubviews() override;
    void prepareForReuse() override;

    /// Loads the picture, shows title and teaser, and shows the badge when the article is new
    /// and `isViewed` has no record of it (the app database's viewed records by default).
    void configure(const Article& article);

    /// Whether the article with this id has a viewed record.
    std::function<bool(std::int64_t)> isViewed = viewedInAppDatabase;
    static bool viewedInAppDatabase(std::int64_t id);

    std::shared_ptr<sys::ui::View> groupView;
    std::shared_ptr<sys::ui::View> shadowView;
    std::shared_ptr<ArticleImageView> previewImageView;
    std::shared_ptr<ArticlePreviewContentView> previewContentView;
    std::shared_ptr<GradientBackgroundView> newView;

private:
    std::shared_ptr<sys::ui::Label> newLabel_;
};

} // namespace velmora::articles
