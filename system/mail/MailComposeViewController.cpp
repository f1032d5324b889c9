#include "system/mail/MailComposeViewController.hpp"

#include "system/mail/MailApps.hpp"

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
    std::optional<std::string> error;
    if (result == MailComposeResult::sent) {
        if (const auto outbox = installedOutbox()) {
            std::vector<MailAttachment> attachments;
            for (const Attachment& attachment : attachments_) {
                attachments.push_back({attachment.data, attachment.mimeType, attachment.fileName});
            }
            try {
                writeToOutbox(*outbox, MailMessage{to_, cc_, {}, subject_, body_, attachments});
            } catch (const std::exception& failure) {
                result = MailComposeResult::failed;
                error = failure.what();
            }
        }
    }
    if (delegate_) {
        delegate_->didFinish(*this, result, error);
    }
}

} // namespace sys::mail
