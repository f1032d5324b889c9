/*
 * Runs a small playback state machine in which no real media is played. Playing reports buffering
 * at once and leaves the step to playing to a task on the main loop, while pausing and finishing
 * act only from states they can leave. Reported changes go through one function that stores the
 * state, records it and then tells the delegate; loading and stopping set the state silently.
 */
#include "system/ui/VideoPlayerView.hpp"

#include "system/runtime/MainLoop.hpp"

namespace sys::ui {

void VideoPlayerView::load(std::string videoId, std::map<std::string, int> playerVariables) {
    videoId_ = std::move(videoId);
    variables_ = std::move(playerVariables);
    state_ = VideoPlayerState::unstarted;
}

void VideoPlayerView::playVideo() {
    if (!videoId_ || state_ == VideoPlayerState::playing) {
        return; // a player without a video has nothing to play
    }
    report(VideoPlayerState::buffering);
    std::weak_ptr<VideoPlayerView> weakSelf = weakAs<VideoPlayerView>();
    sys::MainLoop::current().post([weakSelf] {
        // A pause or stop before this runs cancels the start. After play, pause and play again two
        // tasks wait, and the second finds the state already playing.
        if (auto self = weakSelf.lock(); self && self->state_ == VideoPlayerState::buffering) {
            self->report(VideoPlayerState::playing);
        }
    });
}

void VideoPlayerView::pauseVideo() {
    if (state_ == VideoPlayerState::playing || state_ == VideoPlayerState::buffering) {
        report(VideoPlayerState::paused);
    }
}

void VideoPlayerView::stopVideo() {
    // The video id stays, so playVideo can start the same video again.
    if (videoId_) {
        state_ = VideoPlayerState::unstarted;
    }
}

void VideoPlayerView::finishPlayback() {
    if (state_ == VideoPlayerState::playing) {
        report(VideoPlayerState::ended);
    }
}

void VideoPlayerView::failPlayback(const std::string& error) {
    if (delegate_) {
        delegate_->receivedError(*this, error);
    }
}

void VideoPlayerView::report(VideoPlayerState state) {
    state_ = state;
    reported_.push_back(state);
    if (delegate_) {
        delegate_->didChangeTo(*this, state);
    }
}

} // namespace sys::ui
