/*
 * Builds the two question cells in code and fits their heights to pages whose size is known only
 * after loading. In the grid cell, configure hands the HTML to the page and starts the picture;
 * the page later calls back with a height, which goes into a constraint before the owner is told.
 * Screen-based sizes are worked out again on reuse, so a table reload picks up new ones. didInit
 * must run before the other instance methods, as it creates the page and the constraints they
 * change.
 */
#include "Velmora/Quiz/Quiz/QuizQuestionTableViewCell.hpp"

#include "Velmora/Quiz/QuizDevice.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "Velmora/Shared/ViewUtilities.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;
namespace images = sys::sdk::imagedownloader;

namespace {

double windowBottomInset() {
    const auto window = Application::shared().keyWindow();
    return window ? window->safeAreaInsets().bottom : 0;
}

double statusBarHeight() {
    const auto window = Application::shared().keyWindow();
    return window ? window->safeAreaInsets().top : 0;
}

double bannerAllowance() {
    return isIPad() ? 90 : 25;
}

// The content width: the screen less the side insets, as the answers below it.
double contentWidth() {
    // On a phone the two 32s cancel and the result is the full screen width; an iPad in portrait
    // at 820 gives 820 - 200 + 32 = 652. updateContentConstraints takes further insets off this
    // value.
    double inset = 32;
    if (isIPad()) {
        inset = isLandscape() ? 440 : 200;
    }
    return Screen::main().bounds().width() - inset + 32;
}

void prepareCell(TableViewCell& cell) {
    cell.setBackgroundColor(Color::clear());
    cell.contentView()->setBackgroundColor(Color::clear());
    cell.setSelectionStyle(TableViewCellSelectionStyle::none);
}

} // namespace

// With a bottom inset, that inset also stands in for the top one; otherwise the status bar height
// is used. A non-compact phone 844 high with a bottom inset of 34 gives 844 - 84 - 343 = 417. The
// result can be negative on a low screen, so updateContentConstraints clamps it.
double QuizQuestionTableViewCell::availableQuestionHeight() {
    const double bottom = windowBottomInset();
    const double top = bottom > 0 ? bottom : statusBarHeight();
    const double grid = quizdevice::isCompactPhone() ? 138 : 168;
    return Screen::main().bounds().height() - (top + 50) -
           (bottom + bannerAllowance() + grid + 56 + 36 + 24);
}

// A missing text, one that does not parse and one that is not a web address all end as no value,
// which loadImage takes as a question without a picture.
std::optional<sys::URL> QuizQuestionTableViewCell::pictureURL(const QuizQuestion& question) {
    const auto text = question.get(QuizQuestion::questionImage);
    if (!text) {
        return std::nullopt;
    }
    auto url = sys::URL::fromString(*text);
    if (!url || !url->isWebURL()) {
        return std::nullopt;
    }
    return url;
}

void QuizQuestionTableViewCell::didInit() {
    TableViewCell::didInit();
    prepareCell(*this);
    // The cell owns the page and the page keeps this callback, so a strong capture would keep the
    // cell alive for good. The callback uses constraints created further down, which works because
    // no page is shown before configure.
    std::weak_ptr<QuizQuestionTableViewCell> weakSelf = weakAs<QuizQuestionTableViewCell>();
    page = std::make_unique<QuizQuestionPage>([weakSelf](double height) {
        if (auto self = weakSelf.lock()) {
            self->pageMeasured(height);
        }
    });
    content = make<View>();
    questionCenterContent = make<View>();
    imageContentView = make<View>();
    imageContentView->setBackgroundColor(Color::white());
    imageContentView->layer()->setCornerRadius(16);
    imageContentView->setClipsToBounds(true);
    questionImageView = make<ImageView>();
    questionImageView->setContentMode(ContentMode::scaleAspectFit);
    errorView = make<View>();
    errorView->setHidden(true);
    errorLabel = make<Label>();
    errorLabel->setText(sys::Bundle::main().localizedString("Couldn’t load the image"));
    errorLabel->setTextAlignment(TextAlignment::center);
    errorLabel->setFont(Font("SFProDisplay-Regular", isIPad() ? 15 : 16));
    errorLabel->setTextColor(colorWithHex("#1e2533"));
    errorIcon = make<ImageView>(
        imageNamed("questionImageLoadError", sys::Bundle::main(), Screen::main().scale()));
    refreshButton = make<Button>(ButtonType::system);
    refreshButton->setBackgroundColor(Color::clear());
    refreshButton->setAttributedTitle(
        styledText(
            sys::Bundle::main().localizedString("Refresh"),
            {"SFProText-Bold", 17, colorWithHex("#0084ff"), -0.03, {}, TextAlignment::center, {}}),
        normalState);
    refreshButton->setImage(imageNamed("refreshIcon", sys::Bundle::main(), Screen::main().scale()),
                            normalState);
    refreshButton->setAccessibilityIdentifier(refreshIdentifier);
    refreshButton->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->loadImage();
            }
        },
        touchUpInside);

    auto& pageView = *page->view;
    for (View* view :
         {content.get(), questionCenterContent.get(), static_cast<View*>(&pageView),
          imageContentView.get(), static_cast<View*>(questionImageView.get()), errorView.get(),
          static_cast<View*>(errorLabel.get()), static_cast<View*>(errorIcon.get()),
          static_cast<View*>(refreshButton.get())}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    contentView()->addSubview(content);
    content->addSubview(questionCenterContent);
    questionCenterContent->addSubview(page->view);
    questionCenterContent->addSubview(imageContentView);
    imageContentView->addSubview(questionImageView);
    imageContentView->addSubview(errorView);
    errorView->addSubview(errorLabel);
    errorView->addSubview(errorIcon);
    errorView->addSubview(refreshButton);

    const double screenWidth = Screen::main().bounds().width();
    const bool pad = isIPad();
    const Size pictureSize =
        pad ? Size{480, 264} : Size{screenWidth - 32, (screenWidth - 32) * 0.55};
    contentLeading_ = content->leadingAnchor().constraint(contentView()->leadingAnchor());
    contentTrailing_ = content->trailingAnchor().constraint(contentView()->trailingAnchor());
    contentMinimum_ = content->heightAnchor().constraintGreaterThanOrEqual(0);
    // Just below required: while the table still shows the row at an older height, the row's
    // height wins without a conflict; the row is then sized from these constraints.
    contentMinimum_->setPriority(999);
    // With the minimum, this makes the content exactly as high as the available space when the
    // question fits. The low priority lets a taller question win: with 417 available, a page of
    // 500 and no picture, the content grows to 504, the 4 being the gap above the picture block.
    contentPreferred_ = content->heightAnchor().constraint(0);
    contentPreferred_->setPriority(250);
    webWidth_ = pageView.widthAnchor().constraint(contentWidth());
    // The 50 only stands until pageMeasured replaces it with the page's own height.
    webHeight_ = pageView.heightAnchor().constraint(50);
    webHeight_->setPriority(999);
    // No picture block until a picture is asked for.
    imageHeight_ = imageContentView->heightAnchor().constraint(0);
    LayoutConstraint::activate({
        contentLeading_,
        contentTrailing_,
        content->topAnchor().constraint(contentView()->topAnchor()),
        content->bottomAnchor().constraint(contentView()->bottomAnchor()),
        contentMinimum_,
        contentPreferred_,
        questionCenterContent->leadingAnchor().constraint(content->leadingAnchor()),
        questionCenterContent->trailingAnchor().constraint(content->trailingAnchor()),
        questionCenterContent->centerYAnchor().constraint(content->centerYAnchor()),
        questionCenterContent->topAnchor().constraintGreaterThanOrEqual(content->topAnchor()),
        questionCenterContent->bottomAnchor().constraintLessThanOrEqual(content->bottomAnchor()),
        webWidth_,
        webHeight_,
        pageView.topAnchor().constraint(questionCenterContent->topAnchor()),
        pageView.centerXAnchor().constraint(questionCenterContent->centerXAnchor()),
        imageContentView->leadingAnchor().constraint(questionCenterContent->leadingAnchor(), 16),
        imageContentView->trailingAnchor().constraint(questionCenterContent->trailingAnchor(), -16),
        imageContentView->topAnchor().constraint(pageView.bottomAnchor(), 4),
        imageContentView->bottomAnchor().constraint(questionCenterContent->bottomAnchor()),
        imageHeight_,
        questionImageView->widthAnchor().constraint(pictureSize.width),
        questionImageView->heightAnchor().constraint(pictureSize.height),
        questionImageView->centerXAnchor().constraint(imageContentView->centerXAnchor()),
        questionImageView->centerYAnchor().constraint(imageContentView->centerYAnchor()),
        errorView->leadingAnchor().constraint(imageContentView->leadingAnchor(), 8),
        errorView->trailingAnchor().constraint(imageContentView->trailingAnchor(), -8),
        errorView->centerYAnchor().constraint(imageContentView->centerYAnchor()),
        errorLabel->topAnchor().constraint(errorView->topAnchor()),
        errorLabel->leadingAnchor().constraint(errorView->leadingAnchor()),
        errorLabel->trailingAnchor().constraint(errorView->trailingAnchor()),
        errorIcon->centerXAnchor().constraint(errorView->centerXAnchor()),
        errorIcon->topAnchor().constraint(errorLabel->bottomAnchor(), 18),
        errorIcon->widthAnchor().constraint(85),
        errorIcon->heightAnchor().constraint(33),
        refreshButton->centerXAnchor().constraint(errorView->centerXAnchor()),
        refreshButton->topAnchor().constraint(errorIcon->bottomAnchor(), 20),
        refreshButton->bottomAnchor().constraint(errorView->bottomAnchor()),
    });
    // Fills in the insets and heights created as zero above, so it has to come after those
    // constraints exist.
    updateContentConstraints();
}

void QuizQuestionTableViewCell::updateContentConstraints() {
    double inset = 0;
    if (isIPad()) {
        inset = isLandscape() ? 204 : 84;
    }
    contentLeading_->setConstant(inset);
    contentTrailing_->setConstant(-inset);
    // A negative height must not reach the constraints: on a non-compact phone 375 high with a
    // bottom inset of 21, the formula gives 375 - 71 - 330 = -26, and 0 is used.
    const double height = std::max(0.0, availableQuestionHeight());
    contentMinimum_->setConstant(height);
    contentPreferred_->setConstant(height);
    // The page narrows with the content, by the inset on both sides: for an iPad 820 wide in
    // portrait, 652 - 168 = 484.
    webWidth_->setConstant(contentWidth() - 2 * inset);
}

// The stored question stays, since configure needs it to see whether the page already shows the
// new one. Cancelling the download keeps the old question's picture out of a cell that may now
// serve another.
void QuizQuestionTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    updateContentConstraints();
    download_.cancel();
}

void QuizQuestionTableViewCell::configure(const QuizQuestion& newQuestion) {
    // The page loads only when the id changes, with -1 standing for a cell that has no question
    // yet. Without this check the cell would loop: a measured page reports loaded, the controller
    // reloads the table, and configuring the same cell again would load and measure the page once
    // more.
    const std::string shown = question ? question->get(QuizQuestion::id) : std::string("-1");
    if (shown != newQuestion.get(QuizQuestion::id)) {
        page->show(newQuestion.get(QuizQuestion::question), "document.documentElement.remove()",
                   true);
    }
    question = newQuestion;
    loadImage();
}

void QuizQuestionTableViewCell::pageMeasured(double height) {
    // The order matters: the layout pass gives the web view its new size, the redraw then uses
    // that size, and the owner hears last, when the row can already be sized from the new
    // constraint.
    webHeight_->setConstant(height);
    setNeedsLayout();
    layoutIfNeeded();
    page->refreshPicture();
    if (eventHandler) {
        eventHandler(Action::loaded);
    }
}

// Serves both configure and the refresh button, so it first drops the earlier download, picture
// and error. The address comes from the stored question, which configure must therefore set
// beforehand.
void QuizQuestionTableViewCell::loadImage() {
    download_.cancel();
    questionImageView->setImage(nullptr);
    errorView->setHidden(true);
    const auto url = question ? pictureURL(*question) : std::nullopt;
    if (!url) {
        // Height 0 takes the block out of the row's height, though the gap of 4 under the page
        // remains.
        imageHeight_->setConstant(0);
        imageContentView->setAlpha(0);
        return;
    }
    const double screenWidth = Screen::main().bounds().width();
    // The height depends on the screen and not on the picture, so the row keeps its size whether
    // the download succeeds or fails. A phone 390 wide gives 358 * 0.55 = 196.9, the same as the
    // image view's height from didInit.
    imageHeight_->setConstant(isIPad() ? 264 : (screenWidth - 32) * 0.55);
    imageContentView->setAlpha(1);
    std::weak_ptr<QuizQuestionTableViewCell> weakSelf = weakAs<QuizQuestionTableViewCell>();
    download_ = images::ImageDownloader::shared().retrieveImage(
        *url, Screen::main().scale(), [weakSelf](images::ImageResult result) {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            if (auto* picture = std::get_if<Image>(&result)) {
                self->questionImageView->setImage(std::make_shared<const Image>(*picture));
                self->errorView->setHidden(true);
                return;
            }
            // A cancelled download means the cell was reused or has started another load; showing
            // the error then would cover the newer content.
            if (std::get<images::ImageError>(result).reason !=
                images::ImageError::Reason::cancelled) {
                self->errorView->setHidden(false);
            }
        });
}

// With a bottom inset of 34 on a screen 844 high, top is 100 and the result 844 - 555 = 289.
// Without one, at 667 high with a status bar of 20, top is 70 and the result 667 - 491 = 176.
// Callers clamp a negative result to 0.
double QuizFormulaQuestionTableViewCell::availableFormulaHeight() {
    const double bottom = windowBottomInset();
    const double top = bottom > 0 ? bottom + 16 + 50 : statusBarHeight() + 50;
    return Screen::main().bounds().height() -
           (bottom + bannerAllowance() + 280 + 56 + 36 + 24 + top);
}

void QuizFormulaQuestionTableViewCell::didInit() {
    TableViewCell::didInit();
    prepareCell(*this);
    std::weak_ptr<QuizFormulaQuestionTableViewCell> weakSelf =
        weakAs<QuizFormulaQuestionTableViewCell>();
    // Nothing is reported to an owner here: the block's height does not depend on the page, so the
    // table need not be laid out again.
    page = std::make_unique<QuizQuestionPage>([weakSelf](double height) {
        if (auto self = weakSelf.lock()) {
            self->webHeight_->setConstant(height);
            self->setNeedsLayout();
            self->layoutIfNeeded();
            self->page->refreshPicture();
        }
    });
    content = make<View>();
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    page->view->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(content);
    content->addSubview(page->view);
    pinToSuperview(*content);
    const double inset = quizSideInset();
    contentHeight_ = content->heightAnchor().constraint(std::max(0.0, availableFormulaHeight()));
    contentHeight_->setPriority(999);
    webHeight_ = page->view->heightAnchor().constraint(40);
    webHeight_->setPriority(999);
    leading_ = page->view->leadingAnchor().constraint(content->leadingAnchor(), inset);
    trailing_ = page->view->trailingAnchor().constraint(content->trailingAnchor(), -inset);
    LayoutConstraint::activate({
        contentHeight_,
        webHeight_,
        leading_,
        trailing_,
        page->view->centerYAnchor().constraint(content->centerYAnchor()),
    });
}

// The screen-based values are taken again, since the device may have been turned since the last
// use; the page height stays until the next page is measured.
void QuizFormulaQuestionTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    contentHeight_->setConstant(std::max(0.0, availableFormulaHeight()));
    const double inset = quizSideInset();
    leading_->setConstant(inset);
    trailing_->setConstant(-inset);
}

// There is no id check as in the grid cell, so each call loads the page again. This cannot loop,
// because the measured height is not passed on to the table's owner.
void QuizFormulaQuestionTableViewCell::configure(const QuizQuestion& question) {
    page->show(question.get(QuizQuestion::question), "document.body.remove()", false);
}

} // namespace velmora
