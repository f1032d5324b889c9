/*
 * Holds the message composer's two capability flags as process-wide atomics shared by all
 * composers, texts off and attachments on at first, and collects attachments for a screen that
 * ends by handing its result to the delegate.
 */
#include "system/mail/MessageComposeViewController.hpp"

#include <atomic>

namespace sys::mail {

namespace {

std::atomic<bool>& canSend() {
    static std::atomic<bool> can{false};
    return can;
}

std::atomic<bool>& canAttach() {
    static std::atomic<bool> can{true};
    return can;
}

} // namespace

bool MessageComposeViewController::canSendText() {
    return canSend().load();
}

void MessageComposeViewController::setCanSendText(bool can) {
    canSend().store(can);
}

bool MessageComposeViewController::canSendAttachments() {
    return canAttach().load();
}

void MessageComposeViewController::setCanSendAttachments(bool can) {
    canAttach().store(can);
}

bool MessageComposeViewController::addAttachmentData(sys::Data data, std::string typeIdentifier,
                                                     std::string fileName) {
    // The flag is read at each call, so turning it off later keeps the attachments already added.
    if (!canSendAttachments() || data.empty()) {
        return false;
    }
    attachments_.push_back({std::move(data), std::move(typeIdentifier), std::move(fileName)});
    return true;
}

// The delegate may be unset, and then the result is dropped.
void MessageComposeViewController::finish(MessageComposeResult result) {
    if (delegate_) {
        delegate_->didFinish(*this, result);
    }
}

} // namespace sys::mail
