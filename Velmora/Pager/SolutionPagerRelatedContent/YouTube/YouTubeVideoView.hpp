// One related-video card: the thumbnail with the play logo, the title and the channel as a
// link. A tap plays the video in place in the embedded player, once the video privacy notice
// has been accepted; before that the notice is shown and nothing of the video service is
// requested (no thumbnail, no player page). Starting one card pauses every other card.
#pragma once

#include "Velmora/Pager/SolutionPagerRelatedContent/RelatedContentLooks.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeVideoItem.hpp"
#include "Velmora/Solutions/SolutionImageLoader.hpp"
#include "Velmora/Solving/EquationParser.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Control.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/VideoPlayerView.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velmora {

class YouTubeVideoView : public sys::ui::View, public sys::ui::VideoPlayerViewDelegate {
public:
    static constexpr const char* stopPlayingNotification = "YouTubeVideoViewStopPlayingVideo";

    /// What the card asks of the device.
    struct Environment {
        /// Where the privacy notice's acceptance is kept.
        std::function<sys::UserDefaults()> defaults;
        /// Downloads a thumbnail.
        SolutionImageLoader thumbnails;

        /// The standard user defaults and the app's picture loader.
        static Environment live();
    };

    /// No controls on a tablet; on a phone the default ones; related videos never.
    static std::map<std::string, int> playerParameters();

    explicit YouTubeVideoView(Environment environment = Environment::live())
        : environment_(std::move(environment)) {}
    void didInit() override;
    /// The title wraps at the card's width less its insets.
    void layoutSubviews() override;
    /// The height the card needs at `width`: the picture, the title's lines and the channel.
    double fittingHeight(double width) const;
    /// The card's height with a title `titleHeight` tall.
    static double heightWithTitle(double titleHeight);

    /// Fills the card. With the notice accepted the thumbnail loads and the player page is
    /// prepared at once; before that both wait for the acceptance.
    void configure(const YouTubeVideoItem& video);
    /// The title with markup and character entities decoded.
    void setTitleText(const std::string& text);

    void playVideoAction();
    void pauseVideoAction();
    void goToChannelAction();
    void tryAgainAction();

    void didChangeTo(sys::ui::VideoPlayerView&, sys::ui::VideoPlayerState state) override;

    /// The failure panel, made (visible) on first use.
    std::shared_ptr<RelatedContentErrorView> errorStateView();
    bool hasErrorStateView() const { return errorStateView_ != nullptr; }

    std::shared_ptr<sys::ui::View> mediaView;
    std::shared_ptr<sys::ui::ImageView> imageView;
    std::shared_ptr<sys::ui::Label> text;
    std::shared_ptr<sys::ui::Button> author;
    std::shared_ptr<sys::ui::Label> time;
    std::optional<YouTubeVideoItem> item;
    std::function<void(YouTubeVideoView&)> tryAgainBlock;
    std::shared_ptr<sys::ui::Control> playVideoControl;
    std::shared_ptr<sys::ui::VideoPlayerView> player;
    std::shared_ptr<sys::ui::ImageView> playerYouTubeIcon;
    EquationParser::EquationType type = EquationParser::EquationType::arithmetic;

private:
    /// Thumbnail and player page of the item, once the notice is accepted.
    void loadContentIfAllowed();
    void play();

    Environment environment_;
    std::shared_ptr<RelatedContentErrorView> errorStateView_;
    sys::NotificationToken stopObserver_;
    std::optional<sys::rx::Disposable> thumbnailTask_;
    bool contentLoaded_ = false;
};

/// The channel page: the video site's "/channel/" and the id as one encoded path component.
std::optional<sys::URL> channelURL(const std::string& channelId);

} // namespace velmora
