// The solutions of one problem side by side, one page each: the pages controller feeds a pager
// and makes one page controller per solution, in index order; each page shows its solution as a
// list through the matching section presenter.
#pragma once

#include "Velmora/Pager/PagerView.hpp"
#include "Velmora/Solutions/SolutionListAdapter.hpp"
#include "Velmora/Solutions/SolutionWithStepsSectionPresenter.hpp"
#include "Velmora/Solving/Solution.hpp"
#include "system/ui/CollectionView.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class SolutionPagerController;

class SolutionPageViewItemController : public sys::ui::ViewController,
                                       public SolutionWithStepsSectionPresentationDelegate {
public:
    /// The steps of a solution, asked for only when the stream is subscribed.
    using StepsSource = std::function<sys::rx::Single<std::vector<SolutionStep>>(const Solution&)>;

    /// A new solutions repository per request.
    static StepsSource liveStepsSource();

    explicit SolutionPageViewItemController(StepsSource steps = liveStepsSource())
        : steps_(std::move(steps)) {}

    void loadView() override;
    void viewDidLoad() override;
    /// The rows measure themselves at the list's width when it reloads: a page whose view is
    /// made before it has its size (the pager pushed with its animation) reloads once it has.
    void viewDidLayoutSubviews() override;
    /// Restarts every picture download that has not given a picture yet.
    void viewDidAppear(bool animated) override;
    void presentSteps(const std::shared_ptr<SolutionWithStepsSectionPresenter>& steps) override;
    /// The height of the page's list laid out at its width: what the page needs to show it all.
    double contentHeight();

    /// Image solution → picture section; with steps → steps section; else a plain section.
    std::shared_ptr<SectionPresenter> makePresenter(const Solution& solution);

    std::shared_ptr<sys::ui::CollectionView> collectionView;
    std::optional<std::vector<Solution>> solutions;
    std::shared_ptr<SolutionListAdapter> adapter;
    std::weak_ptr<SolutionListAdapterDelegate> adapterDelegate;

private:
    StepsSource steps_;
    double reloadedWidth_ = 0;
};

class SolutionPageViewController : public sys::ui::ViewController,
                                   public PagerDataSource,
                                   public PagerDelegate {
public:
    explicit SolutionPageViewController(SolutionPageViewItemController::StepsSource steps =
                                            SolutionPageViewItemController::liveStepsSource())
        : steps_(std::move(steps)) {}

    void viewDidLoad() override;

    long numberOfPages() override;
    std::shared_ptr<sys::ui::View> pageView(long index) override;
    void pageDidChange(long page) override;
    /// The tallest page's content height: the pages are as tall as that one needs; 0 before the
    /// view loads.
    double contentHeight();

    std::weak_ptr<SolutionPagerController> solutionsController;
    std::optional<std::string> input;
    std::optional<std::vector<Solution>> solutions;
    std::shared_ptr<PagerView> pageScrollView = sys::ui::make<PagerView>();
    std::vector<std::shared_ptr<SolutionPageViewItemController>> orderedViewControllers;

private:
    SolutionPageViewItemController::StepsSource steps_;
};

} // namespace velmora
