// The section of a solution that is a picture: its title and the downloaded picture, with a
// spinner while it loads, an error text with retry when it fails.
#pragma once

#include "Velmora/Solutions/SectionPresenter.hpp"
#include "Velmora/Solutions/SolutionImageLoader.hpp"

#include <memory>
#include <optional>
#include <string>

namespace velmora {

class SolutionImageSectionPresenter
    : public SectionPresenter,
      public std::enable_shared_from_this<SolutionImageSectionPresenter> {
public:
    /// Does not start the download: the page does when the section comes on screen.
    SolutionImageSectionPresenter(std::string title, std::string imageUrl, sys::ui::Size imageSize,
                                  SolutionImageLoader loader = liveSolutionImageLoader());
    /// Cancels the download still under way: nobody is left to show its picture.
    ~SolutionImageSectionPresenter() override;

    const std::vector<SectionRow>& entities() const override { return entities_; }

    /// Nothing once the picture is there; otherwise cancels a running download, shows the
    /// spinner on the row's cell if it is on screen, and downloads again.
    void loadImage();
    /// Keeps the picture (or marks the failure) and updates the row's cell if it is on screen.
    void handleImageResult(sys::rx::SingleEvent<SolutionImage> result);

    const std::string& title() const { return title_; }
    const std::shared_ptr<SolutionImageEntity>& imageEntity() const { return imageEntity_; }

    /// Set by the page to the list; not called by this presenter.
    std::weak_ptr<SectionPresenterDelegate> delegate;

private:
    SolutionImageLoader loader_;
    std::string title_;
    std::string imageUrl_;
    sys::ui::Size imageSize_;
    std::shared_ptr<SolutionImageEntity> imageEntity_;
    std::vector<SectionRow> entities_;
    std::optional<sys::rx::Disposable> imageTask_;
};

} // namespace velmora
