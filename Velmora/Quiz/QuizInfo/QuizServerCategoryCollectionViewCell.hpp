// One category card of the hub's categories row: the icon, the title, and the example with its
// caption, laid out by the category's example type.
#pragma once

#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "system/sdk/imagedownloader/ImageDownloader.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ReusableView.hpp"

#include <optional>

namespace velmora {

class QuizServerCategoryCollectionViewCell : public sys::ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "QuizServerCategoryCollectionViewCell";

    void didInit() override;
    void layoutSubviews() override;
    void setHighlighted(bool highlighted) override;

    virtual void configure(const QuizServerCategory& category);

    std::optional<QuizServerCategory> category;
    std::shared_ptr<sys::ui::ImageView> iconImageView;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> descriptionLabel;
    std::shared_ptr<sys::ui::Label> exampleLabel;
    std::optional<sys::sdk::imagedownloader::DownloadTask> downloadTask;

private:
    /// The caption keeps a placeholder height until the first configuration.
    bool skeletonConstraintDeleted_ = false;
};

} // namespace velmora
