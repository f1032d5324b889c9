/*
 * Feeds a collection view from a vector of section presenters and turns section numbers coming
 * back from cells into calls on those presenters. The list asks for counts, then for cells, and
 * both answers are read from the presenter's current entities, so rows have to be replaced before
 * a reload is asked for. Taps look the presenter up again by number and act by its concrete type.
 * Sharing and messages go on to the weakly held delegate, and nothing happens once it is gone.
 */
#include "Velmora/Solutions/SolutionListAdapter.hpp"

#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Solutions/SolutionImageSectionPresenter.hpp"
#include "Velmora/Solutions/SolutionSectionPresenter.hpp"
#include "Velmora/Solutions/SolutionTextCell.hpp"
#include "Velmora/Solutions/StepCell.hpp"
#include "system/bundle/Bundle.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

// Merges the call operators of several lambdas into one object, so std::visit picks the lambda by
// the entity's type. A row kind without a matching lambda fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the template arguments be deduced from the lambdas, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace

SolutionListAdapter::SolutionListAdapter(std::shared_ptr<CollectionView> view)
    : collectionView(std::move(view)) {
    // The cell classes are registered before the list gets its data source, since a cell can be
    // dequeued only under a registered identifier.
    collectionView->registerCellClass<HeaderCell>(headerCellId);
    collectionView->registerCellClass<SolutionTextCell>(textCellId);
    collectionView->registerCellClass<SolutionImageCell>(imageCellId);
    collectionView->registerCellClass<StepCell>(stepCellId);
    collectionView->registerCellClass<SeeStepsButtonCell>(seeStepsBtnCellId);
    if (auto layout = collectionView->collectionViewLayout()) {
        layout->estimatedItemSize = {1, 1};
    }
    collectionView->setCollectionDelegate(this);
    collectionView->setDataSource(this);
    collectionView->setNeedsLayout();
    collectionView->layoutIfNeeded();
}

SolutionListAdapter::~SolutionListAdapter() {
    // The list is shared and can outlive this adapter, so its pointers back must be cleared. The
    // comparison leaves them alone when another object has since taken over the role.
    if (collectionView->dataSource() == this) {
        collectionView->setDataSource(nullptr);
    }
    if (collectionView->collectionDelegate() == this) {
        collectionView->setCollectionDelegate(nullptr);
    }
}

Size SolutionListAdapter::reportedRowSize() const {
    return {collectionView->bounds().width(), reportedRowHeight};
}

std::shared_ptr<SectionPresenter> SolutionListAdapter::presenter(long section) const {
    // With two presenters, sections 0 and 1 are found while -1 and 2 give null, as does any
    // section before items is set. The negative test must come before the cast, which would turn
    // -1 into a huge index.
    if (!items || section < 0 || section >= static_cast<long>(items->size())) {
        return nullptr;
    }
    return (*items)[static_cast<std::size_t>(section)];
}

long SolutionListAdapter::numberOfSections(CollectionView& view) {
    // The list counts its rows before it places them after every reload. A row keeps the width
    // it is offered when it measures itself, and it is offered the estimated size: the
    // estimate's width follows the list's, so every row takes the list's width.
    if (auto layout = view.collectionViewLayout()) {
        layout->estimatedItemSize.width = view.bounds().width();
    }
    return items ? static_cast<long>(items->size()) : 0;
}

long SolutionListAdapter::numberOfItems(CollectionView&, long section) {
    const auto found = presenter(section);
    return found ? static_cast<long>(found->entities().size()) : 0;
}

std::shared_ptr<CollectionViewCell> SolutionListAdapter::cellForItem(CollectionView& view,
                                                                     const IndexPath& path) {
    // The path has to come from the current counts: the presenter is used without a null test, and
    // at() throws for an item past the last row. The local shared pointer keeps the presenter, and
    // with it the referenced rows, alive while the cell is filled.
    const auto section = presenter(path.section);
    const auto& rows = section->entities();
    const auto& row = rows.at(static_cast<std::size_t>(path.item));
    const long s = path.section;
    std::shared_ptr<BaseCell> cell = std::visit(
        Overloaded{
            [&](const std::shared_ptr<HeaderEntity>& entity) -> std::shared_ptr<BaseCell> {
                auto header = std::static_pointer_cast<HeaderCell>(
                    view.dequeueReusableCell(headerCellId, path));
                // The tag carries the section number, the key by which shareClicked finds the
                // presenter again.
                header->shareBtn->setTag(s);
                header->titleTxt->setText(entity->title);
                header->delegate = this;
                return header;
            },
            [&](const std::shared_ptr<SolutionTextEntity>& entity) -> std::shared_ptr<BaseCell> {
                auto text = std::static_pointer_cast<SolutionTextCell>(
                    view.dequeueReusableCell(textCellId, path));
                text->solutionTxt->setLatex(entity->latex);
                text->solutionTxt->setFontSize(20);
                return text;
            },
            [&](const std::shared_ptr<SolutionImageEntity>& entity) -> std::shared_ptr<BaseCell> {
                auto image = std::static_pointer_cast<SolutionImageCell>(
                    view.dequeueReusableCell(imageCellId, path));
                image->rowWidth = view.bounds().width();
                image->configure(entity, s, this);
                return image;
            },
            [&](const std::shared_ptr<StepEntity>& entity) -> std::shared_ptr<BaseCell> {
                auto step =
                    std::static_pointer_cast<StepCell>(view.dequeueReusableCell(stepCellId, path));
                // The flag is set when the row's own entity is not a step, which never happens
                // here: every step row keeps the 8-point gap under its formula.
                step->configure(*entity, false);
                return step;
            },
            [&](const std::shared_ptr<SeeStepsButtonEntity>& entity) -> std::shared_ptr<BaseCell> {
                auto button = std::static_pointer_cast<SeeStepsButtonCell>(
                    view.dequeueReusableCell(seeStepsBtnCellId, path));
                button->seeStepsBtn->setTag(s);
                button->state = entity->state;
                // A reused cell may still show another section's state, so the button is drawn
                // anew for each of the three states.
                switch (entity->state) {
                case SeeStepsButtonEntity::State::collapsed:
                    button->showCollapsed();
                    break;
                case SeeStepsButtonEntity::State::loading:
                    button->showLoading();
                    break;
                case SeeStepsButtonEntity::State::expanded:
                    button->showExpanded();
                    break;
                }
                button->delegate = this;
                return button;
            },
        },
        row);

    const bool isImageOrText = std::holds_alternative<std::shared_ptr<SolutionTextEntity>>(row) ||
                               std::holds_alternative<std::shared_ptr<SolutionImageEntity>>(row);
    // Both flags are written for every row because a reused cell keeps its old ones. In a section
    // of three rows, item 0 rounds the top, item 2 the bottom and item 1 neither; a single row
    // rounds both.
    cell->shouldRoundTopEdge = path.item == 0;
    cell->shouldRoundBottomEdge = path.item == static_cast<long>(rows.size()) - 1;
    if (isImageOrText) {
        // Only the row count decides. A header and a formula make 2 rows and get withoutButton;
        // with the see-steps button there are 3 rows and the style is button. A list of a formula
        // and three step rows has 4 and gets button as well.
        cell->blockStyle =
            rows.size() == 2 ? BaseCell::BlockStyle::withoutButton : BaseCell::BlockStyle::button;
    }
    cell->setNeedsLayout();
    return cell;
}

void SolutionListAdapter::sectionDidChange(SectionPresenter& changed, SectionChange change) {
    collectionView->reloadData();
    collectionView->setNeedsLayout();
    // Hiding the steps can leave far fewer rows than the list was scrolled through, so it returns
    // to the top, after the reload. Other changes leave the offset alone.
    if (change == SectionChange::stepsHidden &&
        dynamic_cast<SolutionWithStepsSectionPresenter*>(&changed)) {
        collectionView->setContentOffset({0, 0});
    }
}

void SolutionListAdapter::noInternetConnection() {
    showMessage("internetNotConnectedMsg");
}

void SolutionListAdapter::stepsLoadingFailed() {
    showMessage("stepsFailedMsg");
}

void SolutionListAdapter::shareClicked(long section, const std::shared_ptr<View>& sender) {
    const auto found = presenter(section);
    const auto owner = delegate.lock();
    // Row 0 must be the header and row 1 the content, so a shorter section has nothing to share. A
    // section that lists its steps starts with the formula and stops at the header test below.
    if (!found || found->entities().size() < 2) {
        return;
    }
    const auto& rows = found->entities();
    const auto header = rowEntity<HeaderEntity>(rows[0]);
    if (!header) {
        return;
    }
    // The presenter's type selects what is shared: LaTeX text for both formula sections, the
    // decoded picture for an image section. A picture not yet downloaded is null, and the tap then
    // does nothing.
    if (dynamic_cast<SolutionSectionPresenter*>(found.get()) ||
        dynamic_cast<SolutionWithStepsSectionPresenter*>(found.get())) {
        const auto text = rowEntity<SolutionTextEntity>(rows[1]);
        if (text && owner) {
            owner->shareSolution(header->title, text->latex, sender);
        }
    } else if (dynamic_cast<SolutionImageSectionPresenter*>(found.get())) {
        const auto image = rowEntity<SolutionImageEntity>(rows[1]);
        if (image && image->image && owner) {
            owner->shareSolution(header->title, image->image, sender);
        }
    }
}

void SolutionListAdapter::retryClicked(long section) {
    // The cast of a null pointer is null too, so one test covers a section out of range and a
    // presenter of another kind.
    if (auto image = std::dynamic_pointer_cast<SolutionImageSectionPresenter>(presenter(section))) {
        image->loadImage();
    }
}

void SolutionListAdapter::seeStepsClicked(long section) {
    if (auto steps =
            std::dynamic_pointer_cast<SolutionWithStepsSectionPresenter>(presenter(section))) {
        steps->showSteps();
    }
}

void SolutionListAdapter::hideStepsClicked(long section) {
    auto steps = std::dynamic_pointer_cast<SolutionWithStepsSectionPresenter>(presenter(section));
    if (!steps) {
        return;
    }
    // The rows are replaced before the listener is told, because its reload reads them straight
    // away.
    steps->setEntities(steps->rows(SeeStepsButtonEntity::State::collapsed));
    if (auto listener = steps->delegate.lock()) {
        listener->sectionDidChange(*steps, SectionChange::stepsHidden);
    }
}

void SolutionListAdapter::showMessage(const std::string& key) {
    const auto owner = delegate.lock();
    if (!owner) {
        return;
    }
    const auto root = owner->rootView();
    if (!root) {
        return;
    }
    const auto banner = owner->bannerSpaceView();
    Snackbar::attach(*root, banner, std::nullopt, Snackbar::noticeHeight)
        ->show(sys::Bundle::main().localizedString(key), Snackbar::noticeMilliseconds);
}

} // namespace velmora
