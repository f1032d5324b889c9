// Where a solution's steps open: a fixed, centred card over a dimmed screen on a tablet, the
// page sheet on a phone.
#include "Velmora/Main/PageSheetContainerController.hpp"
#include "Velmora/Pager/SolutionStepsIpadContainerViewController.hpp"
#include "Velmora/Pager/tests/RelatedContentTestSupport.hpp"
#include "system/ui/Device.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;

// Builds a presenter with a single step and no outside service: both Singles are made with just,
// so the steps are there as soon as they are asked for.
std::shared_ptr<SolutionWithStepsSectionPresenter> stepsPresenter() {
    auto presenter = std::make_shared<SolutionWithStepsSectionPresenter>(
        "Solutions", "x=2", "x = 2",
        sys::rx::Single<std::vector<SolutionStep>>::just({{"Solve:", "x=2", "x = 2"}}),
        SolutionWithStepsSectionPresenter::Environment{
            [] { return true; },
            [](std::vector<SolutionStep> steps) {
                // The steps come back unchanged, so the presenter works with exactly the one given
                // above.
                return sys::rx::Single<std::vector<SolutionStep>>::just(std::move(steps));
            }});
    return presenter;
}

// The idiom belongs to the shared Device and would leak into later tests. The old value is saved
// in the initializer list, before the body overwrites it, and the destructor puts it back even
// when a failed ASSERT leaves the test early.
struct Idiom {
    explicit Idiom(UserInterfaceIdiom idiom)
        : saved(Device::current().userInterfaceIdiom()) {
        Device::current().setUserInterfaceIdiom(idiom);
    }
    ~Idiom() { Device::current().setUserInterfaceIdiom(saved); }
    UserInterfaceIdiom saved;
};

TEST(StepsContainer, ATabletShowsAFixedCentredCardAndAPhoneTheSheet) {
    // Both orientations are tried because the card must keep its size in each: on the 768 wide
    // screen its centre has to be at 384, on the 1024 wide one at 512.
    for (const Size screen : {Size{1024, 768}, Size{768, 1024}}) {
        testing::HostWindow host;
        host.window->setFrame(Rect{{0, 0}, screen});
        // Set before presenting, since the idiom decides which container is opened.
        Idiom tablet(UserInterfaceIdiom::pad);
        auto& page = *host.window->rootViewController();
        presentStepsContent(page, stepsPresenter());
        host.loop.advance(std::chrono::seconds(1));
        auto container = std::dynamic_pointer_cast<SolutionStepsIpadContainerViewController>(
            page.presentedViewController());
        // ASSERT rather than EXPECT, because the lines below dereference the container.
        ASSERT_TRUE(container) << (page.presentedViewController() ? "another screen" : "nothing");
        EXPECT_EQ(container->modalPresentationStyle(), ModalPresentationStyle::overCurrentContext);
        EXPECT_EQ(container->modalTransitionStyle(), ModalTransitionStyle::crossDissolve);
        container->view()->layoutIfNeeded();
        // The frame is only meaningful after the layout pass above.
        const Rect card = container->contentView->frame();
        EXPECT_EQ(card.size, (Size{569, 603})) << "the size wins over the margins";
        EXPECT_EQ(card.midX(), screen.width / 2);
        EXPECT_EQ(card.midY(), screen.height / 2);
        EXPECT_EQ(container->dimmingView->alpha(), 0.5);
        EXPECT_EQ(container->dimmingView->frame(), container->view()->bounds());
    }

    // The tablet guards ended with the loop's passes, so the phone idiom starts from the saved
    // value again.
    testing::HostWindow host;
    Idiom phone(UserInterfaceIdiom::phone);
    presentStepsContent(*host.window->rootViewController(), stepsPresenter());
    EXPECT_TRUE(std::dynamic_pointer_cast<PageSheetContainerController>(
        host.window->rootViewController()->presentedViewController()));
}

} // namespace
} // namespace velmora
