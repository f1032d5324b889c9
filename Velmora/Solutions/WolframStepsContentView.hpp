// The card of a solution's steps, shown in a sheet: a title over a fade, the steps as a solution
// list over the presenter that holds them, and a button under a fade that closes the sheet. On
// a tablet a close button replaces the phone's grabber.
#pragma once

#include "Velmora/Solutions/HeaderFooterGradientView.hpp"
#include "Velmora/Solutions/SolutionListAdapter.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/CollectionView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

#include <memory>

namespace velmora {

class WolframStepsContentView : public sys::ui::View {
public:
    static constexpr const char* actionIdentifier = "StepsContent.action";
    static constexpr const char* closeIdentifier = "StepsContent.close";
    static constexpr const char* grabberIdentifier = "StepsContent.grabber";
    static constexpr double minimumListHeight = 158;

    explicit WolframStepsContentView(std::shared_ptr<SectionPresenter> presenter);
    void didInit() override;
    void layoutSubviews() override;
    /// The card as tall as its list (at least 158 points) with its two fades.
    sys::ui::Size intrinsicContentSize() const override;

    /// Closes the sheet: a page sheet slides away and is then dismissed without animation,
    /// another container is dismissed with animation; nothing without a container.
    void closeAction();

    double topFadeHeight() const;
    double bottomFadeHeight() const;

    /// The container that shows the card.
    std::weak_ptr<sys::ui::ViewController> controller;
    std::shared_ptr<SolutionListAdapter> adapter;
    const std::shared_ptr<SectionPresenter> presenter;

    std::shared_ptr<sys::ui::View> container;
    std::shared_ptr<HeaderFooterGradientView> topFade;
    std::shared_ptr<HeaderFooterGradientView> bottomFade;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Button> closeButton;
    std::shared_ptr<sys::ui::View> grabber;
    std::shared_ptr<sys::ui::Button> actionButton;
    std::shared_ptr<sys::ui::CollectionView> collectionView;

private:
    double listContentHeight_ = 0;
};

} // namespace velmora
