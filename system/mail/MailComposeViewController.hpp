// Stands for the platform's mail composer screen: whether the device can send mail (as the test
// or configuration says), the recipients, subject, body and attachments the app filled in, and
// the result the user ends it with. A mail finished as sent goes into the mail apps' outbox when
// they are installed; the screen itself is a recorded presentation.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sys::mail {

enum class MailComposeResult { cancelled, saved, sent, failed };

class MailComposeViewController;

class MailComposeDelegate {
public:
    virtual ~MailComposeDelegate() = default;
    virtual void didFinish(MailComposeViewController&, MailComposeResult,
                           const std::optional<std::string>& /*error*/) {}
};

class MailComposeViewController : public sys::ui::ViewController {
public:
    struct Attachment {
        sys::Data data;
        std::string mimeType;
        std::string fileName;
    };

    // Whether a mail account is set up; false until a test or the configuration says so.
    static bool canSendMail();
    static void setCanSendMail(bool can);

    const std::vector<std::string>& toRecipients() const { return to_; }
    void setToRecipients(std::vector<std::string> recipients) { to_ = std::move(recipients); }
    const std::vector<std::string>& ccRecipients() const { return cc_; }
    void setCcRecipients(std::vector<std::string> recipients) { cc_ = std::move(recipients); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::string& messageBody() const { return body_; }
    bool isBodyHTML() const { return bodyIsHTML_; }
    void setMessageBody(std::string body, bool isHTML) {
        body_ = std::move(body);
        bodyIsHTML_ = isHTML;
    }
    const std::vector<Attachment>& attachments() const { return attachments_; }
    void addAttachmentData(sys::Data data, std::string mimeType, std::string fileName) {
        attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    }

    MailComposeDelegate* mailComposeDelegate() const { return delegate_; }
    void setMailComposeDelegate(MailComposeDelegate* delegate) { delegate_ = delegate; }

    // Ends the screen as the user would; the delegate hears the result (it dismisses). A sent
    // mail that cannot be written to the outbox ends as failed, with the reason.
    void finish(MailComposeResult result);

private:
    std::vector<std::string> to_;
    std::vector<std::string> cc_;
    std::string subject_;
    std::string body_;
    bool bodyIsHTML_ = false;
    std::vector<Attachment> attachments_;
    MailComposeDelegate* delegate_ = nullptr;
};

} // namespace sys::mail
