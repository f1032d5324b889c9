// A solution page for tests: a window with a 358-point list driven by a SolutionListAdapter,
// an owner that records what it is asked to share, and presenters whose steps and pictures
// arrive when the test says.
#pragma once

#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Solutions/SolutionImageSectionPresenter.hpp"
#include "Velmora/Solutions/SolutionListAdapter.hpp"
#include "Velmora/Solutions/SolutionWithStepsSectionPresenter.hpp"
#include "Velmora/Solutions/tests/PendingSingle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

// Takes both delegate roles of the page and keeps what it is given in call order, so that tests
// can read it afterwards. The source view of a share is dropped. `root` is null until the harness
// has a root view to put there.
struct PageOwner : SolutionListAdapterDelegate, SolutionWithStepsSectionPresentationDelegate {
    void shareSolution(const std::string& title, const SolutionImage& image,
                       const std::shared_ptr<sys::ui::View>&) override {
        sharedImages.emplace_back(title, image);
    }
    void shareSolution(const std::string& title, const std::string& latex,
                       const std::shared_ptr<sys::ui::View>&) override {
        sharedTexts.emplace_back(title, latex);
    }
    std::shared_ptr<sys::ui::View> rootView() override { return root; }
    // This page has no space for a banner.
    std::shared_ptr<sys::ui::View> bannerSpaceView() override { return nullptr; }
    void presentSteps(const std::shared_ptr<SolutionWithStepsSectionPresenter>& steps) override {
        presented.push_back(steps);
    }

    std::shared_ptr<sys::ui::View> root;
    std::vector<std::pair<std::string, SolutionImage>> sharedImages;
    std::vector<std::pair<std::string, std::string>> sharedTexts;
    std::vector<std::shared_ptr<SolutionWithStepsSectionPresenter>> presented;
};

// Owns everything a page needs, so a test can declare one and start. The presenters it makes hold
// closures over `this`: the harness must stay where it is and outlive any use of them.
struct SolutionListHarness {
    SolutionListHarness() {
        Snackbar::registerNib();
        window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
        window->makeKeyAndVisible();
        // The owner can take the view only after the window has its root controller.
        owner->root = window->rootViewController()->view();
        owner->root->setBackgroundColor(sys::ui::Color::sRGB(0.93, 0.95, 0.98, 1));
        auto layout = sys::ui::make<sys::ui::CollectionViewFlowLayout>();
        // Rows touch, so those of one section join into a single card, and the 16 points below
        // each section set the cards apart.
        layout->minimumLineSpacing = 0;
        layout->sectionInset = sys::ui::EdgeInsets{0, 0, 16, 0};
        // In the 390-point window a 358-point list leaves 32 points, 16 on each side.
        list = sys::ui::make<sys::ui::CollectionView>(sys::ui::Rect{{16, 60}, {358, 700}}, layout);
        list->setBackgroundColor(sys::ui::Color::clear());
        owner->root->addSubview(list);
        adapter = std::make_shared<SolutionListAdapter>(list);
        adapter->delegate = owner;
    }

    /// A with-steps presenter listening to this page, over `steps`.
    std::shared_ptr<SolutionWithStepsSectionPresenter> stepsPresenter(const std::string& title,
                                                                      const std::string& latex) {
        // `latex` serves as both the formula and its plain text. The steps stay pending until the
        // test settles `steps`.
        auto presenter = std::make_shared<SolutionWithStepsSectionPresenter>(
            title, latex, latex, steps.single(),
            SolutionWithStepsSectionPresenter::Environment{
                [this] { return connected; },
                [this](std::vector<SolutionStep> list) {
                    // Just the titles are translated, and the answer is given at once, without a
                    // pending step.
                    for (auto& step : list) {
                        step.title = translateTitle(step.title);
                    }
                    return sys::rx::Single<std::vector<SolutionStep>>::just(std::move(list));
                }});
        presenter->delegate = adapter;
        presenter->presentationDelegate = owner;
        return presenter;
    }

    std::shared_ptr<SolutionImageSectionPresenter> imagePresenter(const std::string& title,
                                                                  sys::ui::Size size) {
        // The address is not fetched: the closure notes it and hands out the pending picture
        // instead.
        auto presenter = std::make_shared<SolutionImageSectionPresenter>(
            title, "https://images.invalid/plot.png", size, [this](const std::string& url) {
                requestedImages.push_back(url);
                return images.single();
            });
        presenter->delegate = adapter;
        return presenter;
    }

    // The items go in before the reload, which must see the new ones. Running the loop and laying
    // out the window afterwards means that callers can read cells and frames straight away.
    void show(SolutionListAdapter::Presenters presenters) {
        adapter->items = std::move(presenters);
        list->reloadData();
        loop.runUntilIdle();
        window->layoutIfNeeded();
    }

    // Declared first, so it exists before the window, list and adapter are made and is destroyed
    // after them.
    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
    std::shared_ptr<PageOwner> owner = std::make_shared<PageOwner>();
    std::shared_ptr<sys::ui::CollectionView> list;
    std::shared_ptr<SolutionListAdapter> adapter;
    PendingSingle<std::vector<SolutionStep>> steps;
    PendingSingle<SolutionImage> images;
    std::vector<std::string> requestedImages;
    bool connected = true;
    std::function<std::string(std::string)> translateTitle = [](std::string title) {
        return title;
    };
};

} // namespace velmora::testing
