/*
 * Shows a question's answers as tiles in a collection view inside a table cell and reports the
 * tile the user picks. `configure` stores the question, the play state and the selected path, then
 * reloads; the reload comes back through `cellForItem`, which takes the look from
 * `answerTileState` and hands it to the tile. A tap runs the other way, through `shouldSelectItem`
 * to `didSelectItem`, which stores the path and calls `eventHandler`. Both directions share
 * `selectedIndexPath`, so it has to be settled before a reload. `didInit` comes first, as it makes
 * the views and constraints the rest use.
 */
#include "Velmora/Quiz/Quiz/QuizAnswersTableViewCell.hpp"

#include "Velmora/Quiz/QuizDevice.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/CollectionViewFlowLayout.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;
using TileState = QuizAnswerCollectionViewCell::State;

namespace {

constexpr const char* tileIdentifier = "QuizAnswerCollectionViewCell";

Color tileColor(TileState state) {
    switch (state) {
    case TileState::normal:
        return Color::sRGB(1, 1, 1, 0.1);
    case TileState::selected:
        return Color::sRGB(1, 1, 1, 0.5);
    case TileState::success:
        return Color::sRGB(0, 234 / 255.0, 183 / 255.0, 0.5);
    case TileState::error:
        return Color::sRGB(1, 79 / 255.0, 79 / 255.0, 0.5);
    case TileState::correct:
        return Color::sRGB(0, 234 / 255.0, 181 / 255.0, 0.5);
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return Color::clear();
}

double gridTileHeight() {
    return quizdevice::isCompactPhone() ? 65 : 80;
}

// Two tile rows and the 8 gap between them: 2 * 65 + 8 = 138 on a compact phone, 2 * 80 + 8 = 168
// elsewhere. A change to `gridTileHeight` or to the spacing must be carried over here by hand, or
// two rows no longer fill the height exactly.
double gridHeight() {
    return quizdevice::isCompactPhone() ? 138 : 168;
}

} // namespace

// An empty `selected` equals no index, so without a choice the tiles take the unselected branches.
// An index past the end counts as not correct instead of being read. With answers A, B, C, where
// only B is right and A was chosen, the checked state gives A `error`, B `correct` and C `normal`.
TileState answerTileState(const std::vector<QuizAnswer>& answers, std::size_t index,
                          std::optional<std::size_t> selected, QuizPlayState state) {
    const bool correct = index < answers.size() && answers[index].get(QuizAnswer::isCorrect);
    if (state == QuizPlayState::defaultState) {
        return selected == index ? TileState::selected : TileState::normal;
    }
    if (selected == index) {
        return correct ? TileState::success : TileState::error;
    }
    return correct ? TileState::correct : TileState::normal;
}

void QuizAnswerCollectionViewCell::didInit() {
    CollectionViewCell::didInit();
    const bool compact = quizdevice::isCompactPhone();
    content = make<View>();
    content->layer()->setCornerRadius(12);
    content->setClipsToBounds(true);
    answerLabel = make<Label>();
    answerLabel->setFont(Font("SFProDisplay-Medium", compact ? 17 : 21));
    answerLabel->setTextColor(Color::white());
    answerLabel->setTextAlignment(TextAlignment::center);
    answerLabel->setAdjustsFontSizeToFitWidth(true);
    answerLabel->setMinimumScaleFactor(0.8);
    greatLabel = make<Label>();
    greatLabel->setFont(Font("SFProDisplay-Semibold", compact ? 13 : 15));
    greatLabel->setTextColor(Color::sRGB(1, 1, 1, 0.7));
    greatLabel->setText(sys::Bundle::main().localizedString("quiz.great"));
    failedImageView =
        make<ImageView>(imageNamed("quizFailedIcon", sys::Bundle::main(), Screen::main().scale()));
    addSubview(content);
    content->addSubview(answerLabel);
    content->addSubview(greatLabel);
    content->addSubview(failedImageView);
    // Needs the content view, badge and icon made above, as it sets the colour or visibility of
    // all three. Frames are left to `configure`, which knows the tile's size.
    applyState();
}

// Lays the subviews out by hand from the current bounds, so the tile must have its final frame
// before this call; `cellForItem` sets it just before.
void QuizAnswerCollectionViewCell::configure(const QuizAnswer& answer, State newState,
                                             bool isList) {
    content->setFrame(bounds());
    const Rect area = content->bounds();
    answerLabel->setText(answer.get(QuizAnswer::answer));
    // The text keeps 8 free on both sides; the `max` stops a tile narrower than 16 from giving a
    // negative width.
    answerLabel->setFrame(Rect{{8, 0}, {std::max(0.0, area.width() - 16), area.height()}});
    // The badge is measured first because its width, which varies with the translation, decides
    // its left edge below.
    greatLabel->sizeToFit();
    const Size badge = greatLabel->frame().size;
    if (isList) {
        greatLabel->setFrame(
            Rect{{area.width() - 24 - badge.width, (area.height() - badge.height) / 2}, badge});
        failedImageView->setFrame(
            Rect{{area.width() - 24 - 11, (area.height() - 11) / 2}, {11, 11}});
    } else {
        // Grid tiles are narrow and centre their text, so the badge and the icon go to the top
        // right corner instead of the middle of the right side.
        const double edge = quizdevice::isCompactPhone() ? 6 : 10;
        greatLabel->setFrame(Rect{{area.width() - edge - badge.width, edge}, badge});
        failedImageView->setFrame(Rect{{area.width() - edge - 11, edge}, {11, 11}});
    }
    state = newState;
    applyState();
}

void QuizAnswerCollectionViewCell::applyState() {
    content->setBackgroundColor(tileColor(state));
    greatLabel->setHidden(state != State::success);
    failedImageView->setHidden(state != State::error);
}

// Moves only between `normal` and `selected`. A tile showing a result keeps its colour when the
// collection view selects or deselects it, which the table cell's `configure` does after each
// reload.
void QuizAnswerCollectionViewCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    if (selected && state == State::normal) {
        state = State::selected;
        applyState();
    } else if (!selected && state == State::selected) {
        state = State::normal;
        applyState();
    }
}

// Touch feedback for plain tiles only; it paints the background without changing `state`. The
// released value, white at 0.1, has to stay the same as the `normal` colour in `tileColor`, or a
// tile would look different after a touch.
void QuizAnswerCollectionViewCell::setHighlighted(bool highlighted) {
    CollectionViewCell::setHighlighted(highlighted);
    if (isSelected() || state != State::normal) {
        return;
    }
    // The animation block holds the view weakly, so a pending block does not keep a discarded
    // tile's content alive.
    std::weak_ptr<View> weakContent = content;
    Animation::animate(
        0.25, 0, allowUserInteraction | beginFromCurrentState, [weakContent, highlighted] {
            if (auto view = weakContent.lock()) {
                view->setBackgroundColor(Color::sRGB(1, 1, 1, highlighted ? 0.3 : 0.1));
            }
        });
}

// `inset` is the sum of both sides, and 8 is the gap between two columns. A phone 390 wide gives
// (390 - 32 - 8) / 2 = 175. On an iPad the result depends on the orientation, which is why
// `prepareForReuse` lays out again there.
double QuizAnswersTableViewCell::gridItemWidth() {
    double inset = 32;
    if (isIPad()) {
        inset = isLandscape() ? 440 : 200;
    }
    return (Screen::main().bounds().width() - inset - 8) / 2;
}

void QuizAnswersTableViewCell::didInit() {
    TableViewCell::didInit();
    setBackgroundColor(Color::clear());
    contentView()->setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::none);
    auto layout = make<CollectionViewFlowLayout>();
    layout->scrollDirection = ScrollDirection::horizontal;
    layout->minimumLineSpacing = 8;
    layout->minimumInteritemSpacing = 8;
    collectionView = make<CollectionView>(Rect{}, layout);
    collectionView->setBackgroundColor(Color::clear());
    collectionView->setShowsHorizontalScrollIndicator(false);
    collectionView->setDataSource(this);
    collectionView->setCollectionDelegate(this);
    collectionView->registerCellClass<QuizAnswerCollectionViewCell>(tileIdentifier);
    collectionView->setAccessibilityIdentifier(collectionIdentifier);
    collectionView->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(collectionView);
    // Starts at the grid height; `applyLayout` later changes the constant of this same constraint,
    // so it is kept as a member.
    height_ = collectionView->heightAnchor().constraint(gridHeight());
    leading_ = collectionView->leadingAnchor().constraint(contentView()->leadingAnchor());
    trailing_ = collectionView->trailingAnchor().constraint(contentView()->trailingAnchor());
    LayoutConstraint::activate({
        height_,
        leading_,
        trailing_,
        collectionView->topAnchor().constraint(contentView()->topAnchor()),
        collectionView->bottomAnchor().constraint(contentView()->bottomAnchor()),
    });
    // Must follow the creation of `leading_` and `trailing_`, which it dereferences.
    updateInsets();
}

void QuizAnswersTableViewCell::updateInsets() {
    const double inset = quizSideInset();
    leading_->setConstant(inset);
    // The trailing constant is negative because the collection view's edge lies to the left of the
    // content view's edge.
    trailing_->setConstant(-inset);
}

// The question and the selection are kept across reuse; `configure` decides whether they still
// apply.
void QuizAnswersTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    updateInsets();
    if (isIPad() && question) {
        applyLayout();
    }
}

// A cell without a question counts as a list.
bool QuizAnswersTableViewCell::isList() const {
    return !question || question->get(QuizQuestion::answersType) != "grid";
}

// In the sideways grid the height decides the number of rows: 168 holds two tiles of 80 and the
// gap. The scroll direction and height therefore change together, followed by a reload for the new
// tile sizes.
void QuizAnswersTableViewCell::applyLayout() {
    auto layout = collectionView->collectionViewLayout();
    layout->scrollDirection = isList() ? ScrollDirection::vertical : ScrollDirection::horizontal;
    height_->setConstant(isList() ? listHeight : gridHeight());
    collectionView->reloadData();
}

// Can be called again for the same question, as when it goes from answering to checked: the user's
// choice then survives and the layout is not rebuilt.
void QuizAnswersTableViewCell::configure(const QuizQuestion& newQuestion, QuizPlayState newState) {
    const bool sameQuestion =
        question && question->get(QuizQuestion::id) == newQuestion.get(QuizQuestion::id);
    // On the very first call there is no earlier question, so a path set beforehand is kept.
    if (question && !sameQuestion) {
        selectedIndexPath.reset();
    }
    // A stored answer overrides the path held so far. If several answers compare equal to it, the
    // last one wins; if none does, the path stays as it was.
    if (auto chosen = newQuestion.get(QuizQuestion::usersAnswer)) {
        const auto answers = newQuestion.get(QuizQuestion::answers);
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (answers[i] == *chosen) {
                selectedIndexPath = IndexPath{0, static_cast<long>(i)};
            }
        }
    }
    // Both fields must be set before the reloads below, because `isList` and `cellForItem` read
    // them.
    question = newQuestion;
    state = newState;
    if (!sameQuestion) {
        applyLayout();
    }
    collectionView->setAllowsSelection(state == QuizPlayState::defaultState);
    collectionView->reloadData();
    // The collection view keeps its own selection, so it is emptied and then set from
    // `selectedIndexPath`; otherwise a tile picked for an earlier question could remain selected
    // beside the new one.
    for (const auto& path : collectionView->indexPathsForSelectedItems()) {
        collectionView->deselectItem(path);
    }
    if (selectedIndexPath) {
        collectionView->selectItem(*selectedIndexPath);
    }
}

long QuizAnswersTableViewCell::numberOfItems(CollectionView&, long) {
    return question ? static_cast<long>(question->get(QuizQuestion::answers).size()) : 0;
}

std::shared_ptr<CollectionViewCell> QuizAnswersTableViewCell::cellForItem(CollectionView& view,
                                                                          const IndexPath& path) {
    auto tile = std::dynamic_pointer_cast<QuizAnswerCollectionViewCell>(
        view.dequeueReusableCell(tileIdentifier, path));
    const auto answers =
        question ? question->get(QuizQuestion::answers) : std::vector<QuizAnswer>{};
    const auto index = static_cast<std::size_t>(path.item);
    // An index beyond the answers returns the dequeued tile unconfigured rather than reading past
    // the end.
    if (!tile || index >= answers.size()) {
        return tile;
    }
    std::optional<std::size_t> selected;
    if (selectedIndexPath) {
        selected = static_cast<std::size_t>(selectedIndexPath->item);
    }
    // `configure` computes the label and badge positions from the tile's bounds, so the size is
    // applied first.
    if (auto size = sizeForItem(view, path)) {
        tile->setFrame(Rect{tile->frame().origin, *size});
    }
    tile->configure(answers[index], answerTileState(answers, index, selected, state), isList());
    return tile;
}

// Refuses a tile that is already selected, so tapping it again does not report the same choice
// twice. A path with no tile at the moment is allowed.
bool QuizAnswersTableViewCell::shouldSelectItem(CollectionView& view, const IndexPath& path) {
    auto tile = view.cellForItem(path);
    return !(tile && tile->isSelected());
}

void QuizAnswersTableViewCell::didSelectItem(CollectionView&, const IndexPath& path) {
    // Stored before the handler runs, so a handler that calls `configure` at once already finds
    // the new choice.
    selectedIndexPath = path;
    if (eventHandler) {
        eventHandler(Selected{path});
    }
}

// List tiles span the full width. Four of them fill `listHeight` exactly: 4 * 64 + 3 * 8 = 280;
// with more answers the list scrolls.
std::optional<Size> QuizAnswersTableViewCell::sizeForItem(CollectionView& view, const IndexPath&) {
    if (isList()) {
        return Size{view.bounds().width(), 64};
    }
    return Size{gridItemWidth(), gridTileHeight()};
}

} // namespace velmora
