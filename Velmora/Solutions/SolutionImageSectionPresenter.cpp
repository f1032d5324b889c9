/*
 * Runs a section's picture download and records the outcome in the entity its row is drawn from.
 * loadImage starts the stream and handleImageResult takes its result; both also update the cell
 * while the entity's weak link to it still resolves.
 */
#include "Velmora/Solutions/SolutionImageSectionPresenter.hpp"

#include "Velmora/Solutions/SolutionImageCell.hpp"
#include "system/runtime/MainLoop.hpp"

namespace velmora {

SolutionImageSectionPresenter::SolutionImageSectionPresenter(std::string title,
                                                             std::string imageUrl,
                                                             sys::ui::Size imageSize,
                                                             SolutionImageLoader loader)
    : loader_(std::move(loader))
    , title_(std::move(title))
    , imageUrl_(std::move(imageUrl))
    , imageSize_(imageSize)
    , imageEntity_(std::make_shared<SolutionImageEntity>()) {
    imageEntity_->imageSize = imageSize_;
    // The list's row and imageEntity_ are the same object, so a later change to the entity needs
    // no new rows.
    entities_ = {std::make_shared<HeaderEntity>(HeaderEntity{title_}), imageEntity_};
}

SolutionImageSectionPresenter::~SolutionImageSectionPresenter() {
    if (imageTask_) {
        imageTask_->dispose();
    }
}

void SolutionImageSectionPresenter::loadImage() {
    if (imageEntity_->image) {
        return;
    }
    if (imageTask_) {
        imageTask_->dispose();
    }
    if (auto cell = imageEntity_->cell.lock()) {
        cell->showLoading();
    }
    imageEntity_->loadingFailed = false;
    // A strong capture would let the stored subscription keep its own presenter alive, and the
    // destructor could not run to cancel it. The presenter must be owned by a shared_ptr, or this
    // is empty and the result is dropped.
    std::weak_ptr<SolutionImageSectionPresenter> weakSelf = weak_from_this();
    imageTask_ = loader_(imageUrl_)
                     .observeOn(sys::currentMainLoopExecutor())
                     .subscribeEvents([weakSelf](sys::rx::SingleEvent<SolutionImage> event) {
                         if (auto self = weakSelf.lock()) {
                             self->handleImageResult(std::move(event));
                         }
                     });
}

void SolutionImageSectionPresenter::handleImageResult(sys::rx::SingleEvent<SolutionImage> result) {
    auto cell = imageEntity_->cell.lock();
    // Index 1 is the error. A null picture counts as a failure too, so a stored image is never
    // null and loadImage can test it to stop early.
    if (result.index() == 1 || !std::get<0>(result)) {
        imageEntity_->loadingFailed = true;
        if (cell) {
            cell->showError();
        }
        return;
    }
    imageEntity_->image = std::get<0>(std::move(result));
    if (cell) {
        cell->show(imageEntity_->image);
    }
}

} // namespace velmora
