/*
 * Builds the result screen and keeps its layout in step with the view's size; the `finished` flag
 * decides what the buttons do. loadView supplies an empty, clear view, then viewDidLoad creates
 * the subviews, stores the constraints that depend on the device, fills in the texts and calls
 * updateDeviceConstraints, which needs those stored constraints to exist. A share starts in
 * share(), which measures resultRect() and either reports it through eventHandler or hands a
 * widened copy to shareQuizResult. Button taps arrive through weak pointers, the close item
 * through perform().
 */
#include "Velmora/Quiz/FinishQuiz/QuizFinishViewController.hpp"

#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Quiz/FinishQuiz/FormattedDuration.hpp"
#include "Velmora/Quiz/FinishQuiz/QuizResultShare.hpp"
#include "Velmora/Quiz/Quiz/QuizProgress.hpp"
#include "Velmora/Quiz/QuizDevice.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Share/OrmelShareManager.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "Velmora/Shared/ViewUtilities.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

std::string localized(const char* key) {
    return sys::Bundle::main().localizedString(key);
}

std::shared_ptr<const Image> picture(const char* name) {
    return imageNamed(name, sys::Bundle::main(), Screen::main().scale());
}

std::shared_ptr<Label> label(const char* font, double size, TextAlignment alignment) {
    auto view = make<Label>();
    view->setFont(Font(font, size));
    view->setTextColor(Color::black());
    view->setTextAlignment(alignment);
    return view;
}

std::shared_ptr<View> whiteBox() {
    auto box = make<View>();
    box->setBackgroundColor(Color::white());
    box->layer()->setCornerRadius(12);
    box->setClipsToBounds(true);
    return box;
}

// The iPad is ruled out first, so the small-phone check only chooses between the two phone sizes.
Size animationSize() {
    if (isIPad()) {
        return {220, 220};
    }
    return quizdevice::isSmallPhone() ? Size{100, 100} : Size{158, 153};
}

// The two labels of a box: the value over its description, each 8 points in from the sides.
void layOutBox(View& box, Label& value, Label& description) {
    for (View* view : {static_cast<View*>(&value), static_cast<View*>(&description)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        LayoutConstraint::activate({
            view->leadingAnchor().constraint(box.leadingAnchor(), 8),
            view->trailingAnchor().constraint(box.trailingAnchor(), -8),
        });
    }
    // The chain runs from the top of the box to its bottom and sets no label height. viewDidLoad
    // makes both boxes 100 points high, so the two labels share 100 - 16 - 16 = 68 points.
    LayoutConstraint::activate({
        value.topAnchor().constraint(box.topAnchor(), 16),
        value.bottomAnchor().constraint(description.topAnchor()),
        description.bottomAnchor().constraint(box.bottomAnchor(), -16),
    });
}

} // namespace

// A trailing underscore marks a parameter in `quiz_` and `finished_`, but the member in
// `database_`. The first two fill const members, so a screen shows one result in one mode for its
// whole life.
QuizFinishViewController::QuizFinishViewController(Quiz quiz_, bool finished_,
                                                   sys::objectdb::Database database)
    : finished(finished_)
    , quiz(std::move(quiz_))
    , database_(std::move(database)) {}

// The clear background lets whatever lies behind the screen show through; in the finished mode
// viewDidLoad puts a picture of its own at the back.
void QuizFinishViewController::loadView() {
    auto root = make<View>();
    root->setBackgroundColor(Color::clear());
    setView(root);
}

// The order matters here: views are created, added to their parents, constrained, wired to their
// actions and only then filled with the quiz's values.
void QuizFinishViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    const bool pad = isIPad();

    animationView = make<sys::sdk::animation::AnimationView>();
    animationView->setAnimationNamed("QuizFinishAnimation", sys::Bundle::main());
    titleLabel = make<Label>();
    titleLabel->setFont(Font("SFProDisplay-Bold", pad ? 34 : 24));
    titleLabel->setTextColor(Color::white());
    titleLabel->setTextAlignment(TextAlignment::center);
    titleLabel->setText(localized("quiz.finish.title"));
    descriptionLabel = make<Label>();
    descriptionLabel->setFont(Font("SFProDisplay-Regular", 17));
    descriptionLabel->setTextColor(Color::white());
    descriptionLabel->setTextAlignment(TextAlignment::center);
    timeView = whiteBox();
    scoreView = whiteBox();
    timeLabel = label("SFProDisplay-Regular", 28, TextAlignment::center);
    // A long time shrinks to fit its box, down to 28 * 0.8 = 22.4 points.
    timeLabel->setAdjustsFontSizeToFitWidth(true);
    timeLabel->setMinimumScaleFactor(0.8);
    timeDescription = label("SFProDisplay-Medium", 16, TextAlignment::center);
    timeDescription->setText(localized("quiz.finish.elapsedTime"));
    scoreLabel = label("SFProDisplay-Regular", 40, TextAlignment::center);
    scoreDescription = label("SFProDisplay-Medium", 16, TextAlignment::center);
    scoreDescription->setText(localized("quizzes.avarageScore"));
    shareButton = make<Button>(ButtonType::custom);
    shareButton->setTitle(localized("quiz.finish.share"), normalState);
    shareButton->setImage(picture("quizShareIcon"), normalState);
    // Opposite values on the left and right move the icon 8 points to the left without resizing
    // it, which opens a gap before the title.
    shareButton->setImageEdgeInsets(EdgeInsets{0, -8, 0, 8});
    shareButton->setAccessibilityIdentifier(shareIdentifier);
    finishButton = make<Button>(ButtonType::system);
    finishButton->setBackgroundColor(appGreen());
    finishButton->layer()->setCornerRadius(12);
    finishButton->setClipsToBounds(true);
    finishButton->setAttributedTitle(
        styledText(localized("quiz.finish"),
                   {"SFProText-Bold", 17, Color::white(), -0.03, {}, TextAlignment::center, {}}),
        normalState);
    finishButton->setAccessibilityIdentifier(finishIdentifier);

    // These views are placed by constraints alone, so their autoresizing masks must not add
    // constraints too. They join the root before any constraint is activated, because a constraint
    // between two views needs a common ancestor.
    for (const auto& subview :
         std::vector<std::shared_ptr<View>>{animationView, titleLabel, descriptionLabel, timeView,
                                            scoreView, shareButton, finishButton}) {
        subview->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(subview);
    }
    // The labels have to be inside their boxes before layOutBox ties them to the box edges.
    timeView->addSubview(timeLabel);
    timeView->addSubview(timeDescription);
    scoreView->addSubview(scoreLabel);
    scoreView->addSubview(scoreDescription);
    layOutBox(*timeView, *timeLabel, *timeDescription);
    layOutBox(*scoreView, *scoreLabel, *scoreDescription);

    const double inset = quizSideInset();
    const Size animation = animationSize();
    // These four are kept as members because updateDeviceConstraints rewrites their constants; the
    // values given here last only until the call at the end of this method.
    animationTop_ = animationView->topAnchor().constraint(root->topAnchor());
    scoreTrailing_ = scoreView->trailingAnchor().constraint(root->trailingAnchor(), -inset);
    timeLeading_ = timeView->leadingAnchor().constraint(root->leadingAnchor(), inset);
    shareTop_ = shareButton->topAnchor().constraint(timeView->bottomAnchor());
    // The boxes are equally wide with 8 points between them: on a 390-point root with an inset of
    // 20, each gets (390 - 40 - 8) / 2 = 171. The finish button's sides and bottom are absent
    // here, as they come from finishPlacement_. The description's height is only a minimum, so it
    // can take up slack in the vertical chain.
    LayoutConstraint::activate({
        animationTop_,
        animationView->centerXAnchor().constraint(root->centerXAnchor()),
        animationView->widthAnchor().constraint(animation.width),
        animationView->heightAnchor().constraint(animation.height),
        titleLabel->topAnchor().constraint(animationView->bottomAnchor(), 24),
        titleLabel->leadingAnchor().constraint(root->leadingAnchor(), inset),
        titleLabel->trailingAnchor().constraint(root->trailingAnchor(), -inset),
        descriptionLabel->topAnchor().constraint(titleLabel->bottomAnchor(), 8),
        descriptionLabel->leadingAnchor().constraint(root->leadingAnchor(), inset),
        descriptionLabel->trailingAnchor().constraint(root->trailingAnchor(), -inset),
        descriptionLabel->heightAnchor().constraintGreaterThanOrEqual(20),
        scoreTrailing_,
        scoreView->topAnchor().constraint(descriptionLabel->bottomAnchor(), 32),
        timeLeading_,
        timeView->topAnchor().constraint(scoreView->topAnchor()),
        timeView->heightAnchor().constraint(100),
        scoreView->heightAnchor().constraint(timeView->heightAnchor()),
        timeView->trailingAnchor().constraint(scoreView->leadingAnchor(), -8),
        timeView->widthAnchor().constraint(scoreView->widthAnchor()),
        shareTop_,
        shareButton->leadingAnchor().constraint(root->leadingAnchor(), 16),
        shareButton->trailingAnchor().constraint(root->trailingAnchor(), -16),
        shareButton->heightAnchor().constraint(40),
        finishButton->topAnchor().constraint(shareButton->bottomAnchor(), 20),
        finishButton->heightAnchor().constraint(56),
    });

    // The buttons belong to this controller and hold these closures, so a strong pointer inside
    // them would form a cycle and keep the screen alive.
    std::weak_ptr<QuizFinishViewController> weakSelf = weakAs<QuizFinishViewController>();
    shareButton->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->share();
            }
        },
        touchUpInside);
    // In this mode the large bottom button does the sharing, and leaving is left to the close
    // item.
    if (finished) {
        auto background = make<ImageView>(picture("quizBackground"));
        // Index 0 puts the picture behind the subviews that were added above.
        root->insertSubview(background, 0);
        background->setTranslatesAutoresizingMaskIntoConstraints(false);
        pinToSuperview(*background);
        finishButton->setAttributedTitle(
            styledText(
                localized("quiz.finish.share"),
                {"SFProText-Bold", 17, Color::white(), -0.03, {}, TextAlignment::center, {}}),
            normalState);
        finishButton->setImage(picture("finishedShare"), normalState);
        finishButton->setImageEdgeInsets(EdgeInsets{0, -8, 0, 8});
        finishButton->setTintColor(Color::white());
        finishButton->addAction(
            [weakSelf](Control&) {
                if (auto self = weakSelf.lock()) {
                    self->share();
                }
            },
            touchUpInside);
        // The button is made invisible rather than removed, because the finish button hangs from
        // its bottom edge; its 40 points of height stay in the layout.
        shareButton->setEnabled(false);
        shareButton->setAlpha(0);
        // Dark, as the navigation bar above the result is light.
        navigationItem()->setLeftBarButtonItem(
            imageBarButtonItem("close", Color::black(), sharedAs<Object>(), "closeQuiz"));
    } else {
        finishButton->addAction(
            [weakSelf](Control&) {
                if (auto self = weakSelf.lock()) {
                    self->finish();
                }
            },
            touchUpInside);
    }

    // The title is kept because share() needs it again for the texts of the share sheet.
    categoryTitle_ = quizCategoryTitle(database_, quiz);
    descriptionLabel->setText(formatLocalized("quiz.finish.description", categoryTitle_));
    timeLabel->setText(formattedDuration(quiz.get(Quiz::time)));
    // The number and the percent sign are separate runs with their own size and colour, 40 and 18
    // points, so the attributed text takes the place of the label's plain style.
    auto score = styledText(
        std::to_string(scorePercent(quiz)),
        {"SFProDisplay-Medium", 40, colorWithHex("#0084ff"), {}, {}, TextAlignment::center, {}});
    score.append(styledText(
        "%", {"SFProDisplay-Medium", 18, Color::black(), {}, {}, TextAlignment::center, {}}));
    scoreLabel->setAttributedText(score);
    updateDeviceConstraints();
}

// Runs once at the end of viewDidLoad and again on each size transition, so it has to give the
// same result however often it is called.
void QuizFinishViewController::updateDeviceConstraints() {
    auto root = view();
    const bool pad = isIPad();
    const bool landscape = isLandscape();
    const double inset = quizSideInset();
    // Before the first layout the root may have no height yet; the screen's height then stands in
    // for it.
    const double height =
        root->bounds().height() > 0 ? root->bounds().height() : Screen::main().bounds().height();
    // On a phone with a height of 800 the animation starts at 800 * 0.04 = 32, or at 72 in the
    // finished mode, and the share button sits 800 * 0.06 = 48 below the boxes.
    double offset = height * (pad ? (landscape ? 0.05 : 0.08) : 0.04);
    animationTop_->setConstant(offset + (finished ? 40 : 0));
    scoreTrailing_->setConstant(-inset);
    timeLeading_->setConstant(inset);
    shareTop_->setConstant(height * 0.06);
    // The previous set must be switched off before its handles are overwritten; otherwise it would
    // stay active and conflict with the new one. On the first call the set is empty.
    LayoutConstraint::deactivate(finishPlacement_);
    auto margins = root->layoutMarginsGuide();
    if (pad) {
        finishPlacement_ = {
            finishButton->centerXAnchor().constraint(root->centerXAnchor()),
            finishButton->widthAnchor().constraint(327),
            finishButton->bottomAnchor().constraint(margins->bottomAnchor(),
                                                    landscape ? -84 : -206),
        };
    } else {
        finishPlacement_ = {
            finishButton->leadingAnchor().constraint(root->leadingAnchor(), inset),
            finishButton->trailingAnchor().constraint(root->trailingAnchor(), -inset),
            finishButton->bottomAnchor().constraint(margins->bottomAnchor(), -24),
        };
    }
    LayoutConstraint::activate(finishPlacement_);
}

// Playing is tied to appearing, not to loading, so the animation is started again when the screen
// comes back.
void QuizFinishViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    animationView->play();
}

void QuizFinishViewController::viewWillTransitionToSize(Size size) {
    ViewController::viewWillTransitionToSize(size);
    updateDeviceConstraints();
}

// The three views are direct subviews of the root, so their frames share its coordinates, but they
// are valid only after layout. With the time box from x 20 to y 400, the score box ending at x 370
// and the animation starting at y 32, the result is origin (20, 32) and size 350 by 368.
Rect QuizFinishViewController::resultRect() const {
    const Rect time = timeView->frame();
    const Rect score = scoreView->frame();
    const Rect animation = animationView->frame();
    return Rect{{time.minX(), animation.minY()},
                {score.maxX() - time.minX(), time.maxY() - animation.minY()}};
}

// Pending layout is carried out first, as resultRect() reads frames.
void QuizFinishViewController::share() {
    view()->layoutIfNeeded();
    const Rect rect = resultRect();
    // In the quiz flow the owner receives the exact rectangle and the button to point at; without
    // a handler the tap does nothing.
    if (!finished) {
        if (eventHandler) {
            eventHandler(Share{rect, shareButton});
        }
        return;
    }
    // The crop gains 10 points on the left, right and bottom but none at the top: x 20, width 350
    // and height 368 become 10, 370 and 378. The sheet points at the finish button because the
    // share button is invisible in this mode.
    shareQuizResult(*this, *view(),
                    Rect{{rect.minX() - 10, rect.minY()}, {rect.width() + 20, rect.height() + 10}},
                    categoryTitle_, finishButton);
}

// Goes back one screen, whereas closeQuiz() returns to the root of the navigation stack; both do
// nothing outside a navigation controller.
void QuizFinishViewController::finish() {
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

// The close item names its action by text, so this string must match the one given to
// imageBarButtonItem. Other selectors go on to the base class.
bool QuizFinishViewController::perform(std::string_view selector, Object* sender) {
    if (selector == "closeQuiz") {
        closeQuiz();
        return true;
    }
    return ViewController::perform(selector, sender);
}

void QuizFinishViewController::closeQuiz() {
    if (auto navigation = navigationController()) {
        navigation->popToRootViewController(true);
    }
}

} // namespace velmora
