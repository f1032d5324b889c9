// Drives the vertical list of a solution page or of the steps sheet: each section is one
// presenter, each row one of its entities shown by the cell of that entity's kind. It routes the
// cells' taps (share, retry, see steps, hide steps) to the section's presenter or to its owner,
// reloads the list when a presenter changes its rows, and shows the steps flow's messages.
#pragma once

#include "Velmora/Solutions/HeaderCell.hpp"
#include "Velmora/Solutions/SectionPresenter.hpp"
#include "Velmora/Solutions/SeeStepsButtonCell.hpp"
#include "Velmora/Solutions/SolutionImageCell.hpp"
#include "Velmora/Solutions/SolutionImageLoader.hpp"
#include "Velmora/Solutions/SolutionWithStepsSectionPresenter.hpp"
#include "system/ui/CollectionView.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

/// The owner of a page's list (the pager): shares solutions and hosts the messages.
class SolutionListAdapterDelegate {
public:
    virtual ~SolutionListAdapterDelegate() = default;
    virtual void shareSolution(const std::string& title, const SolutionImage& image,
                               const std::shared_ptr<sys::ui::View>& sender) = 0;
    virtual void shareSolution(const std::string& title, const std::string& latex,
                               const std::shared_ptr<sys::ui::View>& sender) = 0;
    /// The view messages are shown in, and the space at its bottom they stay above.
    virtual std::shared_ptr<sys::ui::View> rootView() = 0;
    virtual std::shared_ptr<sys::ui::View> bannerSpaceView() = 0;
};

class SolutionListAdapter : public sys::ui::CollectionViewDataSource,
                            public sys::ui::CollectionViewDelegate,
                            public SolutionWithStepsSectionDelegate,
                            public HeaderDelegate,
                            public SolutionImageCellDelegate,
                            public SeeStepsButtonDelegate {
public:
    using Presenters = std::vector<std::shared_ptr<SectionPresenter>>;

    /// Registers the five cells under their class names, makes the flow layout size the rows
    /// by their cells (estimated size 1 × 1), and becomes the list's data source and delegate.
    explicit SolutionListAdapter(std::shared_ptr<sys::ui::CollectionView> collectionView);
    ~SolutionListAdapter() override;
    SolutionListAdapter(const SolutionListAdapter&) = delete;
    SolutionListAdapter& operator=(const SolutionListAdapter&) = delete;

    const std::string headerCellId = "HeaderCell";
    const std::string textCellId = "SolutionTextCell";
    const std::string imageCellId = "SolutionImageCell";
    const std::string stepCellId = "StepCell";
    const std::string seeStepsBtnCellId = "SeeStepsButtonCell";
    /// What the list reports for each row to a layout that does not let rows size themselves.
    static constexpr double reportedRowHeight = 259;

    const std::shared_ptr<sys::ui::CollectionView> collectionView;
    /// One presenter per section, in display order; absent until the owner sets it.
    std::optional<Presenters> items;
    std::weak_ptr<SolutionListAdapterDelegate> delegate;

    /// The list's width by `reportedRowHeight`.
    sys::ui::Size reportedRowSize() const;

    // The list's data source.
    long numberOfSections(sys::ui::CollectionView&) override;
    long numberOfItems(sys::ui::CollectionView&, long section) override;
    std::shared_ptr<sys::ui::CollectionViewCell> cellForItem(sys::ui::CollectionView&,
                                                             const sys::ui::IndexPath&) override;

    // The presenters' notices.
    void sectionDidChange(SectionPresenter& presenter, SectionChange change) override;
    void noInternetConnection() override;
    void stepsLoadingFailed() override;

    // The cells' taps.
    void shareClicked(long section, const std::shared_ptr<sys::ui::View>& sender) override;
    void retryClicked(long section) override;
    void hideStepsClicked(long section) override;
    void seeStepsClicked(long section) override;

    /// The localised text of `key` in a message bar over the delegate's view for 4.5 s; nothing
    /// without a delegate.
    void showMessage(const std::string& key);

private:
    std::shared_ptr<SectionPresenter> presenter(long section) const;
};

} // namespace velmora
