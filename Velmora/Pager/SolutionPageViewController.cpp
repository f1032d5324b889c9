/*
 * Shows a problem's solutions as pages, one child controller per solution. When the outer
 * controller's view loads, it becomes the pager's source and delegate and starts a reload, during
 * which the pager asks it for each page's view. Each page turns its solution into a section
 * presenter and lists it through an adapter. Heights travel the other way: a page measures its
 * list, the outer controller takes the largest, and the pager screen sizes its container from
 * that. Page changes go to the screen's page control.
 */
#include "Velmora/Pager/SolutionPageViewController.hpp"

#include "Velmora/Pager/SolutionPagerController.hpp"
#include "Velmora/Pager/SolutionStepsIpadContainerViewController.hpp"
#include "Velmora/Solutions/SolutionImageSectionPresenter.hpp"
#include "Velmora/Solutions/SolutionSectionPresenter.hpp"
#include "Velmora/Solving/SolutionsRepository.hpp"
#include "system/ui/CollectionViewFlowLayout.hpp"
#include "system/ui/LayoutConstraint.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;
using Steps = std::vector<SolutionStep>;

SolutionPageViewItemController::StepsSource SolutionPageViewItemController::liveStepsSource() {
    return [](const Solution& solution) {
        return sys::rx::Single<Steps>::create(
            [query = solution.queryText, id = solution.id,
             state = solution.stepsId.value_or("")](sys::rx::SingleObserver<Steps> observer) {
                auto repository = std::make_shared<SolutionsRepository>();
                return repository->steps(query, id, state)
                    .subscribeEvents([repository, observer](sys::rx::SingleEvent<Steps> event) {
                        observer(std::move(event));
                    });
            });
    };
}

void SolutionPageViewItemController::loadView() {
    auto root = make<View>();
    // White as the card: a page shorter than its neighbours shows its card's white below it.
    root->setBackgroundColor(Color::white());
    root->layer()->setCornerRadius(12);
    // Without clipping, the list would draw over the rounded corners.
    root->setClipsToBounds(true);
    auto layout = make<CollectionViewFlowLayout>();
    layout->minimumLineSpacing = 0;
    collectionView = make<CollectionView>(Rect{}, layout);
    collectionView->setBackgroundColor(Color::clear());
    collectionView->setAutoresizingMask(flexibleWidth | flexibleHeight);
    root->addSubview(collectionView);
    setView(root);
}

void SolutionPageViewItemController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The adapter must exist before the presenters are made, since makePresenter hands it to them
    // as their delegate.
    adapter = std::make_shared<SolutionListAdapter>(collectionView);
    adapter->delegate = adapterDelegate;
    SolutionListAdapter::Presenters presenters;
    for (const auto& solution : solutions.value_or(std::vector<Solution>{})) {
        presenters.push_back(makePresenter(solution));
    }
    adapter->items = std::move(presenters);
    // Recorded before the reload, so a later layout pass at the same width does not reload again.
    reloadedWidth_ = collectionView->bounds().width();
    collectionView->reloadData();
    collectionView->layoutIfNeeded();
}

void SolutionPageViewItemController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const double width = collectionView->bounds().width();
    // Reloads only on a new width: a list loaded at width 0 and then given 350 reloads once, and
    // further passes at 350 do nothing. Storing the width before the reload also stops the layout
    // started here from reloading again.
    if (adapter && width != reloadedWidth_) {
        reloadedWidth_ = width;
        collectionView->reloadData();
        collectionView->layoutIfNeeded();
    }
}

double SolutionPageViewItemController::contentHeight() {
    if (!collectionView) {
        return 0;
    }
    // The content size is read only after pending layout has run; otherwise it could still
    // describe the rows from before a reload or a resize.
    collectionView->layoutIfNeeded();
    return collectionView->contentSize().height;
}

std::shared_ptr<SectionPresenter>
SolutionPageViewItemController::makePresenter(const Solution& solution) {
    // All three conditions are needed. An image solution that lacks its address or its size falls
    // through, so one with a steps id becomes a steps section and one without becomes plain text.
    if (solution.isImageSolution() && solution.imageUrl && solution.imageSize) {
        auto presenter = std::make_shared<SolutionImageSectionPresenter>(
            solution.title, *solution.imageUrl,
            Size{solution.imageSize->width, solution.imageSize->height});
        presenter->delegate = adapter;
        return presenter;
    }
    if (solution.stepsId) {
        // A local copy lets the stream hold the source itself and not this controller, which may
        // be gone by the time the stream is subscribed.
        auto steps = steps_;
        auto deferred = sys::rx::Single<Steps>::create(
            [steps, solution](sys::rx::SingleObserver<Steps> observer) {
                return steps(solution).subscribeEvents(std::move(observer));
            });
        auto presenter = std::make_shared<SolutionWithStepsSectionPresenter>(
            solution.title, solution.text, solution.original, std::move(deferred));
        presenter->delegate = adapter;
        // Weak, because the page already holds the presenter through its adapter's items.
        presenter->presentationDelegate = weakAs<SolutionPageViewItemController>();
        return presenter;
    }
    // An image solution without a usable address shows as text: it has nothing to download.
    return std::make_shared<SolutionSectionPresenter>(solution.title, solution.text,
                                                      solution.original);
}

void SolutionPageViewItemController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!adapter || !adapter->items) {
        return;
    }
    for (const auto& presenter : *adapter->items) {
        if (auto image = std::dynamic_pointer_cast<SolutionImageSectionPresenter>(presenter)) {
            if (!image->imageEntity()->image) {
                image->loadImage();
            }
        }
    }
}

void SolutionPageViewItemController::presentSteps(
    const std::shared_ptr<SolutionWithStepsSectionPresenter>& steps) {
    presentStepsContent(*this, steps);
}

void SolutionPageViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    pageScrollView->delegate = weakAs<SolutionPageViewController>();
    pageScrollView->dataSource = weakAs<SolutionPageViewController>();
    auto root = view();
    pageScrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(pageScrollView);
    // The right inset is smaller because each slot ends in the pager's gap of 8. In a view 390
    // wide the pager is 390 - 16 - 8 = 366 and a page 358, so the page runs from 16 to 374 and has
    // 16 points on both sides.
    LayoutConstraint::activate({
        pageScrollView->topAnchor().constraint(root->topAnchor()),
        pageScrollView->leftAnchor().constraint(root->leftAnchor(), 16),
        pageScrollView->bottomAnchor().constraint(root->bottomAnchor()),
        pageScrollView->rightAnchor().constraint(root->rightAnchor(), -8),
    });
    // The pager needs its width before the reload: without one, reloadPages adds empty containers
    // and asks for no content.
    root->layoutIfNeeded();
    pageScrollView->reloadData();
}

long SolutionPageViewController::numberOfPages() {
    return solutions ? static_cast<long>(solutions->size()) : 0;
}

// Returns the existing page's view when the index has been asked for before, so a reload makes no
// second controller. New pages are appended, so they must be asked for in index order, as
// reloadPages does: an index is only valid as a key here if the pages before it are already
// stored. An index outside the solutions gives an empty view.
std::shared_ptr<View> SolutionPageViewController::pageView(long index) {
    if (index >= 0 && index < static_cast<long>(orderedViewControllers.size())) {
        return orderedViewControllers[index]->view();
    }
    if (index >= 0 && solutions && index < static_cast<long>(solutions->size())) {
        auto page = make<SolutionPageViewItemController>(steps_);
        // The solution and the delegate are set before page->view() below, because loading the
        // view runs viewDidLoad, which builds the presenters from them.
        page->solutions = std::vector<Solution>{(*solutions)[index]};
        page->adapterDelegate =
            std::static_pointer_cast<SolutionListAdapterDelegate>(solutionsController.lock());
        addChild(page);
        page->didMoveToParent(this);
        orderedViewControllers.push_back(page);
        return page->view();
    }
    return make<View>();
}

double SolutionPageViewController::contentHeight() {
    double tallest = 0;
    // Only pages already made are measured; the pager's reload makes them.
    for (const auto& page : orderedViewControllers) {
        tallest = std::max(tallest, page->contentHeight());
    }
    return tallest;
}

void SolutionPageViewController::pageDidChange(long page) {
    if (auto screen = solutionsController.lock()) {
        screen->pageControl->setCurrentPage(page);
    }
}

} // namespace velmora
