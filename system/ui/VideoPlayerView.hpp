// Stands for the video service's embedded player view: it is given a video id with player
// parameters, is told to play, pause and stop, and reports its state changes to a delegate.
// Nothing is loaded from the network: playing moves through buffering to playing on the main
// loop, and a test ends the video (`finishPlayback`) or fails it (`failPlayback`).
#pragma once

#include "system/ui/View.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

enum class VideoPlayerState { unstarted, ended, playing, paused, buffering, queued, unknown };

class VideoPlayerView;

class VideoPlayerViewDelegate {
public:
    virtual ~VideoPlayerViewDelegate() = default;
    virtual void didChangeTo(VideoPlayerView&, VideoPlayerState) {}
    virtual void receivedError(VideoPlayerView&, const std::string& /*error*/) {}
};

class VideoPlayerView : public View {
public:
    using View::View;

    /// Prepares the player page for a video; nothing plays yet.
    void load(std::string videoId, std::map<std::string, int> playerVariables);
    void playVideo();
    void pauseVideo();
    void stopVideo();

    /// The end of the video, as the service would report it.
    void finishPlayback();
    /// A playback error, as the service would report it.
    void failPlayback(const std::string& error);

    const std::optional<std::string>& videoId() const { return videoId_; }
    const std::map<std::string, int>& playerVariables() const { return variables_; }
    VideoPlayerState state() const { return state_; }
    /// Every state the player reported, in order.
    const std::vector<VideoPlayerState>& reportedStates() const { return reported_; }

    VideoPlayerViewDelegate* delegate() const { return delegate_; }
    void setDelegate(VideoPlayerViewDelegate* delegate) { delegate_ = delegate; }

private:
    void report(VideoPlayerState state);

    std::optional<std::string> videoId_;
    std::map<std::string, int> variables_;
    VideoPlayerState state_ = VideoPlayerState::unstarted;
    std::vector<VideoPlayerState> reported_;
    VideoPlayerViewDelegate* delegate_ = nullptr;
};

} // namespace sys::ui
