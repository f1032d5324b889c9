#include "system/mail/MailComposeViewController.hpp"

#include <atomic>

namespace sys::mail {
namespace {

std::atomic<bool>& canSend() {
    static std::atomic<bool> can{false};
    return can;
}

} // namespace

bool MailComposeViewController::canSendMail() {
    return canSend().load();
}

void MailComposeViewController::setCanSendMail(bool can) {
    canSend().store(can);
}

void MailComposeViewController::finish(MailComposeResult result) {
    if (delegate_) {
        delegate_->didFinish(*this, result, std::nullopt);
    }
}

} // namespace sys::mail
