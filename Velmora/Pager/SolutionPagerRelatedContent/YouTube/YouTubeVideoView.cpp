/*
 * Shows one video as a card: a thumbnail, a title, a channel link and an embedded player that
 * appears once playback begins. configure() stores the item and its texts, but the thumbnail and
 * the player page wait until the notice has been accepted. A tap leads to playVideoAction(), which
 * asks for that acceptance if needed and then calls play(). Cards coordinate through
 * stopPlayingNotification, so starting one pauses the others. The player reports back through
 * didChangeTo(), which decides what covers the media area.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeVideoView.hpp"

#include "Velmora/Pager/PagerTextStyle.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubePrivacyPolicyViewController.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TopViewController.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/MarkupText.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

namespace {

TextAttributesStyle channelStyle() {
    return textStyle("SFProText-Semibold", 14, colorWithHex("#0091ff"));
}

} // namespace

YouTubeVideoView::Environment YouTubeVideoView::Environment::live() {
    // The defaults are fetched through a function at each check, so an acceptance given on one
    // card is seen by the others without telling them.
    return Environment{
        [] { return sys::UserDefaults::standard(); },
        liveSolutionImageLoader(),
    };
}

std::map<std::string, int> YouTubeVideoView::playerParameters() {
    // The device kind cannot change while the app runs, so the map is chosen once; callers get a
    // copy.
    static const std::map<std::string, int> parameters =
        Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad
            ? std::map<std::string, int>{{"controls", 0}, {"rel", 0}}
            : std::map<std::string, int>{{"rel", 0}};
    return parameters;
}

namespace {

constexpr double mediaHeight = 180;
constexpr double titleTop = 16;
// Room under the title for the channel line.
constexpr double titleBottom = 39;

} // namespace

void YouTubeVideoView::layoutSubviews() {
    // The 32 is the title's two 16-point side margins, so a 360-point card wraps at 328. The width
    // is set before the base class lays out, so that pass already uses it. A card without a size
    // yet would give -32, hence the lower bound of zero.
    wrapAtWidth(*text, std::max(0.0, bounds().size.width - 32));
    View::layoutSubviews();
}

double YouTubeVideoView::fittingHeight(double width) const {
    // Must subtract the same 32 as layoutSubviews(), or the measured height would belong to a
    // different line wrap.
    return heightWithTitle(wrappedHeight(*text, width - 32));
}

double YouTubeVideoView::heightWithTitle(double titleHeight) {
    // The fixed parts add up to 180 + 16 + 39 = 235, so a title 44 points high gives a card of
    // 279. The parts are the constants that didInit() uses in its constraints, so measured and
    // real height change together.
    return mediaHeight + titleTop + titleHeight + titleBottom;
}

std::optional<sys::URL> channelURL(const std::string& channelId) {
    // The id comes from the service unaltered, so it is encoded to stay a single path component.
    // The result is empty if the whole text still does not parse.
    return sys::URL::fromString(
        "https://www.youtube.com/channel/" +
        sys::addingPercentEncoding(channelId, sys::URLCharacterSet::urlPathComponentAllowed));
}

void YouTubeVideoView::didInit() {
    View::didInit();
    setBackgroundColor(Color::white());
    layer()->setCornerRadius(12);

    mediaView = make<View>();
    mediaView->setBackgroundColor(Color::black());
    mediaView->layer()->setCornerRadius(12);
    mediaView->setClipsToBounds(true);
    imageView = make<ImageView>();
    imageView->setBackgroundColor(Color::clear());
    imageView->setContentMode(ContentMode::scaleAspectFill);
    time = make<Label>();
    player = make<VideoPlayerView>();
    player->setDelegate(this);
    // The player stays hidden, with the thumbnail area in view, until didChangeTo() hears that it
    // is playing or buffering.
    player->setHidden(true);
    const auto logo = imageNamed("YouTube", sys::Bundle::main(), Screen::main().scale());
    playerYouTubeIcon = make<ImageView>(logo);
    text = make<Label>();
    text->setNumberOfLines(0);
    playVideoControl = make<Control>();
    author = make<Button>(ButtonType::system);
    // The channel's name starts beside its logo.
    author->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
    auto smallLogo = make<ImageView>(logo);
    smallLogo->setContentMode(ContentMode::scaleToFill);

    // The order decides who gets a tap. playVideoControl covers the whole card and lies above the
    // media and the title, so a tap there plays; `author` is added after it and keeps its own
    // taps.
    for (const auto& part :
         std::vector<std::shared_ptr<View>>{mediaView, text, playVideoControl, author, smallLogo}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(part);
    }
    // The player comes after the thumbnail and so covers it when shown; the icon is added last and
    // stays visible above both.
    for (const auto& part :
         std::vector<std::shared_ptr<View>>{imageView, time, player, playerYouTubeIcon}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        mediaView->addSubview(part);
    }
    // The title's bottom edge is only a limit: a short title leaves free space, while a long one
    // must still keep 39 points clear for the channel line.
    LayoutConstraint::activate({
        mediaView->topAnchor().constraint(topAnchor()),
        mediaView->leftAnchor().constraint(leftAnchor()),
        mediaView->rightAnchor().constraint(rightAnchor()),
        mediaView->heightAnchor().constraint(mediaHeight),
        imageView->topAnchor().constraint(mediaView->topAnchor()),
        imageView->bottomAnchor().constraint(mediaView->bottomAnchor()),
        imageView->leftAnchor().constraint(mediaView->leftAnchor()),
        imageView->rightAnchor().constraint(mediaView->rightAnchor()),
        time->rightAnchor().constraint(imageView->rightAnchor(), -8),
        time->bottomAnchor().constraint(imageView->bottomAnchor(), -8),
        player->topAnchor().constraint(mediaView->topAnchor()),
        player->bottomAnchor().constraint(mediaView->bottomAnchor()),
        player->leftAnchor().constraint(mediaView->leftAnchor()),
        player->rightAnchor().constraint(mediaView->rightAnchor()),
        playerYouTubeIcon->centerXAnchor().constraint(imageView->centerXAnchor()),
        playerYouTubeIcon->centerYAnchor().constraint(imageView->centerYAnchor()),
        playerYouTubeIcon->widthAnchor().constraint(49),
        playerYouTubeIcon->heightAnchor().constraint(34),
        text->topAnchor().constraint(imageView->bottomAnchor(), titleTop),
        text->leftAnchor().constraint(leftAnchor(), 16),
        text->rightAnchor().constraint(rightAnchor(), -16),
        text->bottomAnchor().constraintLessThanOrEqual(bottomAnchor(), -titleBottom),
        playVideoControl->topAnchor().constraint(topAnchor()),
        playVideoControl->bottomAnchor().constraint(bottomAnchor()),
        playVideoControl->leftAnchor().constraint(leftAnchor()),
        playVideoControl->rightAnchor().constraint(rightAnchor()),
        author->leftAnchor().constraint(leftAnchor(), 39),
        author->rightAnchor().constraint(rightAnchor(), -16),
        author->bottomAnchor().constraint(bottomAnchor(), -16),
        smallLogo->widthAnchor().constraint(15),
        smallLogo->heightAnchor().constraint(11),
        smallLogo->centerYAnchor().constraint(author->centerYAnchor()),
        smallLogo->rightAnchor().constraint(author->leftAnchor(), -8),
    });

    // The card owns both controls and their actions, so the handlers hold it weakly; a strong
    // reference would keep the card alive for good.
    std::weak_ptr<YouTubeVideoView> weakSelf = weakAs<YouTubeVideoView>();
    playVideoControl->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->playVideoAction();
            }
        },
        touchUpInside);
    author->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->goToChannelAction();
            }
        },
        touchUpInside);
    // No sender is given, so the card hears this notification from every card, itself included.
    stopObserver_ = sys::NotificationCenter::defaultCenter().addObserver(
        stopPlayingNotification, nullptr, [weakSelf](const sys::Notification&) {
            if (auto self = weakSelf.lock()) {
                self->pauseVideoAction();
            }
        });
}

void YouTubeVideoView::configure(const YouTubeVideoItem& video) {
    item = video;
    // A reused card must load again for its new item, so the mark is cleared before
    // loadContentIfAllowed() runs.
    contentLoaded_ = false;
    setTitleText(video.title);
    author->setAttributedTitle(styledText(video.channelTitle, channelStyle()), normalState);
    time->setAttributedText(styledText("", textStyle("SFProText-Semibold", 14, Color::white())));
    loadContentIfAllowed();
}

void YouTubeVideoView::loadContentIfAllowed() {
    // Callers may try this at any time: it does nothing for a placeholder card without an item,
    // for content already requested, or before the notice is accepted. configure(), play() and
    // pauseVideoAction() all call it, and the first call that meets the conditions starts the
    // loading.
    if (!item || contentLoaded_ ||
        !YouTubePrivacyPolicyViewController::isAccepted(environment_.defaults())) {
        return;
    }
    contentLoaded_ = true;
    // Playback of an earlier item may have hidden the thumbnail view.
    imageView->setHidden(false);
    std::weak_ptr<YouTubeVideoView> weakSelf = weakAs<YouTubeVideoView>();
    thumbnailTask_ = environment_.thumbnails(item->imageURL.absoluteString())
                         .subscribeEvents([weakSelf](sys::rx::SingleEvent<SolutionImage> event) {
                             auto self = weakSelf.lock();
                             // Index 0 is the loaded image. On failure the picture is left as it
                             // was and the player still loads.
                             if (self && event.index() == 0) {
                                 self->imageView->setImage(std::get<0>(event));
                             }
                         });
    player->load(item->id, playerParameters());
}

void YouTubeVideoView::setTitleText(const std::string& title) {
    text->setAttributedText(
        styledText(plainTextFromMarkup(title),
                   textStyle("SFProDisplay-Regular", 16, Color::black(), std::nullopt, 22)));
}

void YouTubeVideoView::play() {
    // The acceptance may be only moments old, so the player page is requested here before it is
    // told to play.
    loadContentIfAllowed();
    // Must come before playVideo(): this card observes the notification too and pauses its own
    // player, which would undo a start made earlier.
    sys::NotificationCenter::defaultCenter().post(stopPlayingNotification, this);
    player->playVideo();
}

void YouTubeVideoView::playVideoAction() {
    if (YouTubePrivacyPolicyViewController::isAccepted(environment_.defaults())) {
        play();
        return;
    }
    auto window = Application::shared().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) {
        return; // nowhere to ask: nothing plays
    }
    // The notice writes to the same defaults this card reads, so play() finds the acceptance when
    // the completion calls it.
    auto notice = make<YouTubePrivacyPolicyViewController>(environment_.defaults());
    // Keeps the solution screen visible behind the notice's transparent root view.
    notice->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    notice->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
    std::weak_ptr<YouTubeVideoView> weakSelf = weakAs<YouTubeVideoView>();
    notice->completion = [weakSelf](bool agreed) {
        // The card may be gone by the time the user answers. The acceptance is stored all the
        // same, but nothing plays.
        if (auto self = weakSelf.lock(); self && agreed) {
            self->play();
        }
    };
    // A controller that is already presenting cannot present another, so the notice goes on the
    // topmost one rather than on the root.
    topViewController(root)->present(notice, true);
}

void YouTubeVideoView::pauseVideoAction() {
    // Another card starts playing, so the notice has been accepted: this card's thumbnail and
    // player page may load now.
    loadContentIfAllowed();
    player->pauseVideo();
}

void YouTubeVideoView::goToChannelAction() {
    // A placeholder card has no item and so no channel to open.
    if (!item) {
        return;
    }
    auto url = channelURL(item->channelId);
    auto& application = Application::shared();
    if (url && application.canOpenURL(*url)) {
        application.open(*url);
    }
}

void YouTubeVideoView::tryAgainAction() {
    // A copy: the retry may give this card a new block while it runs.
    if (auto retry = tryAgainBlock) {
        retry(*this);
    }
}

void YouTubeVideoView::didChangeTo(VideoPlayerView&, VideoPlayerState state) {
    switch (state) {
    // Puts the card back to its look before playback, so the next tap lands on playVideoControl
    // and starts again through playVideoAction().
    case VideoPlayerState::ended:
        imageView->setHidden(false);
        playVideoControl->setHidden(false);
        player->setHidden(true);
        playerYouTubeIcon->setHidden(false);
        player->stopVideo();
        break;
    case VideoPlayerState::playing:
    // Buffering counts as playing, so the thumbnail does not flash back during a stall. The
    // control is hidden as well, which lets taps reach the player.
    case VideoPlayerState::buffering:
        imageView->setHidden(true);
        playVideoControl->setHidden(true);
        player->setHidden(false);
        playerYouTubeIcon->setHidden(true);
        break;
    // Other states, such as a pause, bring back the control and the icon but leave the thumbnail
    // and the player as they are, so a paused video keeps its frame on screen.
    default:
        playVideoControl->setHidden(false);
        playerYouTubeIcon->setHidden(false);
        break;
    }
}

std::shared_ptr<RelatedContentErrorView> YouTubeVideoView::errorStateView() {
    return errorPanelOnFirstUse(*this, errorStateView_, "youtube.load.video.error");
}

} // namespace velmora
